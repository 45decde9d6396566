#pragma once
// Data handed from one thread to another through Qt (a queued call, a posted
// event, QThread::finished and QThread::wait) is ordered by Qt's own locks.
// ThreadSanitizer cannot see those locks, since Qt is not built with it, and
// reports every such hand-over as a data race. The thread that hands data over
// calls HandOver(key) after its last write; the thread that takes it calls
// TakeOver(key) with the same key before its first read. Both do nothing
// outside ThreadSanitizer builds.

#if defined(__SANITIZE_THREAD__)
#define QB_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QB_THREAD_SANITIZER 1
#endif
#endif

#ifdef QB_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace qb {

inline void HandOver([[maybe_unused]] const void* key) {
#ifdef QB_THREAD_SANITIZER
  __tsan_release(const_cast<void*>(key));
#endif
}

inline void TakeOver([[maybe_unused]] const void* key) {
#ifdef QB_THREAD_SANITIZER
  __tsan_acquire(const_cast<void*>(key));
#endif
}

}  // namespace qb
