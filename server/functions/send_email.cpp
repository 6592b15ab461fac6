#include "server/functions/send_email.h"

#include "common/text/ascii.h"
#include "common/time/clock.h"
#include "server/mail/mail_text.h"
#include "server/net/request_body.h"
#include "server/rules/field_access.h"
#include "tavrel/session_record_fields.h"

namespace tavrel::cloud::functions {
namespace {

constexpr size_t kBodyLimit = 256 * 1024;
constexpr int64_t kInvitationWindow = 3600;

}  // namespace

bool SendEmail::invited_recently(const std::string& address) {
  // A scan of the session records: invitations are rare and the records few.
  const int64_t since = time::now_seconds() - kInvitationWindow;
  for (const auto& record : store_.list({}, "sessionJoins")) {
    // The store's own creation time: the record's createdAt is whatever its
    // writer sent, and a date in the future would invite for ever.
    if (record->create_time.seconds < since) continue;
    if (tavrel::text::ascii_lower(
            rules::string_field(record->fields, session_record::fields::expected_candidate_email)) == address)
      return true;
    for (const auto& v :
         rules::array_values(rules::field(record->fields, session_record::fields::expected_candidate_emails)))
      if (v.contains("stringValue") && tavrel::text::ascii_lower(v["stringValue"].get<std::string>()) == address)
        return true;
  }
  return false;
}

net::Reply SendEmail::handle(const net::Request& request) {
  const int64_t now = time::now_seconds();
  if (per_client_.blocked(request.client_address, now))
    return net::Response::error(ApiError::resource_exhausted("Too many requests; try again in a minute."));
  per_client_.record(request.client_address, now);
  if (request.body.size() > kBodyLimit)
    return net::Response::error(ApiError::invalid_argument("The message is larger than 256 KiB."));
  auto read = net::json_object(request);
  if (!read) return net::Response::error(read.failure());
  const store::Json body = std::move(read).value();
  const auto text = [&](const char* name) {
    return body.is_object() && body.contains(name) && body[name].is_string() ? body[name].get<std::string>()
                                                                             : std::string();
  };
  const std::string to = text("to"), subject = text("subject"), html = text("html");
  if (to.empty() || subject.empty() || html.empty())
    return net::Response::error(ApiError::invalid_argument("to, subject and html are required strings."));
  if (!mail::is_mail_address(to))
    return net::Response::error(ApiError::invalid_argument("to is not an e-mail address."));

  const std::string address = tavrel::text::ascii_lower(to);
  if (!invited_recently(address))
    return net::Response::error(ApiError::permission_denied(
        "Invitations go only to candidates of a session created in the last hour; " + to + " is not one."));
  if (per_address_.blocked(address, now))
    return net::Response::error(ApiError::resource_exhausted("Too many invitations to " + to + " this hour."));
  per_address_.record(address, now);

  mail::Message message{to, subject, html, mail::plain_text_of(html)};
  return net::DeferredReply{[&mailer = mailer_, message] {
    const Status sent = mailer.send(message);
    if (!sent) return net::Response::error(ApiError::unavailable("The e-mail could not be delivered: " + sent.error()));
    return net::Response::json({{"success", true}, {"message", "Email sent"}});
  }};
}

}  // namespace tavrel::cloud::functions
