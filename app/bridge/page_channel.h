// How calls travel from the page to the dispatcher, the same in the desktop
// window and the development host. Each run draws a random token that only
// our own top-level page is given; a call without it (an embedded site, a
// foreign page in the browser) is refused.
#pragma once

#include <string>
#include <string_view>

#include "app/bridge/answer.h"
#include "common/result.h"

namespace tavrel::bridge {

struct PageCall {
  std::string command;
  Json args;
};

std::string new_page_token();

// The script that hands the token to the page before its own scripts run.
// `transport` is "webkit" (script message handler) or "http" (dev host).
std::string page_bootstrap_script(std::string_view token, std::string_view transport);

// Reads {"token":…, "command":…, "args":{…}}; refuses a wrong token.
Result<PageCall> parse_page_call(std::string_view text, std::string_view token);

}  // namespace tavrel::bridge
