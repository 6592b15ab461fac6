#include "app/bridge/dispatcher.h"

#include <exception>
#include <memory>

namespace tavrel::bridge {

struct Dispatcher::Call {
  const Command& command;
  Json args;
  std::vector<Responder> responders;
  std::optional<std::string> lane;
};

namespace {

// A command that throws still answers, so no promise in the page waits
// forever. Called inside a catch block.
Answer failure_of_current_exception(const Command& command) {
  try {
    throw;
  } catch (const std::exception& e) {
    return Answer::failure("command " + command.name + " failed: " + e.what());
  } catch (...) {
    return Answer::failure("command " + command.name + " failed");
  }
}

Work run_guarded(const Command& command, const Json& args) {
  try {
    return command.run(Arguments(command.name, args));
  } catch (...) {
    return failure_of_current_exception(command);
  }
}

Answer read_guarded(const Command& command, const std::function<Answer(const Result<http::Response>&)>& read,
                    const Result<http::Response>& outcome) {
  try {
    return read(outcome);
  } catch (...) {
    return failure_of_current_exception(command);
  }
}

}  // namespace

Json Answer::to_json() const {
  if (ok) return Json{{"ok", true}, {"value", value}};
  return Json{{"ok", false}, {"error", error}};
}

std::string Answer::to_page_text() const { return to_json().dump(-1, ' ', false, Json::error_handler_t::replace); }

Dispatcher::Dispatcher(std::vector<Command> commands, unsigned workers)
    : commands_(std::move(commands)), runner_(workers) {}

Dispatcher::~Dispatcher() { close(); }

void Dispatcher::close() {
  {
    std::unique_lock lock(answering_);
    closed_ = true;
  }
  transfers_.close();
  runner_.close();
}

const Command* Dispatcher::find(std::string_view name) const {
  // Eight commands: a linear search is the cheapest lookup there is.
  for (const auto& command : commands_)
    if (command.name == name) return &command;
  return nullptr;
}

void Dispatcher::dispatch(std::string_view name, Json args, Responder respond) const {
  const Command* command = find(name);
  if (!command) return answer(respond, Answer::failure("unknown command " + std::string(name)));
  auto call = std::make_shared<Call>(Call{*command, std::move(args), {std::move(respond)}, std::nullopt});
  if (command->kind == CommandKind::Immediate) return settle(call, run_guarded(*command, call->args));

  if (command->latest_only_by)
    if (auto key = command->latest_only_by(call->args)) call->lane = command->name + '\n' + *key;
  if (call->lane) {
    std::lock_guard lock(lanes_mutex_);
    auto [lane, idle] = lanes_.try_emplace(*call->lane);
    if (!idle) {
      // The newer call takes the place of the one waiting, and its callers.
      if (lane->second)
        call->responders.insert(call->responders.begin(), lane->second->responders.begin(),
                                lane->second->responders.end());
      lane->second = call;
      return;
    }
  }
  start(call);
}

void Dispatcher::start(std::shared_ptr<Call> call) const {
  runner_.post([this, call] { settle(call, run_guarded(call->command, call->args)); });
}

void Dispatcher::settle(std::shared_ptr<Call> call, Work work) const {
  if (auto* ready = std::get_if<Answer>(&work)) return finish(*call, *ready);
  Outgoing& outgoing = std::get<Outgoing>(work);
  transfers_.start(std::move(outgoing.request),
                   [this, call, read = std::move(outgoing.answer)](const Result<http::Response>& outcome) {
                     finish(*call, read_guarded(call->command, read, outcome));
                   });
}

void Dispatcher::finish(const Call& call, const Answer& outcome) const {
  for (const auto& respond : call.responders) answer(respond, outcome);
  if (!call.lane) return;
  std::shared_ptr<Call> next;
  {
    std::lock_guard lock(lanes_mutex_);
    auto lane = lanes_.find(*call.lane);
    next = std::move(lane->second);
    if (!next) lanes_.erase(lane);
  }
  if (next) start(next);
}

void Dispatcher::answer(const Responder& respond, Answer outcome) const {
  std::shared_lock lock(answering_);
  if (closed_) return;
  // A responder that throws must not end the thread it runs on, and with
  // it the process; its caller has had its one answer.
  try {
    respond(std::move(outcome));
  } catch (...) {
  }
}

}  // namespace tavrel::bridge
