#include "server/mail/smtp.h"

#include <curl/curl.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

#include "server/mail/outbox.h"

namespace tavrel::cloud::mail {
namespace {

struct Upload {
  std::string data;
  size_t sent = 0;
};

size_t read_message(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, upload->data.size() - upload->sent);
  std::memcpy(buffer, upload->data.data() + upload->sent, n);
  upload->sent += n;
  return n;
}

}  // namespace

std::string bare_address(const std::string& mailbox) {
  const size_t open = mailbox.rfind('<'), close = mailbox.rfind('>');
  if (open != std::string::npos && close != std::string::npos && close > open)
    return mailbox.substr(open + 1, close - open - 1);
  return mailbox;
}

Status Smtp::send(const Message& message) {
  if (message.to.find_first_of("\r\n<>") != std::string::npos) return Error{"invalid recipient address"};
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return Error{"cannot start the mail client"};

  unsigned char raw[8];
  randombytes_buf(raw, sizeof raw);
  char id[sizeof raw * 2 + 1];
  sodium_bin2hex(id, sizeof id, raw, sizeof raw);
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  Upload upload{format_message(message, options_.from, date, id), 0};

  curl_slist* recipients = curl_slist_append(nullptr, ("<" + message.to + ">").c_str());
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> recipient_list(recipients, curl_slist_free_all);
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, options_.url.c_str());
  curl_easy_setopt(c, CURLOPT_USE_SSL, options_.require_tls ? CURLUSESSL_ALL : CURLUSESSL_TRY);
  if (!options_.username.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, options_.username.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, options_.password.c_str());
  }
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + bare_address(options_.from) + ">").c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, read_message);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  const CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK)
    return Error{"mail delivery failed: " + std::string(error[0] ? error : curl_easy_strerror(code))};
  return Done{};
}

}  // namespace tavrel::cloud::mail
