// autofill_pack SCRIPT OUTPUT: packs the JavaScript file SCRIPT with the build's script
// password into the script file OUTPUT, in the format the program reads
// (TLJavaScriptEncryptor).
#include "vault/TLAutofillManager.h"
#include "vault/TLJavaScriptEncryptor.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstdio>
#include <exception>

// Reads the whole script, checks that it is non-empty UTF-8, hands its bytes to the encryptor and
// writes the result to OUTPUT. The exit code is 2 for wrong usage, 1 for a failure and 0 once the
// output is in place.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: autofill_pack SCRIPT OUTPUT\n");
        return 2;
    }
    QFile input(QFile::decodeName(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "autofill_pack: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray script = input.readAll();
    // Stateless makes a character cut off at the end of the file an error instead of being held
    // back for a next chunk. The decoding happens on assignment to the QString, so that has to
    // come before hasError(). The decoded text serves only this check: the bytes as read are
    // packed.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString checked = decoder.decode(script);
    if (script.isEmpty() || decoder.hasError()) {
        std::fprintf(stderr, "autofill_pack: %s is empty or not UTF-8\n", argv[1]);
        return 1;
    }
    try {
        TLJavaScriptEncryptor encryptor(TLAutofillManager::scriptPassword());
        if (!encryptor.packAndEncryptBytes(reinterpret_cast<const std::uint8_t *>(script.constData()),
                                           std::size_t(script.size()))) {
            std::fprintf(stderr, "autofill_pack: cannot pack %s\n", argv[1]);
            return 1;
        }
        const std::uint8_t *bytes = nullptr;
        std::size_t numBytes = 0;
        encryptor.getOutputBytes(&bytes, &numBytes);
        QSaveFile output(QFile::decodeName(argv[2]));
        // A short write counts as a failure. Without commit() QSaveFile discards its temporary
        // file, so an earlier OUTPUT stays as it was.
        if (!output.open(QIODevice::WriteOnly)
            || output.write(reinterpret_cast<const char *>(bytes), qint64(numBytes)) != qint64(numBytes)
            || !output.commit()) {
            std::fprintf(stderr, "autofill_pack: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "autofill_pack: %s\n", error.what());
        return 1;
    }
    return 0;
}
