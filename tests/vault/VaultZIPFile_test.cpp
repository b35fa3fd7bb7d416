/*
 * Takes VaultZIPFile through creating, adding, closing, reopening and extracting, and judges the
 * result from outside the class: libzip reads archives back by itself, unzip and zip stand for
 * other programs, and one helper reads the raw central directory. The tests work in a temporary
 * folder of their own, often from a table of cases with the numeric result each must give. Added
 * files are read and written only when the archive is closed, so sources must last until
 * closeWithResult or the destructor, and contents are checked after that. A recording delegate
 * gives scripted answers and keeps the questions and progress reports for comparison.
 */
#include "FileTestHelpers.h"
#include "vault/VaultZIPFile.h"
#include "vault/VaultZIPSources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Runs a standard tool; returns its exit code and standard output.
std::pair<int, QByteArray> run(const QString &program, const QStringList &args,
                               const QString &workingDir = QString())
{
    // The arguments reach the program as a list with no shell between, so a path with spaces, such
    // as the folder "made by zip", needs no quoting.
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, args);
    // False after two minutes, and also when the program could not be started. A machine without
    // zip or unzip therefore gives -1 and fails the comparison with 0 in the tests, instead of
    // passing unnoticed.
    if (!p.waitForFinished(120000))
        return {-1, {}};
    // The exit code means something only after a normal exit; a tool that crashed is turned into
    // -1 as well.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

// The entries of an archive as libzip reads them back: name -> data ("" for directories).
std::map<std::string, QByteArray> entriesOf(const QString &archivePath)
{
    // Keyed by name, so the order of the entries is lost and two entries of the same name would
    // show as one.
    std::map<std::string, QByteArray> entries;
    int error = 0;
    // ZIP_CHECKCONS has libzip compare the central directory with the local headers and refuse an
    // archive where they disagree, so each read back through here is a check of the structure too.
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // An archive that does not open becomes one entry with a name no test expects. The comparison
    // in the test then fails and prints libzip's error number, with no null handle used on the
    // way.
    if (za == nullptr)
        return {{"<not an archive>", QByteArray::number(error)}};
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        // Sized from the entry's plain size and filled with zeros. An entry that cannot be opened
        // keeps the zeros, which then differ from the expected text.
        QByteArray data(static_cast<int>(st.size), '\0');
        if (zip_file_t *f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0)) {
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
        entries[st.name] = data;
    }
    zip_discard(za);
    return entries;
}

std::set<std::string> namesOf(const QString &archivePath)
{
    // Goes through entriesOf, so the data is read along with the names, and an archive that does
    // not open gives the single name "<not an archive>".
    std::set<std::string> names;
    for (const auto &[name, data] : entriesOf(archivePath))
        names.insert(name);
    return names;
}

// Writes an archive with libzip alone, as another program would: name -> data, a name ending
// in "/" is a directory entry.
void writeForeignArchive(const QString &path, const std::vector<std::pair<std::string, QByteArray>> &entries)
{
    int error = 0;
    // ZIP_TRUNCATE drops what a file at this path held, so the result has just the entries given
    // here.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    // zip_source_buffer is told not to take over the memory (last argument 0) and libzip reads it
    // only in zip_close, so the bytes must live until then. The vector may move its QByteArray
    // objects as it grows, but their heap data stays where it is and the pointers already handed
    // over remain good.
    std::vector<QByteArray> keep;
    for (const auto &[name, data] : entries) {
        // The data of a directory entry is ignored. The lone name "/" falls under this rule too,
        // which is how new.zip gets the root entry that a box has.
        if (!name.empty() && name.back() == '/') {
            ASSERT_GE(zip_dir_add(za, name.c_str(), 0), 0) << name;
            continue;
        }
        keep.push_back(data);
        zip_source_t *src = zip_source_buffer(za, keep.back().constData(), static_cast<zip_uint64_t>(data.size()), 0);
        // Once added, the source belongs to the archive and is not freed here. ASSERT macros
        // return from this void helper alone, so a failure here is recorded while the calling test
        // goes on.
        ASSERT_GE(zip_file_add(za, name.c_str(), src, 0), 0) << name;
    }
    ASSERT_EQ(zip_close(za), 0);
}

// A delegate that answers every message, records what it was told, and answers from scripts.
class RecordingDelegate : public VaultZIPFileDelegate,
                          public VaultZIPFileArchivingProgressDelegate,
                          public VaultZIPFileArchiveOverwriteDelegate,
                          public VaultZIPFileExtractionOverwriteDelegate,
                          public VaultZIPFileExtractionProgressDelegate
{
public:
    // The (index, count) pairs in the order they were reported, kept apart for writing and
    // extracting.
    std::vector<std::pair<uint32_t, uint32_t>> archiving, extracting;
    std::vector<QString> archiveQuestions, extractionQuestions;
    // One answer serves both the archive and the extraction questions. It may carry the Remember
    // bit, or be a number that is no known answer, to see how that is handled.
    uint32_t overwriteAnswer = VaultZIPFileOverwriteReplace;
    // Compared with the index of the report just recorded, so -1 matches none and the work runs to
    // its end.
    int stopArchivingAtReport = -1;  // answer NO to this report (0-based)
    int stopExtractingAtReport = -1;

    bool vaultZIPFileArchivingDidMakeProgress(uint32_t i, uint32_t n, VaultZIPFile *) override
    {
        // Recorded before the answer is worked out, so the refused report is in the list as well:
        // a stop at report 2 leaves three pairs.
        archiving.emplace_back(i, n);
        return static_cast<int>(archiving.size()) - 1 != stopArchivingAtReport;
    }
    uint32_t vaultZIPFileArchiveWillOverwriteDestinationFile(const QString &path, VaultZIPFile *) override
    {
        archiveQuestions.push_back(path);
        return overwriteAnswer;
    }
    uint32_t vaultZIPFileExtractionWillOverwriteDestinationFile(const QString &path, VaultZIPFile *) override
    {
        extractionQuestions.push_back(path);
        return overwriteAnswer;
    }
    bool vaultZIPFileExtractionDidMakeProgress(uint32_t i, uint32_t n, VaultZIPFile *) override
    {
        extracting.emplace_back(i, n);
        return static_cast<int>(extracting.size()) - 1 != stopExtractingAtReport;
    }
};

// A delegate that answers no message at all.
class SilentDelegate : public VaultZIPFileDelegate
{
};

// GoogleTest builds a new fixture for each test, so tests share no files. The folder goes with the
// fixture, after the objects local to the test body, which lets a VaultZIPFile destructor still
// write its archive into it.
class ZipTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString at(const QString &name) const { return dir.path() + "/" + name; }

    // A closed archive at `name` holding `files` (entry name -> data), made by VaultZIPFile.
    QString makeArchive(const QString &name, const std::vector<std::pair<QString, QByteArray>> &files)
    {
        const QString path = at(name);
        VaultZIPFile zip;
        EXPECT_EQ(zip.createNew(path), 0);
        // The sources get a folder named after the archive, so two archives made in one test do
        // not mix their files.
        const QString staging = at(name + ".files");
        for (const auto &[entry, data] : files) {
            const QString file = staging + "/" + entry;
            writeFile(file, data);
            // QFileInfo gives "." as the path of a bare name, which stands for the archive root
            // here: "a.txt" is added to "/", while "sub/b.txt" is added to "sub".
            EXPECT_EQ(zip.addFile(file, QFileInfo(entry).path() == "." ? "/" : QFileInfo(entry).path(), 0), 0);
        }
        EXPECT_EQ(zip.closeWithResult(), 0);
        // Only after the close, which is when the sources are read. Removing them earlier would
        // make the close fail, as AFailedWriteIsReportedAndLeavesTheArchiveUnchanged shows.
        QDir(staging).removeRecursively();
        return path;
    }
};

// One pair for each given index, then the closing (count, count). For {0, 2, 3} and 4 that is
// (0,4) (2,4) (3,4) (4,4).
std::vector<std::pair<uint32_t, uint32_t>> expectedReports(std::vector<uint32_t> indexes, uint32_t count)
{
    std::vector<std::pair<uint32_t, uint32_t>> reports;
    for (uint32_t i : indexes)
        reports.emplace_back(i, count);
    reports.emplace_back(count, count);
    return reports;
}

} // namespace

// Only some libzip errors have a result of their own; the rest fall to the general 1, as does
// 9999, which is no libzip code. The expected results are written as plain numbers so that
// renumbering the constants would show here.
TEST(VaultZIPFileResults, LibraryErrorsMapBySymbol)
{
    const std::vector<std::pair<int, int>> table = {
        {ZIP_ER_OK, 0},      {ZIP_ER_EXISTS, 15},   {ZIP_ER_INCONS, 12},   {ZIP_ER_INVAL, 1},
        {ZIP_ER_MEMORY, 2},  {ZIP_ER_NOZIP, 11},    {ZIP_ER_CANCELLED, 20}, {ZIP_ER_READ, 1},
        {ZIP_ER_ENCRNOTSUPP, 1}, {ZIP_ER_OPEN, 1},  {9999, 1},
    };
    for (const auto &[zipError, expected] : table)
        EXPECT_EQ(libzipErrToVaultFileResult(zipError), expected) << "libzip error " << zipError;
    // With no object behind the callback there is nobody to ask, and it must answer 0, which
    // libzip takes as "go on".
    EXPECT_FALSE(ZipCloseProgressCallback(0, 1, nullptr));
}

TEST_F(ZipTest, EntryNamesFollowTheFolderPathAndFileName)
{
    struct Case {
        QString fileName, folder;
        std::string entry;
    };
    // The folder loses a leading "/" and gains a trailing one where it is missing: "/Docs" with
    // report.pdf gives "Docs/report.pdf". Both "/" and "" mean the root. A backslash is kept as an
    // ordinary character of the name. Adding a file makes no entry for its folder, so the names
    // compared below contain no "Work/" or "Docs/".
    const std::vector<Case> cases = {
        {"Notes.txt", "/", "Notes.txt"},          {"Notes.txt", "Work/", "Work/Notes.txt"},
        {"report.pdf", "/Docs", "Docs/report.pdf"}, {"plain.txt", "", "plain.txt"},
        {"a\\b.txt", "/", "a\\b.txt"},             {"c.txt", "Win\\Dir/", "Win\\Dir/c.txt"},
    };
    const QString archive = at("names.zip");
    VaultZIPFile zip;
    ASSERT_EQ(zip.createNew(archive), 0);
    std::set<std::string> expected;
    int n = 0;
    for (const auto &c : cases) {
        // A numbered source folder for each case keeps the files apart, since Notes.txt is used
        // twice.
        const QString file = at(QString("src/%1/").arg(n++) + c.fileName);
        writeFile(file, c.fileName.toUtf8());
        EXPECT_EQ(zip.addFile(file, c.folder, 0), 0) << c.entry;
        expected.insert(c.entry);
    }
    ASSERT_EQ(zip.closeWithResult(), 0);
    EXPECT_EQ(namesOf(archive), expected);
    // The standard tool lists the same names.
    const auto [rc, listing] = run("unzip", {"-Z1", archive});
    // -Z1 makes unzip print the bare entry names, one to a line, so the output can be split and
    // compared as a set.
    ASSERT_EQ(rc, 0);
    std::set<std::string> listed;
    for (const QByteArray &line : listing.split('\n'))
        if (!line.isEmpty())
            listed.insert(line.toStdString());
    EXPECT_EQ(listed, expected);
}

TEST_F(ZipTest, WrittenArchivesAreOrdinaryZipFilesThatStandardToolsTest)
{
    const QString folder = at("Docs");
    writeFile(folder + "/a.txt", QByteArray(5000, 'a'));
    writeFile(folder + "/sub/b.bin", bytesOf(3 << 20, 1)); // large and incompressible: stored
    writeFile(folder + "/sub/deeper/c.txt", "c");
    writeFile(folder + "/empty.txt", "");
    const QString archive = at("box.zip");
    {
        VaultZIPFile zip;
        ASSERT_EQ(zip.createNew(archive), 0);
        EXPECT_FALSE(QFileInfo::exists(archive)); // nothing is written before close
        // Makes the entry named "/", which is in the expected names below and has to be left out
        // when unzip extracts.
        ASSERT_EQ(zip.createDirectoryInPath("/"), 0);
        ASSERT_EQ(zip.addFolder(folder, "/", 0), 0);
        ASSERT_EQ(zip.closeWithResult(), 0);
    }
    // Only the owner may read or write the archive, whatever the umask of the process was.
    EXPECT_EQ(modeOf(archive), 0600u);
    // -t reads each entry and checks its CRC. unzip exits with 1 for a mere warning, so 0 asks for
    // an archive it has nothing to say about.
    EXPECT_EQ(run("unzip", {"-tq", archive}).first, 0);
    const QString out = at("unzipped");
    ASSERT_TRUE(QDir().mkpath(out));
    // The "/" entry of every box has no file to extract; everything else unzips cleanly.
    ASSERT_EQ(run("unzip", {"-q", archive, "-x", "/", "-d", out}).first, 0);
    for (const char *name : {"a.txt", "sub/b.bin", "sub/deeper/c.txt", "empty.txt"})
        EXPECT_EQ(readFile(out + "/" + name), readFile(folder + "/" + name)) << name;
    // The added folder gives no entry for itself, so there is no "Docs/" and its contents sit at
    // the root. Folders below it do get entries, "sub/" and "sub/deeper/".
    EXPECT_EQ(namesOf(archive), (std::set<std::string>{"/", "a.txt", "empty.txt", "sub/", "sub/b.bin",
                                                       "sub/deeper/", "sub/deeper/c.txt"}));
    // The incompressible file was stored, the text deflated; the total counts what is stored.
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
    ASSERT_NE(za, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, "sub/b.bin", 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    ASSERT_EQ(zip_stat(za, "a.txt", 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    const uint64_t deflatedText = st.comp_size;
    EXPECT_LT(deflatedText, 5000u);
    zip_discard(za);
    VaultZIPFile reopened;
    ASSERT_EQ(reopened.openExisting(archive), 0);
    // The total is 3,145,728 bytes for the stored b.bin plus the deflated size of a.txt. The 100
    // bytes of slack cover the one-byte c.txt, whose deflated form may be longer than its data;
    // had a.txt been counted at its plain 5000 bytes, the upper bound would show it.
    EXPECT_GE(reopened.fileSize(), (3u << 20) + deflatedText);
    EXPECT_LT(reopened.fileSize(), (3u << 20) + deflatedText + 100);
}

TEST_F(ZipTest, ArchivesOfOtherToolsExtractExactly)
{
    const QString folder = at("made by zip");
    writeFile(folder + "/one.txt", QByteArray(20000, 'x'));
    writeFile(folder + "/dir/two.bin", bytesOf(70000, 2));
    writeFile(folder + "/dir/empty", "");
    QDir().mkpath(folder + "/emptydir");
    const QString archive = at("infozip.zip");
    // Run inside the folder with "." so that the names are relative. -r also writes directory
    // entries, and that is the only way emptydir can reach the archive.
    ASSERT_EQ(run("zip", {"-qr", archive, "."}, folder).first, 0);

    VaultZIPFile zip;
    ASSERT_EQ(zip.openExisting(archive), 0);
    const QString out = at("out");
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_EQ(zip.extractAllFilesTo(out, 0), 0);
    for (const char *name : {"one.txt", "dir/two.bin", "dir/empty"})
        EXPECT_EQ(readFile(out + "/" + name), readFile(folder + "/" + name)) << name;
    EXPECT_TRUE(QFileInfo(out + "/emptydir").isDir());
    // zip records the Unix mode of each file, but an extracted file is expected to be for its
    // owner alone.
    EXPECT_EQ(modeOf(out + "/one.txt"), 0600u);
}

TEST_F(ZipTest, OpeningAndCreatingReportTheirFailures)
{
    writeFile(at("random.bin"), bytesOf(4096, 3)); // like a container decrypted with another key
    writeFile(at("empty.bin"), "");
    writeFile(at("plainfile"), "x");
    const QString good = makeArchive("good.zip", {{"a.txt", "hello"}});
    QByteArray truncated = readFile(good);
    // The end of central directory record is the last thing in the archive and is 22 bytes long
    // without a comment, so cutting 10 bytes breaks the very record a reader looks for first.
    truncated.chop(10);
    writeFile(at("truncated.zip"), truncated);

    // More than one result may be right for a damaged file: it can be seen as no archive at all
    // (11) or as an inconsistent one (12), depending on what libzip finds in the bytes.
    struct Case {
        QString path;
        std::set<int> results;
    };
    const std::vector<Case> openCases = {
        {QString(), {1}},           {at("missing.zip"), {3}}, {at("random.bin"), {11, 12}},
        {at("empty.bin"), {11}},    {at("truncated.zip"), {11, 12}}, {good, {0}},
    };
    for (const auto &c : openCases) {
        VaultZIPFile zip;
        const int result = zip.openExisting(c.path);
        EXPECT_TRUE(c.results.count(result)) << c.path.toStdString() << " gave " << result;
        // The handle exists exactly when the open succeeded; a failed open must leave the object
        // closed.
        EXPECT_EQ(zip.archive() != nullptr, result == 0);
    }
    // A parent folder that is missing and one that is a plain file both give 18. A path that is
    // taken gives 15, so createNew never empties an archive that is there.
    const std::vector<std::pair<QString, int>> createCases = {
        {QString(), 1}, {at("nofolder/new.zip"), 18}, {at("plainfile/new.zip"), 18}, {good, 15}, {at("new.zip"), 0},
    };
    for (const auto &[path, result] : createCases) {
        // Destroyed at the end of each pass, which closes the archive. The check after the loop
        // that new.zip does not exist relies on that close having happened.
        VaultZIPFile zip;
        EXPECT_EQ(zip.createNew(path), result) << path.toStdString();
        EXPECT_EQ(zip.fileSize(), 0u);
    }
    EXPECT_FALSE(QFileInfo::exists(at("new.zip"))); // an archive without entries is not written
    // The good archive must keep its size after the refused createNew; the truncated copy was cut
    // by 10 bytes, so adding them gives the original length.
    EXPECT_EQ(readFile(good).size(), truncated.size() + 10);
}

// Without an open archive the operations give 4, even with good arguments, while closing has
// nothing to do and succeeds. With one open, a null string gives 1. Null and empty are not the
// same for the archive folder: QString() is refused here, while "" is accepted as the root in
// EntryNamesFollowTheFolderPathAndFileName.
TEST_F(ZipTest, OperationsNeedAnOpenArchiveAndArguments)
{
    writeFile(at("f.txt"), "f");
    VaultZIPFile zip;
    EXPECT_EQ(zip.addFile(at("f.txt"), "/", 0), 4);
    EXPECT_EQ(zip.addFolder(dir.path(), "/", 0), 4);
    EXPECT_EQ(zip.createDirectoryInPath("/"), 4);
    EXPECT_EQ(zip.extractAllFilesTo(dir.path(), 0), 4);
    EXPECT_EQ(zip.closeWithResult(), 0);
    ASSERT_EQ(zip.createNew(at("x.zip")), 0);
    EXPECT_EQ(zip.addFile(QString(), "/", 0), 1);
    EXPECT_EQ(zip.addFile(at("f.txt"), QString(), 0), 1);
    EXPECT_EQ(zip.addFolder(QString(), "/", 0), 1);
    EXPECT_EQ(zip.addFolder(dir.path(), QString(), 0), 1);
    // A path that is no folder and a path where nothing exists give the same 19, apart from the 1
    // for a null argument.
    EXPECT_EQ(zip.addFolder(at("f.txt"), "/", 0), 19);
    EXPECT_EQ(zip.addFolder(at("missing"), "/", 0), 19);
    EXPECT_EQ(zip.createDirectoryInPath(QString()), 1);
    EXPECT_EQ(zip.extractAllFilesTo(QString(), 0), 1);
}

TEST_F(ZipTest, DirectoryEntriesAreNamedWithOneTrailingSlash)
{
    const QString archive = at("dirs.zip");
    VaultZIPFile zip;
    ASSERT_EQ(zip.createNew(archive), 0);
    // The cases run in order on one archive, and the repeats depend on it: "Docs" is stored as
    // "Docs/", so "/Docs/" comes to the same name and gives 15. "docs" is accepted beside it, so
    // directory entries are told apart by case, unlike the file names in the conflict tests.
    const std::vector<std::pair<QString, int>> cases = {
        {"/", 0}, {"Docs", 0}, {"/Docs/", 15}, {"/Work/Sub", 0}, {"Work/Sub/", 15}, {"docs", 0},
    };
    for (const auto &[path, result] : cases)
        EXPECT_EQ(zip.createDirectoryInPath(path), result) << path.toStdString();
    // Directory entries hold no data and add nothing to the total.
    EXPECT_EQ(zip.fileSize(), 0u);
    ASSERT_EQ(zip.closeWithResult(), 0);
    EXPECT_EQ(namesOf(archive), (std::set<std::string>{"/", "Docs/", "Work/Sub/", "docs/"}));
}

TEST_F(ZipTest, AnExistingEntryIsReplacedKeptOrRefusedAsFlagsAndAnswersSay)
{
    struct Case {
        const char *what;
        uint32_t flags;
        bool withDelegate;
        uint32_t answer;
        int result;
        bool replaced;
    };
    // A refusal (15) comes from no flag, from an answer that is not known and from asking a
    // delegate that implements no overwrite message. A skip is a success that changes nothing.
    // When both flags are set the question wins, so Replace alone cannot overrule the user's skip.
    const std::vector<Case> cases = {
        {"replace flag", VaultZIPFileReplace, false, 0, 0, true},
        {"no flag", 0, false, 0, 15, false},
        {"ask, skip", VaultZIPFileAsk, true, VaultZIPFileOverwriteSkip, 0, false},
        {"ask, replace", VaultZIPFileAsk, true, VaultZIPFileOverwriteReplace, 0, true},
        {"ask, cancel", VaultZIPFileAsk, true, VaultZIPFileOverwriteCancel, 20, false},
        {"ask, unknown answer", VaultZIPFileAsk, true, 7, 15, false},
        {"ask without a delegate that answers", VaultZIPFileAsk, false, 0, 15, false},
        {"ask overrides replace", VaultZIPFileAsk | VaultZIPFileReplace, true, VaultZIPFileOverwriteSkip, 0, false},
    };
    // Differs from the stored Notes.txt only in case, and must still count as the same file.
    writeFile(at("new/NOTES.TXT"), "new data");
    for (const auto &c : cases) {
        // The case's text goes into the file name, so each text must be unique: a second archive
        // at the same path would be refused by createNew.
        const QString archive = makeArchive(QString("conflict %1.zip").arg(c.what), {{"Notes.txt", "old data"}});
        RecordingDelegate recorder;
        SilentDelegate silent;
        recorder.overwriteAnswer = c.answer;
        VaultZIPFile zip;
        // The two delegates are of different types, so one branch needs the cast to the common
        // base for the conditional expression to compile.
        zip.setDelegate(c.withDelegate ? static_cast<VaultZIPFileDelegate *>(&recorder) : &silent);
        ASSERT_EQ(zip.openExisting(archive), 0);
        EXPECT_EQ(zip.addFile(at("new/NOTES.TXT"), "/", c.flags), c.result) << c.what;
        // A refused or cancelled add does not spoil the open archive: closing still succeeds and
        // the old entry is there afterwards.
        ASSERT_EQ(zip.closeWithResult(), 0);
        const auto entries = entriesOf(archive);
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries.begin()->first, "Notes.txt") << c.what; // the stored name stays
        EXPECT_EQ(entries.begin()->second, c.replaced ? "new data" : "old data") << c.what;
        if (c.withDelegate) {
            // Asked once, with the path the new file would have, starting with "/", and in the new
            // file's spelling rather than the stored one.
            EXPECT_EQ(recorder.archiveQuestions, std::vector<QString>{"/NOTES.TXT"}) << c.what;
        }
    }
}

TEST_F(ZipTest, FolderWalkSkipsLinksAndSpecialFiles)
{
    const QString docs = at("Docs");
    writeFile(docs + "/a.txt", "a");
    writeFile(docs + "/sub/b.txt", "b");
    writeFile(at("outside/secret.txt"), "secret");
    ASSERT_EQ(::symlink(QFile::encodeName(at("outside/secret.txt")), QFile::encodeName(docs + "/link.txt")), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(at("outside")), QFile::encodeName(docs + "/linkdir")), 0);
    // Opening a pipe for reading waits until a writer comes, so a walk that opened it would hang
    // here rather than fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(docs + "/fifo"), 0600), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(docs), QFile::encodeName(at("DocsLink"))), 0);

    struct Case {
        QString folder, archiveFolder;
        std::set<std::string> names;
    };
    // Links inside the folder are left out, to files and folders alike, so nothing from outside is
    // taken in. Only the folder that was named may itself be a link. For the archive folder "Box"
    // the names get the prefix, but no "Box/" entry is made.
    const std::vector<Case> cases = {
        {docs, "/", {"a.txt", "sub/", "sub/b.txt"}},
        {at("DocsLink"), "Box", {"Box/a.txt", "Box/sub/", "Box/sub/b.txt"}}, // a linked folder is followed
    };
    for (const auto &c : cases) {
        const QString archive = at("walk.zip");
        // Both cases use the same path, and createNew refuses one that exists.
        QFile::remove(archive);
        VaultZIPFile zip;
        ASSERT_EQ(zip.createNew(archive), 0);
        EXPECT_EQ(zip.addFolder(c.folder, c.archiveFolder, 0), 0);
        EXPECT_EQ(zip.fileSize(), 2u); // the two one-byte files
        ASSERT_EQ(zip.closeWithResult(), 0);
        EXPECT_EQ(namesOf(archive), c.names) << c.folder.toStdString();
    }
}

TEST_F(ZipTest, NamesWithBackslashesComeBackAsTheyWentIn)
{
    // Each case is one item inside a folder that is added to the archive root: a "\\" is part
    // of a name like any other character, so the entries keep it and the extraction gives the
    // same item at the same path, never a folder made of the part before it.
    struct Case {
        QString item; // a path below the added folder; "/" separates real folders here
        std::set<std::string> entries;
    };
    // Only "/" parts a name into components. "sub/x\../f.txt" is therefore three items, sub, a
    // folder called "x\.." and the file in it, and the ".." inside that folder's name does not
    // climb. Treating the backslash as a separator anywhere would change the entries or the
    // extracted paths.
    const std::vector<Case> cases = {
        {"back\\slash.txt", {"back\\slash.txt"}},
        {"a\\b/f.txt", {"a\\b/", "a\\b/f.txt"}},
        {"sub/x\\y/f.txt", {"sub/", "sub/x\\y/", "sub/x\\y/f.txt"}},
        {"a\\\\b.txt", {"a\\\\b.txt"}},
        {"..\\..\\x.txt", {"..\\..\\x.txt"}},
        {".\\x.txt", {".\\x.txt"}},
        {"tail\\..", {"tail\\.."}},
        {"ends\\", {"ends\\"}},
        {"sub/x\\../f.txt", {"sub/", "sub/x\\../", "sub/x\\../f.txt"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const QString folder = at(QString("tree%1").arg(n));
        writeFile(folder + "/" + c.item, "data");
        const QString archive = at(QString("names%1.zip").arg(n++));
        {
            VaultZIPFile zip;
            ASSERT_EQ(zip.createNew(archive), 0);
            EXPECT_EQ(zip.addFolder(folder, "/", 0), 0);
            // The four bytes of "data"; the folder entries add nothing.
            EXPECT_EQ(zip.fileSize(), 4u);
            ASSERT_EQ(zip.closeWithResult(), 0);
        }
        EXPECT_EQ(namesOf(archive), c.entries);
        const QString out = archive + ".out";
        ASSERT_TRUE(QDir().mkpath(out));
        VaultZIPFile zip;
        ASSERT_EQ(zip.openExisting(archive), 0);
        EXPECT_EQ(zip.extractAllFilesTo(out, 0), 0);
        EXPECT_EQ(readFile(out + "/" + c.item), "data");
        QStringList found;
        // Hidden is needed because names such as ".\x.txt" begin with a dot and would be left out
        // of the listing otherwise.
        QDirIterator it(out, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(out).relativeFilePath(it.next());
        EXPECT_TRUE(found.contains(c.item)) << found.join(", ").toStdString();
        // One item on disk for each entry, so no extra folder was made from part of a name. For
        // "sub/x\y/f.txt" these are sub, the folder "x\y" and f.txt: three of each.
        EXPECT_EQ(found.size(), qsizetype(c.entries.size())) << found.join(", ").toStdString();
    }

    // A single file and a directory entry added by name keep theirs too; a "." or ".."
    // component between "/" could never come out, and is refused with 7.
    writeFile(at("single/ok\\y.txt"), "y");
    VaultZIPFile zip;
    ASSERT_EQ(zip.createNew(at("single.zip")), 0);
    EXPECT_EQ(zip.addFile(at("single/ok\\y.txt"), "/", 0), 0);
    // Here ".." stands alone between separators and is refused. With a backslash, as in the next
    // add, "Dir\.." is one component that only happens to end in dots.
    EXPECT_EQ(zip.addFile(at("single/ok\\y.txt"), "Dir/..", 0), 7);
    EXPECT_EQ(zip.addFile(at("single/ok\\y.txt"), "Dir\\..", 0), 0);
    EXPECT_EQ(zip.createDirectoryInPath("a/../b"), 7);
    EXPECT_EQ(zip.createDirectoryInPath("\\Win\\Dir"), 0);
    // Only the "/" at each end is taken off, which leaves the same name as the entry before, so it
    // is a duplicate.
    EXPECT_EQ(zip.createDirectoryInPath("/\\Win\\Dir/"), 15);
    ASSERT_EQ(zip.closeWithResult(), 0);
    EXPECT_EQ(namesOf(at("single.zip")), (std::set<std::string>{"ok\\y.txt", "Dir\\../ok\\y.txt", "\\Win\\Dir/"}));
}

TEST_F(ZipTest, FolderConflictsAskOnceWhenTheAnswerIsRemembered)
{
    writeFile(at("Docs/a.txt"), "new a");
    writeFile(at("Docs/sub/b.txt"), "new b");
    struct Case {
        uint32_t answer;
        int result;
        size_t questions;
        QByteArray a, b;
    };
    // Two files conflict, a.txt with the stored A.TXT and sub/b.txt. Without Remember each one is
    // asked about; with it the first answer settles both. A cancel (20) and an unknown answer (15)
    // end the walk at the first question, so the second file is neither asked about nor replaced.
    const std::vector<Case> cases = {
        {VaultZIPFileOverwriteReplace | VaultZIPFileOverwriteRemember, 0, 1, "new a", "new b"},
        {VaultZIPFileOverwriteReplace, 0, 2, "new a", "new b"},
        {VaultZIPFileOverwriteSkip | VaultZIPFileOverwriteRemember, 0, 1, "old a", "old b"},
        {VaultZIPFileOverwriteCancel, 20, 1, "old a", "old b"},
        {9, 15, 1, "old a", "old b"},
    };
    for (const auto &c : cases) {
        // Named after the answer, so no two cases may share one: the second would find its archive
        // already there.
        const QString archive = makeArchive(QString("walk %1.zip").arg(c.answer),
                                            {{"A.TXT", "old a"}, {"sub/b.txt", "old b"}});
        RecordingDelegate delegate;
        delegate.overwriteAnswer = c.answer;
        VaultZIPFile zip;
        zip.setDelegate(&delegate);
        ASSERT_EQ(zip.openExisting(archive), 0);
        EXPECT_EQ(zip.addFolder(at("Docs"), "/", VaultZIPFileAsk), c.result) << c.answer;
        EXPECT_EQ(delegate.archiveQuestions.size(), c.questions) << c.answer;
        ASSERT_EQ(zip.closeWithResult(), 0);
        auto entries = entriesOf(archive);
        EXPECT_EQ(entries["A.TXT"], c.a) << c.answer;
        EXPECT_EQ(entries["sub/b.txt"], c.b) << c.answer;
    }
}

// The 2 GB total is counted from the files' plain sizes at add time, so sparse files show it
// without writing gigabytes.
TEST_F(ZipTest, TheTwoGigabyteLimitRefusesAndKeepsTheOldEntries)
{
    // ftruncate gives the file its length without writing data, so a 2,000,000,000 byte file takes
    // next to no space.
    const auto sparse = [this](const QString &name, off_t size) {
        const QString path = at(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        return path;
    };
    const QString big = sparse("big.bin", 2000000000);
    const QString more = sparse("more.bin", 200000000);
    writeFile(at("small/Notes.txt"), QByteArray(100, 'n'));
    const QString archive = makeArchive("limit.zip", {{"Notes.txt", "old notes"}});

    VaultZIPFile zip;
    ASSERT_EQ(zip.openExisting(archive), 0);
    const uint64_t start = zip.fileSize();
    ASSERT_GT(start, 0u);
    ASSERT_EQ(zip.addFile(big, "/", 0), 0);
    // The whole plain size is added at once, before any compression: the total is an estimate that
    // a later close may bring down.
    EXPECT_EQ(zip.fileSize(), start + 2000000000u);
    // A new entry past the limit is not kept, and its size leaves the total.
    EXPECT_EQ(zip.addFile(more, "/", 0), 13);
    EXPECT_EQ(zip.fileSize(), start + 2000000000u);
    // The refused file was taken out of the open archive again and not just reported; otherwise
    // the close would write it.
    EXPECT_LT(zip_name_locate(zip.archive(), "more.bin", 0), 0);
    // Exactly at the limit is allowed.
    const uint64_t room = VaultZIPFile::kMaximumStoredSize - zip.fileSize();
    // The remaining room to the byte, to show that the limit itself is still allowed. The total is
    // then full, which the replacement below depends on.
    const QString fits = sparse("fits.bin", static_cast<off_t>(room));
    ASSERT_EQ(zip.addFile(fits, "/", 0), 0);
    EXPECT_EQ(zip.fileSize(), VaultZIPFile::kMaximumStoredSize);
    // A replacement past the limit keeps the old entry.
    EXPECT_EQ(zip.addFile(at("small/Notes.txt"), "/", VaultZIPFileReplace), 13);
    EXPECT_EQ(zip.fileSize(), VaultZIPFile::kMaximumStoredSize);
    // Drop the huge entries again so that the close writes only the small one.
    zip_delete(zip.archive(), static_cast<zip_uint64_t>(zip_name_locate(zip.archive(), "big.bin", 0)));
    zip_delete(zip.archive(), static_cast<zip_uint64_t>(zip_name_locate(zip.archive(), "fits.bin", 0)));
    ASSERT_EQ(zip.closeWithResult(), 0);
    EXPECT_EQ(entriesOf(archive), (std::map<std::string, QByteArray>{{"Notes.txt", "old notes"}}));
}

TEST_F(ZipTest, ReplacingCountsTheNewSizeInPlaceOfTheOld)
{
    writeFile(at("r/a.bin"), bytesOf(1000, 4));
    // Needs a file system that tells case apart: a.bin and A.BIN are two source files that meet in
    // one entry.
    writeFile(at("r/A.BIN"), bytesOf(300, 5));
    VaultZIPFile zip;
    ASSERT_EQ(zip.createNew(at("replace.zip")), 0);
    ASSERT_EQ(zip.addFile(at("r/a.bin"), "/", 0), 0);
    EXPECT_EQ(zip.fileSize(), 1000u);
    ASSERT_EQ(zip.addFile(at("r/A.BIN"), "/", VaultZIPFileReplace), 0);
    // 300 and not 1300: the size of the replaced entry, itself not yet written, leaves the total.
    // The entry keeps its first name, a.bin, with the new data.
    EXPECT_EQ(zip.fileSize(), 300u);
    ASSERT_EQ(zip.closeWithResult(), 0);
    EXPECT_EQ(entriesOf(at("replace.zip")), (std::map<std::string, QByteArray>{{"a.bin", bytesOf(300, 5)}}));
}

TEST_F(ZipTest, CloseReportsEveryWrittenEntryInOrderThenTheEnd)
{
    const QString archive = makeArchive("progress.zip", {{"a.txt", bytesOf(100000, 6)}, {"b.txt", "b"},
                                                         {"c.txt", bytesOf(50000, 7)}, {"d.txt", ""}});
    // `change` is applied to a fresh copy of the four-entry archive, and `reports` is what the
    // close must then send.
    struct Case {
        const char *what;
        std::function<void(VaultZIPFile &)> change;
        std::vector<std::pair<uint32_t, uint32_t>> reports;
    };
    writeFile(at("e.txt"), bytesOf(200000, 8));
    // An unchanged archive is not written and reports nothing. With one added, the four kept
    // entries are reported as well, since the whole archive is written anew. With index 1 deleted
    // the others keep their numbers and the count stays 4: (0,4) (2,4) (3,4) (4,4).
    const std::vector<Case> cases = {
        {"unchanged", [](VaultZIPFile &) {}, {}},
        {"one added", [this](VaultZIPFile &z) { ASSERT_EQ(z.addFile(at("e.txt"), "/", 0), 0); },
         expectedReports({0, 1, 2, 3, 4}, 5)},
        {"one deleted", [](VaultZIPFile &z) { ASSERT_EQ(zip_delete(z.archive(), 1), 0); },
         expectedReports({0, 2, 3}, 4)},
    };
    for (const auto &c : cases) {
        const QString copy = at(QString("copy %1.zip").arg(c.what));
        ASSERT_TRUE(QFile::copy(archive, copy));
        RecordingDelegate delegate;
        VaultZIPFile zip;
        zip.setDelegate(&delegate);
        zip.setNotifyDelegateOfArchivalProgress(true);
        ASSERT_EQ(zip.openExisting(copy), 0);
        c.change(zip);
        EXPECT_EQ(zip.closeWithResult(), 0) << c.what;
        EXPECT_EQ(delegate.archiving, c.reports) << c.what;
    }
    // Without the notify switch nothing is reported.
    RecordingDelegate delegate;
    VaultZIPFile zip;
    zip.setDelegate(&delegate);
    // Opens the original rather than a copy, and the close changes it, so this has to come after
    // the loop that copies it.
    ASSERT_EQ(zip.openExisting(archive), 0);
    ASSERT_EQ(zip.addFile(at("e.txt"), "/", 0), 0);
    EXPECT_EQ(zip.closeWithResult(), 0);
    EXPECT_TRUE(delegate.archiving.empty());
}

TEST_F(ZipTest, AStopAtAnyCloseReportLeavesTheArchiveFileUnchanged)
{
    const QString archive = makeArchive("stop.zip", {{"a.txt", bytesOf(100000, 9)}, {"b.txt", "bb"}});
    const QByteArray before = readFile(archive);
    writeFile(at("add/c.txt"), bytesOf(40000, 10));
    // Reports: (0,3) (1,3) (2,3) (3,3); a stop at each, the last included, cancels the write.
    for (int stopAt = 0; stopAt <= 3; ++stopAt) {
        RecordingDelegate delegate;
        delegate.stopArchivingAtReport = stopAt;
        {
            VaultZIPFile zip;
            zip.setDelegate(&delegate);
            zip.setNotifyDelegateOfArchivalProgress(true);
            ASSERT_EQ(zip.openExisting(archive), 0);
            ASSERT_EQ(zip.addFile(at("add/c.txt"), "/", 0), 0);
            EXPECT_EQ(zip.closeWithResult(), 20) << "stop at report " << stopAt;
            // The handle is gone although nothing was written, so the destructor does not try the
            // cancelled write again.
            EXPECT_EQ(zip.archive(), nullptr);
        }
        EXPECT_EQ(static_cast<int>(delegate.archiving.size()), stopAt + 1);
        EXPECT_EQ(readFile(archive), before) << "stop at report " << stopAt;
        // libzip writes the new archive under a temporary name that begins with the archive's own,
        // then renames it. The pattern would find such a file left behind by the cancelled close.
        EXPECT_EQ(QDir(dir.path()).entryList({"stop.zip*"}, QDir::Files), QStringList{"stop.zip"});
    }
    // The same stop through close() or the destructor leaves it unchanged as well.
    RecordingDelegate delegate;
    // The last report, (3,3), comes when all entries have been handled, so this is the latest
    // moment at which the archive can still be kept as it was.
    delegate.stopArchivingAtReport = 3;
    {
        VaultZIPFile zip;
        zip.setDelegate(&delegate);
        zip.setNotifyDelegateOfArchivalProgress(true);
        ASSERT_EQ(zip.openExisting(archive), 0);
        ASSERT_EQ(zip.addFile(at("add/c.txt"), "/", 0), 0);
    }
    // Read after the block has ended, since the destructor is what closes the archive here and its
    // result cannot be seen.
    EXPECT_EQ(readFile(archive), before);
}

TEST_F(ZipTest, AFailedWriteIsReportedAndLeavesTheArchiveUnchanged)
{
    const QString archive = makeArchive("fail.zip", {{"a.txt", "a"}});
    const QByteArray before = readFile(archive);
    writeFile(at("gone.txt"), "soon gone");
    VaultZIPFile zip;
    ASSERT_EQ(zip.openExisting(archive), 0);
    ASSERT_EQ(zip.addFile(at("gone.txt"), "/", 0), 0);
    ASSERT_TRUE(QFile::remove(at("gone.txt"))); // the file cannot be read at close
    EXPECT_NE(zip.closeWithResult(), 0);
    EXPECT_EQ(zip.archive(), nullptr);
    EXPECT_EQ(readFile(archive), before);
    EXPECT_EQ(QDir(dir.path()).entryList({"fail.zip*"}, QDir::Files), QStringList{"fail.zip"});
}

TEST_F(ZipTest, ExtractionMakesFoldersAndReportsProgress)
{
    writeForeignArchive(at("new.zip"), {{"/", {}}});
    // There are no directory entries for sub or sub/deeper, so the extraction has to make those
    // folders for the file's sake; "dir/" is there to show that an empty folder arrives too.
    writeForeignArchive(at("deep.zip"), {{"sub/deeper/file.txt", "deep"}, {"top.txt", "top"}, {"dir/", {}}});
    struct Case {
        QString archive;
        std::vector<QString> files;
        std::vector<std::pair<uint32_t, uint32_t>> reports;
    };
    // The root entry "/" makes nothing on disk but still counts: one entry gives (0,1) and then
    // (1,1).
    const std::vector<Case> cases = {
        {at("new.zip"), {}, {{0, 1}, {1, 1}}},
        {at("deep.zip"), {"sub/deeper/file.txt", "top.txt", "dir"}, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
    };
    for (const auto &c : cases) {
        const QString out = at("out " + QFileInfo(c.archive).fileName());
        ASSERT_TRUE(QDir().mkpath(out));
        RecordingDelegate delegate;
        VaultZIPFile zip;
        zip.setDelegate(&delegate);
        ASSERT_EQ(zip.openExisting(c.archive), 0);
        EXPECT_EQ(zip.extractAllFilesTo(out, VaultZIPFileReportProgress), 0);
        EXPECT_EQ(delegate.extracting, c.reports);
        QStringList written;
        for (const QString &f : c.files) {
            EXPECT_TRUE(QFileInfo::exists(out + "/" + f)) << f.toStdString();
            written << f;
        }
        // Top level only: sub, top.txt and dir for deep.zip, and nothing at all for new.zip.
        EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                  c.files.empty() ? 0 : 3);
    }
    EXPECT_EQ(readFile(at("out deep.zip/sub/deeper/file.txt")), "deep");
    // A NO answer stops the extraction.
    RecordingDelegate stopper;
    // Report i comes before entry i is extracted. Stopping at report 1 therefore leaves the first
    // entry written and the second, top.txt, untouched.
    stopper.stopExtractingAtReport = 1;
    VaultZIPFile zip;
    zip.setDelegate(&stopper);
    ASSERT_EQ(zip.openExisting(at("deep.zip")), 0);
    const QString out = at("stopped");
    ASSERT_TRUE(QDir().mkpath(out));
    EXPECT_EQ(zip.extractAllFilesTo(out, VaultZIPFileReportProgress), 20);
    EXPECT_TRUE(QFileInfo::exists(out + "/sub/deeper/file.txt")); // written before the stop
    EXPECT_FALSE(QFileInfo::exists(out + "/top.txt"));
    // The destination folder has to exist beforehand; a missing one gives 18.
    EXPECT_EQ(zip.extractAllFilesTo(at("no such folder"), 0), 18);
}

TEST_F(ZipTest, ExtractionNeverWritesOutsideTheDestination)
{
    // From dest/inner, "../outside.txt" and "a/../../b.txt" would both land in dest. A name with a
    // ".." component is passed over rather than reported, so the extraction still gives 0 and the
    // entries after it arrive.
    writeForeignArchive(at("evil.zip"), {
                                            {"../outside.txt", "escaped 1"},
                                            {"a/../../b.txt", "escaped 2"},
                                            {"/abs.txt", "rooted"},
                                            {"..", "dots"},
                                            {"ok/inside.txt", "inside"},
                                        });
    // One level deeper than needed, so that a file which escaped would land inside the test's own
    // folder, where the checks below can find it.
    const QString out = at("dest/inner");
    ASSERT_TRUE(QDir().mkpath(out));
    VaultZIPFile zip;
    ASSERT_EQ(zip.openExisting(at("evil.zip")), 0);
    EXPECT_EQ(zip.extractAllFilesTo(out, 0), 0);
    EXPECT_EQ(readFile(out + "/ok/inside.txt"), "inside");
    EXPECT_EQ(readFile(out + "/abs.txt"), "rooted"); // a leading "/" stays below the destination
    EXPECT_FALSE(QFileInfo::exists(at("dest/outside.txt")));
    EXPECT_FALSE(QFileInfo::exists(at("b.txt")));
    EXPECT_FALSE(QFileInfo::exists(at("dest/b.txt")));
    EXPECT_EQ(QDir(at("dest")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inner"});
}

TEST_F(ZipTest, ExtractionNeverFollowsLinksAtTheDestination)
{
    writeForeignArchive(at("links.zip"), {{"sub/file.txt", "through the link"}, {"top.txt", "new top"}});
    writeFile(at("elsewhere/top.txt"), "keep me");
    struct Case {
        const char *what;
        std::function<void(const QString &)> prepare;
        int result;
    };
    // Replace covers the file at the end of the path, not what stands in the way to it. Whether
    // "sub" is a plain file or a link to a folder, the extraction ends with 18 instead of
    // replacing it or going through it.
    const std::vector<Case> cases = {
        {"plain file on the way", [](const QString &out) { writeFile(out + "/sub", "file"); }, 18},
        {"link to a folder on the way",
         [this](const QString &out) {
             ::symlink(QFile::encodeName(at("elsewhere")), QFile::encodeName(out + "/sub"));
         },
         18},
    };
    for (const auto &c : cases) {
        const QString out = at(QString("out %1").arg(c.what));
        ASSERT_TRUE(QDir().mkpath(out));
        c.prepare(out);
        VaultZIPFile zip;
        ASSERT_EQ(zip.openExisting(at("links.zip")), 0);
        EXPECT_EQ(zip.extractAllFilesTo(out, VaultZIPFileReplace), c.result) << c.what;
        EXPECT_FALSE(QFileInfo::exists(at("elsewhere/file.txt"))) << c.what;
    }
    // An overwrite replaces a link at the file's place instead of writing through it.
    writeForeignArchive(at("top.zip"), {{"top.txt", "new top"}});
    const QString out = at("out overwrite");
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_EQ(::symlink(QFile::encodeName(at("elsewhere/top.txt")), QFile::encodeName(out + "/top.txt")), 0);
    VaultZIPFile zip;
    ASSERT_EQ(zip.openExisting(at("top.zip")), 0);
    // The link itself counts as something that is there, so without a flag the result is 8. The
    // second call on the same object shows that an extraction can be repeated after a failure.
    EXPECT_EQ(zip.extractAllFilesTo(out, 0), 8);
    EXPECT_EQ(zip.extractAllFilesTo(out, VaultZIPFileReplace), 0);
    EXPECT_EQ(readFile(at("elsewhere/top.txt")), "keep me");
    EXPECT_FALSE(QFileInfo(out + "/top.txt").isSymLink());
    EXPECT_EQ(readFile(out + "/top.txt"), "new top");
    EXPECT_EQ(modeOf(out + "/top.txt"), 0600u);
}

TEST_F(ZipTest, ExistingFilesAreOverwrittenAskedOrKept)
{
    writeForeignArchive(at("two.zip"), {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}});
    struct Case {
        uint32_t flags;
        uint32_t answer;
        int result;
        size_t questions;
        QByteArray a, b, c;
    };
    // a.txt and b.txt have old files and c.txt has none, so at most two questions come. Without a
    // flag the first conflict ends everything with 8, and c.txt never arrives. The unknown answer
    // 5 acts as a skip here, whereas an unknown answer while adding to an archive gives 15.
    const std::vector<Case> cases = {
        {0, 0, 8, 0, "old a", "old b", "<missing>"},
        {VaultZIPFileReplace, 0, 0, 0, "new a", "new b", "new c"},
        {VaultZIPFileAsk, VaultZIPFileOverwriteReplace | VaultZIPFileOverwriteRemember, 0, 1, "new a", "new b", "new c"},
        {VaultZIPFileAsk, VaultZIPFileOverwriteReplace, 0, 2, "new a", "new b", "new c"},
        {VaultZIPFileAsk, VaultZIPFileOverwriteSkip, 0, 2, "old a", "old b", "new c"},
        {VaultZIPFileAsk, 5, 0, 2, "old a", "old b", "new c"},
        {VaultZIPFileAsk, VaultZIPFileOverwriteCancel, 20, 1, "old a", "old b", "<missing>"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString out = at(QString("out%1").arg(n++));
        writeFile(out + "/a.txt", "old a");
        writeFile(out + "/b.txt", "old b");
        RecordingDelegate delegate;
        delegate.overwriteAnswer = c.answer;
        VaultZIPFile zip;
        zip.setDelegate(&delegate);
        ASSERT_EQ(zip.openExisting(at("two.zip")), 0);
        // n was already raised for this pass, so a failure that prints 3 belongs to the folder
        // out2.
        EXPECT_EQ(zip.extractAllFilesTo(out, c.flags), c.result) << n;
        EXPECT_EQ(delegate.extractionQuestions.size(), c.questions) << n;
        if (!delegate.extractionQuestions.empty()) {
            EXPECT_EQ(delegate.extractionQuestions[0], out + "/a.txt");
        }
        EXPECT_EQ(readFile(out + "/a.txt"), c.a) << n;
        EXPECT_EQ(readFile(out + "/b.txt"), c.b) << n;
        EXPECT_EQ(readFile(out + "/c.txt"), c.c) << n;
    }
}

namespace {

// Everything below `folder` whose name marks a file an extraction was still writing.
QStringList partialFilesBelow(const QString &folder)
{
    QStringList found;
    // Built from the pointer and the length, so the constant needs no closing zero byte.
    const QString suffix = QString::fromLatin1(VaultZIPFile::kPartialFileSuffix.data(),
                                               qsizetype(VaultZIPFile::kPartialFileSuffix.size()));
    // Hidden matters: the temporary names begin with a dot, as the leftovers in
    // FilesExtractBesideTakenTemporaryNamesAndAtTheLongestName show, and would not be listed
    // without it.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Contains rather than ends with, because a number may follow the suffix, as in "-2".
        if (QFileInfo(path).fileName().contains(suffix))
            found << QDir(folder).relativeFilePath(path);
    }
    found.sort();
    return found;
}

// An archive whose second entry, bad.bin, fails its check when read, after good.txt.
QString makeDamagedArchive(const QString &path)
{
    const QByteArray data = bytesOf(60000, 11);
    writeForeignArchive(path, {{"good.txt", "good"}, {"bad.bin", data}});
    QByteArray bytes = readFile(path);
    // Finds the data by its first 64 bytes, which works only if the entry was stored and not
    // deflated; the check on the next line guards that.
    const int stored = bytes.indexOf(data.left(64));
    EXPECT_GT(stored, 0);
    // Changes one byte in the middle of the 60,000. XOR with a value other than zero always gives
    // a different byte, so the CRC no longer matches, while the headers stay whole: the archive
    // opens and the error shows only once bad.bin is read.
    bytes[stored + 30000] = static_cast<char>(bytes[stored + 30000] ^ 0x55);
    writeFile(path, bytes);
    return path;
}

} // namespace

TEST_F(ZipTest, ADamagedEntryGivesAReadErrorAndLeavesNoPartialFile)
{
    const QString out = at("out");
    ASSERT_TRUE(QDir().mkpath(out));
    VaultZIPFile zip;
    // The damage must not show at the open, or the extraction would not be tested at all.
    ASSERT_EQ(zip.openExisting(makeDamagedArchive(at("damaged.zip"))), 0);
    EXPECT_EQ(zip.extractAllFilesTo(out, 0), 9);
    EXPECT_EQ(readFile(out + "/good.txt"), "good");
    EXPECT_FALSE(QFileInfo::exists(out + "/bad.bin"));
}

TEST_F(ZipTest, AnExtractionThatEndsEarlyLeavesNoTemporaryAndKeepsWhatWasThere)
{
    const QString damaged = makeDamagedArchive(at("damaged.zip"));
    writeForeignArchive(at("plain.zip"), {{"good.txt", "good"}, {"bad.bin", "new bad"}});
    struct Case {
        const char *what;
        QString archive;
        std::function<void(const QString &)> prepare;
        uint32_t flags;
        int stopAtReport;
        int result;
        QByteArray good, bad; // what the two names hold afterwards
    };
    // The old file lets a case show that a failed replacement leaves the former contents, which
    // requires the new data to be complete before it takes the name.
    const auto oldBad = [](const QString &out) { writeFile(out + "/bad.bin", "old bad"); };
    // A folder with something in it, which a rename cannot replace by a file. Replace does not
    // remove it either, and the result is 5.
    const auto folderAtBad = [](const QString &out) { ASSERT_TRUE(QDir().mkpath(out + "/bad.bin/inner")); };
    // good.txt comes first in both archives and has no old file, so it arrives in each case,
    // whatever happens to bad.bin. That also puts the only question, and the stop at report 1, at
    // bad.bin.
    const std::vector<Case> cases = {
        {"damaged entry", damaged, {}, 0, -1, 9, "good", "<missing>"},
        {"damaged entry over an old file", damaged, oldBad, VaultZIPFileReplace, -1, 9, "good", "old bad"},
        {"folder where the file goes", at("plain.zip"), folderAtBad, VaultZIPFileReplace, -1, 5, "good", "<missing>"},
        {"stopped at a report", at("plain.zip"), {}, VaultZIPFileReportProgress, 1, 20, "good", "<missing>"},
        {"cancelled at the question", at("plain.zip"), oldBad, VaultZIPFileAsk, -1, 20, "good", "old bad"},
        {"whole", at("plain.zip"), oldBad, VaultZIPFileReplace, -1, 0, "good", "new bad"},
    };
    for (const auto &c : cases) {
        const QString out = at(QString("out %1").arg(c.what));
        ASSERT_TRUE(QDir().mkpath(out));
        // Calling an empty std::function throws, so cases without preparation are passed over.
        if (c.prepare)
            c.prepare(out);
        RecordingDelegate delegate;
        delegate.stopExtractingAtReport = c.stopAtReport;
        // Set for all the cases, but asked for only where the Ask flag meets an old file.
        delegate.overwriteAnswer = VaultZIPFileOverwriteCancel;
        VaultZIPFile zip;
        zip.setDelegate(&delegate);
        ASSERT_EQ(zip.openExisting(c.archive), 0) << c.what;
        EXPECT_EQ(zip.extractAllFilesTo(out, c.flags), c.result) << c.what;
        EXPECT_EQ(readFile(out + "/good.txt"), c.good) << c.what;
        EXPECT_EQ(readFile(out + "/bad.bin"), c.bad) << c.what;
        EXPECT_EQ(partialFilesBelow(out), QStringList()) << c.what;
    }
}

TEST_F(ZipTest, FilesExtractBesideTakenTemporaryNamesAndAtTheLongestName)
{
    // 255 bytes, the most a file name holds: 127 two-byte letters and one more.
    const QString longest = QString(127, QChar(0xE9)) + "z";
    // 127 × 2 + 1 = 255 bytes. With a dot and the suffix added, the name would be too long to
    // create, so this file arrives only if its temporary name is formed in a shorter way.
    ASSERT_EQ(QFile::encodeName(longest).size(), 255);
    writeForeignArchive(at("names.zip"), {{"a.txt", "new a"}, {longest.toStdString(), "long"}});
    const QString out = at("out");
    const QString suffix = QString::fromLatin1(VaultZIPFile::kPartialFileSuffix.data(),
                                               qsizetype(VaultZIPFile::kPartialFileSuffix.size()));
    // What a killed extraction left, under the names this one tries first.
    const QStringList leftovers{".a.txt" + suffix, ".a.txt" + suffix + "-2"};
    for (const QString &name : leftovers)
        writeFile(out + "/" + name, "left by a kill");
    VaultZIPFile zip;
    ASSERT_EQ(zip.openExisting(at("names.zip")), 0);
    EXPECT_EQ(zip.extractAllFilesTo(out, 0), 0);
    EXPECT_EQ(readFile(out + "/a.txt"), "new a");
    EXPECT_EQ(readFile(out + "/" + longest), "long");
    for (const QString &name : leftovers)
        EXPECT_EQ(readFile(out + "/" + name), "left by a kill") << name.toStdString();
    // Exactly the two old leftovers: they were neither reused nor removed, and this extraction
    // added none. The list comes back sorted, and the plain name sorts before the one with "-2".
    EXPECT_EQ(partialFilesBelow(out), leftovers);
}

TEST_F(ZipTest, FileSourcesReadTheirRangeAndRefuseBadArguments)
{
    writeFile(at("range.txt"), "0123456789");
    zip_t *za = zip_open(QFile::encodeName(at("sources.zip")).constData(), ZIP_CREATE, nullptr);
    ASSERT_NE(za, nullptr);
    const QByteArray path = QFile::encodeName(at("range.txt"));
    struct Bad {
        const char *path;
        zip_int64_t start, length;
    };
    // No path, a start before the file, and a negative length other than -1, the one that stands
    // for "to the end".
    for (const Bad &b : {Bad{nullptr, 0, -1}, Bad{path.constData(), -1, -1}, Bad{path.constData(), 0, -2}}) {
        // Clears the error of the pass before, so ZIP_ER_INVAL must come from this call.
        zip_error_clear(za);
        EXPECT_EQ(zip_source_filename(za, b.path, b.start, b.length), nullptr);
        EXPECT_EQ(zip_error_code_zip(zip_get_error(za)), ZIP_ER_INVAL);
    }
    // Length 0 means to the end just as -1 does: from 3 it gives "3456789", seven bytes, not an
    // empty entry. Start 2 with length 5 gives "23456".
    const std::vector<std::tuple<std::string, zip_int64_t, zip_int64_t, QByteArray>> ranges = {
        {"whole", 0, -1, "0123456789"}, {"zero length", 3, 0, "3456789"}, {"slice", 2, 5, "23456"},
    };
    for (const auto &[name, start, length, expected] : ranges) {
        zip_source_t *src = zip_source_filename(za, path.constData(), start, length);
        ASSERT_NE(src, nullptr);
        zip_stat_t st;
        ASSERT_EQ(zip_source_stat(src, &st), 0);
        // The source must know the length of its range before any data is read, not the size of
        // the whole file.
        EXPECT_EQ(st.size, static_cast<zip_uint64_t>(expected.size())) << name;
        ASSERT_GE(zip_file_add(za, name.c_str(), src, 0), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
    const auto entries = entriesOf(at("sources.zip"));
    for (const auto &[name, start, length, expected] : ranges)
        EXPECT_EQ(entries.at(name), expected) << name;
    EXPECT_EQ(zip_filesize(nullptr), 0u);
}

namespace {

// Text of words, as notes and documents are: compressible, but not trivially.
QByteArray wordsOf(int size, int seed)
{
    static const char *const words[] = {"vault", "secret", "box", "the", "password", "note",
                                        "of", "and", "archive", "file", "item", "category"};
    QByteArray text;
    // The same size and seed give the same text each time, so tests can call wordsOf again for the
    // expected data instead of keeping it.
    uint32_t x = 12345u + static_cast<uint32_t>(seed);
    while (text.size() < size) {
        x = x * 1664525u + 1013904223u;
        // Takes the upper bits because the low bits of such a generator repeat after short cycles,
        // which would make the text far too regular. The unsigned product wraps around by
        // definition.
        text += words[(x >> 16) % 12];
        // A line ends when three bits are all zero, about once in eight words.
        text += (x & 0x700) ? ' ' : '\n';
    }
    return text.left(size);
}

// Each entry's compression method and general purpose flags, read from the archive's central
// directory as the file has them.
std::map<std::string, std::pair<uint16_t, uint16_t>> centralDirectoryOf(const QString &archivePath)
{
    const QByteArray bytes = readFile(archivePath);
    // ZIP numbers have the low byte first: 08 00 is 8. The casts through uint8_t keep a byte of
    // 0x80 or more from being extended with its sign.
    const auto u16 = [&](qsizetype at) {
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    std::map<std::string, std::pair<uint16_t, uint16_t>> entries;
    // A central directory header starts with this signature and has 46 fixed bytes before the
    // name: flags at 8, method at 10, name length at 28. The bound keeps these reads inside the
    // file.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= bytes.size();
         at = bytes.indexOf("PK\x01\x02", at + 4)) {
        const uint16_t nameLength = u16(at + 28);
        entries[bytes.mid(at + 46, nameLength).toStdString()] = {u16(at + 10), u16(at + 8)};
    }
    return entries;
}

} // namespace

TEST_F(ZipTest, StoresWhatDoesNotCompressAndDeflatesTheRestAtTheNormalLevel)
{
    // `stored` is the expected method. The sizes run from one byte to 3 MB in both kinds, since
    // small and large files must be judged alike; tiny.txt is deflated even though one byte cannot
    // get shorter.
    struct Case
    {
        const char *name;
        QByteArray data;
        bool stored;
    } cases[] = {
        {"small-text.txt", wordsOf(3000, 1), false},
        {"text.txt", wordsOf(200000, 2), false},
        {"large-text.txt", wordsOf(3 << 20, 3), false},
        {"small-photo.jpg", bytesOf(6000, 4), true},
        {"photo.jpg", bytesOf(300000, 5), true},
        {"large-video.bin", bytesOf(3 << 20, 6), true},
        {"tiny.txt", "x", false},
    };
    const QString folder = at("mixed");
    for (const Case &c : cases)
        writeFile(folder + "/" + c.name, c.data);
    // A photo that replaces a text entry is stored too, and a text over a photo deflated.
    writeFile(at("replacing/swap-a.bin"), bytesOf(250000, 7));
    // All the swap files end in .bin, yet one must be stored and the other deflated, so the
    // extension alone cannot decide the method.
    writeFile(at("replacing/swap-b.bin"), wordsOf(250000, 8));
    writeFile(at("first/swap-a.bin"), wordsOf(250000, 9));
    writeFile(at("first/swap-b.bin"), bytesOf(250000, 10));
    const QString archive = at("mixed.zip");
    {
        VaultZIPFile zip;
        ASSERT_EQ(zip.createNew(archive), 0);
        ASSERT_EQ(zip.addFolder(folder, "/", 0), 0);
        ASSERT_EQ(zip.addFolder(at("first"), "/", 0), 0);
        // These replace entries added a moment ago and not yet written, so the method chosen for
        // the first data has to give way to one for the new data.
        ASSERT_EQ(zip.addFolder(at("replacing"), "/", VaultZIPFileReplace), 0);
        ASSERT_EQ(zip.closeWithResult(), 0);
    }
    const auto entries = centralDirectoryOf(archive);
    const auto check = [&](const std::string &name, bool stored) {
        // Stops the check here when the entry is missing, before at() would throw.
        ASSERT_EQ(entries.count(name), 1u) << name;
        const auto [method, flags] = entries.at(name);
        EXPECT_EQ(method, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << name;
        // Bits 1 and 2 of a deflated entry name its level: 0 is the normal one (6), 1 the
        // maximum (9), which costs much time for next to no gain.
        if (method == ZIP_CM_DEFLATE)
            EXPECT_EQ((flags >> 1) & 3, 0) << name;
    };
    for (const Case &c : cases)
        check(c.name, c.stored);
    check("swap-a.bin", true);
    check("swap-b.bin", false);
    const auto contents = entriesOf(archive);
    for (const Case &c : cases)
        EXPECT_EQ(contents.at(c.name), c.data) << c.name;
    EXPECT_EQ(contents.at("swap-a.bin"), readFile(at("replacing/swap-a.bin")));
}

TEST_F(ZipTest, EntriesOfAnArchiveOnDiskAreReplacedByDataCompressedAlike)
{
    // Text over text (deflated both times) and a photo over a photo (stored both times), in
    // an archive that was written before, with and without progress reports at the close.
    for (const bool reporting : {false, true}) {
        SCOPED_TRACE(reporting ? "reporting" : "silent");
        const QString archive = at(reporting ? "alike-reporting.zip" : "alike.zip");
        // makeArchive takes a name and places it in the test's folder itself, so the path is cut
        // back to its last part.
        makeArchive(QFileInfo(archive).fileName(), {{"notes.txt", wordsOf(20000, 1)}, {"photo.jpg", bytesOf(20000, 2)}});
        writeFile(at("new/notes.txt"), wordsOf(30000, 3));
        writeFile(at("new/photo.jpg"), bytesOf(30000, 4));
        RecordingDelegate delegate;
        {
            VaultZIPFile zip;
            zip.setDelegate(&delegate);
            // The reports are the only difference between the passes: turning them on must not
            // change the method or level of what is written.
            zip.setNotifyDelegateOfArchivalProgress(reporting);
            ASSERT_EQ(zip.openExisting(archive), 0);
            ASSERT_EQ(zip.addFile(at("new/notes.txt"), "/", VaultZIPFileReplace), 0);
            ASSERT_EQ(zip.addFile(at("new/photo.jpg"), "/", VaultZIPFileReplace), 0);
            ASSERT_EQ(zip.closeWithResult(), 0);
        }
        EXPECT_EQ(entriesOf(archive), (std::map<std::string, QByteArray>{{"notes.txt", wordsOf(30000, 3)},
                                                                          {"photo.jpg", bytesOf(30000, 4)}}));
        const auto methods = centralDirectoryOf(archive);
        EXPECT_EQ(methods.at("notes.txt").first, ZIP_CM_DEFLATE);
        EXPECT_EQ((methods.at("notes.txt").second >> 1) & 3, 0) << "at the normal level, as a new entry";
        EXPECT_EQ(methods.at("photo.jpg").first, ZIP_CM_STORE);
    }
}

TEST_F(ZipTest, StoredSizeCountsCompressedAndStoredEntries)
{
    const QString folder = at("sized");
    writeFile(folder + "/text.txt", QByteArray(100000, 't'));
    writeFile(folder + "/raw.bin", bytesOf(30000, 12));
    ASSERT_EQ(run("zip", {"-q", at("deflated.zip"), "text.txt"}, folder).first, 0);
    // A second run on the same archive adds to it; -0 stores without compressing, which gives one
    // entry of each kind.
    ASSERT_EQ(run("zip", {"-q0", at("deflated.zip"), "raw.bin"}, folder).first, 0);
    zip_t *za = zip_open(QFile::encodeName(at("deflated.zip")).constData(), ZIP_RDONLY, nullptr);
    ASSERT_NE(za, nullptr);
    zip_stat_t text, raw;
    ASSERT_EQ(zip_stat(za, "text.txt", 0, &text), 0);
    ASSERT_EQ(zip_stat(za, "raw.bin", 0, &raw), 0);
    ASSERT_EQ(raw.comp_method, ZIP_CM_STORE);
    // Counts what each entry takes up in the archive: the deflated size of the text, far below its
    // 100,000 bytes, plus the 30,000 of the raw file.
    EXPECT_EQ(zip_filesize(za), text.comp_size + 30000u);
    zip_discard(za);
}

TEST_F(ZipTest, DiscardForgetsTheChangesWithoutWritingThem)
{
    const QString archive = makeArchive("discard.zip", {{"a.txt", "a"}});
    const QByteArray before = readFile(archive);
    writeFile(at("b.txt"), "b");
    {
        VaultZIPFile zip;
        ASSERT_EQ(zip.openExisting(archive), 0);
        ASSERT_EQ(zip.addFile(at("b.txt"), "/", 0), 0);
        // Drops the handle together with the pending add. Leaving the block without this call
        // would write b.txt into the archive through the destructor.
        zip.discard();
        EXPECT_EQ(zip.archive(), nullptr);
        EXPECT_EQ(zip.fileSize(), 0u);
    } // the destructor has nothing left to write
    EXPECT_EQ(readFile(archive), before);
    EXPECT_EQ(QDir(dir.path()).entryList({"discard.zip*"}, QDir::Files), QStringList{"discard.zip"});
}
