// What the process keeps of its start-up privileges once it listens.
#pragma once

namespace tavrel::cloud {

// A program given cap_net_bind_service (so an ordinary user's cloud can
// listen on port 443) needs it only to bind. Keeping it would leave a
// privileged process serving outside input for hours, and the kernel marks
// a process started with file capabilities non-dumpable, so even its owner
// could not inspect it (/proc/<pid>/fd, a debugger). Once the sockets are
// open every capability goes and the process is its owner's again. Root
// runs are left as they are: dropping root's capabilities would change
// what the operator asked for.
void drop_capabilities_after_listening();

}  // namespace tavrel::cloud
