#include "server/mail/smtp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace tavrel::cloud::mail {
namespace {

// A minimal SMTP server on loopback for one conversation, without STARTTLS.
class FakeSmtpServer {
 public:
  FakeSmtpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { converse(); });
  }
  ~FakeSmtpServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
  const std::string& transcript() const { return transcript_; }

 private:
  void converse() {
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    auto say = [&](const std::string& line) { (void)write(client, line.data(), line.size()); };
    say("220 fake ESMTP\r\n");
    std::string buffer;
    bool in_data = false;
    char chunk[4096];
    for (ssize_t n; (n = read(client, chunk, sizeof chunk)) > 0;) {
      buffer.append(chunk, static_cast<size_t>(n));
      transcript_.append(chunk, static_cast<size_t>(n));
      for (size_t end; (end = buffer.find(in_data ? "\r\n.\r\n" : "\r\n")) != std::string::npos;) {
        const std::string line = buffer.substr(0, end);
        buffer.erase(0, end + (in_data ? 5 : 2));
        if (in_data) {
          in_data = false;
          say("250 queued\r\n");
        } else if (line.starts_with("EHLO") || line.starts_with("HELO")) {
          say("250 fake\r\n");
        } else if (line.starts_with("DATA")) {
          in_data = true;
          say("354 go ahead\r\n");
        } else if (line.starts_with("QUIT")) {
          say("221 bye\r\n");
          close(client);
          return;
        } else {
          say("250 ok\r\n");
        }
      }
    }
    close(client);
  }

  int listener_;
  unsigned short port_ = 0;
  std::thread thread_;
  std::string transcript_;
};

const Message kMessage{"ada@example.test", "Verify your email for Tavrel", "<p>Hello</p>", "Hello"};

TEST(Smtp, DeliversTheMessageToTheServer) {
  std::string transcript;
  {
    FakeSmtpServer server;
    Smtp smtp({server.url(), "", "", "Tavrel <no-reply@tavrel.test>", /*require_tls=*/false});
    const Status sent = smtp.send(kMessage);
    ASSERT_TRUE(sent.ok()) << sent.error();
    transcript = server.transcript();
  }
  EXPECT_NE(transcript.find("MAIL FROM:<no-reply@tavrel.test>"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("RCPT TO:<ada@example.test>"), std::string::npos);
  EXPECT_NE(transcript.find("Subject: Verify your email for Tavrel"), std::string::npos);
}

TEST(Smtp, ReportsFailuresInsteadOfDroppingTheMessage) {
  FakeSmtpServer server;  // offers no STARTTLS
  Smtp tls_required({server.url(), "user", "secret", "no-reply@tavrel.test", /*require_tls=*/true});
  const Status refused = tls_required.send(kMessage);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("mail delivery failed: ")) << refused.error();
  EXPECT_EQ(refused.error().find("secret"), std::string::npos);

  Smtp nowhere({"smtp://127.0.0.1:1", "", "", "no-reply@tavrel.test", false});
  EXPECT_FALSE(nowhere.send(kMessage).ok());
  Message injected = kMessage;
  injected.to = "a@example.test>\r\nRCPT TO:<b@example.test";
  EXPECT_FALSE(nowhere.send(injected).ok());
}

}  // namespace
}  // namespace tavrel::cloud::mail
