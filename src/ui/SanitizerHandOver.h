#pragma once

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>
#endif

namespace vantrel {

// Qt's libraries are not built for ThreadSanitizer, so it cannot see that a hand-over through
// Qt (a blocking queued call, a thread pool's queue, a future's result) orders one thread's
// writes before another thread's reads. The giving side marks its hand-over on a token, the
// taking side its take-over on the same token; in other builds these are nothing.
inline void HandOver([[maybe_unused]] const void* token) {
#ifdef __SANITIZE_THREAD__
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void TakeOver([[maybe_unused]] const void* token) {
#ifdef __SANITIZE_THREAD__
    __tsan_acquire(const_cast<void*>(token));
#endif
}

}  // namespace vantrel
