#include "platform/memory_policy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Blocks below this come from the program's heap and are used again; the
// C library allows no more. Larger blocks are mapped for the job alone.
constexpr int kLargestReusedBlock = 32 << 20;
// Free memory at the top of the heap beyond this is given back: enough for
// the working memory of a sheet of the most rows a sheet may hold.
constexpr int kMostKeptFree = 128 << 20;

}  // namespace

void KeepWorkingMemoryBetweenJobs() {
#if defined(__GLIBC__)
    // Setting both also stops the library from moving them with each block
    // it frees.
    mallopt(M_MMAP_THRESHOLD, kLargestReusedBlock);
    mallopt(M_TRIM_THRESHOLD, kMostKeptFree);
#endif
}
