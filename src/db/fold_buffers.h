// FOLD_BUFFERS: the two scratch strings into which a case-blind "contains" copies the
// text and the value to lower them.
// Invariant (IsSound): both buffers or neither; held, each is Size() bytes, at least
// MinimumSize.
#pragma once

#include <cstddef>

class FOLD_BUFFERS {
public:
    static constexpr size_t MinimumSize = 32;

    FOLD_BUFFERS() = default;
    ~FOLD_BUFFERS() { Free(); }
    FOLD_BUFFERS(const FOLD_BUFFERS&) = delete;
    FOLD_BUFFERS& operator=(const FOLD_BUFFERS&) = delete;
    // Takes other's buffers (other is left without), freeing its own.
    FOLD_BUFFERS& operator=(FOLD_BUFFERS&& other) noexcept;

    // Makes both buffers at least size bytes (and MinimumSize), zero-filled when new;
    // false when memory is short, the buffers then as they were.
    bool Ensure(size_t size);
    void Free();
    bool IsHeld() const { return First != nullptr; }
    char* FirstBuffer() { return First; }
    char* SecondBuffer() { return Second; }
    bool IsSound() const {
        return First == nullptr ? Second == nullptr && Size == 0
                                : Second != nullptr && Size >= MinimumSize;
    }

private:
    char* First = nullptr;
    char* Second = nullptr;
    size_t Size = 0;
};
