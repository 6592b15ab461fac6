#include "app/host/asset_catalog.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <stdexcept>

namespace tavrel::host {

std::optional<std::string> AssetCatalog::read(std::string_view path) const {
  // A handful of files: a linear search costs less than building an index.
  for (const auto& asset : table_) {
    if (asset.path != path) continue;
    std::string data(asset.size, '\0');
    size_t decoded = asset.size;
    const auto result = BrotliDecoderDecompress(asset.compressed_size, blob_ + asset.offset, &decoded,
                                                reinterpret_cast<uint8_t*>(data.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) return std::nullopt;
    return data;
  }
  return std::nullopt;
}

std::string compress_brotli(std::string_view data) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
  size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

}  // namespace tavrel::host
