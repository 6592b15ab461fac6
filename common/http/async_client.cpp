#include "common/http/async_client.h"

#include <map>

#include "common/http/easy_transfer.h"

namespace tavrel::http {

struct AsyncClient::Transfer {
  std::unique_ptr<EasyTransfer> easy;
  Done done;
};

namespace {

// A caller's exception must not end the client's thread, and with it the
// process; the caller has its answer or never will.
void deliver(const AsyncClient::Done& done, Result<Response> outcome) {
  try {
    done(std::move(outcome));
  } catch (...) {
  }
}

}  // namespace

AsyncClient::AsyncClient() {
  ensure_curl_started();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

AsyncClient::~AsyncClient() {
  close();
  curl_multi_cleanup(multi_);
}

void AsyncClient::start(Request request, Done done) {
  auto easy = EasyTransfer::create(std::move(request));
  if (!easy) return deliver(done, Error{easy.error()});
  {
    std::lock_guard lock(mutex_);
    if (closing_) return;
    arriving_.push_back(std::make_unique<Transfer>(Transfer{std::move(easy.value()), std::move(done)}));
  }
  curl_multi_wakeup(multi_);
}

void AsyncClient::close() {
  {
    std::lock_guard lock(mutex_);
    if (closing_) return;
    closing_ = true;
  }
  curl_multi_wakeup(multi_);
  thread_.join();
  arriving_.clear();
}

void AsyncClient::run() {
  std::map<CURL*, std::unique_ptr<Transfer>> running;
  for (;;) {
    std::vector<std::unique_ptr<Transfer>> arrived;
    {
      std::lock_guard lock(mutex_);
      if (closing_) break;
      arrived.swap(arriving_);
    }
    for (auto& transfer : arrived) {
      CURL* handle = transfer->easy->handle();
      if (curl_multi_add_handle(multi_, handle) == CURLM_OK)
        running.emplace(handle, std::move(transfer));
      else
        deliver(transfer->done, Error{"cannot start the HTTP transfer"});
    }
    int still_running = 0;
    curl_multi_perform(multi_, &still_running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      const CURLcode code = message->data.result;
      auto found = running.find(message->easy_handle);
      curl_multi_remove_handle(multi_, found->first);
      std::unique_ptr<Transfer> done = std::move(found->second);
      running.erase(found);
      deliver(done->done, done->easy->finish(code));
    }
    // Wakes for sockets, libcurl's own timers, start() and close(); the
    // bound only caps how long a missed wake-up could go unnoticed.
    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
  for (auto& [handle, transfer] : running) curl_multi_remove_handle(multi_, handle);
}

}  // namespace tavrel::http
