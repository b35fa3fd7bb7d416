#pragma once

#include <new>

// Raised when a buffer the program needs cannot be allocated. It is a std::bad_alloc, so
// generic out-of-memory handlers see it, and carries the reason text of the code that
// failed. The reason must be a string literal: nothing is allocated to throw it.
class OutOfMemoryError : public std::bad_alloc
{
public:
    explicit OutOfMemoryError(const char *reason) noexcept : m_reason(reason) {}
    const char *what() const noexcept override { return m_reason; }

private:
    const char *m_reason;
};
