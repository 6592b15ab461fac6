// Plain scanners over the text of mails: each looks at every byte a bounded
// number of times and keeps no stack per byte, so text of any length and
// shape is read in linear time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrel::cloud::mail {

// The plain-text alternative of an HTML body: line breaks for <br>, <br/>,
// <br > and <br />, other tags dropped (a '<' that no '>' follows is kept),
// blanks at the start of lines dropped, at most one empty line in a row.
std::string plain_text_of(std::string_view html);

// Whether `text` has the shape of an address mail can go to: one '@' after
// a non-empty name, a domain with a dot inside it, no blanks, no angle
// brackets, at most 254 bytes.
bool is_mail_address(std::string_view text);

// The http:// and https:// links in `text`, each up to the first blank,
// quote or angle bracket.
std::vector<std::string> links_in(std::string_view text);

}  // namespace tavrel::cloud::mail
