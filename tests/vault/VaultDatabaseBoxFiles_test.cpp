/*
 * Exercises the container files of safe deposit boxes on a real folder: which names count as
 * containers, how a new one gets its number, and what deletion and clean-up may remove. The static
 * functions of VaultDatabase are called without the open database, while creating a container and
 * deleting an item go through the fixture's database and need it open. Most tests end by comparing
 * the whole folder listing, so a stray file fails them as surely as a missing one.
 */
#include "FileTestHelpers.h"
#include "VaultFixture.h"

#include "vault/VaultFileCrypto.h"
#include "vault/VaultRecord.h"
#include "vault/VaultZIPFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zip.h>

#include <set>
#include <string>

namespace {

class BoxFilesTest : public VaultFixture
{
protected:
    QString boxes() const { return VaultDatabase::pathForSafeDepositBoxes(); }
    QString box(const char *name) const { return boxes() + "/" + name; }
    // Sorted by name, so a result can be compared with a literal list. System adds special files
    // and broken links. Hidden is not asked for, so names that start with a dot do not show here.
    QStringList boxFolderEntries() const
    {
        return QDir(boxes()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
};

} // namespace

TEST_F(BoxFilesTest, ContainerNamesArePlainNumberedFileNames)
{
    // The rule is decimal digits, at least eight, then the exact lower-case extension: seven
    // digits fail, while the ten of 4294967294 (2^32 - 2) pass. Anything with a folder part is
    // refused even when its last part is valid.
    const std::vector<std::pair<QString, bool>> names = {
        {"00000000.safedepositbox", true},   {"00000001.safedepositbox", true},
        {"4294967294.safedepositbox", true}, {"1234567.safedepositbox", false},
        {"", false},                         {QString(), false},
        {"../Tessaloom.vaultdb", false},     {"sub/00000001.safedepositbox", false},
        {"00000001.safedepositbox.tmp", false}, {"0000000a.safedepositbox", false},
        {"/etc/00000001.safedepositbox", false}, {"00000001.SAFEDEPOSITBOX", false},
    };
    for (const auto &[name, valid] : names) {
        EXPECT_EQ(VaultDatabase::isSafeDepositBoxFilename(name), valid) << name.toStdString();
        // A refused name gives an empty path rather than one inside the folder. QString's ==
        // treats null and empty as equal, so this does not tell the two apart.
        EXPECT_EQ(VaultDatabase::fullPathToSafeDepositBoxFile(name),
                  valid ? boxes() + "/" + name : QString())
            << name.toStdString();
    }
    EXPECT_EQ(boxes(), VaultDatabase::pathForDatabase() + "/SafeDepositBoxes");
}

TEST_F(BoxFilesTest, ANewContainerTakesTheFirstFreeNumberAndHoldsOnlyTheRootEntry)
{
    // Numbers 0 and 2 are occupied, by files that are no real containers, so only their names can
    // matter. The first call must fill the gap at 1, and the second, with 0 to 2 taken, must go on
    // to 3.
    writeFile(box("00000000.safedepositbox"), "taken");
    writeFile(box("00000002.safedepositbox"), "taken");
    const QString name = database.createNewSafeDepositBoxFile();
    ASSERT_EQ(name, "00000001.safedepositbox");
    // Read and write for the owner, nothing for group or others.
    EXPECT_EQ(modeOf(box("00000001.safedepositbox")), 0600u);
    EXPECT_EQ(boxFolderEntries(), (QStringList{"00000000.safedepositbox", "00000001.safedepositbox",
                                               "00000002.safedepositbox"}));
    VaultFileCrypto files(database.crypto());
    const QString plain = home.path() + "/plain.zip";
    // The container is an encrypted ZIP archive. It is decrypted outside the container folder, and
    // its entry names are compared as a set, so an extra entry fails too.
    ASSERT_EQ(files.decryptFile(box("00000001.safedepositbox"), plain, 0), 0);
    EXPECT_EQ(archiveNames(plain), std::set<std::string>{"/"});
    EXPECT_EQ(database.createNewSafeDepositBoxFile(), "00000003.safedepositbox");
}

TEST_F(BoxFilesTest, AFailedCreationLeavesNothingBehind)
{
    // The encrypted copy cannot be written when a folder stands at its temporary name.
    ASSERT_TRUE(QDir().mkpath(box("00000000.safedepositbox.tmp")));
    EXPECT_TRUE(database.createNewSafeDepositBoxFile().isNull());
    EXPECT_EQ(boxFolderEntries(), QStringList{"00000000.safedepositbox.tmp"});
    // A closed vault has no cipher object: nothing is made.
    ASSERT_TRUE(QDir(box("00000000.safedepositbox.tmp")).removeRecursively());
    // The blocking folder has to be gone before this step, or the creation could fail for the
    // earlier reason and prove nothing about the closed vault.
    database.closeDatabase();
    EXPECT_TRUE(database.createNewSafeDepositBoxFile().isNull());
    EXPECT_TRUE(boxFolderEntries().isEmpty());
}

TEST_F(BoxFilesTest, DeletionRemovesOnlyContainerFiles)
{
    writeFile(box("00000001.safedepositbox"), "container");
    // A folder with a valid container name and something inside, so a recursive removal would be
    // noticed by the missing inner file.
    ASSERT_TRUE(QDir().mkpath(box("00000005.safedepositbox/inner")));
    writeFile(box("00000005.safedepositbox/inner/keep"), "keep");
    const std::vector<std::pair<QString, bool>> cases = {
        {"", false},
        {QString(), false},
        {"../Tessaloom.vaultdb", false},
        {"00000009.safedepositbox", false},  // nothing there
        {"00000005.safedepositbox", false},  // a folder is never removed
        {"00000001.safedepositbox", true},
    };
    for (const auto &[name, result] : cases)
        EXPECT_EQ(VaultDatabase::deleteSafeDepositBoxFile(name), result) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(box("00000001.safedepositbox")));
    EXPECT_TRUE(QFileInfo::exists(box("00000005.safedepositbox/inner/keep")));
    // From the container folder, "../Tessaloom.vaultdb" leads to the vault file itself, so its
    // survival shows that the name was refused and not followed.
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(BoxFilesTest, DeletingABoxItemTakesItsContainerWithIt)
{
    // The folder is empty, so this container gets number 0, the name checked in the loop below.
    const QString container = database.createNewSafeDepositBoxFile();
    ASSERT_FALSE(container.isEmpty());
    struct Case {
        const char *what;
        QString fileName;
        bool containerGoes;
    };
    const std::vector<Case> cases = {
        {"with a container", container, true},
        {"without a container", "", false},
        {"naming a foreign file", "../Tessaloom.vaultdb", false},
    };
    for (const auto &c : cases) {
        std::int64_t rowID = 0;
        {
            // The inner scope destroys the record object before its row is deleted; only the row
            // ID is carried out.
            auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSafeDepositBox);
            record->setTitle("Box");
            record->setSafeDepositBoxFilename(c.fileName);
            ASSERT_TRUE(record->flush());
            rowID = record->rowID();
        }
        EXPECT_TRUE(database.deleteRecordWithRowID(rowID)) << c.what;
        // The row goes in every case, also when its file name is empty or refused: a bad name must
        // not keep the user from deleting the item.
        EXPECT_EQ(integer(CreateStringWithFormat("SELECT COUNT(*) FROM record WHERE id='%lld'", (long long)rowID)), 0)
            << c.what;
        if (c.containerGoes) {
            EXPECT_FALSE(QFileInfo::exists(box("00000000.safedepositbox"))) << c.what;
        }
    }
    EXPECT_TRUE(QFileInfo::exists(path)); // the vault file named by the foreign item stays
    EXPECT_TRUE(boxFolderEntries().isEmpty());
}

TEST_F(BoxFilesTest, StaleTemporariesOfContainersAreRemovedAndNothingElse)
{
    ASSERT_EQ(VaultDatabase::createDirectoryForDatabaseIfNotExist(), Paths::FolderResult::Ready);
    // True marks a file to be removed. After a valid container name the accepted tails are .tmp,
    // .tmp2, .tmp. with six letters or digits, and a dot with six letters or digits. Zx81Q has
    // five, Zx81Qab seven and Zx-81Q a hyphen, so those stay.
    const std::vector<std::pair<const char *, bool>> files = {
        {"00000001.safedepositbox", false},        {"00000001.safedepositbox.tmp", true},
        {"00000001.safedepositbox.tmp2", true},    {"00000002.safedepositbox.tmp.Ab12Cd", true},
        {"00000002.safedepositbox.tmp.", false},   {"00000001.safedepositbox.bak", false},
        {"00000001.safedepositbox.tmp3", false},   {"notes.tmp", false},
        {"1.safedepositbox.tmp", false},           {"x00000001.safedepositbox.tmp", false},
        {"00000004.safedepositbox.Zx81Qa", true},  {"00000004.safedepositbox.Zx81Q", false},
        {"00000004.safedepositbox.Zx-81Q", false}, {"00000004.safedepositbox.Zx81Qab", false},
    };
    for (const auto &[name, stale] : files)
        writeFile(box(name), "plain");
    ASSERT_EQ(::mkdir(QFile::encodeName(box("00000003.safedepositbox.tmp")).constData(), 0700), 0);
    QStringList kept;
    for (const auto &[name, stale] : files)
        if (!stale)
            kept << name;
    kept << "00000003.safedepositbox.tmp"; // a folder is never removed
    kept.sort();
    // The four files marked true; the folder is neither removed nor counted.
    EXPECT_EQ(VaultDatabase::removeStaleSafeDepositBoxTemporaries(), 4);
    QStringList left = boxFolderEntries();
    // Both lists are sorted by the same function, so a different ordering rule in QDir cannot make
    // them differ.
    left.sort();
    EXPECT_EQ(left, kept);
}
