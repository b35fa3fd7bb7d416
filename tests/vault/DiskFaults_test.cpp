// Every writer of the vault against a full disk: each runs in a child process whose files
// cannot grow past N bytes (RLIMIT_FSIZE, SIGXFSZ ignored, so a write past N fails with
// EFBIG), for N over a spread of points. Whatever N, the writer reports its failure (or
// succeeds), and afterwards nothing is lost: the vault opens with the password it should
// have, every row loads to what it held before (or, for the row being saved, to its new
// values), every container decrypts to its old bytes, and no temporary is left. The same
// writers also meet a data folder that turned read-only under them.

#include "FileTestHelpers.h"
#include "support/TempHome.h"
#include "vault/BHSecureString.h"
#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/VaultCategory.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultRecord.h"
#include "vault/VaultSQLIterator.h"
#include "vault/VaultZIPFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("disk-full password");
const QString kNewPassword = QStringLiteral("the new one");

// Runs `writer` in a child process whose files cannot grow past `limit` bytes and answers
// its result (kChildDied when the child did not report one).
int runWithFileSizeLimit(rlim_t limit, const std::function<int()> &writer)
{
    return runInChildProcess([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit bound{limit, limit};
        setrlimit(RLIMIT_FSIZE, &bound);
        return writer();
    });
}

constexpr int kNoReadOnlyMount = -1001;

// Runs `writer` in a child process that sees the data folder read-only (a read-only bind
// mount in a mount namespace of its own; file modes alone do not stop root, who runs CI).
// kNoReadOnlyMount when this machine does not allow that.
int runInReadOnlyDataFolder(const std::function<int()> &writer)
{
    const QByteArray folder = QFile::encodeName(VaultDatabase::pathForDatabase());
    return runWithFileSizeLimit(RLIM_INFINITY, [&] {
        if (unshare(CLONE_NEWNS) != 0
            || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0
            || mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return kNoReadOnlyMount;
        return writer();
    });
}

// Everything below the data folder that is not the vault and its boxes: temporaries,
// journals and backups a writer left.
std::set<QString> strayFiles()
{
    const QString data = VaultDatabase::pathForDatabase();
    std::set<QString> known = {VaultDatabase::pathForDatabaseFile()};
    std::set<QString> stray;
    QDirIterator it(data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const bool box = QFileInfo(path).path() == VaultDatabase::pathForSafeDepositBoxes()
            && VaultDatabase::isSafeDepositBoxFilename(QFileInfo(path).fileName());
        if (!known.count(path) && !box)
            stray.insert(QDir(data).relativeFilePath(path));
    }
    return stray;
}

// What a vault holds, read with one password: every row's values, or "!" for a row that does
// not load; the boxes by the hash of their decrypted bytes.
struct Snapshot
{
    int openResult = -1;
    std::map<std::int64_t, QString> categories;
    std::map<std::int64_t, QString> records;
    std::map<QString, QByteArray> boxes;
    bool operator==(const Snapshot &o) const
    {
        return openResult == o.openResult && categories == o.categories && records == o.records
            && boxes == o.boxes;
    }
};

QString describe(const VaultRecord &r)
{
    QStringList parts{QString::number(r.recordType()), QString::number(r.categoryRowID()),
                      r.title(), r.note()};
    for (int f = 0; f < VaultRecordFieldCount; ++f)
        parts << r.stringField(VaultRecordField(f));
    return parts.join(u'|');
}

Snapshot snapshot(const QString &password)
{
    Snapshot s;
    VaultDatabase database;
    s.openResult = database.openDatabase(VaultDatabase::pathForDatabaseFile(), password);
    if (s.openResult != 0)
        return s;
    const auto categories = VaultSQLIterator::iteratorWithQueryForDatabase(&database, "category");
    for (std::uint32_t i = 0; i < categories.rowCount(); ++i) {
        const std::int64_t id = categories.rowIDAtIndex(i);
        try {
            const VaultCategory c(&database, id);
            s.categories[id] = c.name() + u'/' + QString::number(c.color());
        } catch (const std::exception &) {
            s.categories[id] = QStringLiteral("!");
        }
    }
    const auto records = VaultSQLIterator::iteratorWithQueryForDatabase(&database, "record");
    for (std::uint32_t i = 0; i < records.rowCount(); ++i) {
        const std::int64_t id = records.rowIDAtIndex(i);
        try {
            const VaultRecord r(&database, id);
            s.records[id] = describe(r);
            if (!r.safeDepositBoxFilename().isEmpty()) {
                const QString plain = VaultDatabase::pathForDatabase() + "/../decrypted-box";
                QFile::remove(plain);
                VaultFileCrypto files(database.crypto());
                const bool ok = files.decryptFile(
                                    VaultDatabase::fullPathToSafeDepositBoxFile(r.safeDepositBoxFilename()),
                                    plain, 0)
                    == 0;
                s.boxes[r.safeDepositBoxFilename()] =
                    ok ? QCryptographicHash::hash(readFile(plain), QCryptographicHash::Sha256)
                       : QByteArray("!");
                QFile::remove(plain);
            }
        } catch (const std::exception &) {
            s.records[id] = QStringLiteral("!");
        }
    }
    return s;
}

// Copies a folder tree (files only keep their bytes and modes).
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QFile::setPermissions(to, QFileInfo(from).permissions());
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir())
            copyTree(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

// A vault with a category, an item of every type and a box item whose container holds 40 kB
// (compressible and not), kept as a pristine copy that every trial starts from.
class DiskFaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(VaultDatabase::pathForSafeDepositBoxes()));
        VaultDatabase database;
        ASSERT_EQ(database.openDatabase(VaultDatabase::pathForDatabaseFile(), kPassword,
                                        VaultDatabase::OpenMode::CreateIfMissing),
                  0);
        auto category = VaultCategory::initNewCategoryWithDatabase(&database);
        category->setName(QStringLiteral("Trips"));
        ASSERT_TRUE(category->flush());
        for (std::int32_t type = 0; type <= 9; ++type) {
            auto record = VaultRecord::initNewRecordWithDatabase(&database, type);
            record->setTitle(QStringLiteral("Item %1").arg(type));
            record->setNote(QString(200, QChar(u'a' + type)));
            record->setCategoryRowID(type % 2 ? category->rowID() : 0);
            ASSERT_TRUE(record->flush());
            firstItem = firstItem ? firstItem : record->rowID();
        }
        plainBox = scratch.path() + "/plain";
        QByteArray bytes;
        for (int i = 0; i < 20000; ++i)
            bytes += char(i * 7919 >> 3);
        writeFile(plainBox, bytes + QByteArray(20000, 'z'));
        boxName = database.createNewSafeDepositBoxFile();
        ASSERT_FALSE(boxName.isEmpty());
        VaultFileCrypto files(database.crypto());
        ASSERT_EQ(files.encryptFile(plainBox, VaultDatabase::fullPathToSafeDepositBoxFile(boxName),
                                    VaultFileCryptoOverwrite),
                  0);
        auto box = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSafeDepositBox);
        box->setTitle(QStringLiteral("Box"));
        box->setSafeDepositBoxFilename(boxName);
        ASSERT_TRUE(box->flush());
        database.closeDatabase();

        before = snapshot(kPassword);
        ASSERT_EQ(before.openResult, 0);
        ASSERT_EQ(before.boxes.count(boxName), 1u);
        ASSERT_EQ(strayFiles(), std::set<QString>());
        pristine = scratch.path() + "/pristine";
        copyTree(VaultDatabase::pathForDatabase(), pristine);
        vaultSize = QFileInfo(VaultDatabase::pathForDatabaseFile()).size();
        containerSize = QFileInfo(VaultDatabase::fullPathToSafeDepositBoxFile(boxName)).size();
    }

    void restorePristine() const
    {
        QDir(VaultDatabase::pathForDatabase()).removeRecursively();
        copyTree(pristine, VaultDatabase::pathForDatabase());
    }

    // Limits over the sizes of the files the writers touch: none of them, part of each,
    // and just past them.
    std::vector<rlim_t> limits() const
    {
        const rlim_t vault = rlim_t(vaultSize), box = rlim_t(containerSize);
        std::set<rlim_t> points{0, 1, 12, 100, 512, 1024, 4096, 4097, 8192, 16384,
                                vault / 2, vault - 1, vault, vault + 1, vault + 4096, 2 * vault,
                                box / 3, box / 2, box - 1, box, box + 1, 40000, 1u << 20};
        return {points.begin(), points.end()};
    }

    TempHome home;
    QTemporaryDir scratch;
    QString plainBox;
    QString boxName;
    QString pristine;
    qint64 vaultSize = 0;
    qint64 containerSize = 0;
    std::int64_t firstItem = 0;
    Snapshot before;
};

// Opens the vault in the child and runs `write` on it; the child's answer is its result.
int inOpenVault(const std::function<int(VaultDatabase &)> &write)
{
    VaultDatabase database;
    const int opened = database.openDatabase(VaultDatabase::pathForDatabaseFile(), kPassword);
    if (opened != 0)
        return 1000 + opened;
    return write(database);
}

TEST_F(DiskFaultsTest, ASaveLeavesEveryRowOldOrWholeAndSaysWhenItFailed)
{
    struct Case
    {
        const char *name;
        std::function<int(VaultDatabase &)> write;
        std::function<void(Snapshot &)> applied; // what a successful write changes
    };
    const std::int64_t item = firstItem;
    const QString bigNote(3000, u'n'); // a save that needs new pages
    const Case cases[] = {
        {"item save",
         [&](VaultDatabase &db) {
             VaultRecord r(&db, item);
             r.setTitle(QStringLiteral("Renamed"));
             r.setNote(bigNote);
             return r.flush() ? 0 : 1;
         },
         [&](Snapshot &s) {
             s.records[item].replace(QStringLiteral("|Item 0|"), QStringLiteral("|Renamed|"));
             s.records[item].replace(QString(200, u'a'), bigNote);
         }},
        {"new item",
         [&](VaultDatabase &db) {
             auto r = VaultRecord::initNewRecordWithDatabase(&db, VaultRecordTypeSecureNote);
             r->setTitle(QStringLiteral("Fresh"));
             r->setNote(bigNote);
             return r->flush() ? 0 : 1;
         },
         [&](Snapshot &) {}},
        {"category save",
         [&](VaultDatabase &db) {
             auto c = VaultCategory::initNewCategoryWithDatabase(&db);
             c->setName(QString(2000, u'c'));
             return c->flush() ? 0 : 1;
         },
         [&](Snapshot &) {}},
    };
    for (const Case &c : cases) {
        std::set<bool> outcomes;
        for (const rlim_t limit : limits()) {
            restorePristine();
            const int result = runWithFileSizeLimit(limit, [&] { return inOpenVault(c.write); });
            outcomes.insert(result == 0);
            SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string(limit));
            ASSERT_NE(result, kChildDied);
            Snapshot after = snapshot(kPassword);
            ASSERT_EQ(after.openResult, 0);
            Snapshot expected = before;
            if (result == 0) {
                c.applied(expected);
                // A new row is whole: every row beyond the old ones loads.
                for (const auto &[id, text] : after.records)
                    if (!before.records.count(id)) {
                        EXPECT_NE(text, "!");
                        expected.records[id] = text;
                    }
                for (const auto &[id, text] : after.categories)
                    if (!before.categories.count(id)) {
                        EXPECT_EQ(text, QString(2000, u'c') + "/0");
                        expected.categories[id] = text;
                    }
            }
            EXPECT_TRUE(after == expected) << "result " << result;
            EXPECT_EQ(strayFiles(), std::set<QString>());
        }
        EXPECT_EQ(outcomes.size(), 2u) << c.name << ": the spread should see it fail and succeed";
    }
}

TEST_F(DiskFaultsTest, AReadOnlyVaultRefusesSavesAndChangesAndLosesNothing)
{
    struct Case
    {
        const char *name;
        std::function<int()> write;
    };
    const std::int64_t item = firstItem;
    const Case cases[] = {
        {"item save", [&] {
             return inOpenVault([&](VaultDatabase &db) {
                 VaultRecord r(&db, item);
                 r.setTitle(QStringLiteral("Renamed"));
                 return r.flush() ? 0 : 1;
             });
         }},
        {"category save", [&] {
             return inOpenVault([&](VaultDatabase &db) {
                 auto c = VaultCategory::initNewCategoryWithDatabase(&db);
                 c->setName(QStringLiteral("New"));
                 return c->flush() ? 0 : 1;
             });
         }},
        {"password change", [&] {
             return VaultDatabase::changeDatabaseFile(VaultDatabase::pathForDatabaseFile(),
                                                      BHSecureString(kPassword),
                                                      BHSecureString(kNewPassword));
         }},
    };
    for (const Case &c : cases) {
        restorePristine();
        const int result = runInReadOnlyDataFolder(c.write);
        if (result == kNoReadOnlyMount)
            GTEST_SKIP() << "this machine allows no read-only bind mount in a mount namespace";
        SCOPED_TRACE(c.name);
        ASSERT_NE(result, kChildDied);
        EXPECT_NE(result, 0) << "a write to a read-only vault reported success";
        VaultDatabase::recoverInterruptedPasswordChange();
        EXPECT_TRUE(snapshot(kPassword) == before);
        EXPECT_EQ(strayFiles(), std::set<QString>());
    }
}

TEST_F(DiskFaultsTest, ANewVaultIsWholeOrNotThere)
{
    std::set<bool> outcomes;
    for (const rlim_t limit : limits()) {
        QDir(VaultDatabase::pathForDatabase()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(VaultDatabase::pathForDatabase()));
        const int result = runWithFileSizeLimit(limit, [] {
            VaultDatabase database;
            return database.openDatabase(VaultDatabase::pathForDatabaseFile(), kPassword,
                                         VaultDatabase::OpenMode::CreateIfMissing);
        });
        SCOPED_TRACE("limit " + std::to_string(limit));
        ASSERT_NE(result, kChildDied);
        outcomes.insert(result == 0);
        if (result == 0) {
            EXPECT_EQ(snapshot(kPassword).openResult, 0);
            EXPECT_EQ(snapshot(kPassword).categories.size(), 2u); // Personal and Work
        } else {
            EXPECT_FALSE(VaultDatabase::databaseFileExists());
        }
        EXPECT_EQ(strayFiles(), std::set<QString>());
    }
    EXPECT_EQ(outcomes.size(), 2u);
}

TEST_F(DiskFaultsTest, AContainerOrArchiveIsWrittenWholeOrLeftAsItWas)
{
    struct Case
    {
        const char *name;
        std::function<int()> write;
        // Checks the files after the write; `result` is what the write answered.
        std::function<void(int result)> check;
    };
    const QString archive = scratch.path() + "/archive.zip";
    const QString added = scratch.path() + "/added.bin";
    const QString encrypted = scratch.path() + "/new.safedepositbox";
    const QByteArray addedBytes(30000, 'q');
    writeFile(added, addedBytes);
    const auto crypto = NewCryptoObjectWithPassword(kPassword.toUtf8().constData());
    QByteArray archiveBefore;
    const Case cases[] = {
        {"container encryption",
         [&] {
             VaultFileCrypto files(crypto.get());
             return int(files.encryptFile(added, encrypted, 0));
         },
         [&](int result) {
             if (result != 0) {
                 // Reported as a write error; what was written is the caller's temporary, which
                 // it removes (the box operations do), and never decrypts as complete.
                 EXPECT_EQ(result, int(VaultFileWriteError));
                 VaultFileCrypto files(crypto.get());
                 const QString back = scratch.path() + "/back";
                 if (QFileInfo::exists(encrypted))
                     EXPECT_NE(files.decryptFile(encrypted, back, 0), 0);
                 QFile::remove(back);
                 return;
             }
             VaultFileCrypto files(crypto.get());
             const QString back = scratch.path() + "/back";
             ASSERT_EQ(files.decryptFile(encrypted, back, 0), 0);
             EXPECT_EQ(readFile(back), addedBytes);
             QFile::remove(back);
         }},
        {"archive close",
         [&] {
             VaultZIPFile zip;
             if (const VaultFileResult opened = zip.openExisting(archive))
                 return 1000 + int(opened);
             if (const VaultFileResult add = zip.addFile(added, QStringLiteral("/"), 0))
                 return 2000 + int(add);
             return int(zip.closeWithResult());
         },
         [&](int result) {
             if (result != 0) {
                 EXPECT_EQ(readFile(archive), archiveBefore);
                 return;
             }
             VaultZIPFile zip; // the written archive is whole
             EXPECT_EQ(zip.openExisting(archive), 0);
         }},
    };
    for (const Case &c : cases) {
        std::set<bool> outcomes;
        for (const rlim_t limit : limits()) {
            {
                VaultZIPFile zip;
                ASSERT_EQ(zip.createNew(archive), 0);
                ASSERT_EQ(zip.addFile(plainBox, QStringLiteral("/"), 0), 0);
                ASSERT_EQ(zip.closeWithResult(), 0);
            }
            archiveBefore = readFile(archive);
            const int result = runWithFileSizeLimit(limit, c.write);
            SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string(limit));
            ASSERT_NE(result, kChildDied);
            outcomes.insert(result == 0);
            c.check(result);
            // Nothing else in the folder: no temporary of the library or of ours.
            QFile::remove(encrypted);
            QStringList names = QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden);
            names.sort();
            EXPECT_EQ(names, (QStringList{"added.bin", "archive.zip", "plain"}))
                << names.join(", ").toStdString();
            QFile::remove(archive);
        }
        EXPECT_EQ(outcomes.size(), 2u) << c.name << ": the spread should see it fail and succeed";
    }
}

TEST_F(DiskFaultsTest, APasswordChangeKeepsExactlyOneWorkingPassword)
{
    int failures = 0, completions = 0;
    for (const rlim_t limit : limits()) {
        restorePristine();
        const int result = runWithFileSizeLimit(limit, [] {
            bool completed = false;
            const int r = VaultDatabase::changeDatabaseFile(VaultDatabase::pathForDatabaseFile(),
                                                            BHSecureString(kPassword),
                                                            BHSecureString(kNewPassword), {},
                                                            &completed);
            return r == 0 && !completed ? -1 : r;
        });
        SCOPED_TRACE("limit " + std::to_string(limit));
        ASSERT_NE(result, kChildDied);
        ASSERT_NE(result, -1) << "success reported without completion";
        // What start-up does before it looks at the vault.
        VaultDatabase::recoverInterruptedPasswordChange();
        const QString works = result == 0 ? kNewPassword : kPassword;
        const QString refused = result == 0 ? kPassword : kNewPassword;
        (result == 0 ? completions : failures)++;
        Snapshot after = snapshot(works);
        EXPECT_TRUE(after == before) << "result " << result;
        EXPECT_EQ(snapshot(refused).openResult, int(VaultDatabaseResultWrongPassword));
        EXPECT_EQ(strayFiles(), std::set<QString>());
    }
    // The spread reaches both ends: changes cut off by the disk, and changes that fit.
    EXPECT_GT(failures, 0);
    EXPECT_GT(completions, 0);
}

} // namespace
