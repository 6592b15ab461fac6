#include "app/host/asset_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <random>
#include <set>
#include <vector>

#include "app/host/content_security_policy.h"

namespace tavrel::host {
namespace {

// Packs files the way the build does, into a blob and a table.
struct PackedFixture {
  std::vector<std::string> paths;
  std::vector<unsigned char> blob;
  std::vector<PackedAsset> table;

  static PackedFixture of(const std::vector<std::pair<std::string, std::string>>& files) {
    PackedFixture f;
    f.paths.reserve(files.size());  // the table points into these strings
    for (auto& [path, data] : files) {
      const std::string packed = compress_brotli(data);
      f.paths.push_back(path);
      f.table.push_back({f.paths.back(), f.blob.size(), packed.size(), data.size()});
      f.blob.insert(f.blob.end(), packed.begin(), packed.end());
    }
    return f;
  }
  AssetCatalog catalog() const { return AssetCatalog(table, blob.data()); }
};

std::string random_bytes(size_t n) {
  std::mt19937 gen(42);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

std::string header(const AssetResponse& r, std::string_view name) {
  for (auto& [k, v] : r.headers)
    if (k == name) return v;
  return {};
}

TEST(AssetServer, ServesFilesDecodedFromBrotliWithTheirTypeAndThePolicy) {
  const std::string page = "<!doctype html><title>Tavrel</title>";
  const std::string script(100000, 'x');
  const std::string image = random_bytes(5000);  // incompressible
  const PackedFixture fixture =
      PackedFixture::of({{"index.html", page}, {"assets/app.js", script}, {"logo.png", image}, {"empty.txt", ""}});
  const AssetCatalog assets = fixture.catalog();

  struct Case {
    const char* path;
    const std::string& body;
    const char* type;
  };
  const std::string empty;
  const Case cases[] = {
      {"/", page, "text/html; charset=utf-8"},
      {"/monitor/AbCdEfGhIjKl", page, "text/html; charset=utf-8"},
      {"/index.html", page, "text/html; charset=utf-8"},
      {"/assets/app.js", script, "text/javascript; charset=utf-8"},
      {"/logo.png", image, "image/png"},
      {"/empty.txt", empty, "text/plain; charset=utf-8"},
  };
  for (const auto& c : cases) {
    AssetResponse r = serve_asset(assets, c.path);
    EXPECT_EQ(r.status, 200) << c.path;
    EXPECT_EQ(r.body, c.body) << c.path;
    EXPECT_EQ(r.content_type, c.type) << c.path;
    EXPECT_EQ(header(r, "Content-Security-Policy"), kContentSecurityPolicy) << c.path;
  }
}

TEST(AssetServer, AnswersMissingFilesWith404AndStillSendsThePolicy) {
  const PackedFixture fixture = PackedFixture::of({{"index.html", "x"}});
  for (const char* path : {"/missing.js", "/assets/x.css", "/../index.html", "/INDEX.HTML"}) {
    AssetResponse r = serve_asset(fixture.catalog(), path);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(header(r, "Content-Security-Policy"), kContentSecurityPolicy);
  }
}

TEST(AssetServer, RefusesAFileWhoseBytesDoNotDecodeToItsSize) {
  PackedFixture fixture = PackedFixture::of({{"a.txt", "hello"}});
  fixture.table[0].size = 6;
  EXPECT_FALSE(fixture.catalog().read("a.txt"));
}

TEST(ContentSecurityPolicy, IsTheFixedPolicyCharacterForCharacter) {
  EXPECT_EQ(kContentSecurityPolicy,
            "default-src 'self' blob: data: filesystem: https://*; script-src 'self' 'unsafe-inline' "
            "'unsafe-eval' https://*; frame-src 'self' blob: data: https:;");
  EXPECT_EQ(kContentSecurityPolicy.size(), 149u);
}

TEST(EmbeddedAssets, HoldTheCurrentInterfaceBuild) {
  const AssetCatalog assets = AssetCatalog::embedded();
  auto index = assets.read("index.html");
  ASSERT_TRUE(index);
  EXPECT_NE(index->find("<title>Tavrel</title>"), std::string::npos);
  EXPECT_TRUE(assets.read("logo.png"));
}

// The scripts and styles a built file names: "assets/x.js" from the page
// and the import map, "./x.js" from one chunk to another.
std::set<std::string> named_assets(std::string_view text) {
  std::set<std::string> names;
  for (std::string_view prefix : {"assets/", "./"}) {
    for (size_t at = text.find(prefix); at != std::string_view::npos; at = text.find(prefix, at + 1)) {
      size_t end = at + prefix.size();
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-' ||
                                   text[end] == '_' || text[end] == '.'))
        ++end;
      const std::string_view name = text.substr(at + prefix.size(), end - at - prefix.size());
      if (name.ends_with(".js") || name.ends_with(".css")) names.insert("assets/" + std::string(name));
    }
  }
  return names;
}

// The interface loads its screens as separate chunks: every one the page
// can reach, directly or through another chunk, must be built in and served
// as a script under the policy, or that screen never opens.
TEST(EmbeddedAssets, ServeEveryChunkThePageCanReach) {
  const AssetCatalog assets = AssetCatalog::embedded();
  std::set<std::string> seen;
  std::vector<std::string> pending{"index.html"};
  while (!pending.empty()) {
    const std::string path = pending.back();
    pending.pop_back();
    AssetResponse r = serve_asset(assets, "/" + path);
    ASSERT_EQ(r.status, 200) << path << " is named by the interface but not built in";
    EXPECT_EQ(r.content_type, content_type_for(path)) << path;
    EXPECT_EQ(header(r, "Content-Security-Policy"), kContentSecurityPolicy) << path;
    if (path.ends_with(".css")) continue;
    for (const auto& name : named_assets(r.body))
      if (seen.insert(name).second) pending.push_back(name);
  }
  const auto scripts = std::count_if(seen.begin(), seen.end(), [](auto& p) { return p.ends_with(".js"); });
  EXPECT_GE(scripts, 4) << "the screens behind the landing screen are no longer split out";
}

}  // namespace
}  // namespace tavrel::host
