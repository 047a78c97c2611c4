#include "scpi/server/free_memory.h"

#include <cstdlib> // names the C library, glibc or another

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vortak::scpi {

void giveBackFreeMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace vortak::scpi
