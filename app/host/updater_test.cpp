#include "app/host/updater.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/host/minisign.h"

namespace tavrel::host {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string base64(std::string_view text) {
  std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

// Keys and signatures made by the real minisign tool, in a fresh folder.
class MinisignFixture : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(testing::TempDir()) / ("minisign_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    for (const char* name : {"a", "b"}) {
      run("minisign -G -W -p " + path(std::string(name) + ".pub") + " -s " + path(std::string(name) + ".key"));
    }
    std::ofstream(dir_ / "latest.json") << R"({"version":"0.2.0"})";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void run(const std::string& command) const {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1 </dev/null").c_str()), 0) << command;
  }
  // Signs latest.json with key `key`; `legacy` makes a non-prehashed signature.
  std::string sign(const std::string& key, bool legacy = false) const {
    run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + path(key + ".key") + " -m " + path("latest.json") +
        " -x " + path("sig") + " -t 'tavrel 0.2.0'");
    return read_file(dir_ / "sig");
  }
  Updater updater_for(const std::string& key) const {
    return Updater(
        {true, {"https://example.test/updates/macos/latest.json"}, base64(read_file(dir_ / (key + ".pub")))});
  }

  fs::path dir_;
};

TEST_F(MinisignFixture, AcceptsGoodSignaturesInBothFormats) {
  const std::string data = read_file(dir_ / "latest.json");
  for (bool legacy : {false, true}) {
    Status status = updater_for("a").verify(data, base64(sign("a", legacy)));
    EXPECT_TRUE(status.ok()) << (legacy ? "legacy: " : "prehashed: ") << status.error();
  }
}

TEST_F(MinisignFixture, RefusesTamperedDataWrongKeysAndRewrittenComments) {
  const std::string data = read_file(dir_ / "latest.json");
  const std::string signature = sign("a");
  std::string rewritten = signature;
  rewritten.replace(rewritten.find("tavrel 0.2.0"), 12, "tavrel 9.9.9");

  struct Case {
    const char* label;
    std::string data, signature, key;
  };
  const Case cases[] = {
      {"tampered file", data + " ", signature, "a"},
      {"wrong key", data, signature, "b"},
      {"rewritten trusted comment", data, rewritten, "a"},
      {"not a signature", data, "untrusted comment: x\nnonsense\n", "a"},
  };
  for (const auto& c : cases) EXPECT_FALSE(updater_for(c.key).verify(c.data, base64(c.signature)).ok()) << c.label;
}

TEST(UpdaterConfig, ComesFromTheDeploymentWithOneHttpsEndpointAndAValidKey) {
  const UpdaterConfig config = UpdaterConfig::from_settings();
  EXPECT_TRUE(config.active);
  ASSERT_EQ(config.endpoints.size(), 1u);
  EXPECT_TRUE(config.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(config.endpoints[0].ends_with("/updates/macos/latest.json"));
  EXPECT_EQ(config.pubkey.size(), 152u);
  // A key that parses: any failure must be about the signature, not the key.
  Status status = Updater(config).verify("data", base64("untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA\n"));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().find("public key"), std::string::npos) << status.error();
}

}  // namespace
}  // namespace tavrel::host
