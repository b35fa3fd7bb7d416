// memory_dump_values make <vault file> <password> <items> <text file>
//     A new vault of that many items, logins and credit cards by turns, whose texts are
//     distinctive: nothing else in the program's memory looks like them. It also holds one
//     empty safe deposit box titled "Box for the dump", and the text file is written anew with
//     distinctive lines, to be put in that box.
// memory_dump_values scan <core file> <items>
//     How many of those texts and lines a memory image holds, per kind of text, in UTF-8 and
//     in UTF-16 (the forms the program's own buffers and Qt's strings keep): the number of
//     distinct values found, and of all hits.

#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordType.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The kinds of text counted, and each item's value of a kind. Items alternate between logins
// (even numbers) and credit cards (odd ones); the note has two lines, each counted.
// The text file's lines are a kind of their own, numbered like the items.
enum Kind { Title, UserName, Password, Note, CardNumber, BoxFileLine, KindCount };
const char *const kKindNames[KindCount] = {"title", "user name", "password", "note line", "card number",
                                           "box line"};
constexpr int kBoxFileLines = 2000; // about 100 KB, more than one read of the box's worker

QString valueOf(Kind kind, int item, int line = 0)
{
    const QString n = QStringLiteral("%1").arg(item, 4, 10, QLatin1Char('0'));
    switch (kind) {
    case Title:
        return QStringLiteral("zqtitle") + n + QStringLiteral("q");
    case UserName:
        return QStringLiteral("zquser") + n + QStringLiteral("q");
    case Password:
        return QStringLiteral("zqpass") + n + QStringLiteral("q");
    case Note:
        return QStringLiteral("zqnote") + n + (line == 0 ? QStringLiteral("a") : QStringLiteral("b"));
    case CardNumber:
        return QStringLiteral("73519") + n + QStringLiteral("1397");
    case BoxFileLine:
        return QStringLiteral("zqboxline") + n + QStringLiteral("q");
    default:
        return {};
    }
}

bool isLogin(int item) { return item % 2 == 0; }

// Whether number `i` has a value of the kind: an item's text, or a line of the text file.
bool hasValue(Kind kind, int i, int items)
{
    if (kind == BoxFileLine)
        return i < kBoxFileLines;
    if (i >= items)
        return false;
    if (kind == Title || kind == Note)
        return true;
    return isLogin(i) ? (kind == UserName || kind == Password) : kind == CardNumber;
}

bool writeTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text;
    for (int line = 0; line < kBoxFileLines; ++line)
        text += (valueOf(BoxFileLine, line) + QStringLiteral(" is a line of the text file in the box\n")).toUtf8();
    return file.write(text) == text.size();
}

int make(const QString &path, const QString &password, int items, const QString &textFile)
{
    if (!writeTextFile(textFile)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(textFile));
        return 1;
    }
    VaultDatabase *db = VaultDatabase::getInstance();
    QFile::remove(path);
    if (db->openDatabase(path, password, VaultDatabase::OpenMode::CreateIfMissing) != 0) {
        std::fprintf(stderr, "cannot create the vault %s\n", qPrintable(path));
        return 1;
    }
    sqlite3_exec(db->sqlite3_db_handle(), "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < items; ++i) {
        auto record = VaultRecord::initNewRecordWithDatabase(
            db, isLogin(i) ? VaultRecordTypePassword : VaultRecordTypeCreditCard);
        record->setTitle(valueOf(Title, i));
        record->setNote(valueOf(Note, i, 0) + QStringLiteral(" first line\n") + valueOf(Note, i, 1)
                        + QStringLiteral(" second line"));
        if (isLogin(i)) {
            record->setPasswdUsername(valueOf(UserName, i));
            record->setPasswdPassword(valueOf(Password, i));
            record->setPasswdURL(QStringLiteral("https://example.org/"));
        } else {
            record->setCreditCardType(i % 5);
            record->setCreditCardNumber(valueOf(CardNumber, i));
            record->setCreditCardExpiryMonth(1 + i % 12);
            record->setCreditCardExpiryYear(2030);
        }
        record->flush();
    }
    auto box = VaultRecord::initNewRecordWithDatabase(db, VaultRecordTypeSafeDepositBox);
    box->setTitle(QStringLiteral("Box for the dump"));
    box->flush();
    sqlite3_exec(db->sqlite3_db_handle(), "COMMIT", nullptr, nullptr, nullptr);
    db->closeDatabase();
    return 0;
}

struct Found
{
    Kind kind;
    int key; // item * 2 + note line
};

// Reads the ASCII text of `length` characters at `at`, one byte per character (UTF-8) or two
// (UTF-16LE, the high byte zero); empty when the bytes are not such text.
std::string asciiAt(std::string_view image, std::size_t at, std::size_t length, std::size_t stride)
{
    if (at + length * stride > image.size())
        return {};
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = image[at + i * stride];
        if (stride == 2 && image[at + i * stride + 1] != 0)
            return {};
        text.push_back(c);
    }
    return text;
}

int scan(const char *corePath, int items)
{
    const int fd = ::open(corePath, O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        std::perror(corePath);
        return 1;
    }
    void *mapped = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    const std::string_view image(static_cast<const char *>(mapped), std::size_t(st.st_size));

    std::unordered_map<std::string, Found> values;
    std::unordered_set<std::size_t> lengths;
    int present[KindCount] = {};
    for (int i = 0; i < std::max(items, kBoxFileLines); ++i) {
        for (int kind = 0; kind < KindCount; ++kind) {
            for (int line = 0; hasValue(Kind(kind), i, items) && line < (kind == Note ? 2 : 1); ++line) {
                const std::string value = valueOf(Kind(kind), i, line).toStdString();
                values.emplace(value, Found{Kind(kind), i * 2 + line});
                lengths.insert(value.size());
                ++present[kind];
            }
        }
    }

    // Every value begins with one of two prefixes: find those, then read what follows.
    std::unordered_set<int> distinct[2][KindCount];
    long hits[2][KindCount] = {};
    for (std::size_t stride : {std::size_t(1), std::size_t(2)}) {
        const int encoding = stride == 1 ? 0 : 1;
        for (const char *prefix : {"zq", "73519"}) {
            std::string needle;
            for (const char *c = prefix; *c; ++c) {
                needle.push_back(*c);
                if (stride == 2)
                    needle.push_back('\0');
            }
            const char *base = image.data();
            std::size_t at = 0;
            while (at < image.size()) {
                const void *hit = memmem(base + at, image.size() - at, needle.data(), needle.size());
                if (!hit)
                    break;
                at = std::size_t(static_cast<const char *>(hit) - base);
                for (std::size_t length : lengths) {
                    const auto found = values.find(asciiAt(image, at, length, stride));
                    if (found == values.end())
                        continue;
                    distinct[encoding][found->second.kind].insert(found->second.key);
                    ++hits[encoding][found->second.kind];
                }
                ++at;
            }
        }
    }

    std::printf("%-12s %8s %12s %8s %12s %8s\n", "kind", "values", "UTF-8 found", "hits", "UTF-16 found",
                "hits");
    for (int kind = 0; kind < KindCount; ++kind)
        std::printf("%-12s %8d %12zu %8ld %12zu %8ld\n", kKindNames[kind], present[kind],
                    distinct[0][kind].size(), hits[0][kind], distinct[1][kind].size(), hits[1][kind]);
    munmap(mapped, std::size_t(st.st_size));
    ::close(fd);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == QLatin1String("make"))
        return make(args[2], args[3], args[4].toInt(), args[5]);
    if (args.size() == 4 && args[1] == QLatin1String("scan"))
        return scan(argv[2], args[3].toInt());
    std::fprintf(stderr, "usage: memory_dump_values make <vault file> <password> <items> <text file>\n"
                         "       memory_dump_values scan <core file> <items>\n");
    return 2;
}
