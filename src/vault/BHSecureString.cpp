/*
 * Holds UTF-16 text in a buffer of its own that is burned before it is given back. Filled
 * constructors go through assign(), and the destructor and move assignment go through release(),
 * so allocation and wiping each have one place. An empty string has no buffer. UTF-8 input takes a
 * detour through a scratch buffer that gets the same treatment.
 */
#include "vault/BHSecureString.h"

#include "vault/Burn.h"
#include "vault/ExactUtf8Decoder.h"
#include "vault/OutOfMemoryError.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

void *defaultAllocate(std::size_t bytes) { return std::malloc(bytes); }
void defaultDeallocate(void *buffer, std::size_t) { std::free(buffer); }

// Swapped only by tests, while no other thread uses secure strings.
BHSecureString::Allocator g_allocator{&defaultAllocate, &defaultDeallocate};

} // namespace

// Buffers are returned through the pair set at the time of release, so a swap needs a pair that
// can free whatever is still alive.
BHSecureString::Allocator BHSecureString::setAllocator(Allocator allocator) noexcept
{
    const Allocator previous = g_allocator;
    g_allocator = allocator;
    return previous;
}

BHSecureString::BHSecureString(const char *utf8)
{
    if (!utf8 || !*utf8)
        return;
    const QByteArrayView bytes(utf8, qsizetype(std::strlen(utf8)));
    // Decode into a scratch buffer of our own (never a QString, whose copies we could not
    // wipe); it is wiped whatever happens.
    QStringDecoder decoder = exactUtf8Decoder();
    // An upper bound for the decoded length; `count` below is what was really written.
    const qsizetype space = decoder.requiredSpace(bytes.size());
    const std::size_t scratchBytes = std::size_t(space) * sizeof(char16_t);
    // One copy serves both ends, so the scratch buffer is freed by the pair that allocated it.
    const Allocator allocator = g_allocator;
    auto *scratch = static_cast<char16_t *>(allocator.allocate(scratchBytes));
    if (!scratch)
        throw OutOfMemoryError(kAllocationFailure);
    QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(scratch), bytes);
    const std::size_t count = std::size_t(end - reinterpret_cast<QChar *>(scratch));
    try {
        // Malformed input is not stored and raises nothing; the result is the same as for empty
        // input.
        if (!decoder.hasError())
            assign(scratch, count);
    } catch (...) {
        // assign() can throw when memory runs out, and the decoded text must not stay behind in
        // the scratch buffer.
        burn(scratch, scratchBytes);
        allocator.deallocate(scratch, scratchBytes);
        throw;
    }
    burn(scratch, scratchBytes);
    allocator.deallocate(scratch, scratchBytes);
}

BHSecureString::BHSecureString(const QString &string)
{
    assign(reinterpret_cast<const char16_t *>(string.constData()), std::size_t(string.size()));
}

BHSecureString::BHSecureString(const char16_t *characters, quint32 length)
{
    if (characters)
        assign(characters, length);
}

BHSecureString::BHSecureString(const QChar *characters, quint32 length)
    : BHSecureString(reinterpret_cast<const char16_t *>(characters), length)
{
}

BHSecureString::BHSecureString(const BHSecureString &other)
{
    assign(other._buffer, other._length);
}

BHSecureString::BHSecureString(BHSecureString &&other) noexcept
    : _buffer(other._buffer), _length(other._length)
{
    // Emptying the source leaves the buffer with one owner; otherwise both destructors would free
    // it.
    other._buffer = nullptr;
    other._length = 0;
}

BHSecureString &BHSecureString::operator=(const BHSecureString &other)
{
    if (this != &other) {
        // The copy is made first, so if its allocation throws, this string keeps its old contents.
        BHSecureString copied(other);
        *this = std::move(copied);
    }
    return *this;
}

BHSecureString &BHSecureString::operator=(BHSecureString &&other) noexcept
{
    if (this != &other) {
        // The old buffer must be wiped and freed before its pointer is overwritten.
        release();
        _buffer = other._buffer;
        _length = other._length;
        other._buffer = nullptr;
        other._length = 0;
    }
    return *this;
}

BHSecureString::~BHSecureString()
{
    release();
}

BHSecureString BHSecureString::secureStringWithUTF8String(const char *utf8)
{
    return BHSecureString(utf8);
}

BHSecureString BHSecureString::secureStringWithString(const QString &string)
{
    return BHSecureString(string);
}

BHSecureString BHSecureString::copy() const
{
    return BHSecureString(*this);
}

char16_t BHSecureString::characterAtIndex(quint32 index) const
{
    if (index >= _length)
        throw std::out_of_range("index out of range");
    return _buffer[index];
}

void BHSecureString::getCharacters(char16_t *buffer, Range range) const
{
    // Summed in 64 bits: location 4294967295 plus length 2 would wrap to 1 in 32 bits and pass the
    // check.
    if (quint64(range.location) + range.length > _length)
        throw std::out_of_range("invalid range specified");
    // Tested before the buffer, so an empty range accepts a null one.
    if (range.length == 0)
        return;
    if (!buffer)
        throw std::invalid_argument("nil values not allowed");
    std::memcpy(buffer, _buffer + range.location, std::size_t(range.length) * sizeof(char16_t));
}

QString BHSecureString::toQString() const
{
    // The QString owns a separate copy, which release() does not reach.
    return _length ? QString(reinterpret_cast<const QChar *>(_buffer), qsizetype(_length)) : QString();
}

bool BHSecureString::operator==(const BHSecureString &other) const noexcept
{
    // The length test keeps memcmp away from the null buffers of empty strings.
    return _length == other._length
        && (_length == 0 || std::memcmp(_buffer, other._buffer, _length * sizeof(char16_t)) == 0);
}

// Meant for an object that holds no buffer yet, as in the constructors: an earlier one would not
// be released here.
void BHSecureString::assign(const char16_t *characters, std::size_t length)
{
    if (!characters || length == 0)
        return;
    // The length is kept in 32 bits, so anything longer is refused as an allocation failure before
    // the cast below could cut it.
    if (length > std::numeric_limits<quint32>::max())
        throw OutOfMemoryError(kAllocationFailure);
    const std::size_t bytes = length * sizeof(char16_t);
    auto *buffer = static_cast<char16_t *>(g_allocator.allocate(bytes));
    if (!buffer)
        throw OutOfMemoryError(kAllocationFailure);
    std::memcpy(buffer, characters, bytes);
    // The members change only after allocation has succeeded, so a throw leaves them untouched.
    _buffer = buffer;
    _length = quint32(length);
}

void BHSecureString::release() noexcept
{
    if (_buffer) {
        const std::size_t bytes = std::size_t(_length) * sizeof(char16_t);
        // Wiping has to come first, since the memory is no longer ours after deallocation.
        burn(_buffer, bytes);
        g_allocator.deallocate(_buffer, bytes);
    }
    // Resetting both members makes a second call harmless.
    _buffer = nullptr;
    _length = 0;
}
