#include "server/functions/analyze_processes.h"

#include "server/functions/process_catalog.h"

namespace tavrel::cloud::functions {
namespace {

constexpr const char* kInstruction =
    "You review the running processes of a candidate's computer during a remote technical interview. "
    "Look for interview-cheating assistants, AI chat apps, screen sharing or recording, remote desktop, "
    "virtual machines and messaging apps. Answer with one short heading line, then one line per finding, "
    "each beginning with \"- \" and naming the application, why it matters and its pid. "
    "If nothing of concern is running, write a single \"- \" line saying so.";

std::string prompt_of(const std::vector<ProcessEntry>& processes) {
  std::string prompt = "Running processes (pid: command line):\n";
  for (const auto& p : processes) prompt += p.pid + ": " + p.name + "\n";
  return prompt;
}

}  // namespace

net::Reply AnalyzeProcesses::handle(const net::Request& request) {
  auto body = gate_.admit(request);
  if (!body) return net::Response::error(body.failure());
  const auto list = body.value().find("processes");
  if (list == body.value().end() || !list->is_array())
    return net::Response::error(ApiError::invalid_argument("processes must be an array of {pid, name}."));
  std::vector<ProcessEntry> processes;
  processes.reserve(list->size());
  for (const auto& p : *list) {
    if (!p.is_object()) return net::Response::error(ApiError::invalid_argument("Each process must be an object."));
    processes.push_back({string_member(p, "pid"), string_member(p, "name")});
  }

  if (model_.offline()) return net::Response::json(generate_content_answer(offline_verdict(processes)));
  return net::DeferredReply{[&model = model_, processes = std::move(processes)] {
    auto text = model.complete(kInstruction, prompt_of(processes));
    if (!text) return net::Response::error(ApiError::unavailable("The AI analysis failed: " + text.error()));
    return net::Response::json(generate_content_answer(text.value()));
  }};
}

}  // namespace tavrel::cloud::functions
