#include "platform/Hardening.h"

#include <sys/resource.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace vantrel {

void HardenProcess() {
#if defined(__linux__)
    // Not dumpable: no core whatever the limits and the core pattern say, and no ptrace
    // attach by an unprivileged process of the same user. Cleared again by an exec, so the
    // programs we start are unaffected.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
    // Where the flag above does not exist, a core limit of 0 is the nearest thing. Only the
    // soft limit: children such as the file manager keep their right to dump.
    rlimit limit{};
    if (::getrlimit(RLIMIT_CORE, &limit) == 0) {
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &limit);
    }
}

}  // namespace vantrel
