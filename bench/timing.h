// The benchmarks' clock: how long a call takes, and the median of rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace tavrel::bench {

using Clock = std::chrono::steady_clock;

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <class F>
double time_ms(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace tavrel::bench
