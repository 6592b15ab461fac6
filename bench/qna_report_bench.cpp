// The Q&A report of a long session: 1,000 entries (2,000 lines, 75 pages)
// built and written as generate_qna_pdf does, in a scratch folder. Reports
// the median time of the whole command, of building and serialising alone
// (written to /dev/null, no file or sync), and the peak memory of one call
// above the resident size before it.
//   qna_report_bench [rounds]
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/reports/qna_document.h"
#include "app/reports/qna_report.h"

namespace {

using Clock = std::chrono::steady_clock;
using tavrel::reports::QnaEntry;

std::vector<QnaEntry> long_session() {
  std::vector<QnaEntry> entries;
  for (int n = 1; n <= 1000; ++n) {
    entries.push_back({"How would you find the duplicates in an array of " + std::to_string(n) + " items (in O(n))?",
                       "Use a hash set: walk the array once and report each item that is already in the set; "
                       "the cost is O(n) time and O(n) memory, or sort first for O(1) extra space — café, naïve, "
                       "and “quoted” texts stay in WinAnsi while 名前 becomes question marks.",
                       "uid-" + std::to_string(n % 3), "2025-03-04T10:15:30.000Z"});
  }
  return entries;
}

// A size field of /proc/self/status, in KiB.
long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  return -1;
}

// Resets the kernel's resident-size high-water mark to the current size.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double thread_cpu_ms() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Timing {
  std::vector<double> wall_ms, cpu_ms;
};

// Wall time is what the page waits for; this thread's CPU time shows the
// cost apart from other load on a shared machine and from waiting on disk.
template <class F>
void measure(Timing& timing, F&& f) {
  const auto start = Clock::now();
  const double cpu = thread_cpu_ms();
  f();
  timing.cpu_ms.push_back(thread_cpu_ms() - cpu);
  timing.wall_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 51;
  const auto entries = long_session();
  const auto folder = std::filesystem::temp_directory_path() / ("qna-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);

  auto whole = [&] {
    if (!tavrel::reports::generate_qna_pdf("BenchSession01", entries)) std::abort();
  };
  std::FILE* null = std::fopen("/dev/null", "wb");
  auto build_only = [&] {
    if (!tavrel::reports::write_qna_document("BenchSession01", entries, null)) std::abort();
  };

  // The first call, before the allocator holds on to freed memory, shows
  // what one call needs.
  reset_peak();
  const long before = status_kib("VmRSS:");
  whole();
  const long peak = status_kib("VmHWM:") - before;

  Timing whole_timing, build_timing;
  for (int i = 0; i < rounds; ++i) {
    measure(whole_timing, whole);
    measure(build_timing, build_only);
  }
  std::fclose(null);
  const auto size = std::filesystem::file_size("qna_BenchSession01.pdf");
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);

  std::printf("report: 1000 entries, 2000 lines, 75 pages, %ju bytes\n", static_cast<uintmax_t>(size));
  std::printf("medians over %d runs (goal: under 50 ms)\n", rounds);
  std::printf("generate_qna_pdf (build, write, sync, rename): %.2f ms, %.2f ms CPU\n", median(whole_timing.wall_ms),
              median(whole_timing.cpu_ms));
  std::printf("build and serialise only (to /dev/null):       %.2f ms, %.2f ms CPU\n", median(build_timing.wall_ms),
              median(build_timing.cpu_ms));
  std::printf("peak memory of one call: %ld KiB above the resident size before it\n", peak);
  return 0;
}
