#pragma once

#include <string>

namespace tavrel::reports {

// One question and its answer from a session's log. Who asked and when are
// part of the record the page sends but are not printed.
struct QnaEntry {
  std::string question;
  std::string answer;
  std::string asked_by;
  std::string created_at;
};

}  // namespace tavrel::reports
