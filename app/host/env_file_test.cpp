#include "app/host/env_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

namespace tavrel::host {
namespace {

struct FakeEnvironment {
  std::map<std::string, std::string> vars;
  Environment view() {
    return {[this](const std::string& n) -> std::optional<std::string> {
              auto it = vars.find(n);
              return it == vars.end() ? std::nullopt : std::optional(it->second);
            },
            [this](const std::string& n, const std::string& v) { vars.emplace(n, v); }};
  }
};

using Vars = std::map<std::string, std::string>;

TEST(EnvFile, ReadsTheCommonDotenvForms) {
  struct Case {
    const char* label;
    std::string text;
    Vars expected;
  };
  const Case cases[] = {
      {"plain, comments, blanks", "# proxy\n\nA=1\n  B = two words  \n", {{"A", "1"}, {"B", "two words"}}},
      {"export and inline comment", "export HTTPS_PROXY=http://p:8080 # corp\n", {{"HTTPS_PROXY", "http://p:8080"}}},
      {"hash inside value", "A=a#b\n", {{"A", "a#b"}}},
      {"single quotes are literal", "A='x ${B} \\n'\n", {{"A", "x ${B} \\n"}}},
      {"double quotes escape", "A=\"l1\\nl2 \\\"q\\\"\"\n", {{"A", "l1\nl2 \"q\""}}},
      {"multi-line double quote", "A=\"one\ntwo\"\nB=3\n", {{"A", "one\ntwo"}, {"B", "3"}}},
      {"references",
       "A=x\nB=${A}-$A-${MISSING}.\nC=\"$B\"\nD='$A'\n",
       {{"A", "x"}, {"B", "x-x-."}, {"C", "x-x-."}, {"D", "$A"}}},
      {"crlf", "A=1\r\nB=\"2\"\r\n", {{"A", "1"}, {"B", "2"}}},
      {"empty value", "A=\nB=\"\"\n", {{"A", ""}, {"B", ""}}},
      {"no final newline", "A=1", {{"A", "1"}}},
      {"inline comments, then more lines",
       "A=1 # one\nB=\"2\" # two\nC='3' #\n# own line\nD=4\n",
       {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}},
      {"inline comment with crlf", "A=1 # one\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "A=1\nB=2\n",
       {{"A", "1"}, {"B", "2"}}},
  };
  for (const auto& c : cases) {
    FakeEnvironment env;
    apply_env_text(c.text, env.view());
    EXPECT_EQ(env.vars, c.expected) << c.label;
  }
}

TEST(EnvFile, StopsAtTheFirstMalformedLineKeepingTheLinesBefore) {
  const char* malformed_third_lines[] = {
      "not an assignment", "1BAD=x",           "A B=x",        "C=\"unterminated",
      "C='unterminated",   "C=\"x\" trailing", "C=${unclosed", "C=${bad name}",
  };
  for (const char* third : malformed_third_lines) {
    FakeEnvironment env;
    apply_env_text(std::string("ONE=1\nTWO=2\n") + third + "\nFOUR=4\n", env.view());
    EXPECT_EQ(env.vars, (Vars{{"ONE", "1"}, {"TWO", "2"}})) << third;
  }
}

TEST(EnvFile, KeepsVariablesThatAlreadyExist) {
  FakeEnvironment env;
  env.vars["A"] = "existing";
  apply_env_text("A=from-file\nB=${A}\n", env.view());
  EXPECT_EQ(env.vars, (Vars{{"A", "existing"}, {"B", "existing"}}));
}

TEST(EnvFile, LoadsAFileIntoTheProcessEnvironmentAndIgnoresAMissingOne) {
  load_env_file("/nonexistent/app/.env");  // silent

  const std::string path = testing::TempDir() + "tavrel_env_test.env";
  std::ofstream(path) << "TAVREL_ENV_TEST_NEW=fresh\nTAVREL_ENV_TEST_OLD=file\n";
  setenv("TAVREL_ENV_TEST_OLD", "kept", 1);
  load_env_file(path);
  EXPECT_STREQ(getenv("TAVREL_ENV_TEST_NEW"), "fresh");
  EXPECT_STREQ(getenv("TAVREL_ENV_TEST_OLD"), "kept");
  unlink(path.c_str());
}

}  // namespace
}  // namespace tavrel::host
