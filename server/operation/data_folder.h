// The data folder holds accounts, the signing key and e-mails with
// password-reset links, so it is its owner's alone: the folder 0700 and
// every file in it 0600, whatever the umask or an earlier version left.
#pragma once

#include <filesystem>

#include "common/result.h"

namespace tavrel::cloud::operation {

// Creates `folder` (0700) or checks that it belongs to this process's user,
// tightens what others could read inside it, and sets the umask so that
// every file this process creates later is owner-only too.
Status prepare_data_folder(const std::filesystem::path& folder);

}  // namespace tavrel::cloud::operation
