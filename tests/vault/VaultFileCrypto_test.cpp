/*
 * Checks the encryption of whole files into containers and back. A container is a 12-byte plain
 * header, four signature bytes and the plain size, followed by AES-256 blocks encrypted
 * independently of each other. Tests on the fixture share one key and work in a temporary folder:
 * they write input files, run encryptFile or decryptFile, then compare result codes, output bytes,
 * file modes and the progress reports sent to a delegate. Expected container data is computed
 * separately through OpenSSL. Two tests wrap a ZIP archive, since decryption itself does not
 * notice a wrong key and opening the archive does.
 */
#include "FileTestHelpers.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultZIPFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// A byte depends on its index and the seed but not on `size`, so a shorter pattern is a prefix of
// a longer one. i * 31 alone repeats every 256 bytes; adding i >> 8 shifts each such page by one,
// so with seed 0 byte 0 is 0 and byte 256 is 1. Chunks written twice or in the wrong order
// therefore show up in these files.
QByteArray patternBytes(int size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return data;
}

// Gives the 32 bytes that AES-256 takes, in steps of three: seed 1 yields 1, 4, 7 and so on up to
// 94. Different seeds give different keys.
std::vector<uint8_t> keyBytes(uint8_t seed)
{
    std::vector<uint8_t> key(32);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(seed + i * 3);
    return key;
}

// AES-256 of each block on its own, by OpenSSL: what a container's data must be.
QByteArray referenceECB(const std::vector<uint8_t> &key, QByteArray plain)
{
    // Zero-fills up to a whole block: 17 bytes get 15 more. The outer % 16 turns a fill of 16 into
    // 0, so 16 bytes stay 16 and empty input stays empty.
    plain.append(QByteArray((16 - plain.size() % 16) % 16, '\0'));
    QByteArray out(plain.size(), '\0');
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, key.data(), nullptr);
    // OpenSSL would otherwise add a padding block of its own at the end. With padding off and
    // whole blocks as input, EncryptUpdate delivers everything and no final call is needed.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int len = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &len,
                      reinterpret_cast<const unsigned char *>(plain.constData()), plain.size());
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// The size is stored lowest byte first in eight bytes: 40000 is 0x9C40 and becomes 40 9C followed
// by six zeros.
QByteArray header(uint64_t plainSize, const char *signature = "cEav")
{
    QByteArray h(signature, 4);
    for (int i = 0; i < 8; ++i)
        h.append(static_cast<char>(plainSize >> (8 * i)));
    return h;
}

// Implements both progress interfaces on top of the base delegate, so one object can follow an
// encryption and the decryption after it, each in its own list.
class Reporter : public VaultFileCryptoDelegate,
                 public VaultFileEncryptionProgressDelegate,
                 public VaultFileDecryptionProgressDelegate
{
public:
    std::vector<std::pair<uint64_t, uint64_t>> encrypted, decrypted;
    int stopAt = -1; // answer NO to this report
    bool fileEncryptionMadeProgress(VaultFileCrypto *, uint64_t pos, uint64_t size) override
    {
        encrypted.emplace_back(pos, size);
        // The report is stored before it is compared, so its index is size() - 1. With stopAt 0
        // the first report is refused; the default -1 matches no index and lets everything run.
        return static_cast<int>(encrypted.size()) - 1 != stopAt;
    }
    bool fileDecryptionMadeProgress(VaultFileCrypto *, uint64_t pos, uint64_t size) override
    {
        decrypted.emplace_back(pos, size);
        return static_cast<int>(decrypted.size()) - 1 != stopAt;
    }
};

// Takes the base interface alone, so it can be set as a delegate but has no method to receive
// progress.
class SilentDelegate : public VaultFileCryptoDelegate
{
};

class FileCryptoTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Must stay declared before `crypto`: members are initialised in declaration order, and the
    // crypto object's initialiser reads these bytes.
    std::vector<uint8_t> key = keyBytes(1);
    VaultCrypto crypto{0, key.data(), 32};
    QString at(const QString &name) const { return dir.path() + "/" + name; }
};

} // namespace

TEST_F(FileCryptoTest, ContainersHaveTheHeaderAndEncryptedBlocksAndDecryptExactly)
{
    struct Case {
        int size;
        int containerSize;
        std::vector<std::pair<uint64_t, uint64_t>> reports;
    };
    // The file size is 12 plus the plain size rounded up to whole blocks: 17 bytes give 12 + 32 =
    // 44. The reported total is instead plain size plus 12, rounded up to 16: 4 gives 16, 5 gives
    // 32, 40000 gives 40016. The position counts the encrypted data alone, so the last report can
    // stay below its total, as with 16 of 32 for 5 bytes.
    const std::vector<Case> cases = {
        {0, 12, {}},
        {1, 28, {{16, 16}}},
        {4, 28, {{16, 16}}},
        {5, 28, {{16, 32}}},
        {16, 28, {{16, 32}}},
        {17, 44, {{32, 32}}},
        {16385, 12 + 1025 * 16, {{16384, 16400}, {16400, 16400}}}, // chunks of 1024 and 1 block
        {40000, 12 + 2500 * 16, {{16384, 40016}, {32768, 40016}, {40000, 40016}}},
    };
    for (const auto &c : cases) {
        const QByteArray plain = patternBytes(c.size, c.size);
        const QString name = QString::number(c.size);
        writeFile(at(name), plain);
        Reporter reporter;
        VaultFileCrypto files(&crypto);
        files.setDelegate(&reporter);
        ASSERT_EQ(files.encryptFile(at(name), at(name + ".box"), VaultFileCryptoReportProgress), 0);
        const QByteArray container = readFile(at(name + ".box"));
        EXPECT_EQ(container.size(), c.containerSize) << c.size;
        EXPECT_EQ(container.left(12), header(static_cast<uint64_t>(c.size))) << c.size;
        EXPECT_EQ(container.mid(12), referenceECB(key, plain)) << c.size;
        EXPECT_EQ(reporter.encrypted, c.reports) << c.size;
        EXPECT_EQ(modeOf(at(name + ".box")), 0600u);

        // The exact plain bytes must come back, which means that the zero fill of the last block
        // is cut off using the size in the header.
        ASSERT_EQ(files.decryptFile(at(name + ".box"), at(name + ".plain"), VaultFileCryptoReportProgress), 0);
        EXPECT_EQ(readFile(at(name + ".plain")), plain) << c.size;
        EXPECT_EQ(modeOf(at(name + ".plain")), 0600u);
        if (c.size > 0) {
            // Decryption finishes on the true plain size for both numbers, with no rounding as in
            // the encryption reports.
            EXPECT_EQ(reporter.decrypted.back(), std::make_pair(uint64_t(c.size), uint64_t(c.size)));
        } else {
            EXPECT_TRUE(reporter.decrypted.empty());
        }
    }
}

TEST_F(FileCryptoTest, EqualPlainBlocksGiveEqualEncryptedBlocks)
{
    const QByteArray block = patternBytes(16, 9);
    // Blocks 0 and 1 are equal and block 2 differs, so both directions are tested: the same input
    // repeats in the output and other input does not.
    writeFile(at("twice"), block + block + patternBytes(16, 10));
    VaultFileCrypto files(&crypto);
    ASSERT_EQ(files.encryptFile(at("twice"), at("twice.box"), 0), 0);
    const QByteArray data = readFile(at("twice.box")).mid(12);
    ASSERT_EQ(data.size(), 48);
    EXPECT_EQ(data.mid(0, 16), data.mid(16, 16));
    EXPECT_NE(data.mid(0, 16), data.mid(32, 16));
    EXPECT_NE(data.mid(0, 16), block);
}

TEST_F(FileCryptoTest, DamagedOrForeignContainersAreRefused)
{
    VaultFileCrypto files(&crypto);
    writeFile(at("plain"), patternBytes(100, 1));
    ASSERT_EQ(files.encryptFile(at("plain"), at("good.box"), 0), 0);
    // 100 plain bytes fill seven blocks, so this container is 12 + 112 = 124 bytes long.
    const QByteArray good = readFile(at("good.box")); // 12 + 7 blocks
    struct Case {
        const char *what;
        QByteArray bytes;
        int result;
    };
    // Code 21 stands for four readable but wrong signature bytes, and 9 for data that ends too
    // early, be it in the signature, the size or the blocks. Surplus blocks are no error, because
    // the header's size decides where the output ends.
    const std::vector<Case> cases = {
        {"not the signature", "PK\x03\x04" + good.mid(4), 21},
        {"short signature", "cEa", 9},
        {"7 bytes", "cEav\x01\x02\x03", 9},
        {"header only, empty", header(0), 0},
        {"data ends before the plain size", good.left(12 + 48), 9},
        {"data ends inside a block", good.left(12 + 100), 9},
        {"blocks after the plain size", good + good.mid(12, 32), 0},
    };
    for (const auto &c : cases) {
        writeFile(at("case.box"), c.bytes);
        // The calls pass no overwrite flag, so an output left from the previous case would be
        // refused before the container was read.
        QFile::remove(at("case.out"));
        EXPECT_EQ(files.decryptFile(at("case.box"), at("case.out"), 0), c.result) << c.what;
        EXPECT_TRUE(QFileInfo::exists(at("case.out"))) << c.what; // the output was made first
    }
    // Relies on the surplus-blocks case being last in the table, as it reads what that case left
    // behind.
    EXPECT_EQ(readFile(at("case.out")), patternBytes(100, 1)); // extra blocks were dropped
    writeFile(at("case.box"), "PKxx" + good.mid(4));
    QFile::remove(at("case.out"));
    files.decryptFile(at("case.box"), at("case.out"), 0);
    EXPECT_EQ(readFile(at("case.out")), QByteArray()); // nothing is written for a foreign file
    // Data that stops short writes only what was decrypted from whole blocks.
    writeFile(at("case.box"), good.left(12 + 100));
    files.decryptFile(at("case.box"), at("case.out"), VaultFileCryptoOverwrite);
    // 100 bytes of data hold six whole blocks, 96 bytes, and four bytes of a seventh. Those four
    // are dropped.
    EXPECT_EQ(readFile(at("case.out")), patternBytes(96, 1).left(96));
}

TEST_F(FileCryptoTest, OutputsAndInputsAreCheckedInOrder)
{
    VaultFileCrypto files(&crypto);
    writeFile(at("in"), "data");
    writeFile(at("exists"), "keep");
    ASSERT_TRUE(QDir().mkpath(at("folder")));
    // Widened so that the narrowing to 0600 at the end of the test can be seen.
    ASSERT_EQ(::chmod(QFile::encodeName(at("exists")).constData(), 0644), 0);
    struct Case {
        QString input, output;
        uint32_t flags;
        int result;
    };
    // The rows fix the order of the checks. An existing output without the overwrite flag gives 8
    // even if the input is missing as well; a missing input gives 3 before any output is made; an
    // output that cannot be created gives 5. Overwriting does not extend to folders.
    const std::vector<Case> cases = {
        {QString(), at("o1"), 0, 1},
        {at("in"), QString(), 0, 1},
        {at("missing"), at("folder"), 0, 8}, // checked before anything is opened
        {at("missing"), at("exists"), 0, 8},
        {at("missing"), at("o2"), 0, 3},
        {at("in"), at("no/such/folder/o3"), 0, 5},
        {at("in"), at("folder"), VaultFileCryptoOverwrite, 5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(files.encryptFile(c.input, c.output, c.flags), c.result) << c.output.toStdString();
        // "in" holds no container, but each row fails before its content would matter, so both
        // directions share the same codes.
        EXPECT_EQ(files.decryptFile(c.input, c.output, c.flags), c.result) << c.output.toStdString();
    }
    EXPECT_EQ(readFile(at("exists")), "keep");
    EXPECT_FALSE(QFileInfo::exists(at("o2")));
    // With overwrite, an existing file is replaced and narrowed to 0600.
    ASSERT_EQ(files.encryptFile(at("in"), at("exists"), VaultFileCryptoOverwrite), 0);
    EXPECT_EQ(readFile(at("exists")).size(), 28);
    EXPECT_EQ(modeOf(at("exists")), 0600u);
    EXPECT_EQ(readFile(at("in")), "data"); // the input is never changed
}

TEST_F(FileCryptoTest, OverwritingReplacesTheItemAtTheOutputAndNeverWritesThroughIt)
{
    VaultFileCrypto files(&crypto);
    writeFile(at("plain"), "data");
    ASSERT_EQ(files.encryptFile(at("plain"), at("container"), 0), 0);
    const QByteArray container = readFile(at("container"));
    // Each case puts a different item at the output path. `other` names the path that must not be
    // affected through it, and is empty if there is none.
    struct Case {
        const char *what;
        std::function<void(const QString &output)> place; // puts something at the output path
        QString other;                                    // a file it points to, which must stay
    };
    const auto linkTo = [](const QString &target) {
        // `target` is captured by value because the argument is a temporary that is gone by the
        // time the returned function is called.
        return [target](const QString &output) {
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(output).constData()), 0);
        };
    };
    const std::vector<Case> cases = {
        {"a link to a file", linkTo(at("target")), at("target")},
        {"a link to nothing", linkTo(at("nowhere")), at("nowhere")},
        {"a second name of another file",
         [&](const QString &output) {
             ASSERT_EQ(::link(QFile::encodeName(at("target")).constData(), QFile::encodeName(output).constData()), 0);
         },
         at("target")},
        {"a plain file of wider mode", [](const QString &output) { writeFile(output, "old"); }, QString()},
    };
    for (const bool encrypting : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (encrypting ? " (encrypting)" : " (decrypting)"));
            // Written afresh in each round, so damage done in one case cannot hide or cause a
            // failure in the next.
            writeFile(at("target"), "keep");
            ASSERT_EQ(::chmod(QFile::encodeName(at("target")).constData(), 0644), 0);
            const QString output = at("output");
            c.place(output);
            ::chmod(QFile::encodeName(output).constData(), 0644);
            const int result = encrypting ? files.encryptFile(at("plain"), output, VaultFileCryptoOverwrite)
                                          : files.decryptFile(at("container"), output, VaultFileCryptoOverwrite);
            EXPECT_EQ(result, 0);
            struct stat st {};
            // lstat does not follow links, so a symbolic link still standing at the output would
            // fail the regular-file check instead of being judged by its target.
            ASSERT_EQ(::lstat(QFile::encodeName(output).constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            // A count of 1 shows that the output is a new file and no longer shares its data with
            // the target, as the hard link did.
            EXPECT_EQ(st.st_nlink, 1u);
            EXPECT_EQ(modeOf(output), 0600u);
            EXPECT_EQ(readFile(output), encrypting ? container : QByteArray("data"));
            if (c.other == at("target")) {
                EXPECT_EQ(readFile(at("target")), "keep");
                EXPECT_EQ(modeOf(at("target")), 0644u);
            } else if (!c.other.isEmpty()) {
                EXPECT_FALSE(QFileInfo::exists(c.other)) << "nothing is made where a link points";
            }
            // symlink() and link() fail if the name is already taken, so the output path has to be
            // free for the next case.
            QFile::remove(output);
        }
    }
}

TEST_F(FileCryptoTest, AStopAnswerEndsTheOperationAndSilentDelegatesHearNothing)
{
    writeFile(at("in"), patternBytes(40000, 3));
    // 40000 bytes make chunks of 16384, 16384 and 7232. Refusing the third report still gives 20,
    // although all the data has been processed by then.
    for (int stopAt = 0; stopAt < 3; ++stopAt) { // three chunks; a stop after the last counts too
        Reporter reporter;
        reporter.stopAt = stopAt;
        VaultFileCrypto files(&crypto);
        files.setDelegate(&reporter);
        // The overwrite flag is needed because the stopped run before may have left out.box in
        // place.
        EXPECT_EQ(files.encryptFile(at("in"), at("out.box"), VaultFileCryptoOverwrite | VaultFileCryptoReportProgress), 20);
        EXPECT_EQ(static_cast<int>(reporter.encrypted.size()), stopAt + 1);
    }
    VaultFileCrypto files(&crypto);
    ASSERT_EQ(files.encryptFile(at("in"), at("good.box"), 0), 0);
    Reporter reporter;
    reporter.stopAt = 0;
    files.setDelegate(&reporter);
    EXPECT_EQ(files.decryptFile(at("good.box"), at("out"), VaultFileCryptoReportProgress), 20);
    EXPECT_EQ(readFile(at("out")).size(), 16384); // what was written before the stop stays
    // Without the flag, or with a delegate that takes no reports, the operation runs through.
    EXPECT_EQ(files.decryptFile(at("good.box"), at("out2"), 0), 0);
    SilentDelegate silent;
    files.setDelegate(&silent);
    EXPECT_EQ(files.decryptFile(at("good.box"), at("out3"), VaultFileCryptoReportProgress), 0);
    EXPECT_EQ(readFile(at("out3")), patternBytes(40000, 3));
}

TEST_F(FileCryptoTest, AContainerOfAnotherKeyIsNoArchiveAfterDecryption)
{
    const QString archivePath = at("box.zip");
    {
        VaultZIPFile zip;
        ASSERT_EQ(zip.createNew(archivePath), 0);
        ASSERT_EQ(zip.createDirectoryInPath("/"), 0);
        ASSERT_EQ(zip.closeWithResult(), 0);
    }
    VaultFileCrypto files(&crypto);
    ASSERT_EQ(files.encryptFile(archivePath, at("box.container"), 0), 0);
    const std::vector<uint8_t> otherKey = keyBytes(77);
    VaultCrypto other(0, otherKey.data(), 32);
    VaultFileCrypto wrong(&other);
    // The header is not encrypted, so signature and size look right under any key, and the blocks
    // carry nothing to compare with. Code 0 therefore does not mean that the key was correct.
    ASSERT_EQ(wrong.decryptFile(at("box.container"), at("wrong.zip"), 0), 0); // no complaint here
    VaultZIPFile zip;
    const int opened = zip.openExisting(at("wrong.zip"));
    // The wrongly decrypted bytes can fail as an archive in either of two ways, and the test does
    // not fix which.
    EXPECT_TRUE(opened == VaultFileNotZIPArchive || opened == VaultFileArchiveInconsistent) << opened;
    ASSERT_EQ(files.decryptFile(at("box.container"), at("right.zip"), 0), 0);
    // The same object opens the good archive after a failed attempt, so a failure must not leave
    // it unusable.
    EXPECT_EQ(zip.openExisting(at("right.zip")), 0);
}

TEST_F(FileCryptoTest, ADecryptedBoxIsAnArchiveThatStandardToolsTest)
{
    ASSERT_TRUE(QDir().mkpath(at("Docs/sub")));
    writeFile(at("Docs/a.txt"), QByteArray(30000, 'a'));
    // More than four chunks of patterned data beside the highly repetitive a.txt, so the archive
    // has both kinds of content.
    writeFile(at("Docs/sub/b.bin"), patternBytes(70000, 4));
    {
        VaultZIPFile zip;
        ASSERT_EQ(zip.createNew(at("box.zip")), 0);
        ASSERT_EQ(zip.createDirectoryInPath("/"), 0);
        ASSERT_EQ(zip.addFolder(at("Docs"), "/", 0), 0);
        ASSERT_EQ(zip.closeWithResult(), 0);
    }
    VaultFileCrypto files(&crypto);
    ASSERT_EQ(files.encryptFile(at("box.zip"), at("box.container"), 0), 0);
    ASSERT_EQ(files.decryptFile(at("box.container"), at("again.zip"), 0), 0);
    EXPECT_EQ(readFile(at("again.zip")), readFile(at("box.zip")));
    QProcess unzip;
    // -t makes unzip read each entry and check its CRC, and -q keeps it quiet. The test needs an
    // unzip program on the search path.
    unzip.start("unzip", {"-tq", at("again.zip")});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    // -Z1 lists the bare entry names, one per line.
    unzip.start("unzip", {"-Z1", at("again.zip")});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    QList<QByteArray> listed = unzip.readAllStandardOutput().split('\n');
    // The output ends with a newline, so split() leaves an empty last element that would upset the
    // comparison. Sorting then makes the order inside the archive irrelevant.
    listed.removeAll(QByteArray());
    std::sort(listed.begin(), listed.end());
    // The names carry no "Docs/" in front: adding a folder at "/" stores its contents there, not
    // the folder itself.
    EXPECT_EQ(listed, (QList<QByteArray>{"/", "a.txt", "sub/", "sub/b.bin"}));
}

TEST(VaultFileCryptoMaking, ANullCipherObjectRaises)
{
    try {
        VaultFileCrypto files(nullptr);
        // Reached only if the constructor returns; the test then fails instead of passing without
        // an exception. The exact message is checked too, so rewording it breaks this test.
        FAIL() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "crypto object cannot be nil");
    }
}
