// The invitation e-mail's subject and HTML body, shared by the app, which
// fills it in, and the cloud, which sends only a body of this shape.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel::invitation {

inline constexpr std::string_view kSubject = "You're Invited to Join a Session on Tavrel";

struct Values {
  std::string inviter_name;
  std::string session_name;
  std::string session_id;
  std::optional<std::string> session_password;  // none: no password block
};

// The body, values inserted as given.
std::string html(const Values& values);

// The values of a body that html() makes, or none for any other text.
std::optional<Values> read_html(std::string_view body);

}  // namespace tavrel::invitation
