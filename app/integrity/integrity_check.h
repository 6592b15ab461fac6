// One look at the machine for integrity signals: its windows, what its
// processes really run, its remote servers and kind, and typing. Keeps what
// is worth keeping between looks (the display connection, the hashes, the
// machine's kind), so a look costs little; runs on a bridge worker, never
// on the page's thread.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/integrity/signals.h"
#include "app/probes/keyboard_activity.h"
#include "app/probes/process_info.h"
#include "app/probes/program_identity.h"
#include "app/probes/window_facts.h"

namespace tavrel::integrity {

class IntegrityCheck {
 public:
  // `keyboard` may be null: typing is then never reported.
  explicit IntegrityCheck(std::shared_ptr<const probes::KeyboardActivity> keyboard);

  // The facts of this moment, `processes` being the listing of this tick.
  Observation observe(const std::vector<probes::ProcessInfo>& processes);

  std::vector<Signal> check(const std::vector<probes::ProcessInfo>& processes, const Catalog& catalog) {
    return evaluate(observe(processes), catalog);
  }

  probes::ProgramIdentities& identities() { return identities_; }

 private:
  std::shared_ptr<const probes::KeyboardActivity> keyboard_;
  probes::ProgramIdentities identities_;
  std::once_flag opened_;
  std::unique_ptr<probes::WindowProbe> windows_;  // opened at the first look
  std::string virtual_machine_;
};

}  // namespace tavrel::integrity
