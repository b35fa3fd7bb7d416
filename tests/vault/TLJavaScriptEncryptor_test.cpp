/*
 * Tests the script encryptor against itself, by packing and unpacking, and against a second
 * writing of the format built directly on nettle. The helpers pack and unpack each drive a fresh
 * encryptor and copy its output out, while headerBlock and encryptBlocks build files by hand,
 * including ones with a wrong check word or length. Loading through loadScriptFile adds demands of
 * its own: a readable file and valid UTF-8. A refusal shows as std::nullopt, which the tests keep
 * apart from an accepted but empty script.
 */
#include "vault/OutOfMemoryError.h"
#include "vault/TLAutofillManager.h"
#include "vault/TLJavaScriptEncryptor.h"
#include "VaultTestHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nettle/sha2.h>
#include <nettle/twofish.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const char *const kPassword = "correct horse";

// The file format written out independently of the class: Twofish-256 keyed by SHA-256 of
// the password, every 16-byte block on its own.
QByteArray encryptBlocks(const QByteArray &password, QByteArray plain)
{
    std::uint8_t key[SHA256_DIGEST_SIZE];
    sha256_ctx hashing;
    sha256_init(&hashing);
    sha256_update(&hashing, size_t(password.size()), reinterpret_cast<const std::uint8_t *>(password.constData()));
    sha256_digest(&hashing, sizeof key, key);
    twofish_ctx cipher;
    twofish256_set_key(&cipher, key);
    // plain is a by-value copy and data() detaches it, so encrypting in place leaves the caller's
    // bytes alone. Its size must be a multiple of 16, because nettle's block functions take whole
    // blocks only.
    auto *data = reinterpret_cast<std::uint8_t *>(plain.data());
    twofish_encrypt(&cipher, size_t(plain.size()), data, data);
    return plain;
}

// Block 0 of a script file: check word, stated length, first bytes, zeros.
QByteArray headerBlock(std::uint32_t checkWord, std::uint32_t length, const QByteArray &first = {})
{
    QByteArray block(16, '\0');
    // Both words are stored lowest byte first, whatever the byte order of the machine: a length of
    // 22 (0x16) gives the bytes 16 00 00 00 at offset 4.
    for (int i = 0; i < 4; ++i) {
        block[i] = char(checkWord >> (8 * i));
        block[4 + i] = char(length >> (8 * i));
    }
    // Only 8 bytes are free after the two words. A shorter first leaves the zeros behind it in
    // place; a longer one would grow the block past 16 bytes.
    block.replace(8, first.size(), first);
    return block;
}

QByteArray pack(const QString &password, const QByteArray &plain)
{
    TLJavaScriptEncryptor encryptor(password);
    EXPECT_TRUE(encryptor.packAndEncryptBytes(reinterpret_cast<const std::uint8_t *>(plain.constData()),
                                              std::size_t(plain.size())));
    const std::uint8_t *bytes = nullptr;
    std::size_t numBytes = 0;
    encryptor.getOutputBytes(&bytes, &numBytes);
    // The QByteArray constructor makes a deep copy, so the result outlives the local encryptor.
    return QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(numBytes));
}

std::optional<QByteArray> unpack(const QString &password, const QByteArray &file)
{
    TLJavaScriptEncryptor encryptor(password);
    if (!encryptor.decryptAndUnpackBytes(reinterpret_cast<const std::uint8_t *>(file.constData()),
                                         std::size_t(file.size()))) {
        // Starts at 1 so that the check below proves a zero was written. The null first argument
        // asks for the size alone.
        std::size_t left = 1;
        encryptor.getOutputBytes(nullptr, &left);
        EXPECT_EQ(left, 0u) << "a refused file leaves no output";
        return std::nullopt;
    }
    const std::uint8_t *bytes = nullptr;
    std::size_t numBytes = 0;
    encryptor.getOutputBytes(&bytes, &numBytes);
    return QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(numBytes));
}

QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &contents)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // The QFile destructor closes and flushes the file on return, so the caller can read the path
    // at once.
    return path;
}

} // namespace

TEST(TLJavaScriptEncryptor, ThePackedResourceLoadsBackToTheScriptSource)
{
    // The readable source is compared with the encrypted resource built into the program, so
    // editing autofill.js without packing it again makes this test fail.
    QFile source(QDir::cleanPath(QStringLiteral(TL_TEST_DATA_DIR "/../../resources/autofill/autofill.js")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(source.readAll());
    // Makes sure the right script was read before it serves as the expected value.
    ASSERT_TRUE(expected.contains("function autoFillUserNameAndPasswordOnPageLoad(userName, password)"));

    const QString resource = TLAutofillManager::defaultScriptFilePath();
    EXPECT_EQ(resource, ":/autofill/autofill.js.encrypted");
    EXPECT_EQ(TLJavaScriptEncryptor::loadScriptFile(resource, TLAutofillManager::scriptPassword()), expected);
    EXPECT_EQ(TLJavaScriptEncryptor::loadScriptFile(resource, "another password"), std::nullopt);
    EXPECT_EQ(TLJavaScriptEncryptor::loadScriptFile(resource, TLAutofillManager::scriptPassword() + "x"),
              std::nullopt);
}

TEST(TLJavaScriptEncryptor, FollowsThePackedStreamLayoutWithTwofishAndItsOwnCheckWord)
{
    const QByteArray text = "var a = 1;\nvar b = 2;\n";
    const QByteArray file = pack(kPassword, text);
    // The text has 22 bytes: 8 go into block 0 and 14 follow, which makes 30, and two zeros pad
    // that to 32. The outer % 16 in the padding keeps an already aligned text from gaining a whole
    // extra block.
    QByteArray plain = headerBlock(TLJavaScriptEncryptor::ScriptCheckWord, text.size(), text.left(8));
    plain += text.mid(8);
    plain.append((16 - plain.size() % 16) % 16, '\0');
    EXPECT_EQ(file.toHex(), encryptBlocks(kPassword, plain).toHex());
}

TEST(TLJavaScriptEncryptor, RoundTripsEveryLengthExactly)
{
    struct Case
    {
        int length;
        // Block 0 carries 8 bytes of text and each later block 16, so the lengths sit on both
        // sides of each step: 24 = 8 + 16 still fits two blocks, 25 needs a third. For 5000, the
        // remaining 4992 bytes fill 312 blocks, plus block 0.
        int blocks;
    } cases[] = {{1, 1}, {8, 1}, {9, 2}, {24, 2}, {25, 3}, {40, 3}, {41, 4}, {5000, 313}};
    for (const Case &c : cases) {
        QByteArray text;
        for (int i = 0; i < c.length; ++i)
            text += char('a' + i % 26);
        const QByteArray file = pack(kPassword, text);
        EXPECT_EQ(file.size(), c.blocks * 16) << c.length;
        EXPECT_EQ(unpack(kPassword, file), text) << c.length;
    }
}

TEST(TLJavaScriptEncryptor, RefusesDamagedShortAndForeignFiles)
{
    const QByteArray text = "function f() { return 42; } // two blocks and more";
    const QByteArray good = pack(kPassword, text);
    // The 50 bytes of text take block 0 and three more, the last only partly used. The cuts at 15,
    // 16, 48 and 63 bytes below rely on this size.
    ASSERT_EQ(good.size(), 64);
    const std::uint32_t check = TLJavaScriptEncryptor::ScriptCheckWord;

    struct Case
    {
        const char *name;
        QByteArray file;
        // std::nullopt means the file must be refused, while an empty QByteArray means it is
        // accepted with no text. The stated length decides: 9 is refused in a single block that
        // can carry only 8, and 0xFFFFFFFF must not pass by wrapping when rounded up to whole
        // blocks in 32 bits. Extra blocks after the stated length do no harm.
        std::optional<QByteArray> expected;
    } cases[] = {
        {"intact", good, text},
        {"another password", good, std::nullopt},
        {"empty", {}, std::nullopt},
        {"shorter than one block", good.left(15), std::nullopt},
        {"truncated after block 0", good.left(16), std::nullopt},
        {"last block missing", good.left(48), std::nullopt},
        {"a stray byte short", good.left(63), std::nullopt},
        {"another check word", encryptBlocks(kPassword, headerBlock(check ^ 1, 4, "abcd")), std::nullopt},
        {"the vault's check word", encryptBlocks(kPassword, headerBlock(0x73764C54, 4, "abcd")), std::nullopt},
        {"a huge stated length", encryptBlocks(kPassword, headerBlock(check, 0xFFFFFFFFu, "abcdefgh")), std::nullopt},
        {"a length one block too long", encryptBlocks(kPassword, headerBlock(check, 9, "abcdefgh")), std::nullopt},
        {"a stated length of 0", encryptBlocks(kPassword, headerBlock(check, 0)), QByteArray()},
        {"trailing bytes are ignored", good + QByteArray(16, 'x'), text},
    };
    for (const Case &c : cases) {
        // The case is picked by its name, so renaming "another password" would make it decrypt
        // with the right password and fail. Wrapping the name in QByteArray compares the text
        // rather than two pointers.
        const QString password = QByteArray(c.name) == "another password" ? "not it" : kPassword;
        EXPECT_EQ(unpack(password, c.file), c.expected) << c.name;
    }
}

TEST(TLJavaScriptEncryptor, ARefusedFileLeavesNoEarlierScriptAsTheOutput)
{
    const QByteArray text = "the script decrypted a moment ago";
    const QByteArray good = pack(kPassword, text);
    // The three inputs are refused at different points: no bytes, less than one block, and a sound
    // header whose stated 33 bytes are not all there.
    for (const QByteArray &refused : {QByteArray(), good.left(15), good.left(16)}) {
        // A new encryptor for each input makes sure that a successful decryption comes directly
        // before each refusal.
        TLJavaScriptEncryptor encryptor(kPassword);
        ASSERT_TRUE(encryptor.decryptAndUnpackBytes(
            reinterpret_cast<const std::uint8_t *>(good.constData()), std::size_t(good.size())));
        EXPECT_FALSE(encryptor.decryptAndUnpackBytes(
            reinterpret_cast<const std::uint8_t *>(refused.constData()), std::size_t(refused.size())));
        const std::uint8_t *bytes = nullptr;
        // Starts at 99 so that a call which leaves the size untouched is noticed.
        std::size_t numBytes = 99;
        encryptor.getOutputBytes(&bytes, &numBytes);
        EXPECT_EQ(numBytes, 0u) << refused.size() << " bytes";
        EXPECT_EQ(bytes, nullptr);
    }
}

TEST(TLJavaScriptEncryptor, LoadsOnlyReadableFilesOfValidUtf8)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        // Also serves as the file name inside the temporary folder.
        const char *name;
        QByteArray plain; // packed with kPassword; empty: the file holds `raw`
        QByteArray raw;
        // The refused texts are a byte that UTF-8 never uses (ff), the first two bytes of a
        // three-byte sequence (e2 82), and U+D800 written as three bytes (ed a0 80).
        std::optional<QString> expected;
    } cases[] = {
        {"ASCII", "alert(1);", {}, QString("alert(1);")},
        {"multi-byte characters", "// \xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x91", {},
         QString::fromUtf8("// \xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x91")},
        {"an invalid byte", "var a = '\xff';", {}, std::nullopt},
        {"a cut-off sequence", "var a = '\xe2\x82", {}, std::nullopt},
        {"an encoded surrogate", "var a = '\xed\xa0\x80';", {}, std::nullopt},
        {"length 0 gives the empty text", {}, encryptBlocks(kPassword, headerBlock(TLJavaScriptEncryptor::ScriptCheckWord, 0)),
         QString("")},
        {"not a script file", {}, "plain text that is long enough", std::nullopt},
    };
    for (const Case &c : cases) {
        // pack cannot produce the file of length 0, since packing no bytes fails, so that case
        // supplies its encrypted header through raw.
        const QString path = writeFile(dir, c.name, c.plain.isEmpty() ? c.raw : pack(kPassword, c.plain));
        const std::optional<QString> loaded = TLJavaScriptEncryptor::loadScriptFile(path, kPassword);
        EXPECT_EQ(loaded, c.expected) << c.name;
        // In Qt a null QString equals an empty one, so the comparison above would not notice a
        // null result for the script of length 0.
        if (loaded && c.expected)
            EXPECT_FALSE(loaded->isNull()) << c.name;
    }
    EXPECT_EQ(TLJavaScriptEncryptor::loadScriptFile(dir.filePath("missing"), kPassword), std::nullopt);
    EXPECT_EQ(TLJavaScriptEncryptor::loadScriptFile(QString(), kPassword), std::nullopt);
    EXPECT_EQ(TLJavaScriptEncryptor::loadScriptFile(dir.path(), kPassword), std::nullopt); // a folder
}

TEST(TLJavaScriptEncryptor, KeysFromTheUtf8PasswordUpToItsFirstZero)
{
    const QByteArray text = "ok();";
    struct Case
    {
        const char *name;
        QString packedWith;
        QString readWith;
        // A wrong key garbles the check word, so success alone tells whether both passwords give
        // the same key. The string "\0x" is not null, yet its key bytes end before the first
        // character, as with "". No normalization takes place: U+00E4 becomes c3 a4, but a with
        // U+0308 becomes 61 cc 88.
        bool readable;
    } cases[] = {
        {"the same", "p\u00e4ss", "p\u00e4ss", true},
        {"text after a zero is not part of the key", QString::fromUtf16(u"abc\0def", 7), "abc", true},
        {"the empty password", "", "", true},
        {"a null password reads like the empty one", "", QString::fromUtf16(u"\0x", 2), true},
        {"case matters", "Secret", "secret", false},
        {"composed and decomposed differ", "\u00e4", "a\u0308", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unpack(c.readWith, pack(c.packedWith, text)).has_value(), c.readable) << c.name;
    // The key is SHA-256 of exactly those bytes.
    EXPECT_EQ(pack("p\u00e4ss", text).toHex(),
              encryptBlocks("p\xc3\xa4ss", headerBlock(TLJavaScriptEncryptor::ScriptCheckWord, 5, text)).toHex());
}

TEST(TLJavaScriptEncryptor, RaisesThePartsExceptions)
{
    try {
        // The braces matter: with parentheses this would declare a function and construct nothing.
        TLJavaScriptEncryptor encryptor{QString()};
        FAIL() << "a null password was accepted";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "nil password specified");
    }
    try {
        // A high surrogate followed by x has no partner and therefore no UTF-8 form.
        TLJavaScriptEncryptor encryptor{QString(QChar(0xD800)) + "x"};
        FAIL() << "a lone surrogate was accepted";
    } catch (const OutOfMemoryError &error) {
        EXPECT_STREQ(error.what(), "Error converting password to UTF8 string");
    }
    // A null password raises the constructor's exception through loadScriptFile, whereas a wrong
    // password only gives std::nullopt.
    EXPECT_THROW(TLJavaScriptEncryptor::loadScriptFile(TLAutofillManager::defaultScriptFilePath(), QString()),
                 std::invalid_argument);
}

TEST(TLJavaScriptEncryptor, PacksNothingFromNoBytesAndKeepsTheOutput)
{
    TLJavaScriptEncryptor encryptor(kPassword);
    const std::uint8_t *bytes = reinterpret_cast<const std::uint8_t *>("x");
    // An address that is never read; it only shows that the call below really stores a null
    // pointer.
    const std::uint8_t *out = reinterpret_cast<const std::uint8_t *>(1);
    std::size_t size = 1;
    encryptor.getOutputBytes(&out, &size);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0u);
    ASSERT_TRUE(encryptor.packAndEncryptBytes(bytes, 1));
    // A failed pack keeps the previous output, unlike a refused decryption, which clears it. The
    // 16 bytes read below are still those of the first call.
    EXPECT_FALSE(encryptor.packAndEncryptBytes(bytes, 0));
    EXPECT_FALSE(encryptor.packAndEncryptBytes(nullptr, 4));
    encryptor.getOutputBytes(&out, &size);
    ASSERT_EQ(size, 16u);
    EXPECT_EQ(unpack(kPassword, QByteArray(reinterpret_cast<const char *>(out), 16)), QByteArray("x"));
    EXPECT_FALSE(encryptor.decryptAndUnpackBytes(nullptr, 16));
}
