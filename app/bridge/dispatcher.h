// The one command handler: selects a command by its exact name, runs it in
// the handler (immediate) or as a task (background), and answers every call
// exactly once while the bridge is open.
//
// Background commands decode their arguments and build their request on a
// few worker threads; requests then go out on one transfer loop, so a hung
// peer holds no thread and delays no other command. Closing abandons what
// is still running and answers nothing afterwards: the page is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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
  // Background calls that give the same key send their requests one at a
  // time, in the order the calls were made. A request ready while another
  // of its key is out waits its turn; a newer one takes its place, and the
  // call it replaces is answered `superseded` at once. A call answered
  // without a request (its arguments refused) answers alone and replaces
  // nothing. Empty for commands whose every call matters.
  std::function<std::optional<std::string>(const Json& args)> latest_only_by = nullptr;
  Answer superseded = {};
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
  // The calls of one key. Orders let a call decoded late, after a newer
  // one was already sent or queued, be recognised as replaced.
  struct Lane {
    struct Queued {
      std::shared_ptr<Call> call;
      Outgoing outgoing;
    };
    uint64_t made = 0;
    uint64_t newest_ready = 0;
    size_t decoding = 0;
    bool sending = false;
    std::optional<Queued> waiting;

    bool idle() const { return decoding == 0 && !sending && !waiting; }
  };

  const Command* find(std::string_view name) const;
  void start(std::shared_ptr<Call> call) const;
  void settle(std::shared_ptr<Call> call, Work work) const;
  void enter_lane(std::shared_ptr<Call> call, Work work) const;
  void send(std::shared_ptr<Call> call, Outgoing outgoing) const;
  void finish(const Call& call, const Answer& answer) const;
  void send_next(const std::string& lane) const;
  void answer(const Responder& respond, Answer answer) const;

  std::vector<Command> commands_;
  // Held shared while answering, exclusively to close.
  mutable std::shared_mutex answering_;
  bool closed_ = false;
  // One entry per key with a call still decoding, sending or waiting.
  // While a request hangs, at most one more of its key waits here.
  mutable std::mutex lanes_mutex_;
  mutable std::map<std::string, Lane> lanes_;
  mutable http::AsyncClient transfers_;
  mutable TaskRunner runner_;
};

}  // namespace tavrel::bridge
