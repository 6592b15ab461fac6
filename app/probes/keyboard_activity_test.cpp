#include "app/probes/keyboard_activity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrel::probes {
namespace {

using std::chrono::milliseconds;

TEST(KeyboardActivity, TypingMeansALastKeyStrictlyLessThanThreeSecondsAgo) {
  const MonotonicClock::time_point pressed{std::chrono::hours(5)};
  LastKeyDown last;
  EXPECT_TRUE(std::isnan(last.seconds_until(pressed)));
  EXPECT_FALSE(is_typing(last.seconds_until(pressed)));

  last.record(pressed);
  struct Case {
    milliseconds later;
    bool typing;
  };
  for (auto [later, typing] :
       {Case{milliseconds(0), true}, Case{milliseconds(1000), true}, Case{milliseconds(2999), true},
        Case{milliseconds(3000), false}, Case{milliseconds(60000), false}})
    EXPECT_EQ(is_typing(last.seconds_until(pressed + later)), typing) << later.count() << " ms";
  EXPECT_FALSE(is_typing(std::nan("")));
}

}  // namespace
}  // namespace tavrel::probes
