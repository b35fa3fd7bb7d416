// The box-file operations of VaultDatabase: container names and paths, new containers and
// their removal.
#include "vault/VaultDatabase.h"

#include "vault/VaultFileCrypto.h"
#include "vault/VaultZIPFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kContainerSuffix(".safedepositbox");

bool somethingAt(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void removeFile(const QString &path)
{
    ::unlink(QFile::encodeName(path).constData());
}

// Whether `rest` is the ".XXXXXX" that the archive library's writer gives the temporary file
// beside an archive it writes.
bool isArchiveWriterSuffix(QStringView rest)
{
    if (rest.size() != 7 || rest[0] != QLatin1Char('.'))
        return false;
    for (const QChar c : rest.mid(1)) {
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
              || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    return true;
}

// Whether `name` is a container name followed by ".tmp", ".tmp2" or ".tmp." and more, or by
// the archive writer's suffix (a new container's plain archive being written).
bool isContainerTemporaryName(const QString &name)
{
    const qsizetype at = name.indexOf(kContainerSuffix);
    if (at < 0)
        return false;
    const qsizetype end = at + kContainerSuffix.size();
    if (!VaultDatabase::isSafeDepositBoxFilename(name.left(end)))
        return false;
    const QStringView rest = QStringView(name).mid(end);
    return rest == QLatin1String(".tmp") || rest == QLatin1String(".tmp2")
           || (rest.startsWith(QLatin1String(".tmp.")) && rest.size() > 5) || isArchiveWriterSuffix(rest);
}

} // namespace

bool VaultDatabase::pathOverlapsDatabaseFolder(const QString &path)
{
    const QString item = QFileInfo(path).canonicalFilePath();
    const QString data = QFileInfo(pathForDatabase()).canonicalFilePath();
    if (item.isEmpty() || data.isEmpty())
        return false;
    const auto isWithin = [](const QString &inner, const QString &outer) {
        return inner == outer
               || inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
    };
    return isWithin(item, data) || isWithin(data, item);
}

int VaultDatabase::removeStaleSafeDepositBoxTemporaries(const QString &boxFolder)
{
    int removed = 0;
    const QStringList names = QDir(boxFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isContainerTemporaryName(name))
            continue;
        const QByteArray path = QFile::encodeName(boxFolder + QLatin1Char('/') + name);
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

bool VaultDatabase::isSafeDepositBoxFilename(const QString &fileName)
{
    if (!fileName.endsWith(kContainerSuffix))
        return false;
    const qsizetype digits = fileName.size() - kContainerSuffix.size();
    if (digits < 8)
        return false;
    for (qsizetype i = 0; i < digits; ++i) {
        if (fileName[i] < QLatin1Char('0') || fileName[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString VaultDatabase::fullPathToSafeDepositBoxFile(const QString &fileName)
{
    if (!isSafeDepositBoxFilename(fileName))
        return QString();
    return pathForSafeDepositBoxes() + QLatin1Char('/') + fileName;
}

bool VaultDatabase::deleteSafeDepositBoxFile(const QString &fileName)
{
    const QString path = fullPathToSafeDepositBoxFile(fileName);
    if (path.isNull())
        return false;
    return ::unlink(QFile::encodeName(path).constData()) == 0; // a folder is never removed
}

QString VaultDatabase::createNewSafeDepositBoxFile()
{
    VaultCrypto *cipher = crypto();
    if (cipher == nullptr)
        return QString();
    (void)createDirectoryForDatabaseIfNotExist(); // a missing folder makes the creation fail
    const QString folder = pathForSafeDepositBoxes();
    QString fileName;
    QString candidate;
    for (std::uint32_t n = 0; n < 0xFFFFFFFFu; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "%08u.safedepositbox", n);
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (!somethingAt(path)) {
            fileName = QLatin1String(name);
            candidate = path;
            break;
        }
    }
    if (candidate.isEmpty())
        return QString();

    // The plain archive holds one directory entry "/": an archive without entries is never
    // written, and extraction skips this one.
    {
        VaultZIPFile archive;
        if (archive.createNew(candidate) != VaultFileOK)
            return QString();
        if (archive.createDirectoryInPath(QStringLiteral("/")) != VaultFileOK
            || archive.closeWithResult() != VaultFileOK) {
            archive.close();
            removeFile(candidate);
            return QString();
        }
    }
    const QString temporary = candidate + QLatin1String(".tmp");
    VaultFileCrypto encrypter(cipher);
    const bool encrypted = encrypter.encryptFile(candidate, temporary, VaultFileCryptoOverwrite) == VaultFileOK;
    // The encrypted file takes the plain archive's place in one step.
    if (!encrypted
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(candidate).constData()) != 0) {
        struct stat st {};
        if (::lstat(QFile::encodeName(temporary).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            removeFile(temporary);
        removeFile(candidate);
        return QString();
    }
    return fileName;
}
