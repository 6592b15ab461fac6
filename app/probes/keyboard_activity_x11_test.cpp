// The X11 probe against a real X server of its own (Xvfb), driven through
// the XTEST extension by xdotool as a person's keyboard and mouse would be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/probes/keyboard_activity.h"

extern char** environ;

namespace tavrel::probes {
namespace {

using namespace std::chrono_literals;

// Long enough for a synthesized event to reach the listener; the assertions
// that follow never depend on how fast it was.
constexpr auto kSettle = 500ms;

void xdotool(const std::string& arguments) { ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments; }

bool becomes_typing(const KeyboardActivity& keyboard) {
  for (int i = 0; i < 100 && !keyboard.typing_now(); ++i) std::this_thread::sleep_for(50ms);
  return keyboard.typing_now();
}

class X11KeyboardActivity : public testing::Test {
 protected:
  // -displayfd lets the server pick a free display and tell us which one,
  // so tests running side by side never share a server.
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string display;
    for (char c; read(fds[0], &c, 1) == 1 && c != '\n';) display.push_back(c);
    close(fds[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + display).c_str(), 1);
    keyboard_ = KeyboardActivity::start();
  }

  void TearDown() override {
    keyboard_.reset();
    stop_server();
  }

  void stop_server() {
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    server_ = 0;
  }

  pid_t server_ = 0;
  std::unique_ptr<KeyboardActivity> keyboard_;
};

TEST_F(X11KeyboardActivity, AKeyTypedIsTypingUntilThreeSecondsHavePassed) {
  EXPECT_FALSE(keyboard_->typing_now());  // nothing pressed since the start
  xdotool("key a");
  EXPECT_TRUE(becomes_typing(*keyboard_));
  std::this_thread::sleep_for(3s);
  EXPECT_FALSE(keyboard_->typing_now());
  EXPECT_GE(keyboard_->seconds_since_last_key(), 3.0);
}

TEST_F(X11KeyboardActivity, PointerMotionAndClicksAreNotTyping) {
  xdotool("mousemove 100 100 click 1 mousemove 300 200 click 3 click 4");
  std::this_thread::sleep_for(kSettle);
  EXPECT_FALSE(keyboard_->typing_now());
  EXPECT_TRUE(std::isnan(keyboard_->seconds_since_last_key()));
}

TEST_F(X11KeyboardActivity, ModifierKeysHeldOrTappedAreNotTyping) {
  xdotool("keydown Shift_L sleep 0.3 keyup Shift_L");
  xdotool("keydown Control_L keydown Alt_L keydown Super_L sleep 0.3 keyup Super_L keyup Alt_L keyup Control_L");
  xdotool("key Caps_Lock key Shift_R key ISO_Level3_Shift");
  std::this_thread::sleep_for(kSettle);
  EXPECT_FALSE(keyboard_->typing_now());
  // The same listener does see an ordinary key right after them.
  xdotool("key b");
  EXPECT_TRUE(becomes_typing(*keyboard_));
}

TEST_F(X11KeyboardActivity, StopsPromptlyEvenAfterTheServerHasGone) {
  xdotool("key a");
  ASSERT_TRUE(becomes_typing(*keyboard_));
  stop_server();
  std::this_thread::sleep_for(kSettle);
  keyboard_.reset();  // neither hangs nor lets Xlib end the process
}

TEST(X11KeyboardActivityWithoutAServer, AnswersNotTypingWhateverTheReason) {
  for (const char* display : {"", ":9999"}) {
    setenv("DISPLAY", display, 1);
    auto keyboard = KeyboardActivity::start();
    EXPECT_FALSE(keyboard->typing_now()) << display;
    EXPECT_TRUE(std::isnan(keyboard->seconds_since_last_key())) << display;
  }
}

}  // namespace
}  // namespace tavrel::probes
