// `tavrel-cloud backup …`: a backup of the data folder that the server's
// own --data-dir or --config names, or its restore.
#pragma once

namespace tavrel::cloud {

// argv[0] is "backup"; the exit status of the program.
int backup_command(int argc, char** argv);

}  // namespace tavrel::cloud
