// The X11 window probe against a real X server of its own (Xvfb), with the
// tree's stand-in overlay program (clock-applet) opening real windows. A window manager runs too
// when one is installed (openbox), as on a person's desktop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/probes/overlay_rule.h"
#include "app/probes/testing/xvfb_server.h"
#include "app/probes/window_facts.h"

namespace tavrel::probes {
namespace {

using namespace std::chrono_literals;
using fixtures::spawn_quietly;

// A program of the tree's that opens one window and says when it is mapped.
class TestWindow {
 public:
  explicit TestWindow(std::vector<std::string> flags) {
    flags.insert(flags.begin(), TAVREL_OVERLAY_WINDOW);
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = spawn_quietly(flags, fds[0], fds[1]);
    close(fds[1]);
    std::string line;
    for (char c; pid_ && read(fds[0], &c, 1) == 1 && c != '\n';) line.push_back(c);
    close(fds[0]);
    unsigned long id = 0;
    if (std::sscanf(line.c_str(), "mapped %lu", &id) == 1) id_ = id;
  }
  ~TestWindow() { fixtures::stop(pid_); }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  pid_t pid() const { return pid_; }
  unsigned long id() const { return id_; }

 private:
  pid_t pid_ = 0;
  unsigned long id_ = 0;
};

// openbox, where installed; the tests hold without a window manager too.
class WindowManager {
 public:
  WindowManager() {
    if (std::system("command -v openbox >/dev/null 2>&1") != 0) return;
    // Its log and scratch files go to a folder of the test's own, not the
    // tester's home or /tmp.
    char pattern[] = "/tmp/tavrel-window-manager-XXXXXX";
    if (mkdtemp(pattern)) folder_ = pattern;
    setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    setenv("TMPDIR", folder_.c_str(), 1);
    pid_ = spawn_quietly({"openbox", "--sm-disable"});
    // Ready once it names itself on the root window.
    for (int i = 0; i < 100 && std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window") != 0;
         ++i)
      std::this_thread::sleep_for(50ms);
  }
  ~WindowManager() {
    fixtures::stop(pid_);
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  pid_t pid_ = 0;
  std::string folder_;
};

class X11WindowFacts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running()) << "Xvfb did not start";
    probe_ = WindowProbe::open();
  }

  // The window's facts as read now; fails the test when it is not there.
  // A window just mapped may be between its map and the window manager
  // listing it as a client (reparented, not yet in _NET_CLIENT_LIST): read
  // again for a few seconds before calling it missing.
  WindowFacts facts_of(const TestWindow& window) {
    for (int i = 0; i < 60; ++i) {
      auto facts = probe_->read();
      EXPECT_TRUE(facts.ok());
      if (!facts.ok()) break;
      for (const auto& w : facts.value().windows)
        if (w.id == window.id()) return w;
      std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "window " << window.id() << " not listed";
    return {};
  }

  std::vector<WindowFacts> overlays() {
    std::vector<WindowFacts> found;
    auto facts = probe_->read();
    EXPECT_TRUE(facts.ok());
    if (facts.ok())
      for (const auto& w : facts.value().windows)
        if (is_hidden_overlay(w, getpid())) found.push_back(w);
    return found;
  }

  // The overlays once the window manager has caught up with windows just
  // mapped (it applies their states after the map, on its own time): read
  // again until there are `expected` of them, or a few seconds have passed.
  std::vector<WindowFacts> overlays_settled_at(size_t expected) {
    std::vector<WindowFacts> found = overlays();
    for (int i = 0; i < 60 && found.size() != expected; ++i) {
      std::this_thread::sleep_for(50ms);
      found = overlays();
    }
    return found;
  }

  fixtures::XvfbServer server_;
  WindowManager manager_;
  std::unique_ptr<WindowProbe> probe_;
};

TEST_F(X11WindowFacts, FindsTheOverlayAndTheProcessTheServerSaysOwnsIt) {
  TestWindow overlay({"--above", "--click-through", "--argb", "--skip-taskbar", "--title", ""});
  ASSERT_NE(overlay.id(), 0u);
  const WindowFacts w = facts_of(overlay);
  EXPECT_TRUE(w.mapped);
  EXPECT_TRUE(w.on_screen);
  EXPECT_EQ(w.width, 400u);
  EXPECT_EQ(w.height, 300u);
  EXPECT_TRUE(w.traits.kept_above);
  EXPECT_TRUE(w.traits.click_through);
  EXPECT_TRUE(w.traits.translucent);
  EXPECT_TRUE(w.traits.skips_taskbar);
  EXPECT_TRUE(w.traits.skips_pager);
  EXPECT_TRUE(w.traits.untitled);
  EXPECT_EQ(w.wm_class, "Clock-applet");
  // The program never sets _NET_WM_PID: the pid is the server's word.
  EXPECT_EQ(w.pid, overlay.pid());
  EXPECT_EQ(w.pid_source, PidSource::Server);
  EXPECT_TRUE(is_hidden_overlay(w, getpid()));
}

TEST_F(X11WindowFacts, OverlaysMadeOtherWaysAreFoundToo) {
  TestWindow unmanaged({"--override-redirect", "--click-through", "--geometry", "300x200+50+50"});
  TestWindow faded({"--above", "--opacity", "0.5", "--geometry", "300x200+400+50"});
  TestWindow dock({"--dock", "--click-through", "--geometry", "1280x30+0+0"});
  TestWindow panel({"--dock", "--argb", "--skip-taskbar", "--geometry", "1280x30+0+770"});
  ASSERT_NE(unmanaged.id(), 0u);
  ASSERT_NE(faded.id(), 0u);
  ASSERT_NE(dock.id(), 0u);
  ASSERT_NE(panel.id(), 0u);
  EXPECT_TRUE(facts_of(faded).traits.translucent);
  EXPECT_TRUE(facts_of(panel).traits.dock_or_notification);
  std::vector<pid_t> owners;
  for (const auto& w : overlays_settled_at(3)) owners.push_back(w.pid.value_or(0));
  EXPECT_EQ(owners.size(), 3u);  // not the panel, which takes clicks
  EXPECT_NE(std::find(owners.begin(), owners.end(), dock.pid()), owners.end());
  EXPECT_NE(std::find(owners.begin(), owners.end(), unmanaged.pid()), owners.end());
  EXPECT_NE(std::find(owners.begin(), owners.end(), faded.pid()), owners.end());
}

TEST_F(X11WindowFacts, OrdinaryWindowsRaiseNothing) {
  TestWindow terminal({"--title", "Terminal", "--geometry", "640x400+0+0"});
  TestWindow editor({"--title", "notes.txt - Editor", "--geometry", "1280x800+0+0"});
  TestWindow hidden_above({"--above", "--click-through", "--geometry", "200x200+5000+5000"});
  ASSERT_NE(terminal.id(), 0u);
  ASSERT_NE(editor.id(), 0u);
  ASSERT_NE(hidden_above.id(), 0u);
  EXPECT_FALSE(facts_of(terminal).traits.kept_above);
  EXPECT_FALSE(facts_of(hidden_above).on_screen);
  EXPECT_TRUE(overlays().empty());
  // The app's own overlay-like window is its own business.
  TestWindow own({"--above", "--click-through", "--argb", "--skip-taskbar"});
  ASSERT_NE(own.id(), 0u);
  EXPECT_FALSE(is_hidden_overlay(facts_of(own), own.pid()));
}

TEST_F(X11WindowFacts, UnderAWaylandSessionSaysOnlyXWaylandWindowsAreSeen) {
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  auto probe = WindowProbe::open();
  unsetenv("WAYLAND_DISPLAY");
  TestWindow overlay({"--above", "--click-through"});
  ASSERT_NE(overlay.id(), 0u);
  auto facts = probe->read();
  ASSERT_TRUE(facts.ok());
  ASSERT_TRUE(facts.value().limited.has_value());
  EXPECT_NE(facts.value().limited->find("window checks limited on this desktop"), std::string::npos);
  EXPECT_FALSE(facts.value().windows.empty());  // what XWayland shows is still read
  EXPECT_FALSE(probe_->read().value().limited.has_value());
}

TEST_F(X11WindowFacts, AServerThatWentAwayFailsTheReadingWithoutEndingTheProcess) {
  server_.stop_now();
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(probe_->read().ok());
  probe_.reset();
}

TEST(X11WindowFactsWithoutADisplay, SaysTheChecksAreLimited) {
  for (const char* display : {"", ":9999"}) {
    setenv("DISPLAY", display, 1);
    auto facts = WindowProbe::open()->read();
    ASSERT_TRUE(facts.ok()) << display;
    EXPECT_TRUE(facts.value().windows.empty());
    EXPECT_TRUE(facts.value().limited.has_value()) << display;
  }
}

}  // namespace
}  // namespace tavrel::probes
