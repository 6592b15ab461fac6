// Requests read from bytes alone, whatever way the bytes are cut up: each
// part bounded, and the reader never holding more than its buffer.
#include "server/net/request_reader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavrel::cloud::net {
namespace {

using Progress = RequestReader::Progress;

// Feeds `bytes` in pieces of at most `piece` bytes, as a connection would.
Progress feed(RequestReader& reader, std::string_view bytes, size_t piece) {
  Progress progress = reader.next();
  while (progress == Progress::need_more && !bytes.empty()) {
    const auto space = reader.space();
    EXPECT_FALSE(space.empty());
    const size_t n = std::min({space.size(), piece, bytes.size()});
    std::memcpy(space.data(), bytes.data(), n);
    bytes.remove_prefix(n);
    progress = reader.received(n);
  }
  return progress;
}

TEST(RequestReader, BoundsEveryPartOfARequest) {
  const RequestLimits limits{.header_bytes = 4096, .body_bytes = 1000};
  const std::string head = "POST /x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n";
  std::string trailers;
  while (trailers.size() < 100'000) trailers += "X-T: " + std::string(100, 't') + "\r\n";
  struct Case {
    const char* label;
    std::string bytes;
    std::optional<Refusal> refusal;  // none: complete
  };
  const Case cases[] = {
      {"small extensions and trailers", head + "3;a=b\r\nabc\r\n0;c\r\nX-T: 1\r\n\r\n", std::nullopt},
      {"headers", "GET / HTTP/1.1\r\nX-Big: " + std::string(100'000, 'h') + "\r\n\r\n", Refusal::header_too_large},
      {"trailers", head + "3\r\nabc\r\n0\r\n" + trailers + "\r\n", Refusal::header_too_large},
      {"trailers after a long last chunk line", head + "0;e=" + std::string(3000, 'e') + "\r\n" + trailers,
       Refusal::header_too_large},
      {"chunk extension", head + "3;e=" + std::string(100'000, 'e') + "\r\nabc\r\n0\r\n\r\n", Refusal::malformed},
      {"chunks over the body limit", head + "3e8\r\n" + std::string(1000, 'b') + "\r\n1\r\nb\r\n0\r\n\r\n",
       Refusal::body_too_large},
      {"length over the body limit", "POST /x HTTP/1.1\r\nContent-Length: 1001\r\n\r\n", Refusal::body_too_large},
      {"bad chunk size", head + "zz\r\nabc\r\n0\r\n\r\n", Refusal::malformed},
      {"bad header line", "GET / HTTP/1.1\r\nHost h\r\n\r\n", Refusal::malformed},
  };
  for (const Case& c : cases) {
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{1} << 20}) {
      if (piece == 1 && c.bytes.size() > 20'000) continue;  // byte by byte only where it is quick
      RequestReader reader(limits);
      const Progress progress = feed(reader, c.bytes, piece);
      if (c.refusal) {
        EXPECT_EQ(progress, Progress::refused) << c.label << " in pieces of " << piece;
        if (progress == Progress::refused) {
          EXPECT_EQ(reader.refusal(), *c.refusal) << c.label;
        }
      } else {
        EXPECT_EQ(progress, Progress::complete) << c.label << " in pieces of " << piece;
      }
    }
  }
}

TEST(RequestReader, ReadsPipelinedRequestsInOrder) {
  RequestReader reader({});
  const std::string two =
      "POST /a?x=1&y=%20 HTTP/1.1\r\nContent-Length: 2\r\nX-Name: v\r\n\r\nhi"
      "GET /b HTTP/1.1\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(feed(reader, two, two.size()), Progress::complete);
  const Request first = reader.take("198.51.100.7");
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.path, "/a");
  EXPECT_EQ(first.param("y"), " ");
  EXPECT_EQ(first.header("x-name"), "v");
  EXPECT_EQ(first.body, "hi");
  EXPECT_EQ(first.client_address, "198.51.100.7");
  EXPECT_TRUE(reader.keep_alive());
  ASSERT_EQ(reader.next(), Progress::complete);  // already buffered
  EXPECT_EQ(reader.take("198.51.100.7").path, "/b");
  EXPECT_FALSE(reader.keep_alive());
  EXPECT_EQ(reader.next(), Progress::need_more);
}

}  // namespace
}  // namespace tavrel::cloud::net
