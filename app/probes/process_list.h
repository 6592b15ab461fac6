// The running processes of this machine, read from `ps` afresh on every call.
#pragma once

#include <string_view>
#include <vector>

#include "app/probes/process_info.h"
#include "common/result.h"

namespace tavrel::probes {

// Runs `ps -axo pid,args` and parses its output. Fails with "Failed to run ps"
// only when `ps` cannot be started; its exit status and errors are ignored.
Result<std::vector<ProcessInfo>> list_processes();

// Parses the standard output of `ps -axo pid,args`: the first line is the
// header, and lines that are not "pid command" are dropped.
std::vector<ProcessInfo> parse_ps_output(std::string_view output);

}  // namespace tavrel::probes
