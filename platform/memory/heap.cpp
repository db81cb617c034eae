/*
 * Makes glibc's allocator release unused memory; without glibc, does nothing.
 */
#include "platform/memory/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform::memory {

void returnFreePages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace platform::memory
