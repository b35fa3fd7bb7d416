// The vault's pack stream reader on outside bytes, and pack-then-unpack giving the input back.

#include "FuzzCheck.h"

#include "vault/VaultCipherInfo.h"
#include "vault/VaultCrypto.h"

#include <cstring>
#include <vector>

namespace {
VaultCrypto &crypto()
{
    static const std::uint8_t key[32] = {7, 1, 4, 9, 2, 8, 3, 6};
    static VaultCrypto instance(VaultCipherAES256, key, sizeof key);
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    VaultCrypto &c = crypto();
    // Exact-size copies, so that the sanitizer sees any read past the end.
    const std::vector<std::uint8_t> input(data, data + size);

    // As a stored stream: either refused, or unpacked to no more than the stream held.
    if (c.decryptAndUnpackStream(input.data(), input.size()) == 0) {
        const VaultBytes &out = c.outputStream();
        FUZZ_CHECK(out.size() >= 1 && out.size() + 8 <= size);
    }

    // As bytes to store: the stream has the layout's size and reads back as the input.
    if (size == 0)
        return 0;
    FUZZ_CHECK(c.packAndEncryptStream(input.data(), input.size()) == 0);
    const std::vector<std::uint8_t> stream(c.outputStream().data(),
                                           c.outputStream().data() + c.outputStream().size());
    FUZZ_CHECK(stream.size() == (size + 8 + 15) / 16 * 16);
    FUZZ_CHECK(c.decryptAndUnpackStream(stream.data(), stream.size()) == 0);
    FUZZ_CHECK(c.outputStream().size() == size);
    FUZZ_CHECK(std::memcmp(c.outputStream().data(), data, size) == 0);
    // One byte short of what the header needs is refused.
    FUZZ_CHECK(c.decryptAndUnpackStream(stream.data(), stream.size() - 1) != 0);
    return 0;
}
