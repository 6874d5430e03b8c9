/*
 * Trims the heap through glibc; with other C libraries the call does nothing.
 */
#include "io/pdf/objects/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qv::io::pdf {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace qv::io::pdf
