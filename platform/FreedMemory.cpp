#include "platform/FreedMemory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // Besides trimming the top of the heap, this releases the whole free pages
    // inside it, where a freed buffer of the heap usually lies.
    malloc_trim(0);
#endif
}
