// The process's use of memory.
#pragma once

namespace salvor {

// Gives the memory that the process has freed back to the system (the allocator keeps it
// otherwise, per thread that used it): called once a large part of a run is over.
void ReturnFreeMemory();

}  // namespace salvor
