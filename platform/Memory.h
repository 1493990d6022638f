#ifndef MORVALETH_PLATFORM_MEMORY_H
#define MORVALETH_PLATFORM_MEMORY_H

#include <cstddef>

/// Gives the whole pages of a block of memory back to the system while the block stays allocated: they stop taking
/// memory, and read as zeros when next used.
void ReleaseMemoryPages(void* block, std::size_t bytes);

#endif
