#include "base/HeapPolicy.h"

#include <malloc.h>

namespace base {

void keepHeapBetweenFrames() {
    // glibc's adaptive mapping threshold stops growing at 32 MiB on 64-bit systems, and then
    // keeps twice that much freed heap before trimming: the same values, from the start.
    constexpr int kLargestHeapBlock = 32 << 20;
    constexpr int kKeptFreedHeap = 64 << 20;
    ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    ::mallopt(M_TRIM_THRESHOLD, kKeptFreedHeap);
}

}  // namespace base
