#include "app/bridge/dispatcher.h"

#include <exception>
#include <memory>

namespace tavrel::bridge {
namespace {

// A command that throws still answers, so no promise in the page waits forever.
Answer run_guarded(const Command& command, const Json& args) {
  try {
    return command.run(Arguments(command.name, args));
  } catch (const std::exception& e) {
    return Answer::failure("command " + command.name + " failed: " + e.what());
  }
}

}  // namespace

Json Answer::to_json() const {
  if (ok) return Json{{"ok", true}, {"value", value}};
  return Json{{"ok", false}, {"error", error}};
}

Dispatcher::Dispatcher(std::vector<Command> commands, unsigned workers)
    : commands_(std::move(commands)), runner_(workers) {}

const Command* Dispatcher::find(std::string_view name) const {
  // Eight commands: a linear search is the cheapest lookup there is.
  for (const auto& command : commands_)
    if (command.name == name) return &command;
  return nullptr;
}

void Dispatcher::dispatch(std::string_view name, Json args, Responder respond) const {
  const Command* command = find(name);
  if (!command) {
    respond(Answer::failure("unknown command " + std::string(name)));
    return;
  }
  if (command->kind == CommandKind::Immediate) {
    respond(run_guarded(*command, args));
    return;
  }
  auto call = std::make_shared<std::pair<Json, Responder>>(std::move(args), std::move(respond));
  runner_.post([command, call] { call->second(run_guarded(*command, call->first)); });
}

}  // namespace tavrel::bridge
