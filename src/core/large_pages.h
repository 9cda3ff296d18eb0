#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Asks the system to back a large block, not yet written, with large pages:
// filling a block of a million entries then costs a few dozen page faults
// instead of tens of thousands, and a lookup at random into it misses the
// processor's address cache far less often. Blocks under a few large pages,
// and systems without them, are left as they are.
void adviseLargePages(const void* data, std::size_t bytes);

// An allocator whose blocks are advised as above before they are handed
// out, for arrays of a million entries that are filled once and searched.
template <typename T>
struct TLargePageAllocator {
    using value_type = T;
    TLargePageAllocator() = default;
    template <typename U>
    TLargePageAllocator(const TLargePageAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        T* block = std::allocator<T>().allocate(n);
        adviseLargePages(block, n * sizeof(T));
        return block;
    }
    void deallocate(T* block, std::size_t n) noexcept { std::allocator<T>().deallocate(block, n); }
    template <typename U>
    bool operator==(const TLargePageAllocator<U>&) const noexcept {
        return true;
    }
};

template <typename T>
using TLargeVector = std::vector<T, TLargePageAllocator<T>>;
