#include "server/net/client_network.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <optional>

namespace tavrel::cloud::net {
namespace {

namespace ip = boost::asio::ip;

std::optional<ip::address> parse(const std::string& text) {
  boost::system::error_code ec;
  ip::address address = ip::make_address(text, ec);
  if (ec) return std::nullopt;
  if (address.is_v6() && address.to_v6().is_v4_mapped()) address = ip::make_address_v4(ip::v4_mapped, address.to_v6());
  return address;
}

}  // namespace

std::string client_network(const std::string& text) {
  const auto address = parse(text);
  if (!address) return text;
  if (address->is_v4()) return address->to_string();
  auto bytes = address->to_v6().to_bytes();
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return ip::address_v6(bytes).to_string() + "/64";
}

bool is_loopback_address(const std::string& text) {
  const auto address = parse(text);
  return address && address->is_loopback();
}

}  // namespace tavrel::cloud::net
