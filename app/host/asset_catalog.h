// The interface files built into the program image, Brotli-compressed, and
// decoded on demand.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrel::host {

struct PackedAsset {
  std::string_view path;  // relative to the interface root, e.g. "assets/index.js"
  size_t offset;          // of the compressed bytes in the blob
  size_t compressed_size;
  size_t size;
};

class AssetCatalog {
 public:
  AssetCatalog(std::span<const PackedAsset> table, const unsigned char* blob) : table_(table), blob_(blob) {}

  // The catalog built into this program.
  static AssetCatalog embedded();

  // The decoded file, or nothing when there is no such file or it does not
  // decode to its recorded size.
  std::optional<std::string> read(std::string_view path) const;
  size_t size() const { return table_.size(); }

 private:
  std::span<const PackedAsset> table_;
  const unsigned char* blob_;
};

// Brotli at its best quality: files are compressed once, at build time.
std::string compress_brotli(std::string_view data);

}  // namespace tavrel::host
