// tavrel: the desktop application. Start-up order matters: the command
// handler is in place before the window exists, so the page can call
// commands from its first script on.
#include <cstdio>
#include <optional>
#include <string_view>

#include "app/bridge/command_table.h"
#include "app/host/app_context.h"
#include "app/host/env_file.h"
#include "app/host/updater.h"
#include "app/host/window_shell.h"

using namespace tavrel;

namespace {

constexpr int kFatalExit = 101;

constexpr const char* kUsage = R"(usage: tavrel

Tavrel keeps remote technical interviews honest: it shares this machine's
list of running processes live with the interviewer of a session you join.
It reads app/.env, relative to the working directory, for the environment
variables of the libraries it uses (proxy settings, for example).
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view arg = argv[1];
    std::fputs(kUsage, arg == "--help" || arg == "-h" ? stdout : stderr);
    return arg == "--help" || arg == "-h" ? 0 : 2;
  }
  host::load_env_file("app/.env");

  auto shell = host::WindowShell::create();
  const host::Updater updater(host::UpdaterConfig::from_settings());
  const bridge::Dispatcher dispatcher(bridge::command_table());
  shell->set_command_handler(dispatcher);

  std::optional<Result<host::AppContext>> context;
  Status started = host::run_with_large_stack([&] { context = host::build_app_context(); });
  if (!started) {
    std::fprintf(stderr, "tavrel: %s\n", started.error().c_str());
    return kFatalExit;
  }
  if (!context->ok()) {
    std::fprintf(stderr, "tavrel: the generated application context failed during creation: %s\n",
                 context->error().c_str());
    return kFatalExit;
  }

  Status ran = shell->build(context->value());
  if (ran) ran = shell->run();
  if (!ran) {
    std::fprintf(stderr, "tavrel: the application could not run: %s\n", ran.error().c_str());
    return kFatalExit;
  }
  return 0;
}
