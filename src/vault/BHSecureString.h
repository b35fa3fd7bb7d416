#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>

// An immutable string that keeps its UTF-16 code units in a buffer of its own and
// overwrites that buffer with zeros when it goes away. Passwords that must not linger in
// freed memory live in these; a QString made with toQString() is only for display.
//
// Copies are deep: every BHSecureString owns its buffer. A moved-from string is empty.
// An empty string has no buffer. The buffer is not zero-terminated.
class BHSecureString
{
public:
    // A run of code units: `length` units from `location`.
    struct Range
    {
        quint32 location = 0;
        quint32 length = 0;
    };

    // Where the buffers come from and go. The default is malloc/free; tests swap it to
    // watch the wipe and to make allocations fail. Set it only while no other thread
    // makes or drops secure strings.
    struct Allocator
    {
        void *(*allocate)(std::size_t bytes);
        void (*deallocate)(void *buffer, std::size_t bytes);
    };
    static Allocator setAllocator(Allocator allocator) noexcept; // returns the one before

    BHSecureString() noexcept = default;
    // UTF-8 text up to its zero byte. Missing text, or text that is not valid UTF-8, gives
    // an empty string.
    explicit BHSecureString(const char *utf8);
    // The string's code units; a null or empty string gives an empty secure string.
    explicit BHSecureString(const QString &string);
    // A copy of `length` code units; missing units or a length of 0 give an empty string.
    BHSecureString(const char16_t *characters, quint32 length);
    BHSecureString(const QChar *characters, quint32 length);

    BHSecureString(const BHSecureString &other);
    BHSecureString(BHSecureString &&other) noexcept;
    BHSecureString &operator=(const BHSecureString &other);
    BHSecureString &operator=(BHSecureString &&other) noexcept;
    ~BHSecureString();

    static BHSecureString secureStringWithUTF8String(const char *utf8);
    static BHSecureString secureStringWithString(const QString &string);

    // A new secure string with the same characters and a buffer of its own.
    BHSecureString copy() const;

    quint32 length() const noexcept { return _length; }
    bool isEmpty() const noexcept { return _length == 0; }

    // The code unit at `index`; std::out_of_range "index out of range" at or past the end.
    char16_t characterAtIndex(quint32 index) const;
    // Copies the code units of `range` to `buffer`. A range ending past the length raises
    // std::out_of_range "invalid range specified"; a length of 0 copies nothing.
    void getCharacters(char16_t *buffer, Range range) const;

    // A plain QString of the characters, for display and for APIs that take a QString.
    // The caller decides how long it lives.
    QString toQString() const;

    bool operator==(const BHSecureString &other) const noexcept;

    // All allocation failures raise OutOfMemoryError with this reason.
    static constexpr const char *kAllocationFailure = "failed to allocate buffer memory";

private:
    void assign(const char16_t *characters, std::size_t length);
    void release() noexcept;

    char16_t *_buffer = nullptr;
    quint32 _length = 0;
};
