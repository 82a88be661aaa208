/*
 * Lifts the soft limit on open files as far as the hard limit allows; both results are 0 when the
 * limit cannot be read.
 */
#include "server/util/DescriptorLimit.h"

#include <sys/resource.h>

namespace ludo::server {

DescriptorLimit RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return {};
  // Both start at the old value, so a refused setrlimit reports no change.
  DescriptorLimit result{limit.rlim_cur, limit.rlim_cur};
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) result.now = raised.rlim_cur;
  }
  return result;
}

}  // namespace ludo::server
