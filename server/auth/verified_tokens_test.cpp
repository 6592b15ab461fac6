#include "server/auth/verified_tokens.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavrel::cloud::auth {
namespace {

constexpr int64_t kNow = 1'800'000'000;

class VerifiedTokensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() /
            ("verified-tokens-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".pem");
    key_.emplace(SigningKey::load_or_create(file_).value());
  }
  void TearDown() override { std::filesystem::remove(file_); }

  std::string token(const std::string& uid, int64_t expires_at) const {
    return key_->sign({{"iss", issuer_for("p")}, {"aud", "p"}, {"sub", uid}, {"iat", kNow - 10}, {"exp", expires_at}});
  }

  std::filesystem::path file_;
  std::optional<SigningKey> key_;
};

TEST_F(VerifiedTokensTest, RemembersATokenOnlyUntilItExpires) {
  VerifiedTokens tokens(*key_, "p");
  const std::string t = token("ann", kNow + 60);
  ASSERT_EQ(tokens.verify(t, kNow).value().uid, "ann");
  EXPECT_EQ(tokens.verify(t, kNow + 59).value().uid, "ann");
  auto late = tokens.verify(t, kNow + 60);
  ASSERT_FALSE(late);
  EXPECT_EQ(late.failure().message, "TOKEN_EXPIRED");
}

TEST_F(VerifiedTokensTest, AnAlteredTokenIsCheckedAfreshAndRefused) {
  VerifiedTokens tokens(*key_, "p", /*capacity=*/2);
  const std::string t = token("ann", kNow + 60);
  ASSERT_TRUE(tokens.verify(t, kNow));
  std::string altered = t;
  char& c = altered[altered.size() - 10];  // inside the signature, whose last character may be padding bits
  c = c == 'A' ? 'B' : 'A';
  EXPECT_FALSE(tokens.verify(altered, kNow));
  // Past its capacity the cache starts over and still answers rightly.
  for (const char* uid : {"bob", "cy", "dee"}) EXPECT_EQ(tokens.verify(token(uid, kNow + 60), kNow).value().uid, uid);
  EXPECT_EQ(tokens.verify(t, kNow).value().uid, "ann");
}

}  // namespace
}  // namespace tavrel::cloud::auth
