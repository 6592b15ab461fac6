#include "server/functions/send_email.h"

#include "common/mail/invitation.h"
#include "common/text/ascii.h"
#include "common/text/utf8.h"
#include "common/time/clock.h"
#include "server/base/json_text.h"
#include "server/mail/html_escape.h"
#include "server/mail/unlinked_text.h"
#include "server/rules/field_access.h"
#include "tavrel/session_record_fields.h"

namespace tavrel::cloud::functions {
namespace {

namespace record = session_record::fields;

constexpr size_t kBodyLimit = 256 * 1024;
constexpr int64_t kInvitationWindow = 3600;
constexpr size_t kPasswordLimit = 256;
constexpr const char* kNoInviterName = "Someone from Tavrel";
constexpr const char* kNoSessionName = "Untitled Session";

// One "@" with text on both sides, a dot after it, and nothing a header or
// a list of addresses would split on.
bool looks_like_address(std::string_view to) {
  if (to.size() > 254) return false;
  const size_t at = to.find('@');
  if (at == 0 || at == std::string_view::npos || to.find('@', at + 1) != std::string_view::npos) return false;
  for (const char c : to)
    if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || c == 0x7f)
      return false;
  const size_t dot = to.find('.', at + 2);
  return dot != std::string_view::npos && dot + 1 < to.size();
}

bool invites(const store::Fields& fields, const std::string& address) {
  if (tavrel::text::ascii_lower(rules::string_field(fields, record::expected_candidate_email)) == address) return true;
  for (const auto& v : rules::array_values(rules::field(fields, record::expected_candidate_emails)))
    if (v.contains("stringValue") && tavrel::text::ascii_lower(v["stringValue"].get<std::string>()) == address)
      return true;
  return false;
}

// The message's values as a person chose them, made safe for each part.
mail::Message invitation_message(const std::string& to, const invitation::Values& chosen) {
  const auto text_of = [](const std::string& value) { return mail::unlinked_text(value); };
  const auto html_of = [](const std::string& value) { return html_escape(mail::unlinked_text(value)); };
  const auto password = chosen.session_password;
  const invitation::Values html_values{html_of(chosen.inviter_name), html_of(chosen.session_name),
                                       html_of(chosen.session_id),
                                       password ? std::optional(html_of(*password)) : std::nullopt};
  std::string text = text_of(chosen.inviter_name) + " invited you to a session\n\nSession Name:\n" +
                     text_of(chosen.session_name) + "\n\nSession ID:\n" + text_of(chosen.session_id) + "\n\n";
  if (password) text += "Password:\n" + text_of(*password) + "\n\n";
  text += "This invitation was sent from Tavrel.\n";
  return {to, std::string(invitation::kSubject), invitation::html(html_values), text};
}

}  // namespace

store::DocumentRef SendEmail::inviting_record(const std::string& session_id, const std::string& address) {
  auto path = store::DocumentPath::from_segments({"sessionJoins", session_id});
  if (!path) return nullptr;
  auto found = store_.get(path.value());
  // The store's own creation time: the record's createdAt is whatever its
  // writer sent, and a date in the future would invite for ever.
  if (!found || found->create_time.seconds < time::now_seconds() - kInvitationWindow) return nullptr;
  return invites(found->fields, address) ? found : nullptr;
}

net::Reply SendEmail::handle(const net::Request& request) {
  const int64_t now = time::now_seconds();
  if (per_client_.blocked(request.client_network, now))
    return net::Response::error(ApiError::resource_exhausted("Too many requests; try again in a minute."));
  per_client_.record(request.client_network, now);
  if (request.body.size() > kBodyLimit)
    return net::Response::error(ApiError::invalid_argument("The message is larger than 256 KiB."));
  const store::Json body = read_json(request.body);
  const auto text = [&](const char* name) {
    return body.is_object() && body.contains(name) && body[name].is_string() ? body[name].get<std::string>()
                                                                             : std::string();
  };
  const std::string to = text("to"), subject = text("subject"), html = text("html");
  if (to.empty() || subject.empty() || html.empty())
    return net::Response::error(ApiError::invalid_argument("to, subject and html are required strings."));
  if (!looks_like_address(to)) return net::Response::error(ApiError::invalid_argument("to is not an e-mail address."));
  auto given = invitation::read_html(html);
  if (subject != invitation::kSubject || !given)
    return net::Response::error(
        ApiError::invalid_argument("Only the session invitation is sent: subject and html must be the app's."));
  if (given->session_password && tavrel::text::count_code_points(*given->session_password) > kPasswordLimit)
    return net::Response::error(ApiError::invalid_argument("The session password is longer than 256 characters."));

  const std::string address = tavrel::text::ascii_lower(to);
  const auto session = inviting_record(given->session_id, address);
  if (!session)
    return net::Response::error(ApiError::permission_denied(
        "Invitations go only to candidates of a session created in the last hour; " + to + " is not one."));
  const std::string inviter_uid = rules::string_field(session->fields, record::user_id);
  if (per_address_.blocked(address, now))
    return net::Response::error(ApiError::resource_exhausted("Too many invitations to " + to + " this hour."));
  if (per_inviter_.blocked(inviter_uid, now))
    return net::Response::error(ApiError::resource_exhausted("Too many invitations from this account this hour."));
  per_address_.record(address, now);
  per_inviter_.record(inviter_uid, now);

  // What the record and the inviter's account know is taken from them; the
  // password, stored only as a hash, is the request's.
  invitation::Values values = std::move(*given);
  const auto inviter = accounts_.by_uid(inviter_uid);
  values.inviter_name = inviter && !inviter->display_name.empty() ? inviter->display_name : kNoInviterName;
  values.session_name = rules::string_field(session->fields, record::name);
  if (values.session_name.empty()) values.session_name = kNoSessionName;
  const mail::Message message = invitation_message(to, values);
  return net::DeferredReply{[&mailer = mailer_, message] {
    const Status sent = mailer.send(message);
    if (!sent) return net::Response::error(ApiError::unavailable("The e-mail could not be delivered: " + sent.error()));
    return net::Response::json({{"success", true}, {"message", "Email sent"}});
  }};
}

}  // namespace tavrel::cloud::functions
