/*
 * Uses glibc's malloc_trim; with other C libraries the call does nothing.
 */
#include "core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Core {

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace Core
