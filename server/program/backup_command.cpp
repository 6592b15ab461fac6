// `tavrel-cloud backup`: the data folder comes from the same --data-dir or
// --config as the server's, so an operator names it once.
#include "server/program/backup_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "server/operation/backup.h"
#include "server/program/config.h"

namespace tavrel::cloud {

int backup_command(int argc, char** argv) {
  std::string folder;
  bool restoring = false;
  std::vector<char*> options = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--restore") {
      restoring = true;
    } else if ((arg == "--data-dir" || arg == "--config") && i + 1 < argc) {
      options.push_back(argv[i]);
      options.push_back(argv[++i]);
    } else if (arg.starts_with("--data-dir=") || arg.starts_with("--config=") || arg == "--help") {
      options.push_back(argv[i]);
    } else if (!arg.starts_with("--") && folder.empty()) {
      folder = arg;
    } else {
      folder.clear();
      break;
    }
  }
  auto config = Config::from_args(static_cast<int>(options.size()), options.data());
  if (config && config.value().show_help) {
    std::fputs(Config::usage(), stdout);
    return 0;
  }
  if (!config || folder.empty()) {
    std::fprintf(stderr, "tavrel-cloud backup: %s\n%s", config ? "name one backup folder" : config.error().c_str(),
                 Config::usage());
    return 2;
  }
  const std::string& data = config.value().data_dir;
  const Status done = restoring ? operation::restore(folder, data) : operation::back_up(data, folder);
  if (!done) {
    std::fprintf(stderr, "tavrel-cloud backup: %s\n", done.error().c_str());
    return 1;
  }
  if (restoring)
    std::fprintf(stderr, "info: restored %s into %s\n", folder.c_str(), data.c_str());
  else
    std::fprintf(stderr, "info: backed up %s into %s\n", data.c_str(), folder.c_str());
  return 0;
}

}  // namespace tavrel::cloud
