#include "server/api/listen.h"

#include "server/api/endpoints.h"

namespace tavrel::cloud::api {
namespace {

std::string error_event(const ApiError& error) { return "event: error\ndata: " + error.body().dump() + "\n\n"; }

// One listener: who listens and what; access is checked again for every
// event, since tokens expire and session participants change.
struct Listener {
  std::shared_ptr<Listening> listening;  // kept while any of its streams is open
  Services& services;
  rules::Caller caller;
  std::optional<store::DocumentPath> document;
  std::optional<store::Query> query;

  ApiStatus allowed(const std::vector<store::DocumentRef>& state) const {
    if (caller.claims && caller.claims->expires_at <= time::Instant::now().seconds)
      return ApiError::unauthenticated("TOKEN_EXPIRED");
    if (document) return services.policy.can_read(caller, *document, state.empty() ? nullptr : state.front().get());
    return services.policy.can_query(caller, *query);
  }
};

}  // namespace

// The data is {"documents":[…],"readTime":"…"}, put together from the
// documents' stored text rather than serialized again for every event.
std::shared_ptr<const std::string> Listening::snapshot_event(const std::vector<store::DocumentRef>& documents) {
  std::string signature = store::versions_signature(documents);
  if (!signature.empty() && signature == last_signature_) return last_event_;
  size_t size = 128;
  for (const auto& document : documents) size += store::json_text_size(*document);
  std::string event;
  event.reserve(size);
  event += "event: snapshot\ndata: {\"documents\":[";
  for (size_t i = 0; i < documents.size(); ++i) {
    if (i) event += ',';
    store::append_json_text(event, *documents[i], services_.database());
  }
  event += "],\"readTime\":\"" + read_time() + "\"}\n\n";
  auto shared = std::make_shared<const std::string>(std::move(event));
  last_signature_ = std::move(signature);
  last_event_ = shared;
  return shared;
}

net::Reply Listening::listen(const net::Request& r) {
  Services& s = services_;
  auto caller = caller_of(s, r);
  if (!caller) return net::Response::error(caller.failure());
  auto body = json_body(r);
  if (!body) return net::Response::error(body.failure());
  auto listener =
      std::make_shared<Listener>(Listener{shared_from_this(), s, caller.value(), std::nullopt, std::nullopt});
  const store::Json& b = body.value();

  std::vector<store::DocumentRef> state;
  if (b.contains("documents")) {
    const store::Json& names = b["documents"];
    if (!names.is_array() || names.size() != 1 || !names[0].is_string())
      return net::Response::error(ApiError::invalid_argument("documents must name exactly one document."));
    auto path = s.database().parse_name(names[0].get<std::string>());
    if (!path) return net::Response::error(path.failure());
    listener->document = path.value();
    if (auto d = s.store.get(path.value())) state.push_back(std::move(d));
  } else if (b.contains("query")) {
    const store::Json& q = b["query"];
    if (!q.is_object() || !q.contains("parent") || !q["parent"].is_string() || !q.contains("structuredQuery"))
      return net::Response::error(ApiError::invalid_argument("query needs a parent and a structuredQuery."));
    auto parent = s.database().parse_parent(q["parent"].get<std::string>());
    if (!parent) return net::Response::error(parent.failure());
    auto query = store::parse_structured_query(q["structuredQuery"], parent.value());
    if (!query) return net::Response::error(query.failure());
    s.policy.narrow_query(caller.value(), query.value());
    listener->query = std::move(query).value();
    state = store::run_query(s.store, *listener->query);
  } else {
    return net::Response::error(ApiError::invalid_argument("Listen to documents or to a query."));
  }
  if (auto ok = listener->allowed(state); !ok) return net::Response::error(ok.failure());
  const std::string account = listener->caller.uid();
  if (listeners_per_account_[account] >= kListenersPerAccount)
    return net::Response::error(
        ApiError::resource_exhausted("This account already has " + std::to_string(kListenersPerAccount) +
                                     " open listeners, the most it may hold at once; close some and try again."));
  ++listeners_per_account_[account];

  auto events = std::make_shared<net::EventStream>();
  events->send_latest(snapshot_event(state));
  // An idle listener would otherwise outlive its token until the next change.
  if (listener->caller.claims)
    events->close_at(std::chrono::system_clock::from_time_t(listener->caller.claims->expires_at),
                     error_event(ApiError::unauthenticated("TOKEN_EXPIRED")));
  std::weak_ptr<net::EventStream> weak = events;
  auto sink = [listener, weak](const std::vector<store::DocumentRef>& documents) {
    auto stream = weak.lock();
    if (!stream) return;
    if (auto ok = listener->allowed(documents); !ok) {
      stream->close(error_event(ok.failure()));
      return;
    }
    stream->send_latest(listener->listening->snapshot_event(documents));
  };
  const store::ChangeFeed::Id id = listener->document ? s.feed.watch_document(*listener->document, sink)
                                                      : s.feed.watch_query(*listener->query, sink);
  events->on_finished = [self = shared_from_this(), &feed = s.feed, id, account] {
    feed.stop(id);
    if (--self->listeners_per_account_[account] == 0) self->listeners_per_account_.erase(account);
  };
  return net::StreamReply{events, {}};
}

}  // namespace tavrel::cloud::api
