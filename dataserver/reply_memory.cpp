#include "dataserver/reply_memory.h"

#include <malloc.h>

namespace qb {

namespace {
// The C library's ceiling for blocks taken from its heaps rather than mapped
// one by one.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
constexpr int kFreeTopKept = 64 * 1024 * 1024;
}  // namespace

void KeepReplyMemoryForReuse() {
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, kFreeTopKept);
}

}  // namespace qb
