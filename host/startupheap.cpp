#include "startupheap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qv::host {

bool StartupHeap::switchedOff()
{
    // getenv allocates nothing, so reading it leaves the heap as it is.
    const char *value = std::getenv("QV_STARTUP_HEAP");
    return value && std::strcmp(value, "off") == 0;
}

StartupHeap::Layout StartupHeap::prepareUnlessSwitchedOff(std::size_t reserveBytes)
{
    return switchedOff() ? Layout{} : prepare(reserveBytes);
}

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
namespace {

// Below malloc's threshold for a mapping of its own (128 KB), so the blocks come from the heap.
constexpr std::size_t BlockBytes = std::size_t(96) * 1024;
constexpr std::uintptr_t HugePageBytes = std::uintptr_t(2) << 20;

std::uintptr_t address(const void *p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

std::uintptr_t alignUp(std::uintptr_t value, std::uintptr_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

std::uintptr_t alignDown(std::uintptr_t value, std::uintptr_t alignment)
{
    return value & ~(alignment - 1);
}

// True when the blocks lie one right after the other in address order, as malloc cuts them from the top
// of a contiguous heap; another allocator or a heap in pieces gives something else.
bool adjacent(const std::vector<void *> &blocks)
{
    // A block's chunk is its usable size plus malloc's size word.
    const std::uintptr_t stride = malloc_usable_size(blocks.front()) + sizeof(std::size_t);
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (address(blocks[i]) - address(blocks[i - 1]) != stride)
            return false;
    }
    return true;
}

} // namespace

StartupHeap::Layout StartupHeap::prepare(std::size_t reserveBytes)
{
    Layout layout;
    layout.oneArena = mallopt(M_ARENA_MAX, 1) == 1;

    const std::size_t count = reserveBytes / BlockBytes;
    if (count < 2)
        return layout;
    std::vector<void *> blocks;
    blocks.reserve(count); // before the blocks, so it does not land between them
    for (std::size_t i = 0; i < count; ++i) {
        void *block = std::malloc(BlockBytes);
        if (!block)
            break;
        blocks.push_back(block);
    }
    if (blocks.size() != count || !adjacent(blocks)) {
        for (void *block : blocks)
            std::free(block);
        return layout;
    }

    // The last block is never freed: lying above the others, it keeps them in the heap as one free chunk
    // instead of letting malloc give them back to the system as the heap's free top.
    const void *keep = blocks.back();
    blocks.pop_back();
    for (void *block : blocks)
        std::free(block);

    // A free chunk keeps its bookkeeping at its two ends; its inside holds nothing. Dropping the pages that
    // the blocks' own headers touched leaves the inside untouched, so huge pages can back it as it is used.
    const long page = sysconf(_SC_PAGESIZE);
    const std::uintptr_t begin =
        alignUp(address(blocks.front()) + std::uintptr_t(page > 0 ? page : 4096), HugePageBytes);
    const std::uintptr_t end = alignDown(address(keep) - 2 * sizeof(std::size_t), HugePageBytes);
    if (end <= begin)
        return layout;
    auto *start = reinterpret_cast<void *>(begin);
    const std::size_t length = end - begin;
    if (madvise(start, length, MADV_DONTNEED) == 0 && madvise(start, length, MADV_HUGEPAGE) == 0) {
        layout.hugePageStart = start;
        layout.hugePageBytes = length;
    }
    return layout;
}

#else

StartupHeap::Layout StartupHeap::prepare(std::size_t reserveBytes)
{
    static_cast<void>(reserveBytes);
    return {};
}

#endif

} // namespace qv::host
