// The one command handler: selects a command by its exact name, runs it in
// the handler (immediate) or on the task runner (background), and answers
// every call exactly once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bridge/answer.h"
#include "app/bridge/arguments.h"
#include "app/bridge/task_runner.h"

namespace tavrel::bridge {

enum class CommandKind { Immediate, Background };

struct Command {
  std::string name;
  CommandKind kind;
  // Decodes the arguments in table order, stops at the first that fails,
  // and otherwise does the work.
  std::function<Answer(const Arguments&)> run;
};

class Dispatcher {
 public:
  explicit Dispatcher(std::vector<Command> commands, unsigned workers = 8);

  // Background answers arrive later, on a worker thread.
  void dispatch(std::string_view name, Json args, Responder respond) const;

 private:
  const Command* find(std::string_view name) const;

  std::vector<Command> commands_;
  // Declared last so it stops, and running tasks finish, before the
  // commands they use go away.
  mutable TaskRunner runner_;
};

}  // namespace tavrel::bridge
