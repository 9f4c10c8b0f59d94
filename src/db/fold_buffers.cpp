/*
 * Two heap blocks are kept as a pair of one size: growth allocates both new blocks before the old
 * pair is freed, so a failure loses nothing, and old contents are not carried over.
 */
#include "db/fold_buffers.h"

#include <algorithm>
#include <new>
#include <utility>

FOLD_BUFFERS& FOLD_BUFFERS::operator=(FOLD_BUFFERS&& other) noexcept {
    if (this != &other) {
        Free();
        First = std::exchange(other.First, nullptr);
        Second = std::exchange(other.Second, nullptr);
        Size = std::exchange(other.Size, 0);
    }
    return *this;
}

bool FOLD_BUFFERS::Ensure(size_t size) {
    if (First != nullptr && size <= Size) return true;
    size = std::max(size, MinimumSize);
    char* first = new (std::nothrow) char[size]();
    char* second = new (std::nothrow) char[size]();
    // One of the two may have been allocated; delete[] ignores the null one.
    if (first == nullptr || second == nullptr) {
        delete[] first;
        delete[] second;
        return false;
    }
    Free();
    First = first;
    Second = second;
    Size = size;
    return true;
}

void FOLD_BUFFERS::Free() {
    delete[] First;
    delete[] Second;
    First = Second = nullptr;
    Size = 0;
}
