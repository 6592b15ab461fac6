// Beast and Asio stay in this file.
#include <utility>  // before Boost: its coroutine headers need it with g++ 12

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "server/net/http_server.h"

#include <algorithm>
#include <array>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "server/base/json_text.h"
#include "server/net/client_network.h"
#include "server/net/connection_limits.h"
#include "server/net/cors.h"
#include "server/net/request_reader.h"
#include "server/net/work_pool.h"

namespace tavrel::cloud::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;

constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr auto kWriteTimeout = std::chrono::seconds(30);
constexpr auto kKeepAlive = std::chrono::seconds(15);
constexpr int kStreamSendBuffer = 256 * 1024;
// Hashes waiting per priority: a few seconds of work on two cores; more is
// refused with 503 rather than answered after the client gave up.
constexpr size_t kHashQueue = 128;

// Parsing a JSON body is the largest part of a write that needs no store,
// so it is done here, on the connection's thread. Only object bodies are
// JSON; a body that does not parse is left for the handler to refuse.
void parse_json_body(Request& r) {
  const size_t first = r.body.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || r.body[first] != '{') return;
  r.parsed_body = parse_json(r.body);
}

void log_request(const Request& r, int status, std::chrono::steady_clock::time_point start) {
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The path only: query strings may carry keys.
  const std::string& path = r.log_path.empty() ? r.path : r.log_path;
  std::fprintf(stderr, "info: %s %s %s %d %.1fms\n", r.client_address.c_str(), r.method.c_str(), path.c_str(), status,
               ms);
}

// The usual soft limit of 1,024 open files is far below what the
// connections of a few hundred interviews need; the hard limit is what the
// administrator allows.
size_t raise_open_file_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? 1 << 20 : static_cast<size_t>(limit.rlim_cur);
}

// Connections may take all descriptors but these: the databases and their
// journals, outbox files, mail and model calls, the server's own.
size_t automatic_connection_cap(size_t open_files) {
  constexpr size_t kKeptForFiles = 128;
  return open_files > 2 * kKeptForFiles ? open_files - kKeptForFiles : open_files / 2;
}

// Whose connections count together, as for every limit; none for
// loopback clients.
std::optional<std::string> client_key(const asio::ip::address& address) {
  const std::string text = address.to_string();
  if (is_loopback_address(text)) return std::nullopt;
  return client_network(text);
}

// A descriptor held back so that, with every other one taken, a waiting
// connection can still be accepted and refused: left in the backlog, it
// would make accept fail at once, on every try, until the client gives up.
class ReserveDescriptor {
 public:
  ReserveDescriptor() { open(); }
  ~ReserveDescriptor() { release(); }
  ReserveDescriptor(const ReserveDescriptor&) = delete;
  ReserveDescriptor& operator=(const ReserveDescriptor&) = delete;
  void open() {
    if (fd_ < 0) fd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

bool out_of_descriptors(const beast::error_code& ec) {
  const int e = ec.category() == boost::system::system_category() ? ec.value() : 0;
  return e == EMFILE || e == ENFILE || e == ENOBUFS || e == ENOMEM;
}

// Refuses a connection without keeping anything for it: what the client
// already sent is read first (closing on unread bytes resets the
// connection, which can swallow the answer), then a 503 that fits the
// socket's buffer. A TLS client could not read a plain answer, so it only
// sees the close.
void refuse(tcp::socket& socket, bool plain) {
  beast::error_code ec;
  socket.non_blocking(true, ec);
  if (plain) {
    std::array<char, 16 * 1024> sink;
    while (socket.read_some(asio::buffer(sink), ec) > 0) {
    }
    constexpr std::string_view kBusy =
        "HTTP/1.1 503 Service Unavailable\r\nServer: tavrel-cloud\r\nContent-Type: text/plain; charset=utf-8\r\n"
        "Content-Length: 37\r\nRetry-After: 1\r\nConnection: close\r\n\r\n"
        "The server has too many connections.\n";
    socket.write_some(asio::buffer(kBusy), ec);
    socket.shutdown(tcp::socket::shutdown_send, ec);
  }
  socket.close(ec);
}

// After a refused request, the client should see the answer's end at once
// rather than after the lingering. TLS ends with its own close message
// after it.
void end_sending(beast::tcp_stream& stream) {
  beast::error_code ec;
  stream.socket().shutdown(tcp::socket::shutdown_send, ec);
}
void end_sending(beast::ssl_stream<beast::tcp_stream>&) {}

}  // namespace

struct HttpServer::Impl {
  ServerOptions options;
  Handler handler;
  Preparer prepare;
  // Handlers run one at a time, whole, on the thread that calls run(): the
  // store and everything else they share need no locks. Connections (TLS,
  // reading and parsing requests, writing answers and events) run on the
  // network threads, each connection on a strand of its own.
  asio::io_context app{1};
  asio::io_context net;
  std::optional<asio::ssl::context> tls;
  tcp::acceptor acceptor{asio::make_strand(net)};
  std::optional<ConnectionLimits> connection_limits;  // set by listen()
  ReserveDescriptor reserve;
  std::mutex streams_mutex;
  std::set<std::shared_ptr<EventStream>> streams;
  // Deferred work by kind (WorkKind); declared last so that they stop, and
  // running work ends, before the contexts it resumes go away.
  std::unique_ptr<WorkPool> hashing, outbound, relay;

  Reply handle(const Request& request) {
    const auto origin = allowed_origin(request);
    if (request.method == "OPTIONS") {
      if (!origin) return Response::text(403, "This origin may not call this server.\n");
      Response preflight = Response::text(204, "", "");
      preflight.headers = {
          {"Access-Control-Allow-Origin", *origin},
          {"Vary", "Origin"},
          {"Access-Control-Allow-Methods", "GET, POST, PATCH, DELETE, OPTIONS"},
          {"Access-Control-Allow-Headers",
           request.header("access-control-request-headers").value_or("authorization, content-type")},
          {"Access-Control-Max-Age", "600"},
      };
      return preflight;
    }
    Reply reply;
    try {
      reply = handler(request);
    } catch (const nlohmann::json::exception& e) {
      reply = Response::error(ApiError::invalid_argument(std::string("Invalid JSON payload received. ") + e.what()));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "error: %s %s failed: %s\n", request.method.c_str(), request.path.c_str(), e.what());
      reply = Response::error(ApiError::internal("Internal error."));
    }
    return reply;
  }

  static void add_cors(std::vector<std::pair<std::string, std::string>>& headers,
                       const std::optional<std::string>& origin) {
    headers.emplace_back("Access-Control-Allow-Origin", *origin);
    headers.emplace_back("Vary", "Origin");
  }

  std::optional<std::string> allowed_origin(const Request& request) const {
    auto origin = request.header("origin");
    if (origin && origin_allowed(options.allowed_origins, *origin)) return origin;
    return std::nullopt;
  }

  // Runs `work` on its kind's pool and resumes the connection with the
  // response; a full queue is answered 503 at once.
  awaitable<Response> run_deferred(WorkKind kind, std::function<Response()> work, const Request& request) {
    WorkPool& pool = kind == WorkKind::Outbound ? *outbound : kind == WorkKind::Relay ? *relay : *hashing;
    const auto priority = kind == WorkKind::NewAccounts ? WorkPool::Priority::Later : WorkPool::Priority::Urgent;
    co_return co_await asio::async_initiate<decltype(use_awaitable), void(Response)>(
        [&](auto handler) {
          auto resume = std::make_shared<decltype(handler)>(std::move(handler));
          auto answer = [resume](Response response) {
            asio::post(asio::get_associated_executor(*resume),
                       [resume, response = std::move(response)]() mutable { (*resume)(std::move(response)); });
          };
          if (!pool.try_post([answer, work = std::move(work), &request] { answer(run_guarded(work, request)); },
                             priority))
            answer(Response::error(ApiError::unavailable("The server is busy; try again in a moment.")));
        },
        use_awaitable);
  }
  static awaitable<Reply> handle_on_app(Impl* self, const Request* request) { co_return self->handle(*request); }
  static awaitable<Reply> finish_on_app(std::function<Response(Response)> finish, Response response,
                                        const Request* request) {
    co_return run_guarded([&] { return finish(std::move(response)); }, *request);
  }

  static Response run_guarded(const std::function<Response()>& work, const Request& request) {
    try {
      return work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "error: %s %s failed: %s\n", request.method.c_str(), request.path.c_str(), e.what());
      return Response::error(ApiError::internal("Internal error."));
    }
  }

  template <class Stream>
  awaitable<bool> write_response(Stream& stream, Response r, unsigned version, bool keep_alive,
                                 bool headers_only = false) {
    http::response<http::string_body> res{static_cast<http::status>(r.status), version};
    res.set(http::field::server, "tavrel-cloud");
    if (!r.content_type.empty()) res.set(http::field::content_type, r.content_type);
    for (const auto& [k, v] : r.headers) res.insert(k, v);
    res.keep_alive(keep_alive);
    if (headers_only) {
      // HEAD: the length the body would have, and no body.
      res.content_length(r.body.size());
    } else {
      res.body() = std::move(r.body);
      res.prepare_payload();
    }
    beast::error_code ec;
    beast::get_lowest_layer(stream).expires_after(kWriteTimeout);
    co_await http::async_write(stream, res, asio::redirect_error(use_awaitable, ec));
    co_return !ec && keep_alive;
  }

  // Closing while the client is still sending a refused body makes the kernel
  // reset the connection, and the client loses the answer already sent. Read
  // and drop what keeps coming for a bounded time, as web servers linger.
  template <class Stream>
  awaitable<void> discard_unread_body(Stream& stream) {
    constexpr size_t kMaxDiscarded = 64 * 1024 * 1024;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::array<char, 64 * 1024> sink;
    size_t discarded = 0;
    while (discarded < kMaxDiscarded && std::chrono::steady_clock::now() < deadline) {
      beast::get_lowest_layer(stream).expires_at(deadline);
      beast::error_code ec;
      discarded += co_await stream.async_read_some(asio::buffer(sink), asio::redirect_error(use_awaitable, ec));
      if (ec) break;
    }
  }

  template <class Stream>
  awaitable<void> write_stream(Stream& stream, const StreamReply& reply) {
    std::string head =
        "HTTP/1.1 200 OK\r\nServer: tavrel-cloud\r\nContent-Type: text/event-stream; charset=utf-8\r\n"
        "Cache-Control: no-cache\r\nConnection: close\r\n";
    for (const auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
    head += "\r\n";
    auto& events = reply.stream;
    {
      std::lock_guard lock(streams_mutex);
      streams.insert(events);
    }
    // Woken from the thread that runs handlers, through this connection's
    // strand; the timer outlives this frame for a wake-up still on its way.
    auto wake = std::make_shared<asio::steady_timer>(co_await asio::this_coro::executor);
    events->set_waker([wake] { asio::post(wake->get_executor(), [wake] { wake->cancel(); }); });
    beast::error_code ec;
    auto& socket = beast::get_lowest_layer(stream);
    // A slow reader should get the latest state rather than a backlog: left
    // to grow, the kernel's buffer held dozens of stale events per listener,
    // each written out in many small pieces, and the listener fell further
    // behind instead of skipping ahead.
    socket.socket().set_option(asio::socket_base::send_buffer_size(kStreamSendBuffer), ec);
    ec = {};
    socket.expires_after(kWriteTimeout);
    co_await asio::async_write(stream, asio::buffer(head), asio::redirect_error(use_awaitable, ec));
    while (!ec) {
      if (auto text = events->take_pending()) {
        socket.expires_after(kWriteTimeout);
        co_await asio::async_write(stream, asio::buffer(*text), asio::redirect_error(use_awaitable, ec));
        continue;
      }
      if (events->closed()) break;
      const auto left = events->close_if_due();
      if (events->closed()) continue;  // its final event goes out first
      socket.expires_never();
      wake->expires_after(left ? std::min(std::chrono::duration_cast<std::chrono::steady_clock::duration>(*left),
                                          std::chrono::steady_clock::duration(kKeepAlive))
                               : std::chrono::steady_clock::duration(kKeepAlive));
      beast::error_code timer_ec;
      co_await wake->async_wait(asio::redirect_error(use_awaitable, timer_ec));
      events->close_if_due();
      if (!timer_ec && !events->closed()) {
        socket.expires_after(kWriteTimeout);
        co_await asio::async_write(stream, asio::buffer(std::string_view(": keep-alive\n\n")),
                                   asio::redirect_error(use_awaitable, ec));
      }
    }
    events->set_waker(nullptr);
    {
      std::lock_guard lock(streams_mutex);
      streams.erase(events);
    }
    events->close();
    if (events->on_finished) asio::post(app, std::move(events->on_finished));
  }

  RequestLimits request_limits() const { return {.body_bytes = options.body_limit}; }

  template <class Stream>
  awaitable<void> serve(Stream& stream, const std::string& client) {
    RequestReader reader(request_limits());
    for (;;) {
      beast::get_lowest_layer(stream).expires_after(kIdleTimeout);
      auto progress = reader.next();
      while (progress == RequestReader::Progress::need_more) {
        beast::error_code ec;
        const auto space = reader.space();
        const size_t n = co_await stream.async_read_some(asio::buffer(space.data(), space.size()),
                                                         asio::redirect_error(use_awaitable, ec));
        if (ec) co_return;  // closed, reset or too slow: nobody to answer
        progress = reader.received(n);
      }
      if (progress == RequestReader::Progress::refused) {
        const Response refusal = refusal_response(reader.refusal(), request_limits());
        std::fprintf(stderr, "info: %s refused %d\n", client.c_str(), refusal.status);
        co_await write_response(stream, refusal, 11, false);
        end_sending(stream);
        co_await discard_unread_body(stream);
        co_return;
      }
      const auto start = std::chrono::steady_clock::now();
      Request request = reader.take(client);
      // HEAD is answered as GET is, without the body (monitors probe
      // /healthz that way).
      const bool head = request.method == "HEAD";
      if (head) request.method = "GET";
      if (prepare) prepare(request);
      if (!request.prepared.has_value()) parse_json_body(request);
      Reply reply = co_await asio::co_spawn(app, handle_on_app(this, &request), use_awaitable);
      const auto origin = request.method == "OPTIONS" ? std::nullopt : allowed_origin(request);
      if (auto* deferred = std::get_if<DeferredReply>(&reply)) {
        auto work = std::move(deferred->work);
        auto finish = std::move(deferred->finish);
        reply = co_await run_deferred(deferred->kind, std::move(work), request);
        if (finish)
          reply = co_await asio::co_spawn(
              app, finish_on_app(std::move(finish), std::get<Response>(std::move(reply)), &request), use_awaitable);
      }
      if (auto* response = std::get_if<Response>(&reply)) {
        if (origin) add_cors(response->headers, origin);
        log_request(request, response->status, start);
        if (!co_await write_response(stream, std::move(*response), reader.version(), reader.keep_alive(), head))
          co_return;
      } else {
        auto& streamed = std::get<StreamReply>(reply);
        if (origin) add_cors(streamed.headers, origin);
        log_request(request, 200, start);
        co_await write_stream(stream, streamed);
        co_return;
      }
    }
  }

  // The place is held for as long as the connection is.
  awaitable<void> serve_plain(tcp::socket socket, std::string client, ConnectionLimits::Place) {
    beast::tcp_stream stream(std::move(socket));
    co_await serve(stream, client);
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  }

  awaitable<void> serve_tls(tcp::socket socket, std::string client, ConnectionLimits::Place) {
    beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), *tls);
    beast::get_lowest_layer(stream).expires_after(kWriteTimeout);
    beast::error_code ec;
    co_await stream.async_handshake(asio::ssl::stream_base::server, asio::redirect_error(use_awaitable, ec));
    if (ec) co_return;
    co_await serve(stream, client);
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(5));
    co_await stream.async_shutdown(asio::redirect_error(use_awaitable, ec));
  }

  awaitable<void> accept_loop() {
    asio::steady_timer pause(acceptor.get_executor());
    for (;;) {
      beast::error_code ec;
      tcp::socket socket = co_await acceptor.async_accept(asio::redirect_error(use_awaitable, ec));
      if (!acceptor.is_open()) co_return;
      if (out_of_descriptors(ec)) {
        // Accepting again would fail at once, as long as the backlog holds
        // anyone: refuse one with the reserve, or wait for descriptors.
        if (!refuse_with_reserve()) {
          pause.expires_after(std::chrono::milliseconds(100));
          co_await pause.async_wait(asio::redirect_error(use_awaitable, ec));
        }
        continue;
      }
      if (ec) continue;
      const auto address = socket.remote_endpoint(ec).address();
      auto place = connection_limits->admit(client_key(address));
      if (!place) {
        refuse(socket, !tls);
        continue;
      }
      socket.set_option(tcp::no_delay(true), ec);
      const std::string client = address.to_string();
      auto strand = asio::make_strand(net);
      if (tls)
        asio::co_spawn(strand, serve_tls(std::move(socket), client, std::move(*place)), asio::detached);
      else
        asio::co_spawn(strand, serve_plain(std::move(socket), client, std::move(*place)), asio::detached);
    }
  }

  // Another thread may take the freed descriptor first; then nobody is
  // refused this time.
  bool refuse_with_reserve() {
    reserve.release();
    beast::error_code ec;
    tcp::socket socket = acceptor.accept(ec);  // the acceptor does not block
    if (!ec) refuse(socket, !tls);
    reserve.open();
    return !ec;
  }
};

HttpServer::HttpServer(ServerOptions options, Handler handler, Preparer prepare) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->handler = std::move(handler);
  impl_->prepare = std::move(prepare);
  impl_->hashing = std::make_unique<WorkPool>(std::max(1u, std::thread::hardware_concurrency()), kHashQueue);
  impl_->outbound = std::make_unique<WorkPool>(impl_->options.outbound_calls, impl_->options.outbound_calls);
  impl_->relay = std::make_unique<WorkPool>(impl_->options.relayed_calls, impl_->options.relayed_calls);
}

HttpServer::~HttpServer() = default;

Status HttpServer::listen() {
  auto& s = *impl_;
  beast::error_code ec;
  const auto address = asio::ip::make_address(s.options.address, ec);
  if (ec) return Error{"not an IP address: " + s.options.address};
  if (s.options.tls_certificate.empty() != s.options.tls_key.empty())
    return Error{"a TLS certificate needs its key, and a key its certificate"};
  if (s.options.tls_certificate.empty()) {
    if (!address.is_loopback()) return Error{"plain HTTP is only served on a loopback address; give a TLS certificate"};
  } else {
    s.tls.emplace(asio::ssl::context::tls_server);
    s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    s.tls->use_certificate_chain_file(s.options.tls_certificate, ec);
    if (ec) return Error{"cannot read the TLS certificate " + s.options.tls_certificate + ": " + ec.message()};
    s.tls->use_private_key_file(s.options.tls_key, asio::ssl::context::pem, ec);
    if (ec) return Error{"cannot read the TLS key " + s.options.tls_key + ": " + ec.message()};
  }
  const size_t open_files = raise_open_file_limit();
  const size_t cap = s.options.max_connections ? s.options.max_connections : automatic_connection_cap(open_files);
  s.connection_limits.emplace(cap, s.options.max_connections_per_address);
  std::fprintf(stderr, "info: up to %zu connections, %zu per client address (open-file limit %zu)\n", cap,
               s.options.max_connections_per_address, open_files);
  const tcp::endpoint endpoint(address, s.options.port);
  s.acceptor.open(endpoint.protocol(), ec);
  if (!ec) s.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor.bind(endpoint, ec);
  if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (!ec) s.acceptor.non_blocking(true, ec);
  if (ec)
    return Error{"cannot listen on " + s.options.address + ":" + std::to_string(s.options.port) + ": " + ec.message()};
  return Done{};
}

unsigned short HttpServer::port() const {
  beast::error_code ec;
  return impl_->acceptor.local_endpoint(ec).port();
}

void HttpServer::run() {
  auto& s = *impl_;
  asio::signal_set signals(s.app, SIGINT, SIGTERM);
  asio::steady_timer grace(s.app);
  signals.async_wait([&](const beast::error_code& ec, int) {
    if (ec) return;
    asio::post(s.acceptor.get_executor(), [&s] {
      beast::error_code ignored;
      s.acceptor.close(ignored);
    });
    std::set<std::shared_ptr<EventStream>> open;
    {
      std::lock_guard lock(s.streams_mutex);
      open = s.streams;
    }
    for (const auto& stream : open) stream->close();
    // Handlers run whole on this thread, so no store write is half done; the
    // grace lets requests already read run and answers being written go out.
    grace.expires_after(std::chrono::milliseconds(300));
    grace.async_wait([&](const beast::error_code&) {
      s.net.stop();
      s.app.stop();
    });
  });
  asio::co_spawn(s.acceptor.get_executor(), s.accept_loop(), asio::detached);
  // One core runs handlers, the others connections: more threads than cores
  // only add switching between them, which costs CPU on every write
  // (bench/RESULTS.md).
  const unsigned network_threads = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < network_threads; ++i) threads.emplace_back([&s] { s.net.run(); });
  s.app.run();
  s.net.stop();
  for (auto& t : threads) t.join();
}

}  // namespace tavrel::cloud::net
