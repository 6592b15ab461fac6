#include "server/program/privileges.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace tavrel::cloud {

void drop_capabilities_after_listening() {
  if (geteuid() == 0 || getuid() != geteuid()) return;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capset, &header, none) != 0) {
    std::perror("tavrel-cloud: dropping capabilities");
    return;
  }
  prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}

}  // namespace tavrel::cloud
