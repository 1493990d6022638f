#include "platform/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void ReleaseMemoryPages(void* block, std::size_t bytes)
{
	const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
	const std::uintptr_t start = (std::uintptr_t(block) + page - 1) / page * page;
	const std::uintptr_t end = (std::uintptr_t(block) + bytes) / page * page;
	// Only pages that lie wholly inside the block are given back: the ends may share a page with other blocks.
	if (end > start)
		::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}
