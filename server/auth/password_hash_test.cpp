#include "server/auth/password_hash.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <vector>

namespace tavrel::cloud::auth {
namespace {

TEST(PasswordHash, EachHashCarriesTheServerParametersAndOldOnesAreRenewed) {
  const auto hash = hash_password("secret1");
  ASSERT_TRUE(hash);
  EXPECT_TRUE(hash->starts_with("$argon2id$v=19$m=19456,t=2,p=1$")) << *hash;
  EXPECT_TRUE(verify_password(*hash, "secret1"));
  EXPECT_FALSE(verify_password(*hash, "secret2"));
  EXPECT_FALSE(needs_rehash(*hash));

  // As accounts made before the parameters changed hold it: 64 MiB, 2 passes.
  char old_hash[crypto_pwhash_STRBYTES];
  ASSERT_EQ(
      crypto_pwhash_str(old_hash, "secret1", 7, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE),
      0);
  EXPECT_TRUE(verify_password(old_hash, "secret1"));
  EXPECT_TRUE(needs_rehash(old_hash));
}

TEST(PasswordHash, AnUnknownAddressCostsTheSameVerificationAsAKnownOne) {
  std::vector<std::string> verified;
  const auto recording = [&](const std::string& hash, std::string_view password) {
    verified.push_back(hash);
    return verify_password(hash, password);
  };
  const std::string stored = hash_password("secret1").value();
  EXPECT_TRUE(password_opens(&stored, "secret1", recording));
  EXPECT_FALSE(password_opens(nullptr, "secret1", recording));
  ASSERT_EQ(verified.size(), 2u);
  EXPECT_EQ(verified[0], stored);
  EXPECT_EQ(verified[1], dummy_hash());
  EXPECT_FALSE(needs_rehash(dummy_hash()));
}

}  // namespace
}  // namespace tavrel::cloud::auth
