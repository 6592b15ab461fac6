// Writing a report so that it appears whole or not at all.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tavrel::reports {

// Whether "<prefix>" + session_id + ".pdf" stays one name in the working
// directory, shown as it is: a "/" would reach into other folders, a NUL
// would cut the name short, other control characters would break the lines
// that list it, and a bidirectional formatting character would show it
// reordered ("qna_\u202Efdp.exe" read as an .exe).
bool names_a_plain_file(std::string_view session_id);

inline constexpr std::string_view kNotAPlainFileName =
    "The session id cannot name a report file: it is empty, \".\" or \"..\", or contains \"/\", a control "
    "character or a bidirectional formatting character";

// Lets `write` fill a new file in the folder of `path` through an 8 KiB
// stdio buffer, flushes it to disk and renames it over `path`. A failure
// at any step removes the new file and leaves an earlier `path` untouched;
// it answers the operating system's error text (that of the first write
// that failed, even when `write` went on and reported success), or the
// error `write` returned. The file gets read and write for everyone, less
// the umask.
Status replace_file(const std::string& path, const std::function<Status(std::FILE*)>& write);

}  // namespace tavrel::reports
