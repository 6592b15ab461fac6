// The one command handler: selects a command by its exact name, runs it in
// the handler (immediate) or as a task (background), and answers every call
// exactly once while the bridge is open.
//
// Background commands decode their arguments and build their request on a
// few worker threads; requests then go out on one transfer loop, so a hung
// peer holds no thread and delays no other command. Closing abandons what
// is still running and answers nothing afterwards: the page is gone.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/bridge/answer.h"
#include "app/bridge/arguments.h"
#include "app/bridge/task_runner.h"
#include "common/http/async_client.h"

namespace tavrel::bridge {

enum class CommandKind { Immediate, Background };

// A request still to send, and how its outcome becomes the answer.
struct Outgoing {
  http::Request request;
  std::function<Answer(const Result<http::Response>&)> answer;
};

// What running a command gives: its answer, or the request that will.
using Work = std::variant<Answer, Outgoing>;

struct Command {
  std::string name;
  CommandKind kind;
  // Decodes the arguments in table order, stops at the first that fails,
  // and otherwise does the work or prepares its request.
  std::function<Work(const Arguments&)> run;
  // Background calls that give the same key run one at a time, and of the
  // calls waiting their turn only the newest is kept: the ones it replaces
  // take its answer. Empty for commands whose every call matters.
  std::function<std::optional<std::string>(const Json& args)> latest_only_by = nullptr;
};

class Dispatcher {
 public:
  explicit Dispatcher(std::vector<Command> commands, unsigned workers = 2);
  // Returns at once whatever peers do; see close().
  ~Dispatcher();

  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Background answers arrive later, on another thread.
  void dispatch(std::string_view name, Json args, Responder respond) const;

  // Abandons every call still running: transfers end at once, and no
  // responder is called once this returns. Waits only for argument
  // decoding and request building already under way.
  void close();

 private:
  struct Call;

  const Command* find(std::string_view name) const;
  void start(std::shared_ptr<Call> call) const;
  void settle(std::shared_ptr<Call> call, Work work) const;
  void finish(const Call& call, const Answer& answer) const;
  void answer(const Responder& respond, Answer answer) const;

  std::vector<Command> commands_;
  // Held shared while answering, exclusively to close.
  mutable std::shared_mutex answering_;
  bool closed_ = false;
  // One entry per key with a call running: the call waiting its turn, if
  // any. While a request hangs, callers queue answers here, not requests.
  mutable std::mutex lanes_mutex_;
  mutable std::map<std::string, std::shared_ptr<Call>> lanes_;
  mutable http::AsyncClient transfers_;
  mutable TaskRunner runner_;
};

}  // namespace tavrel::bridge
