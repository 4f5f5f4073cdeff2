// A bound on the memory of the test program and of every program a test starts (they inherit
// it), so that a runaway allocation fails at once instead of filling the machine. The
// sanitizers reserve terabytes of address space for their shadow memory: their build runs
// without the bound, and the ctest timeout alone stops a runaway there.
#include <sys/resource.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define TB_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TB_NO_MEMORY_LIMIT 1
#endif
#endif

namespace {

#ifndef TB_NO_MEMORY_LIMIT
// Address space, not resident memory: the tests themselves map well under 200 MB.
constexpr rlim_t kAddressSpace = rlim_t{1} << 30;

[[maybe_unused]] const bool kLimited = [] {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0) return false;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= kAddressSpace) return true;  // tighter already
  limit.rlim_cur = kAddressSpace;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kAddressSpace) limit.rlim_cur = limit.rlim_max;
  if (::setrlimit(RLIMIT_AS, &limit) != 0) std::perror("tbtests: no memory limit");
  return true;
}();
#endif

}  // namespace
