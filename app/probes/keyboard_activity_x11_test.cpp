// The X11 probe against a real X server of its own (Xvfb), driven through
// the XTEST extension by xdotool as a person's keyboard and mouse would be.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/probes/keyboard_activity.h"
#include "app/probes/testing/xvfb_server.h"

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

class X11KeyboardActivity : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running()) << "Xvfb did not start";
    keyboard_ = KeyboardActivity::start();
  }

  void TearDown() override { keyboard_.reset(); }

  void stop_server() { server_.stop_now(); }

  fixtures::XvfbServer server_;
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
