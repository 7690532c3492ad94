#include "platform/drawing/FreedMemory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks up to the largest threshold the C library accepts come from the
    // heap, and freeing never trims it on its own.
    constexpr int LargestMapThreshold = 32 * 1024 * 1024;
    constexpr int NeverTrim = 1024 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargestMapThreshold);
    mallopt(M_TRIM_THRESHOLD, NeverTrim);
#endif
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // Besides trimming the top of the heap, this releases the whole free pages
    // inside it, where a freed buffer of the heap usually lies.
    malloc_trim(0);
#endif
}
