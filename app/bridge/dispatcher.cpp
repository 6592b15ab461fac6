#include "app/bridge/dispatcher.h"

#include <exception>
#include <memory>
#include <utility>

namespace tavrel::bridge {

struct Dispatcher::Call {
  const Command& command;
  Json args;
  Responder respond;
  std::optional<std::string> lane;
  uint64_t order = 0;  // in its lane, from 1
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
  auto call = std::make_shared<Call>(Call{*command, std::move(args), std::move(respond), std::nullopt, 0});
  if (command->kind == CommandKind::Immediate) return settle(call, run_guarded(*command, call->args));

  if (command->latest_only_by)
    if (auto key = command->latest_only_by(call->args)) {
      call->lane = command->name + '\n' + *key;
      std::lock_guard lock(lanes_mutex_);
      Lane& lane = lanes_[*call->lane];
      call->order = ++lane.made;
      ++lane.decoding;
    }
  start(call);
}

void Dispatcher::start(std::shared_ptr<Call> call) const {
  runner_.post([this, call] { settle(call, run_guarded(call->command, call->args)); });
}

void Dispatcher::settle(std::shared_ptr<Call> call, Work work) const {
  if (call->lane) return enter_lane(std::move(call), std::move(work));
  if (auto* ready = std::get_if<Answer>(&work)) return finish(*call, *ready);
  send(std::move(call), std::move(std::get<Outgoing>(work)));
}

void Dispatcher::enter_lane(std::shared_ptr<Call> call, Work work) const {
  Outgoing* outgoing = std::get_if<Outgoing>(&work);
  bool superseded = false, send_now = false;
  std::shared_ptr<Call> replaced;
  {
    std::lock_guard lock(lanes_mutex_);
    auto found = lanes_.find(*call->lane);
    Lane& lane = found->second;
    --lane.decoding;
    if (outgoing && call->order < lane.newest_ready) {
      superseded = true;
    } else if (outgoing) {
      lane.newest_ready = call->order;
      if (!lane.sending) {
        lane.sending = send_now = true;
      } else {
        if (lane.waiting) replaced = std::move(lane.waiting->call);
        lane.waiting = Lane::Queued{call, std::move(*outgoing)};
      }
    }
    if (lane.idle()) lanes_.erase(found);
  }
  if (!outgoing) return answer(call->respond, std::get<Answer>(work));
  if (superseded) return answer(call->respond, call->command.superseded);
  if (replaced) answer(replaced->respond, replaced->command.superseded);
  if (send_now) send(std::move(call), std::move(*outgoing));
}

void Dispatcher::send(std::shared_ptr<Call> call, Outgoing outgoing) const {
  transfers_.start(std::move(outgoing.request),
                   [this, call, read = std::move(outgoing.answer)](const Result<http::Response>& outcome) {
                     finish(*call, read_guarded(call->command, read, outcome));
                   });
}

void Dispatcher::finish(const Call& call, const Answer& outcome) const {
  answer(call.respond, outcome);
  if (call.lane) send_next(*call.lane);
}

void Dispatcher::send_next(const std::string& key) const {
  std::optional<Lane::Queued> next;
  {
    std::lock_guard lock(lanes_mutex_);
    auto found = lanes_.find(key);
    Lane& lane = found->second;
    next = std::exchange(lane.waiting, std::nullopt);
    lane.sending = next.has_value();
    if (lane.idle()) lanes_.erase(found);
  }
  if (next) send(std::move(next->call), std::move(next->outgoing));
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
