// The pages behind the links of account e-mails: plain HTML of our own,
// every outside value escaped.
#include "server/api/accounts_endpoints.h"

#include "server/auth/access_token_file.h"
#include "server/mail/html_escape.h"

namespace tavrel::cloud::api {
namespace {

net::Response page(int status, const std::string& title, const std::string& body) {
  net::Response r = net::Response::text(
      status,
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width, initial-scale=1\"><title>" +
          html_escape(title) +
          " - Tavrel</title><style>"
          "body{font-family:system-ui,sans-serif;background:#f8fafc;color:#0f172a;display:flex;justify-content:center;"
          "padding:4rem 1rem}main{background:#fff;border:1px solid #e2e8f0;border-radius:12px;padding:2rem;"
          "max-width:28rem;width:100%}h1{font-size:1.4rem}input{width:100%;padding:.5rem;margin:.5rem 0 1rem;"
          "box-sizing:border-box}button{background:#4f46e5;color:#fff;border:0;border-radius:8px;padding:.6rem 1rem}"
          "table{border-collapse:collapse;width:100%}td,th{border-bottom:1px solid #e2e8f0;padding:.4rem;"
          "text-align:left;vertical-align:top;word-break:break-all}</style></head><body><main><h1>" +
          html_escape(title) + "</h1>" + body + "</main></body></html>",
      "text/html; charset=utf-8");
  r.headers.emplace_back("Content-Security-Policy",
                         "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
  r.headers.emplace_back("Cache-Control", "no-store");
  r.headers.emplace_back("Referrer-Policy", "no-referrer");
  return r;
}

constexpr std::string_view kOutboxCookie = "tavrel-outbox";

std::string cookie(const net::Request& r, std::string_view name) {
  std::string_view rest;
  const auto header = r.header("cookie");
  if (header) rest = *header;
  while (!rest.empty()) {
    const size_t semicolon = rest.find(';');
    std::string_view pair = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
    while (pair.starts_with(' ')) pair.remove_prefix(1);
    if (pair.starts_with(name) && pair.size() > name.size() && pair[name.size()] == '=')
      return std::string(pair.substr(name.size() + 1));
  }
  return {};
}

std::string form_value(const std::string& body, const std::string& name) {
  std::string_view rest = body;
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    const size_t eq = pair.find('=');
    if (eq != std::string_view::npos && net::percent_decode(pair.substr(0, eq), true) == name)
      return net::percent_decode(pair.substr(eq + 1), true);
  }
  return {};
}

std::string explain(const ApiError& error) {
  const std::string& m = error.message;
  if (m.starts_with("EXPIRED_OOB_CODE")) return "This link has expired. Ask Tavrel for a new one.";
  if (m.starts_with("INVALID_OOB_CODE")) return "This link is not valid, or it has been used already.";
  if (m.starts_with("WEAK_PASSWORD")) return "The new password must be at least 6 characters long.";
  return "Something went wrong. Please try again.";
}

}  // namespace

net::Reply action_page(Services& s, const net::Request& r) {
  const std::string mode = r.param("mode").value_or(form_value(r.body, "mode"));
  const std::string code = r.param("oobCode").value_or(form_value(r.body, "oobCode"));
  if (mode == "verifyEmail" && r.method == "GET") {
    return net::DeferredReply{[&accounts = s.accounts, code] {
      auto email = accounts.apply_verification(code);
      if (!email) return page(400, "Email not verified", "<p>" + html_escape(explain(email.failure())) + "</p>");
      return page(
          200, "Email verified",
          "<p>The email address " + html_escape(email.value()) + " is verified. You can now sign in to Tavrel.</p>");
    }};
  }
  if (mode == "resetPassword" && r.method == "GET") {
    return net::DeferredReply{[&accounts = s.accounts, code] {
      auto email = accounts.check_code(code, auth::ActionKind::ResetPassword);
      if (!email) return page(400, "Password not reset", "<p>" + html_escape(explain(email.failure())) + "</p>");
      return page(200, "Choose a new password",
                  "<p>For " + html_escape(email.value()) +
                      "</p><form method=\"post\" action=\"/__/auth/action\"><input type=\"hidden\" name=\"mode\" "
                      "value=\"resetPassword\"><input type=\"hidden\" name=\"oobCode\" value=\"" +
                      html_escape(code) +
                      "\"><label for=\"p\">New password (at least 6 characters)</label><input id=\"p\" "
                      "type=\"password\" name=\"newPassword\" minlength=\"6\" required autocomplete=\"new-password\">"
                      "<button type=\"submit\">Save password</button></form>");
    }};
  }
  if (mode == "resetPassword" && r.method == "POST") {
    return net::DeferredReply{
        [&accounts = s.accounts, code, password = form_value(r.body, "newPassword")] {
          auto email = accounts.apply_password_reset(code, password);
          if (!email) return page(400, "Password not reset", "<p>" + html_escape(explain(email.failure())) + "</p>");
          return page(
              200, "Password changed",
              "<p>The password of " + html_escape(email.value()) + " is changed. You can now sign in to Tavrel.</p>");
        },
        {},
        net::WorkKind::Accounts};
  }
  return page(400, "Unknown link", "<p>This link is not one Tavrel understands.</p>");
}

net::Reply outbox_page(Services& s, const net::Request& r) {
  const bool loopback = r.client_address.starts_with("127.") || r.client_address == "::1";
  if (!s.outbox || !loopback) return net::Response::error(ApiError::not_found("No such resource: " + r.path));
  // The outbox shows password-reset links: it opens with the token in the
  // data folder only (a link that start-up prints). The link's token moves
  // into a cookie, out of the address bar and the history.
  if (const auto given = r.param("token"); given && auth::same_token(*given, s.outbox_token)) {
    net::Response moved = net::Response::text(303, "", "");
    moved.headers = {{"Location", "/__/outbox"},
                     {"Set-Cookie", std::string(kOutboxCookie) + "=" + *given +
                                        "; Path=/__/outbox; HttpOnly; Secure; SameSite=Strict"},
                     {"Cache-Control", "no-store"},
                     {"Referrer-Policy", "no-referrer"}};
    return moved;
  }
  if (!auth::same_token(cookie(r, kOutboxCookie), s.outbox_token))
    return page(403, "Outbox",
                "<p>The outbox opens only with the link tavrel-cloud's start printed (its token is in the file "
                "<code>outbox-token</code> of the server's data folder).</p>");
  std::string rows;
  for (const auto& entry : s.outbox->list()) {
    std::string links;
    for (const auto& link : entry.links)
      links += "<a href=\"" + html_escape(link) + "\">" + html_escape(link) + "</a><br>";
    rows += "<tr><td>" + html_escape(entry.date) + "</td><td>" + html_escape(entry.to) + "</td><td>" +
            html_escape(entry.subject) + "</td><td>" + links + "</td></tr>";
  }
  if (rows.empty()) rows = "<tr><td colspan=\"4\">No messages yet.</td></tr>";
  return page(200, "Outbox",
              "<p>Messages this server has delivered to its outbox, newest first.</p><table><tr><th>Date</th>"
              "<th>To</th><th>Subject</th><th>Links</th></tr>" +
                  rows + "</table>");
}

}  // namespace tavrel::cloud::api
