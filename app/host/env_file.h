// The optional environment file read at start-up. Its variables only reach
// the libraries the host uses; Tavrel's own code reads none of them.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::host {

// Where the variables go. An existing variable always wins over the file.
struct Environment {
  std::function<std::optional<std::string>(const std::string&)> get;
  std::function<void(const std::string& name, const std::string& value)> set_if_absent;

  static Environment process();
};

// Applies the lines of a dotenv text in order: NAME=value, optional
// "export ", # comments, '…' literal and "…" escaped values (which may span
// lines), ${NAME} and $NAME references. Stops at the first malformed line,
// keeping what came before; a UTF-8 byte-order mark at the start is
// ignored. Returns how many variables were read.
size_t apply_env_text(std::string_view text, const Environment& env);

// Reads the file if it exists; every failure is silent.
void load_env_file(const std::filesystem::path& path, const Environment& env = Environment::process());

}  // namespace tavrel::host
