#include "app/reports/report_file.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/reports/evidence_document.h"
#include "app/reports/qna_document.h"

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

// The folder on a tmpfs of its own, mounted in a mount namespace of this
// thread's own so that no other process sees it; making one needs root.
class ReplaceFileOnASmallDisk : public ReplaceFile {
 protected:
  // Less than half of what each writer below writes.
  static constexpr const char* kSize = "size=32k";

  void SetUp() override {
    ReplaceFile::SetUp();
    if (unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "the mounts cannot be made private: " << std::strerror(errno);
    if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, kSize) != 0)
      GTEST_SKIP() << "no tmpfs can be mounted: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    ReplaceFile::TearDown();
  }

  bool mounted_ = false;
};

// Stops at the first short write and reports success, as a library that
// does not look would: the flush that failed emptied the buffer, so
// closing the stream succeeds.
Status write_until_a_write_fails(std::FILE* out) {
  const std::string chunk(8 * 1024, 'x');
  for (int i = 0; i < 100 && std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size(); ++i) {
  }
  return Done{};
}

Status write_long_qna(std::FILE* out) {
  std::vector<QnaEntry> entries(1500, {"How would you shard this table?", "By tenant, then by time.", "a", "t"});
  return write_qna_document("S", entries, out);
}

Status write_long_evidence(std::FILE* out) {
  EvidenceReport report{"Session report - S", {}};
  for (int i = 0; i < 1500; ++i)
    report.lines.push_back({LineStyle::Item, "/usr/bin/process-" + std::to_string(i) + ", PID " + std::to_string(i)});
  return write_evidence_document(report, out);
}

TEST_F(ReplaceFileOnASmallDisk, AFullDiskFailsWithTheSystemsTextAndLeavesTheEarlierReportWhole) {
  const struct {
    const char* label;
    Status (*write)(std::FILE*);
  } writers[] = {
      {"a writer that ignores a failed write", write_until_a_write_fails},
      {"the Q&A document", write_long_qna},
      {"the evidence document", write_long_evidence},
  };
  for (const auto& writer : writers) {
    std::ofstream(target_) << "the earlier good report";
    Status failed = replace_file(target_, writer.write);
    EXPECT_EQ(failed ? "success" : failed.error(), std::strerror(ENOSPC)) << writer.label;
    // Compared whole, so that a failure does not print the replaced file.
    EXPECT_TRUE(read(target_) == "the earlier good report") << writer.label;
    EXPECT_EQ(file_count(), 1u) << writer.label;
  }
}

}  // namespace
}  // namespace tavrel::reports
