// What the candidate's machine shows the interviewer beside the process
// lists: hidden overlays, known tools however they are named, remote
// access, capture, a virtual machine, several displays, typing. Worked out
// on the candidate's machine from its facts and the catalog; only what is
// flagged leaves it (an unflagged window's title never does).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "app/integrity/catalog.h"
#include "app/integrity/environment.h"
#include "app/probes/program_identity.h"
#include "app/probes/window_facts.h"

namespace tavrel::integrity {

struct Signal {
  std::string key;       // the same signal keeps its key from tick to tick
  std::string kind;      // hiddenOverlay, a catalog category, remoteServer, virtualMachine, severalDisplays,
                         // windowChecksLimited, typingNow
  std::string severity;  // alert, warning, notice, or state for what is a state, never history
  std::string title;     // what the interviewer reads: "Hidden overlay", a tool's name
  std::string process;   // the program's name, when a process is involved
  std::string pid;
  std::string evidence;  // the trait or match that raised it
};

struct ProcessSeen {
  pid_t pid = 0;
  std::string command_line;
  std::optional<probes::ProgramIdentity> identity;
};

struct Observation {
  probes::DisplayFacts display;
  std::vector<ProcessSeen> processes;
  std::string virtual_machine;
  std::vector<RemoteServer> remote_servers;
  bool typing = false;
  pid_t own_pid = 0;
};

// The signals, in a fixed order: overlays, catalog tools by category,
// remote servers, the machine, typing.
std::vector<Signal> evaluate(const Observation& observation, const Catalog& catalog);

// The severity a kind of signal carries.
std::string severity_of(const std::string& kind);

}  // namespace tavrel::integrity
