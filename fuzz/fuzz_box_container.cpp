// A box container from outside bytes: decrypted to an archive, opened, listed and extracted
// into a folder of its own. Nothing may appear outside that folder and no link is followed.

#include "FuzzCheck.h"

#include "vault/VaultCipherInfo.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultZIPFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

VaultCrypto &crypto()
{
    static const std::uint8_t key[32] = {2, 7, 1, 8, 2, 8, 1, 8};
    static VaultCrypto instance(VaultCipherAES256, key, sizeof key);
    return instance;
}

// Everything below `root`, as paths relative to it, with symbolic links named as such.
std::set<std::string> treeOf(const fs::path &root)
{
    std::set<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string relative = fs::relative(it->path(), root).string();
        names.insert(it->is_symlink() ? relative + " -> link" : relative);
    }
    return names;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The first byte picks the form of the rest: odd = a plain archive, which is first
// encrypted into a container (and must decrypt back to the same bytes); even = a container.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    const QString container = dir.filePath(QStringLiteral("box.safedepositbox"));
    const QString archive = dir.filePath(QStringLiteral("box.zip"));
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    VaultFileCrypto files(&crypto());

    if (data[0] & 1) {
        const QString plain = dir.filePath(QStringLiteral("plain.zip"));
        FUZZ_CHECK(writeFile(plain, rest));
        FUZZ_CHECK(files.encryptFile(plain, container, 0) == 0);
        FUZZ_CHECK(QFile::remove(plain));
    } else {
        FUZZ_CHECK(writeFile(container, rest));
    }
    if (files.decryptFile(container, archive, 0) != 0) {
        FUZZ_CHECK(!(data[0] & 1)); // our own container always decrypts
        return 0;
    }
    if (data[0] & 1) {
        QFile back(archive);
        FUZZ_CHECK(back.open(QIODevice::ReadOnly) && back.readAll() == rest);
    }

    // A link beside the destination and one inside it: extraction must follow neither.
    const QString outside = dir.filePath(QStringLiteral("outside"));
    FUZZ_CHECK(QDir().mkdir(outside));
    const QString destination = dir.filePath(QStringLiteral("out"));
    FUZZ_CHECK(QDir().mkdir(destination));
    FUZZ_CHECK(QFile::link(outside, QDir(destination).filePath(QStringLiteral("a"))));
    const std::set<std::string> before = treeOf(scratch.path().toStdString());

    VaultZIPFile zip;
    if (zip.openExisting(archive) != 0)
        return 0;
    const zip_int64_t entries = zip_get_num_entries(zip.archive(), 0);
    for (zip_int64_t i = 0; i < entries; ++i)
        zip_get_name(zip.archive(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    zip.extractAllFilesTo(destination, 0);
    zip.close();

    FUZZ_CHECK(QDir(outside).isEmpty());
    // Everything new lies inside the destination, and is no link.
    for (const std::string &name : treeOf(scratch.path().toStdString())) {
        if (before.count(name))
            continue;
        FUZZ_CHECK(name.rfind("out/", 0) == 0);
        FUZZ_CHECK(name.find(" -> link") == std::string::npos);
        FUZZ_CHECK(name.rfind("out/a/", 0) != 0);
    }
    return 0;
}
