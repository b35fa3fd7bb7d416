// The autofill script file reader on outside bytes, and pack-then-unpack giving the input back.

#include "FuzzCheck.h"

#include "vault/TLJavaScriptEncryptor.h"

#include <cstring>
#include <vector>

// One encryptor serves every input, so each run also starts from the state the last one left.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TLJavaScriptEncryptor encryptor(QStringLiteral("fuzz script password"));
    const std::vector<std::uint8_t> input(data, data + size);
    const std::uint8_t *out = nullptr;
    std::size_t outSize = 0;

    if (encryptor.decryptAndUnpackBytes(input.data(), input.size())) {
        encryptor.getOutputBytes(&out, &outSize);
        // The output is at least 8 bytes shorter than the stream: 16 bytes in can give at most 8
        // out.
        FUZZ_CHECK(out && outSize >= 1 && outSize + 8 <= size);
    } else {
        encryptor.getOutputBytes(&out, &outSize);
        // A refused input must leave no output, not even what an earlier successful run produced.
        FUZZ_CHECK(outSize == 0);
    }

    if (size == 0)
        return 0;
    FUZZ_CHECK(encryptor.packAndEncryptBytes(input.data(), input.size()));
    encryptor.getOutputBytes(&out, &outSize);
    // Copied because `out` points into the encryptor's output, which the decryption below
    // replaces.
    const std::vector<std::uint8_t> file(out, out + outSize);
    FUZZ_CHECK(file.size() % TLJavaScriptEncryptor::BlockSize == 0);
    FUZZ_CHECK(encryptor.decryptAndUnpackBytes(file.data(), file.size()));
    encryptor.getOutputBytes(&out, &outSize);
    FUZZ_CHECK(outSize == size && std::memcmp(out, data, size) == 0);
    return 0;
}
