#include "app/reports/report_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavrel::reports {
namespace {

namespace fs = std::filesystem;

class ReplaceFile : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/report-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    target_ = (folder_ / "qna_S.pdf").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  size_t file_count() const { return std::distance(fs::directory_iterator(folder_), fs::directory_iterator()); }

  fs::path folder_;
  std::string target_;
};

Status write_text(std::FILE* out, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out);
  return Done{};
}

TEST_F(ReplaceFile, AFailedWriteLeavesTheEarlierReportWholeAndNoTemporaryFile) {
  std::ofstream(target_) << "the earlier good report";
  Status failed = replace_file(target_, [](std::FILE* out) -> Status {
    // More than the buffer holds, so part of it has reached the new file.
    (void)write_text(out, std::string(20000, 'x'));
    return Error{"the writer gave up"};
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "the writer gave up");
  EXPECT_EQ(read(target_), "the earlier good report");
  EXPECT_EQ(file_count(), 1u);
}

TEST_F(ReplaceFile, ACompleteWriteReplacesTheReportWithReadAndWriteForAllLessTheUmask) {
  std::ofstream(target_) << "old";
  chmod(target_.c_str(), 0600);
  for (mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
    const mode_t previous = umask(mask);
    Status done = replace_file(target_, [](std::FILE* out) { return write_text(out, "new report"); });
    umask(previous);
    ASSERT_TRUE(done) << done.error();
    EXPECT_EQ(read(target_), "new report");
    struct stat info;
    ASSERT_EQ(stat(target_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    EXPECT_EQ(file_count(), 1u);
  }
}

}  // namespace
}  // namespace tavrel::reports
