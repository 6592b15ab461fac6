#include "server/mail/outbox.h"

#include <sodium.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

#include "server/mail/mail_text.h"

namespace tavrel::cloud::mail {
namespace {

std::string base64_lines(const std::string& data) {
  std::string encoded(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(encoded.size() - 1);
  std::string out;
  for (size_t i = 0; i < encoded.size(); i += 76) out += encoded.substr(i, 76) + "\r\n";
  return out;
}

// Header values may not carry line breaks (no header injection); non-ASCII
// text is sent as an RFC 2047 encoded word.
std::string header_value(std::string value) {
  std::replace(value.begin(), value.end(), '\r', ' ');
  std::replace(value.begin(), value.end(), '\n', ' ');
  const bool ascii = std::all_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x80; });
  if (ascii) return value;
  std::string encoded = base64_lines(value);
  encoded.erase(std::remove(encoded.begin(), encoded.end(), '\r'), encoded.end());
  encoded.erase(std::remove(encoded.begin(), encoded.end(), '\n'), encoded.end());
  return "=?UTF-8?B?" + encoded + "?=";
}

std::string rfc5322_date(std::time_t now) {
  char text[64];
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return text;
}

std::string decode_base64_body(const std::string& text) {
  std::string out(text.size(), '\0');
  size_t length = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), "\r\n", &length,
                    nullptr, sodium_base64_VARIANT_ORIGINAL);
  out.resize(length);
  return out;
}

}  // namespace

std::string format_message(const Message& m, const std::string& from, const std::string& date,
                           const std::string& message_id) {
  const std::string boundary = "tavrel-" + message_id.substr(0, 16);
  std::ostringstream out;
  out << "From: " << header_value(from) << "\r\n"
      << "To: " << header_value(m.to) << "\r\n"
      << "Subject: " << header_value(m.subject) << "\r\n"
      << "Date: " << date << "\r\n"
      << "Message-ID: <" << message_id << "@tavrel.local>\r\n"
      << "MIME-Version: 1.0\r\n"
      << "Content-Type: multipart/alternative; boundary=\"" << boundary << "\"\r\n\r\n"
      << "--" << boundary << "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
      << base64_lines(m.text) << "--" << boundary
      << "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
      << base64_lines(m.html) << "--" << boundary << "--\r\n";
  return out.str();
}

Status Outbox::send(const Message& message) {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  // Messages hold password-reset links: for this user's eyes only.
  std::filesystem::create_directories(folder_, ec);
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);
  const std::time_t now = std::time(nullptr);
  unsigned char raw[8];
  randombytes_buf(raw, sizeof raw);
  char id_hex[sizeof raw * 2 + 1];
  sodium_bin2hex(id_hex, sizeof id_hex, raw, sizeof raw);
  const std::string id = id_hex;
  const std::string file = std::to_string(now) + "-" + id + ".eml";
  const std::string temporary = (folder_ / (file + ".part")).string();
  {
    std::ofstream out(temporary, std::ios::binary);
    out << format_message(message, from_, rfc5322_date(now), id);
    if (!out.flush()) return Error{"cannot write to the outbox " + folder_.string()};
  }
  // A reader never sees half a message.
  std::filesystem::rename(temporary, folder_ / file, ec);
  if (ec) return Error{"cannot write to the outbox " + folder_.string() + ": " + ec.message()};
  return Done{};
}

std::vector<OutboxEntry> Outbox::list() const {
  std::lock_guard lock(mutex_);
  std::vector<OutboxEntry> entries;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
    if (item.path().extension() != ".eml") continue;
    std::ifstream in(item.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string message = text.str();
    OutboxEntry entry;
    entry.file = item.path().filename().string();
    auto header = [&](const std::string& name) {
      const size_t at = message.find("\r\n" + name + ": ");
      const size_t start = message.rfind(name + ": ", 0) == 0 ? name.size() + 2
                           : at == std::string::npos          ? std::string::npos
                                                              : at + name.size() + 4;
      if (start == std::string::npos) return std::string();
      return message.substr(start, message.find("\r\n", start) - start);
    };
    entry.to = header("To");
    entry.subject = header("Subject");
    entry.date = header("Date");
    // Links come from the plain-text part, the first base64 part.
    const size_t body = message.find("base64\r\n\r\n");
    if (body != std::string::npos) {
      const size_t end = message.find("--", body);
      const std::string plain = decode_base64_body(message.substr(body + 10, end - body - 10));
      entry.links = links_in(plain);
    }
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.file > b.file; });
  return entries;
}

}  // namespace tavrel::cloud::mail
