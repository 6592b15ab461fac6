// The AI verdict on a process list: the deployment's /analyzeProcesses
// function judges the list, and its free text becomes recommendation items.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/connectors/cloud_call.h"
#include "app/probes/process_info.h"

namespace tavrel::connectors {

// The lines that begin with "-" or "1.", without their leading digits,
// dashes, dots and white space.
std::vector<std::string> recommendation_items(std::string_view text);

// POST {functions base URL}/analyzeProcesses; the items, or an error text
// beginning "❌ ".
CloudCall<std::vector<std::string>> analyze_processes_with_ai(const std::string& functions_base_url,
                                                              const std::vector<probes::ProcessInfo>& processes);

}  // namespace tavrel::connectors
