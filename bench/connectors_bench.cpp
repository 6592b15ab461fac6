// The cost of the cloud connectors against a local tavrel-cloud of the
// bench's own (plain HTTP on loopback, so no TLS handshake is counted):
// one update_candidate_processes round trip with a 300-process list, and
// the offline /analyzeProcesses verdict for 300 and 5,000 processes, over
// HTTP and in process.
//   connectors_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/connectors/session_uplink.h"
#include "server/functions/process_catalog.h"
#include "server/testing/cloud_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using tavrel::cloud::testing::CloudProcess;
using tavrel::cloud::testing::Json;

std::vector<tavrel::probes::ProcessInfo> processes(size_t count) {
  std::vector<tavrel::probes::ProcessInfo> list;
  for (size_t i = 0; i < count; ++i)
    list.push_back({std::to_string(1000 + i),
                    "/Applications/Some App " + std::to_string(i) + ".app/Contents/MacOS/Some App --flag=value"});
  return list;
}

template <class F>
void report(const char* what, int rounds, F&& once) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    once();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s median %7.2f ms   p99 %7.2f ms   (%d rounds)\n", what, ms[ms.size() / 2],
              ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], rounds);
}

}  // namespace

// Failures throw, so the server of the bench is stopped on the way out.
int run(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  CloudProcess cloud;
  const Json session = {{"fields", {{"userId", {{"stringValue", "owner"}}}, {"status", {{"stringValue", "waiting"}}}}}};
  if (cloud.call("POST", "/sessionJoins?documentId=BenchSession", session, cloud.token("owner")).status != 200)
    return 1;

  const tavrel::connectors::StoreEndpoint store{cloud.base_url(), "tavrel-local"};
  const auto list = processes(300);
  const tavrel::connectors::UplinkDependencies uplink{[] { return processes(0); }};
  report("update_candidate_processes, 300 processes", rounds, [&] {
    auto written = tavrel::connectors::perform(
        tavrel::connectors::update_candidate_processes(store, "BenchSession", list, uplink));
    if (!written) throw std::runtime_error(written.error());
  });

  // Through HTTP the function admits 30 calls a minute from one client, so
  // the analyzer itself is timed in process as well.
  for (const size_t count : {300, 5000}) {
    Json body = {{"processes", Json::array()}};
    std::vector<tavrel::cloud::functions::ProcessEntry> entries;
    for (const auto& p : processes(count)) {
      body["processes"].push_back({{"pid", p.pid}, {"name", p.name}});
      entries.push_back({p.pid, p.name});
    }
    tavrel::http::Request request;
    request.method = "POST";
    request.url = cloud.base_url() + "/analyzeProcesses";
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body.dump();
    const std::string label = "/analyzeProcesses offline over HTTP, " + std::to_string(count);
    report(label.c_str(), 14, [&] {
      auto answer = tavrel::http::send(request);
      if (!answer || answer.value().status != 200)
        throw std::runtime_error(answer ? answer.value().body : answer.error());
    });
    const std::string inner = "offline analyzer alone, " + std::to_string(count);
    report(inner.c_str(), rounds, [&] {
      if (tavrel::cloud::functions::offline_verdict(entries).empty()) throw std::runtime_error("no verdict");
    });
  }
  return 0;
}

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "connectors_bench: %s\n", e.what());
    return 1;
  }
}
