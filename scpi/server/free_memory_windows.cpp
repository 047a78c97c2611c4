#include "scpi/server/free_memory.h"

#include <malloc.h>

namespace vortak::scpi {

// The C runtime's heap gives its free pages back to the system.
void giveBackFreeMemory() { ::_heapmin(); }

} // namespace vortak::scpi
