/*
 * Asks glibc's malloc_trim to release freed heap memory to the system.
 */
#include "platform/MemoryUse.h"

#include <malloc.h>

namespace salvor {

void ReturnFreeMemory() { ::malloc_trim(0); }

}  // namespace salvor
