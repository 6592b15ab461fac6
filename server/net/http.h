// Requests and answers as the handlers see them: no networking types, so
// only this folder depends on the HTTP library.
#pragma once

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "server/base/api_error.h"

namespace tavrel::cloud::net {

struct Request {
  std::string method;
  std::string path;                                          // still percent-encoded, without the query
  std::vector<std::pair<std::string, std::string>> query;    // decoded pairs, in order
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  std::string client_address;
  // What limits count this client's requests under (client_network.h).
  std::string client_network;
  // A JSON object body, parsed on the connection's thread so that the thread
  // running handlers does not have to; the handler takes it (moves it out).
  mutable std::optional<nlohmann::json> parsed_body;
  // What the server's Preparer made of the request on the connection's
  // thread, for the handler to take. A request it prepared has no
  // parsed_body: the preparer read the body itself.
  mutable std::any prepared;
  // What the log shows in place of the path when the path holds a
  // credential (set by the Preparer); empty: the path.
  std::string log_path;

  std::optional<std::string> header(std::string_view name) const;
  std::optional<std::string> param(std::string_view name) const;
  std::vector<std::string> params(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::string content_type = "application/json; charset=UTF-8";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  static Response json(const nlohmann::json& body, int status = 200);
  static Response error(const ApiError& error) { return json(error.body(), error.http_status); }
  static Response text(int status, std::string body, std::string type = "text/plain; charset=utf-8");
};

// A server-sent event stream. Whoever produces events keeps the stream; the
// server writes what is pending. Only the latest unsent event is kept, so a
// slow reader costs one event's memory and always gets the newest state.
// Events are produced on the thread that runs handlers and written on the
// connection's, so the stream locks.
class EventStream {
 public:
  // Events are shared: a change goes out to every listener of a record as
  // the same text.
  void send_latest(std::shared_ptr<const std::string> event);
  // Sends `final_event` (if any) after what is pending, then ends the stream.
  void close(std::string final_event = {});
  // Closes the stream with `final_event` at `when` unless something closed
  // it before: the credentials that opened it run out then.
  void close_at(std::chrono::system_clock::time_point when, std::string final_event);

  // For the server side.
  bool closed() const;
  // Closes the stream when its time has come; otherwise how long until it
  // does, or none.
  std::optional<std::chrono::system_clock::duration> close_if_due();
  std::shared_ptr<const std::string> take_pending();
  // Called (on the producer's thread) when there is something to write.
  void set_waker(std::function<void()> wake);
  // Called once when the connection ends, whoever ended it.
  std::function<void()> on_finished;

 private:
  void notify(std::unique_lock<std::mutex> lock);

  mutable std::mutex mutex_;
  std::shared_ptr<const std::string> pending_;
  std::string final_;
  bool closed_ = false;
  std::optional<std::chrono::system_clock::time_point> close_at_;
  std::string close_at_event_;
  std::function<void()> wake_;
};

struct StreamReply {
  std::shared_ptr<EventStream> stream;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Which threads run a deferred reply's work. Each kind has threads and
// bounded queues of its own, so one kind's flood or hung calls hold up only
// that kind: two hung model calls once held every sign-up for minutes.
enum class WorkKind {
  // Calls to other servers (AI model, video rooms, SMTP): threads that
  // mostly wait; when all are taken and the queue is full, 503 at once.
  Outbound,
  // Password hashes and account reads: CPU-bound, one thread per core.
  Accounts,
  // A sign-up's hash: the same threads, started only while no Accounts
  // work waits, so a flood of sign-ups never starves existing users.
  NewAccounts,
  // Requests relayed to a server beside this one (the media server's
  // signalling), among them long polls that wait up to half a minute:
  // threads of their own, so held polls never hold up the other calls.
  Relay,
};

// An answer that takes long to compute (a password hash) or waits on
// another server, done off the thread that runs handlers, so other requests
// are not held up. `work` must only touch state that is safe to use from
// another thread.
struct DeferredReply {
  std::function<Response()> work;
  // Runs back on the thread that runs handlers with the work's response,
  // for what only that thread may touch (the store).
  std::function<Response(Response)> finish = {};
  WorkKind kind = WorkKind::Outbound;
};

using Reply = std::variant<Response, StreamReply, DeferredReply>;
using Handler = std::function<Reply(const Request&)>;
// Work on a request that needs nothing shared, done on the connection's
// thread before the handler runs, so the thread running handlers is spared
// it; must not throw.
using Preparer = std::function<void(Request&)>;

std::string percent_decode(std::string_view text, bool plus_is_space = false);

}  // namespace tavrel::cloud::net
