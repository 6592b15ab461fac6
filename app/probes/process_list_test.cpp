#include "app/probes/process_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace tavrel::probes {
namespace {

struct ParseCase {
  const char* label;
  std::string output;
  std::vector<ProcessInfo> expected;
};

TEST(ParsePsOutput, TurnsEachLineAfterTheHeaderIntoOneProcess) {
  const std::string header = "  PID ARGS\n";
  const ParseCase cases[] = {
      {"padded pid", header + "    1 /sbin/launchd\n", {{"1", "/sbin/launchd"}}},
      {"inner spaces and argument kept",
       header + "  123   /Applications/Google Chrome.app/Contents/MacOS/Google Chrome --type=gpu\n",
       {{"123", "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome --type=gpu"}}},
      {"pid alone dropped", header + "  77\n  78 \n79 /bin/sh\n", {{"79", "/bin/sh"}}},
      {"blank lines dropped", header + "\n    \n1 a\n", {{"1", "a"}}},
      {"header only", header, {}},
      {"empty output", "", {}},
      {"crlf like lf", "PID ARGS\r\n1 /a b\r\n2 /c\r\n", {{"1", "/a b"}, {"2", "/c"}}},
      {"last line without newline", header + "1 a\n2 b", {{"1", "a"}, {"2", "b"}}},
      {"header skipped by position", "1 /not/a/header\n2 /x\n", {{"2", "/x"}}},
      {"tab does not separate", header + "1\t/bin/a\n2 /bin/b\tc\n", {{"2", "/bin/b\tc"}}},
      {"invalid utf-8 replaced", header + "5 /bin/caf\xE9 x\n", {{"5", "/bin/caf\xEF\xBF\xBD x"}}},
      {"pid not checked", header + "abc /bin/x\n", {{"abc", "/bin/x"}}},
      {"order and duplicates kept", header + "9 /z\n3 /a\n9 /z\n", {{"9", "/z"}, {"3", "/a"}, {"9", "/z"}}},
      {"unicode spaces trimmed",
       header + "\xC2\xA0"
                "4 /bin/y\xE3\x80\x80\n",
       {{"4", "/bin/y"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_ps_output(c.output), c.expected) << c.label;
}

TEST(ListProcesses, ListsThisVeryProcessFromTheRealPs) {
  auto processes = list_processes();
  ASSERT_TRUE(processes.ok()) << processes.error();
  const std::string self = std::to_string(getpid());
  const auto& list = processes.value();
  auto found = std::find_if(list.begin(), list.end(), [&](const ProcessInfo& p) { return p.pid == self; });
  ASSERT_NE(found, list.end());
  EXPECT_NE(found->name.find("probes_tests"), std::string::npos) << found->name;
}

TEST(ListProcesses, FailsWithFixedTextWhenPsCannotBeStarted) {
  const char* saved = getenv("PATH");
  const std::string path = saved ? saved : "";
  setenv("PATH", "/nonexistent", 1);
  auto processes = list_processes();
  setenv("PATH", path.c_str(), 1);
  ASSERT_FALSE(processes.ok());
  EXPECT_EQ(processes.error(), "Failed to run ps");
}

}  // namespace
}  // namespace tavrel::probes
