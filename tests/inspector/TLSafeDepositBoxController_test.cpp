/*
 * Runs safe deposit box operations (add, extract, delete) through the controller and checks them
 * from outside: results, sheets, container hash, leftover files, modal and quit counters. A test
 * builds a box in a fresh world, hands a controller to a recording delegate and spins the event
 * loop until the delegate has counted one end. The work itself runs on a worker, so progress
 * callbacks are where a test can click, cancel or quit in mid-run. Failures that are hard to
 * provoke come from a fake archive put in through a factory, which must be set after the box has
 * been filled with the real one. Sheets keep their controller alive, so tests dismiss them before
 * the world goes.
 */
#include "BoxTestWorld.h"

#include "app/TLSheetWindow.h"
#include "inspector/TLDeleteSafeDepBoxContentsSheetController.h"
#include "inspector/TLSafeDepBoxErrorSheetController.h"
#include "inspector/TLSafeDepBoxFileConflictSheetController.h"
#include "inspector/TLSafeDepBoxProgressSheetController.h"
#include "inspector/TLSafeDepositBoxArchive.h"
#include "platform/core/HeapScrub.h"
#include "platform/gui/FileBrowserReveal.h"
#include "vault/VaultZIPFile.h"

#include "support/ProcessMemory.h"
#include "support/QtTestMain.h"
#include "support/Screenshots.h"
#include "support/SpecialFiles.h"

#include <QAbstractButton>
#include <QLabel>

#include <fcntl.h>
#include <malloc.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Looks a button up by its object name under the sheet's window. The answer is null for a null
// sheet or an unknown name, and most callers click it unchecked, so renaming a button in a sheet's
// form breaks the tests here.
QAbstractButton *buttonOf(TLSheetController *sheet, const char *name)
{
    return sheet ? sheet->sheetWindow()->findChild<QAbstractButton *>(QString::fromLatin1(name)) : nullptr;
}

// A missing sheet or label gives an empty string, so a failed text check prints an empty message
// instead of crashing the run.
QString labelOf(TLSheetController *sheet, const char *name)
{
    auto *label = sheet ? sheet->sheetWindow()->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
    return label ? label->text() : QString();
}

// Works on its own copy of the list. Folder entries of a ZIP end in a slash, so {"sub/", "a.txt"}
// comes back as {"a.txt"}, and the tests need not say which folder entries an archive holds.
QStringList filesOnly(QStringList entries)
{
    entries.removeIf([](const QString &name) { return name.endsWith(QLatin1Char('/')); });
    return entries;
}

// An archive that answers what the test sets, and records what it was asked to do.
struct FakeArchiveScript
{
    VaultFileResult addResult = VaultFileOK;
    VaultFileResult closeResult = VaultFileOK;
    VaultFileResult extractResult = VaultFileOK;
    VaultFileFailure failure; // what the failing call met
    int discards = 0;
    int closes = 0;
};

// Keeps a reference to the script, not a copy: the controller owns the archive and may have
// destroyed it before the test reads the counters. The script must therefore outlive every archive
// made from it.
class FakeArchive final : public TLSafeDepositBoxArchive
{
public:
    explicit FakeArchive(FakeArchiveScript &script) : _script(script) {}
    // Ignoring the delegate means that the fake never calls back, so the controller gets its
    // outcome from the return values and lastFailure() alone.
    void setDelegate(VaultZIPFileDelegate *) override {}
    void setNotifyDelegateOfArchivalProgress(bool) override {}
    VaultFileResult openExisting(const QString &) override { return VaultFileOK; }
    // Files and folders share one scripted answer, so a script need not know what kind of source
    // the test adds.
    VaultFileResult addFile(const QString &, const QString &, uint32_t) override { return _script.addResult; }
    VaultFileResult addFolder(const QString &, const QString &, uint32_t) override { return _script.addResult; }
    VaultFileResult extractAllFilesTo(const QString &, uint32_t) override { return _script.extractResult; }
    VaultFileResult closeWithResult() override
    {
        ++_script.closes;
        return _script.closeResult;
    }
    // Counted apart from closes because the two ways of ending differ: an add that fails is
    // expected to discard without closing, and a close that fails is expected not to be followed
    // by a discard.
    void discard() override { ++_script.discards; }
    VaultFileFailure lastFailure() const override { return _script.failure; }

private:
    FakeArchiveScript &_script;
};

// Records the folders shown in the file browser while it lives.
struct RecordingReveal
{
    QStringList revealed;
    FileBrowserReveal::Handler previous;
    RecordingReveal()
    {
        // setHandler() hands back the handler it replaces, which the destructor puts back. The
        // lambda holds this object's address, so a recorder must stay where it was made, and
        // nested recorders must end in reverse order.
        previous = FileBrowserReveal::setHandler([this](const QString &path) { revealed << path; });
    }
    ~RecordingReveal() { FileBrowserReveal::setHandler(previous); }
};

} // namespace

// As the program does first thing, before any thread starts (the test library's own among
// them): the workers allocate from the one heap.
static const bool oneHeap = (HeapScrub::useOneHeap(), true);

class TLSafeDepositBoxControllerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BoxTestWorld> world;
    // Both are process-wide and outlive the world. A sheet or a delayed quit left open by one test
    // would still be counted in the next, which is why cleanup() compares their counters with 0.
    TLAppController &app = TLAppController::getInstance();
    TLAppTerminationController &termination = TLAppTerminationController::defaultController();

    // A box holding a.txt ("old contents"), its container path and hash.
    int64_t makeFilledBox(QString &container, QByteArray &hash, const QString &title = QStringLiteral("Letters"))
    {
        // Fills the box with a real add and hands back the container's path and hash as the
        // baseline for "nothing changed" checks. A failure ends the program through qFatal because
        // QVERIFY returns without a value and cannot be used in a function that returns one.
        const int64_t row = BoxTestWorld::makeBoxItem(title);
        const QString file = world->makeFile(QStringLiteral("first/a.txt"), "old contents");
        if (world->addAndWait(row, {file}) != 0)
            qFatal("the first add failed");
        // Asked for after the add, since a box has no container until something has been put in
        // it.
        container = BoxTestWorld::containerPathOf(row);
        hash = BoxTestWorld::hashOf(container);
        return row;
    }

    // Reads one entry without going through the controller: a second connection to the vault
    // supplies the key, the container is decrypted to a plain ZIP in the scratch folder, and the
    // unzip program prints the entry. It needs unzip on the path, and a step that fails shows up
    // as wrong or empty contents.
    QByteArray entryContents(const QString &container, const QString &entry)
    {
        VaultDatabase own;
        own.openDatabase(VaultDatabase::pathForDatabaseFile(), kBoxTestPassword);
        const QString plain = world->scratch.filePath(QStringLiteral("contents.zip"));
        // The plain copy has a fixed name, so one from an earlier call is removed before
        // decrypting to the same path.
        QFile::remove(plain);
        VaultFileCrypto(own.crypto()).decryptFile(container, plain, 0);
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), plain, entry});
        unzip.waitForFinished(30000);
        return unzip.readAllStandardOutput();
    }

    // Starts an extraction into `dest` on a new controller owned by `delegate`, with its error sheet.
    bool startExtract(RecordingBoxDelegate &delegate, int64_t row, const QString &dest, bool intoNamedFolder,
                      bool reveal)
    {
        // The controller is stored in the delegate before the start, so it has an owner by the
        // time callbacks arrive. Tests that need it after the end must take their own reference
        // while it runs.
        delegate.owned = TLSafeDepositBoxController::create();
        delegate.owned->setDelegate(&delegate);
        // Tests that look for an error sheet after a failed extraction depend on this switch.
        delegate.owned->setDisplaysErrorOnFailure(true);
        return delegate.owned->startExtractOperationWithDatabase(BoxTestWorld::db(), row, dest, intoNamedFolder, reveal,
                                                                 &world->window);
    }

private slots:
    // Qt Test calls init() and cleanup() around every data row, not just around every function, so
    // each row starts with a vault and a scratch folder of its own.
    void init() { world = std::make_unique<BoxTestWorld>(); }
    void cleanup()
    {
        // The world goes first, and with it the window the sheets hang on; the counters are
        // compared after that. Clearing the factory brings the real archive back, which the next
        // test needs to fill its box.
        world.reset();
        TLSafeDepositBoxArchive::setFactory({});
        QCOMPARE(app.modalModeCounter(), 0);
        QCOMPARE(termination.delayedTerminateModeCounter(), 0);
    }

    void addingTwoFilesFillsANewBox()
    {
        const int64_t row = BoxTestWorld::makeBoxItem();
        const double modifiedBefore = BoxTestWorld::modifiedDateOf(row);
        const QString a = world->makeFile(QStringLiteral("drop/a.txt"), 5000);
        const QString b = world->makeFile(QStringLiteral("drop/b.bin"), 70000, 'b');
        RecordingBoxDelegate delegate;
        // -1 means that the working copy has not been seen yet. The mode is taken at the first
        // report that finds the file, because the copy is gone once the operation has ended.
        int plainMode = -1;
        bool sheetOpenAtReports = true;
        // Holds at every report, not just at the end: the progress sheet is open, the app is modal
        // and a quit would be delayed. One report that breaks this leaves the flag false for good.
        delegate.onProgress = [&](TLSafeDepositBoxController &c, unsigned) {
            sheetOpenAtReports = sheetOpenAtReports && c.progressSheetController()
                                 && c.progressSheetController()->isSheetOpen()
                                 && termination.inDelayedTerminateMode() && app.inModalMode();
            struct stat st {};
            // The decrypted working copy lies beside the container under the container's name plus
            // .tmp. It holds the files in the clear, hence the check below that its mode is 0600.
            const QByteArray plain = QFile::encodeName(c.safeDepositBoxFilename() + QStringLiteral(".tmp"));
            if (plainMode < 0 && ::stat(plain.constData(), &st) == 0)
                plainMode = int(st.st_mode & 0777);
        };
        QVERIFY(world->startAdd(delegate, row, {a, b}));
        // The macro keeps the event loop turning while it waits, which lets the worker's reports
        // and its end reach the delegate on this thread.
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);

        QCOMPARE(delegate.endResult, 0);
        QCOMPARE(delegate.begins, 1);
        QVERIFY(sheetOpenAtReports);
        QVERIFY(!delegate.percents.isEmpty());
        for (qsizetype i = 1; i < delegate.percents.size(); ++i)
            QVERIFY2(delegate.percents[i] >= delegate.percents[i - 1], "percents went back");
        // An add has three steps of equal weight: decrypting, writing the archive, encrypting. One
        // finished step is 100 / 3 = 33 and two are 200 / 3 = 66, both rounded down, so these
        // values prove that the steps report their own completion.
        QVERIFY(delegate.percents.contains(33u));
        QVERIFY(delegate.percents.contains(66u));
        QCOMPARE(delegate.percents.last(), 100u);
        QCOMPARE(plainMode, 0600);
        struct stat folder {};
        // The folder that holds the containers must be open to its owner alone, whatever the modes
        // of the files in it.
        QCOMPARE(::stat(QFile::encodeName(VaultDatabase::pathForSafeDepositBoxes()).constData(), &folder), 0);
        QCOMPARE(int(folder.st_mode & 0777), 0700);

        const QString container = BoxTestWorld::containerPathOf(row);
        QVERIFY(QFileInfo::exists(container));
        QCOMPARE(BoxTestWorld::leftovers(), QStringList());
        QCOMPARE(filesOnly(world->entriesOfContainer(container)), (QStringList{"a.txt", "b.bin"}));
        QVERIFY(BoxTestWorld::modifiedDateOf(row) >= modifiedBefore);
        QVERIFY(!app.inModalMode());
        // The delegate's reference is gone once the end has been handled. This is why other tests
        // copy delegate.owned into a local before they wait.
        QVERIFY(!delegate.owned);
    }

    void aControllerRunsOneOperationOnly()
    {
        const int64_t row = BoxTestWorld::makeBoxItem();
        const QString a = world->makeFile(QStringLiteral("a.txt"), 10);
        RecordingBoxDelegate delegate;
        QVERIFY(world->startAdd(delegate, row, {a}));
        // Keeps the controller alive past its end, so that the starts below meet a finished
        // controller and not a null pointer.
        auto box = delegate.owned;
        // Refused here because an operation is running, and refused again below after it has
        // ended. A controller serves one operation, so callers must create a new one for the next.
        QVERIFY(!box->startAddFilesOperationWithDatabase(BoxTestWorld::db(), row, {a}, &world->window));
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);
        QVERIFY(!box->startAddFilesOperationWithDatabase(BoxTestWorld::db(), row, {a}, &world->window));
        QVERIFY(!box->startExtractOperationWithDatabase(BoxTestWorld::db(), row, world->scratch.path(), true,
                                                        false, &world->window));
        QVERIFY(!box->deleteAllInSafeDepositBoxWithDatabase(BoxTestWorld::db(), row, &world->window));
    }

    void startsThatCannotRunAnswerNo()
    {
        const int64_t row = BoxTestWorld::makeBoxItem();
        const QString a = world->makeFile(QStringLiteral("a.txt"), 10);
        const QString dest = world->scratch.path();
        auto box = TLSafeDepositBoxController::create();
        QVERIFY(!box->startAddFilesOperationWithDatabase(nullptr, row, {a}, &world->window));
        // Row 0 stands for no record, and is turned down just as a null database is.
        QVERIFY(!box->startAddFilesOperationWithDatabase(BoxTestWorld::db(), 0, {a}, &world->window));
        // A box without a container has nothing to extract.
        QVERIFY(!box->startExtractOperationWithDatabase(BoxTestWorld::db(), row, dest, true, false, &world->window));
        QVERIFY(!box->startExtractOperationWithDatabase(BoxTestWorld::db(), row, dest + "/missing", false, false,
                                                        &world->window));
        QVERIFY(!box->deleteAllInSafeDepositBoxWithDatabase(nullptr, row, &world->window));
        QVERIFY(!box->isRunning());
        // One of the refused extractions asked for a folder named after the item. A refusal must
        // leave no such folder behind, nor hold up a quit.
        QCOMPARE(QDir(dest).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(termination.delayedTerminateModeCounter(), 0);
    }

    void cancelLeavesTheContainerAsItWas_data()
    {
        // Thresholds are percents, not times, so the speed of the machine does not matter.
        // Decryption ends at 33 and the archive write at 66, so the first report at 34 or more
        // falls past decryption, and the first at 67 or more falls in the encryption.
        QTest::addColumn<unsigned>("cancelAtPercent");
        QTest::newRow("first report") << 0u;
        QTest::newRow("archive write") << 34u;
        QTest::newRow("encryption") << 67u;
    }

    void cancelLeavesTheContainerAsItWas()
    {
        QFETCH(unsigned, cancelAtPercent);
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        QStringList files;
        // Eight files of 300,000 bytes make 2,400,000 bytes, enough work for the later steps to
        // report from their middle as well as from their ends.
        for (int i = 0; i < 8; ++i)
            files << world->makeRandomFile(QStringLiteral("more/f%1.bin").arg(i), 300000);
        RecordingBoxDelegate delegate;
        QString statusAfterCancel;
        bool cancelEnabledAfterCancel = true;
        bool cancelled = false;
        // Reports may still arrive after the cancel, so the flag makes the click happen once, at
        // the first report that reaches the threshold.
        delegate.onProgress = [&](TLSafeDepositBoxController &c, unsigned percent) {
            if (cancelled || percent < cancelAtPercent)
                return;
            cancelled = true;
            buttonOf(c.progressSheetController(), "cancelButton")->click();
            // Read straight after the click, with no event loop in between: the sheet must change
            // its text and disable the button at once, before the worker has noticed the cancel.
            statusAfterCancel = labelOf(c.progressSheetController(), "statusLabel");
            cancelEnabledAfterCancel = buttonOf(c.progressSheetController(), "cancelButton")->isEnabled();
        };
        QVERIFY(world->startAdd(delegate, row, files));
        auto box = delegate.owned;
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);
        QVERIFY(cancelled);
        QCOMPARE(statusAfterCancel, QStringLiteral("Canceling..."));
        QVERIFY(!cancelEnabledAfterCancel);
        // A cancel has a result code of its own and is no error, so no error sheet may open even
        // though the result is not 0.
        QCOMPARE(delegate.endResult, int(VaultFileCancelled));
        QVERIFY(!box->errorSheetController());
        // Equal hashes mean the container is the same byte for byte. Cancelling during encryption
        // must therefore not touch the old file, which rules out writing the new one over it in
        // place.
        QCOMPARE(BoxTestWorld::hashOf(container), hash);
        QCOMPARE(BoxTestWorld::leftovers(), QStringList());
    }

    void aFailedAddUnlinksTheContainerItMade()
    {
        const int64_t row = BoxTestWorld::makeBoxItem();
        // gone.txt is never made, so the first add of an empty box fails with a positive code.
        // Both traces must then go: the file name stored in the record and the file in the box
        // folder. A record that kept the name would point to a container that does not exist.
        QVERIFY(world->addAndWait(row, {world->scratch.filePath(QStringLiteral("gone.txt"))}) > 0);
        VaultRecord record(BoxTestWorld::db(), row);
        QCOMPARE(record.safeDepositBoxFilename(), QString());
        QCOMPARE(QDir(VaultDatabase::pathForSafeDepositBoxes()).entryList(QDir::Files), QStringList());
    }

    void conflictsAreAnswered_data()
    {
        // An index into the names array of the test: 0 is Cancel, 1 is No, 2 is Replace. The order
        // of that array and these numbers must change together.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("aContents");
        QTest::addColumn<bool>("containerUnchanged");
        QTest::newRow("No keeps the old entry") << 1 << 0 << QByteArray("old contents") << false;
        QTest::newRow("Replace takes the new one") << 2 << 0 << QByteArray("new!") << false;
        // With the container unchanged the test compares hashes and does not read the entry, so
        // the contents column has no effect in this row.
        QTest::newRow("Cancel ends the add") << 0 << int(VaultFileCancelled) << QByteArray("old contents") << true;
    }

    void conflictsAreAnswered()
    {
        QFETCH(int, button);
        QFETCH(int, result);
        QFETCH(QByteArray, aContents);
        QFETCH(bool, containerUnchanged);
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        // A.TXT meets the stored a.txt, so names are matched without regard to case. After Replace
        // the entry still goes by a.txt and just its contents change to "new!".
        const QString again = world->makeFile(QStringLiteral("second/A.TXT"), "new!");
        // Comes after the conflicting file, and so shows that the add goes on to the remaining
        // files once No or Replace has been answered.
        const QString c = world->makeFile(QStringLiteral("second/c.txt"), 3);
        RecordingBoxDelegate delegate;
        QVERIFY(world->startAdd(delegate, row, {again, c}));
        auto box = delegate.owned;
        // The add is still under way here: it waits for the answer, so ends stays 0 until one of
        // the buttons is clicked.
        QTRY_VERIFY_WITH_TIMEOUT(box->fileConflictSheetController() && box->fileConflictSheetController()->isSheetOpen(),
                                 30000);
        TLSafeDepBoxFileConflictSheetController *sheet = box->fileConflictSheetController();
        QVERIFY(labelOf(sheet, "messageLabel").contains(QStringLiteral("A.TXT")));
        QVERIFY(!buttonOf(sheet, "rememberForFutureConflictsCheckbox")->isChecked());
        // The progress sheet steps aside while the question is open. That is why the modal counter
        // reads 1 and not 2.
        QVERIFY(!box->progressSheetController()->isSheetOpen());
        QCOMPARE(app.modalModeCounter(), 1);
        const char *names[] = {"cancelButton", "noButton", "replaceButton"};
        buttonOf(sheet, names[button])->click();
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);
        QCOMPARE(delegate.endResult, result);
        QVERIFY(!box->errorSheetController());
        QCOMPARE(BoxTestWorld::leftovers(), QStringList());
        if (containerUnchanged) {
            QCOMPARE(BoxTestWorld::hashOf(container), hash);
        } else {
            QCOMPARE(filesOnly(world->entriesOfContainer(container)), (QStringList{"a.txt", "c.txt"}));
            QCOMPARE(entryContents(container, QStringLiteral("a.txt")), aContents);
        }
    }

    void failuresShowTheErrorSheetAndKeepTheContainer_data()
    {
        // An empty source stands for a small file made by the test. In the two fake columns -1
        // means that the real archive is used, and 0 means that the call succeeds.
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("fakeAdd");
        QTest::addColumn<int>("fakeClose");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("discards");
        // Reading process memory at address 0 fails even for root: the failure comes at the
        // archive write.
        QTest::newRow("source cannot be read")
            << "/proc/self/mem" << -1 << -1
            << "\u201c/proc/self/mem\u201d could not be read (Input/output error). Nothing was added" << 0 << 0;
        // The add fails, so the archive must be discarded and never closed: 0 writes, 1 discard.
        QTest::newRow("box full") << "" << int(VaultFileArchiveTooLarge) << 0 << "maximum capacity (2GB)" << 0 << 1;
        // Here the add succeeds and the close fails, so the archive was closed once and must not
        // be discarded on top: 1 write, 0 discards.
        QTest::newRow("archive write fails") << "" << 0 << int(VaultFileWriteError) << "Error code: 10" << 1 << 0;
    }

    void failuresShowTheErrorSheetAndKeepTheContainer()
    {
        QFETCH(QString, source);
        QFETCH(int, fakeAdd);
        QFETCH(int, fakeClose);
        QFETCH(QString, message);
        QFETCH(int, writes);
        QFETCH(int, discards);
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        FakeArchiveScript script;
        // The factory is set after makeFilledBox(), whose own add has to write a real container.
        // Set earlier, the fake would leave no container to compare with.
        if (fakeAdd >= 0) {
            script.addResult = VaultFileResult(fakeAdd);
            script.closeResult = VaultFileResult(fakeClose);
            TLSafeDepositBoxArchive::setFactory([&script] { return std::make_unique<FakeArchive>(script); });
        }
        if (source.isEmpty())
            source = world->makeFile(QStringLiteral("big.bin"), 100);
        RecordingBoxDelegate delegate;
        QVERIFY(world->startAdd(delegate, row, {source}));
        auto box = delegate.owned;
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);
        QVERIFY(delegate.endResult != 0 && delegate.endResult != int(VaultFileCancelled));
        QVERIFY(box->errorSheetController() && box->errorSheetController()->isSheetOpen());
        QVERIFY2(labelOf(box->errorSheetController(), "messageLabel").contains(message),
                 qPrintable(labelOf(box->errorSheetController(), "messageLabel")));
        QCOMPARE(BoxTestWorld::hashOf(container), hash);
        QCOMPARE(BoxTestWorld::leftovers(), QStringList());
        // A failed add is dropped unwritten; a failed write has dropped its changes itself.
        if (fakeAdd >= 0) {
            QCOMPARE(script.closes, writes);
            QCOMPARE(script.discards, discards);
        }
        // Just the error sheet is left open; a progress sheet that failed to close would make this
        // 2.
        QCOMPARE(app.modalModeCounter(), 1);
        // The sheet keeps the controller until it is dismissed.
        std::weak_ptr<TLSafeDepositBoxController> weak = box;
        // The delegate has let go at the end, so with this reference dropped the open sheet is
        // what keeps the controller alive.
        box.reset();
        QVERIFY(!weak.expired());
        // The temporary from lock() holds the controller through the click, so it cannot be
        // destroyed inside its own button's handler, and lets go when the statement ends.
        buttonOf(weak.lock()->errorSheetController(), "okButton")->click();
        QTRY_VERIFY(weak.expired()); // the worker lets go of its own reference on its way out
    }

    void addingWhatHoldsOrLiesInTheDataFolderIsRefusedInWords_data()
    {
        QTest::addColumn<QString>("path"); // {data}, {home} and {scratch} stand for those folders
        QTest::addColumn<bool>("throughLink"); // added as a symbolic link to the path
        QTest::addColumn<bool>("refused");
        QTest::newRow("the data folder") << "{data}" << false << true;
        QTest::newRow("the vault file") << "{data}/Tessaloom.vaultdb" << false << true;
        QTest::newRow("the box folder") << "{data}/SafeDepositBoxes" << false << true;
        // The path ends in the box folder's parent, which is the data folder itself. Comparing the
        // text of the paths would miss it, so the path has to be resolved first; the same goes for
        // the symbolic links below.
        QTest::newRow("back up by ..") << "{data}/SafeDepositBoxes/.." << false << true;
        QTest::newRow("its parent") << "{data}/.." << false << true;
        // Refused because it holds the data folder somewhere below it. The rule works both ways: a
        // source may neither lie in the data folder nor contain it, or the vault would be copied
        // into its own box.
        QTest::newRow("the home folder") << "{home}" << false << true;
        QTest::newRow("a link to the data folder") << "{data}" << true << true;
        QTest::newRow("a link to the vault file") << "{data}/Tessaloom.vaultdb" << true << true;
        // If the data folder is /x/Data, this is /x/Data2. A bare test for a common start would
        // refuse it, so the comparison has to stop at a folder boundary.
        QTest::newRow("a sibling with the same start") << "{data}2" << false << false;
        QTest::newRow("a folder elsewhere") << "{scratch}/elsewhere" << false << false;
    }

    void addingWhatHoldsOrLiesInTheDataFolderIsRefusedInWords()
    {
        QFETCH(QString, path);
        QFETCH(bool, throughLink);
        QFETCH(bool, refused);
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        // Done on the fetched copy at run time, since the data folder and the scratch folder
        // belong to the world made for this row.
        path.replace("{data}", VaultDatabase::pathForDatabase())
            .replace("{home}", QDir::homePath())
            .replace("{scratch}", world->scratch.path());
        // Serves the two accepted rows, whose folders do not exist yet. The one file put in them
        // is what the expected entry list names later.
        if (!QFileInfo::exists(path)) {
            QVERIFY(QDir().mkpath(path));
            QFile kept(path + "/kept.txt");
            QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
        }
        if (throughLink) {
            const QString link = world->scratch.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(path, link));
            path = link;
        }
        RecordingBoxDelegate delegate;
        // The start answers yes even for a path that will be refused, and the refusal arrives as
        // the operation's result. Extractions into the data folder differ: there the start itself
        // answers no.
        QVERIFY(world->startAdd(delegate, row, {path}));
        auto box = delegate.owned;
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 60000);
        QCOMPARE(BoxTestWorld::leftovers(), QStringList());
        if (!refused) {
            QCOMPARE(delegate.endResult, 0);
            QCOMPARE(filesOnly(world->entriesOfContainer(container)), (QStringList{"a.txt", "kept.txt"}));
            return;
        }
        QCOMPARE(delegate.endResult, int(VaultFileSourceHoldsVault));
        QCOMPARE(BoxTestWorld::hashOf(container), hash);
        QVERIFY(box->errorSheetController() && box->errorSheetController()->isSheetOpen());
        const QString message = labelOf(box->errorSheetController(), "messageLabel");
        // This refusal is explained in words alone, so the message must not fall back on the
        // wording that ends in an error code.
        QVERIFY2(message.contains("cannot hold Tessaloom's own data folder") && !message.contains("Error code"),
                 qPrintable(message));
        buttonOf(box->errorSheetController(), "okButton")->click();
    }

    void addingWhatIsNoFileIsRefusedInWordsThatNameIt_data()
    {
        // Used twice, as the kind of item to make and as the item's file name, so the error
        // message can be checked for the full path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("inFolder"); // inside an added folder: passed over
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("words");
        QTest::newRow("named pipe") << "pipe" << false << int(VaultFileNotRegularFile) << "is a named pipe, not a file";
        QTest::newRow("socket") << "socket" << false << int(VaultFileNotRegularFile) << "is a socket, not a file";
        QTest::newRow("character device") << "device" << false << int(VaultFileNotRegularFile)
                                          << "is a character device, not a file";
        QTest::newRow("missing file") << "missing" << false << int(VaultFileReadError)
                                      << "could not be read (No such file or directory)";
        // The same kinds are no error inside an added folder: they are left out, the rest of the
        // folder is added and the result is 0.
        QTest::newRow("pipe in a folder") << "pipe" << true << 0 << "";
        QTest::newRow("socket in a folder") << "socket" << true << 0 << "";
        QTest::newRow("device in a folder") << "device" << true << 0 << "";
    }

    void addingWhatIsNoFileIsRefusedInWordsThatNameIt()
    {
        QFETCH(QString, kind);
        QFETCH(bool, inFolder);
        QFETCH(int, result);
        QFETCH(QString, words);
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        const QString folder = world->scratch.filePath(QStringLiteral("chosen"));
        QVERIFY(QDir().mkpath(folder));
        const QString item = folder + "/" + kind;
        const QByteArray itemName = QFile::encodeName(item);
        // 0 means there is nothing to close, which also covers the missing file, for which no item
        // is made. A negative value means the item could not be made.
        const int socketFd = kind == "missing" ? 0 : SpecialFiles::make(kind, item);
        QVERIFY(socketFd >= 0);
        if (inFolder)
            world->makeFile(QStringLiteral("chosen/beside.txt"), "beside");
        RecordingBoxDelegate delegate;
        QVERIFY(world->startAdd(delegate, row, {inFolder ? folder : item}));
        auto box = delegate.owned;
        // The outcome is kept instead of checked at once: a failed check returns from the test,
        // and the pipe's reader and the descriptor have to be released first.
        const bool ended = QTest::qWaitFor([&] { return delegate.ends == 1; }, 10000);
        // Opening a pipe for reading blocks until a writer opens it, so a short-lived writer frees
        // the worker. With O_NONBLOCK this open fails at once when there is no reader, so the test
        // cannot get stuck here itself.
        if (!ended && kind == "pipe") // let go of a worker held in the open of the pipe
            ::close(::open(itemName.constData(), O_WRONLY | O_NONBLOCK));
        if (socketFd > 0)
            ::close(socketFd);
        QVERIFY2(ended, "the add did not end: its worker is held by the item");
        QCOMPARE(delegate.endResult, result);
        QCOMPARE(BoxTestWorld::leftovers(), QStringList());
        if (inFolder) {
            QCOMPARE(filesOnly(world->entriesOfContainer(container)), (QStringList{"a.txt", "beside.txt"}));
            return;
        }
        QCOMPARE(BoxTestWorld::hashOf(container), hash);
        QVERIFY(box->errorSheetController() && box->errorSheetController()->isSheetOpen());
        const QString message = labelOf(box->errorSheetController(), "messageLabel");
        qInfo("%s: %s", qPrintable(kind), qPrintable(message));
        // The message must name the item, say what it is and carry the code. The last condition
        // rules out the general text, which would blame the box for a fault of the chosen item.
        QVERIFY2(message.contains(QDir::toNativeSeparators(item)) && message.contains(words)
                     && message.contains(QStringLiteral("(Error code: %1)").arg(result))
                     && !message.contains("problem with the Safe Deposit Box file"),
                 qPrintable(message));
        buttonOf(box->errorSheetController(), "okButton")->click();
    }

    void anExtractionOntoAFullDiskSaysSoInItsErrorSheet()
    {
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        const QString dest = world->scratch.filePath(QStringLiteral("small disk"));
        QVERIFY(QDir().mkpath(dest));
        FakeArchiveScript script;
        script.extractResult = VaultFileWriteError;
        // No disk has to be full: the message is built from this record. ENOSPC selects the "disk
        // is full" wording, and the path is split into the file name b.bin and its folder, which
        // the message names separately.
        script.failure = {VaultFileWriteError, dest + "/Letters/b.bin", ENOSPC, 0, true};
        TLSafeDepositBoxArchive::setFactory([&script] { return std::make_unique<FakeArchive>(script); });
        RecordingBoxDelegate delegate;
        QVERIFY(startExtract(delegate, row, dest, false, false));
        auto box = delegate.owned;
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);
        QCOMPARE(delegate.endResult, int(VaultFileWriteError));
        auto *sheet = box->errorSheetController();
        QVERIFY(sheet && sheet->isSheetOpen());
        Screenshots::grab(sheet->sheetWindow(), QStringLiteral("box-error-full-disk"));
        const QString message = labelOf(sheet, "messageLabel");
        QVERIFY2(message.startsWith("The disk is full: there is no room left for \u201cb.bin\u201d in " + dest
                                    + "/Letters.")
                     && message.contains("The files extracted before it were kept there")
                     && message.endsWith("(Error code: 10)"),
                 qPrintable(message));
        buttonOf(sheet, "okButton")->click();
    }

    // With the data folder's disk full, the box's working copy cannot be written: the sheet says
    // so and blames neither the box nor the files, and the container stays as it was.
    void aFullDataDiskIsNamedInTheErrorSheet_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("add") << true;
        QTest::newRow("extract") << false;
    }
    void aFullDataDiskIsNamedInTheErrorSheet()
    {
        QFETCH(bool, adding);
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        const QString dest = world->scratch.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(dest));
        const QString added = world->makeFile(QStringLiteral("second/b.txt"), "new contents");
        // Made after the box and the source file, because from here on the box folder takes no
        // more data. It has to live until the operation has ended, and where the machine cannot
        // provide it the test is skipped.
        FullBoxFolder full;
        if (!full.isReady())
            QSKIP(qPrintable(full.whyNot));
        RecordingBoxDelegate delegate;
        QVERIFY(adding ? world->startAdd(delegate, row, {added}) : startExtract(delegate, row, dest, false, false));
        auto box = delegate.owned;
        QVERIFY2(QTest::qWaitFor([&] { return delegate.ends == 1; }, 10000), "the operation did not end");
        QCOMPARE(delegate.endResult, int(VaultFileWriteError));
        auto *sheet = box->errorSheetController();
        QVERIFY2(sheet && sheet->isSheetOpen(), "no error sheet opened");
        // The text is read and the sheet dismissed before the text is checked, so a wrong message
        // does not also leave a sheet open for cleanup() to trip over.
        const QString message = labelOf(sheet, "messageLabel");
        Screenshots::grab(sheet->sheetWindow(), QStringLiteral("box-error-full-data-disk-%1").arg(adding ? "add" : "extract"));
        buttonOf(sheet, "okButton")->click();
        QVERIFY2(message.startsWith("The disk that holds Tessaloom's data folder is full: there is no room in "
                                    + VaultDatabase::pathForSafeDepositBoxes())
                     && message.contains("Nothing was changed.") && message.endsWith("(Error code: 10)"),
                 qPrintable(message));
        QCOMPARE(BoxTestWorld::hashOf(container), hash);
    }

    // The worker's buffers (the archive's, the compressor's) hold the box's files in the
    // clear. Freed unwiped, they would be taken over by later work that writes only part of
    // them and keeps them past the lock, out of its scrub's reach: an operation's end
    // overwrites them first.
    void anEndedOperationLeavesNoneOfTheFilesForLaterWork()
    {
        static constexpr std::string_view kMarker = "zq-box-file-in-the-clear-";
        const QString file = world->scratch.filePath(QStringLiteral("letter.txt"));
        {
            // Written from the stack, so that nothing of this test's own stays in the heap.
            const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            QVERIFY(fd >= 0);
            char line[64];
            for (int i = 0; i < 4000; ++i) {
                // The marker has 25 characters, so a line is 25 + 4 digits + a newline = 30 bytes
                // and fits the buffer. 4000 lines make 120,000 bytes. Passing data() to %s works
                // because the view covers a whole literal, which ends in a null character.
                const int length = std::snprintf(line, sizeof line, "%s%04d\n", kMarker.data(), i);
                QVERIFY(::write(fd, line, std::size_t(length)) == length);
            }
            // The last line would otherwise stay on the stack and be counted as a find. Unlike
            // memset, explicit_bzero is not dropped by the compiler when the buffer is no longer
            // used.
            explicit_bzero(line, sizeof line);
            ::close(fd);
        }
        // Counts the marker in memory after allocations that stand for later work. The blocks are
        // left unwritten on purpose: if malloc hands out a buffer the worker freed unwiped, its
        // old contents are still there, and the scrub passes over it because it is in use.
        const auto laterWorkThenLock = [] {
            QTest::qWait(300); // the worker has ended, its stack wiped
            std::vector<void *> later;
            // Three sizes with 32 blocks each give 96 blocks, about 2.7 MB, so that buffers of
            // different sizes have a good chance of being handed out again.
            for (std::size_t size : {4096, 16384, 65536})
                for (int i = 0; i < 32; ++i)
                    later.push_back(std::malloc(size));
            HeapScrub::scrubFreeMemory(); // as the lock does
            const long found = anonymousMemoryOccurrences(kMarker);
            for (void *block : later) {
                // Wiped before they are freed, so that what the first call finds is not found
                // again by the second. malloc may give more than was asked for, and
                // malloc_usable_size() covers the whole block.
                explicit_bzero(block, malloc_usable_size(block));
                std::free(block);
            }
            return found;
        };
        const int64_t row = BoxTestWorld::makeBoxItem();
        QCOMPARE(world->addAndWait(row, {file}), 0);
        // Measured before the extraction starts, so that each operation answers for what it left
        // behind itself.
        const long afterAdd = laterWorkThenLock();
        const QString dest = world->scratch.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(dest));
        RecordingBoxDelegate delegate;
        QVERIFY(startExtract(delegate, row, dest, false, false));
        QVERIFY2(QTest::qWaitFor([&] { return delegate.ends == 1; }, 10000), "the extraction did not end");
        QCOMPARE(delegate.endResult, 0);
        const long afterExtract = laterWorkThenLock();
        // Checked together at the end, so that a failure prints both counts and tells which
        // operation left the lines.
        QVERIFY2(afterAdd == 0 && afterExtract == 0,
                 qPrintable(QStringLiteral("the file's lines in memory: %1 after the add, %2 after the extraction")
                                .arg(afterAdd).arg(afterExtract)));
        // Shows that the file really went through both workers; a count of 0 would mean nothing if
        // no data had passed.
        QCOMPARE(BoxTestWorld::hashOf(dest + "/letter.txt"), BoxTestWorld::hashOf(file));
    }

    void errorSheetNamesTheItemAndWhy_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("path");
        // 0 means that the system gave no reason. The wording depends on it: a read error on
        // extraction without one is told as damaged data in the box, as in the second row.
        QTest::addColumn<int>("systemError");
        QTest::addColumn<bool>("extracting");
        QTest::addColumn<QString>("words");
        QTest::newRow("unreadable file") << int(VaultFileReadError) << "/home/u/secret.txt" << EACCES << false
                                         << "The file \u201c/home/u/secret.txt\u201d could not be read "
                                            "(Permission denied). Nothing was added: the Safe Deposit Box is as it "
                                            "was. (Error code: 9)";
        QTest::newRow("damaged entry") << int(VaultFileReadError) << "/out/a.txt" << 0 << true
                                       << "\u201c/out/a.txt\u201d could not be extracted: its data in the Safe "
                                          "Deposit Box is damaged. The files extracted before it were kept. "
                                          "(Error code: 9)";
        QTest::newRow("other write error") << int(VaultFileWriteError) << "/out/a.txt" << EIO << true
                                           << "\u201c/out/a.txt\u201d could not be written (Input/output error), "
                                              "and its unfinished copy was removed. The files extracted before it "
                                              "were kept. (Error code: 10)";
        // A used-up quota gets the same words as a full disk, although the system reports EDQUOT
        // and not ENOSPC.
        QTest::newRow("quota") << int(VaultFileWriteError) << "/out/a.txt" << EDQUOT << true
                               << "The disk is full: there is no room left for \u201ca.txt\u201d in /out.";
        QTest::newRow("folder") << int(VaultFileCannotCreateFolder) << "/out/sub" << EROFS << true
                                << "The folder \u201c/out/sub\u201d could not be made (Read-only file system). "
                                   "The files extracted before it were kept. (Error code: 6)";
        // With an empty path there is no item to name, so the message speaks of the box file.
        // ENOSPC then adds its reason in brackets and does not select the "disk is full" wording.
        QTest::newRow("the box itself") << int(VaultFileBadArgument) << "" << ENOSPC << false
                                        << "Tessaloom has encountered a problem with the Safe Deposit Box file (No "
                                           "space left on device). Error code: 1";
        QTest::newRow("nothing known") << int(VaultFileWriteError) << "" << 0 << false
                                       << "Tessaloom has encountered a problem with the Safe Deposit Box file. "
                                          "Error code: 10";
    }

    void errorSheetNamesTheItemAndWhy()
    {
        QFETCH(int, result);
        QFETCH(QString, path);
        QFETCH(int, systemError);
        QFETCH(bool, extracting);
        QFETCH(QString, words);
        const VaultFileFailure failure{VaultFileResult(result), path, systemError, 0, extracting};
        // Static, so the wording can be checked without a vault operation or an open sheet.
        const QString message = TLSafeDepositBoxController::errorMessageForResult(result, failure);
        QVERIFY2(message.contains(words), qPrintable(message));
    }

    void errorSheetTellsInWordsWhatWentWrong_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("words");
        QTest::newRow("full") << int(VaultFileArchiveTooLarge) << "maximum capacity (2GB)";
        QTest::newRow("unstorable name") << int(VaultFileUnstorableName) << "because of its name";
        QTest::newRow("the data folder") << int(VaultFileSourceHoldsVault) << VaultDatabase::pathForDatabase();
        QTest::newRow("write error") << int(VaultFileWriteError) << "Error code: 10";
    }

    void errorSheetTellsInWordsWhatWentWrong()
    {
        QFETCH(int, result);
        QFETCH(QString, words);
        // Called with the code alone, so the words have to come from the code without a path or a
        // system error.
        const QString message = TLSafeDepositBoxController::errorMessageForResult(result);
        QVERIFY2(message.contains(words), qPrintable(message));
    }

    void extractionNamesItsFolderAndRevealsIt_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("brokenLinks"); // names taken by links to nothing
        QTest::addColumn<QString>("folder");
        const QStringList none;
        // Letters and Letters 2 are taken, so the first free number is 3. The first folder carries
        // no number, so counting starts at 2.
        QTest::newRow("numbered") << "Letters" << QStringList{"Letters", "Letters 2"} << none << "Letters 3";
        // An ordinary existence check follows the link and finds nothing, yet the name is taken
        // and no folder can be made there. The search for a free name has to look at the link
        // itself.
        QTest::newRow("broken link") << "Letters" << none << QStringList{"Letters"} << "Letters 2";
        QTest::newRow("slash") << "Tax/2026" << none << none << "Tax-2026";
        // Taken as it stands this title would name the parent folder and put the files outside the
        // chosen one. It is replaced as an empty title is.
        QTest::newRow("dot dot") << ".." << none << none << "Untitled";
        QTest::newRow("empty") << "" << QStringList{"Untitled"} << none << "Untitled 2";
        QTest::newRow("quotes") << "say \"hi\" \\ there" << none << none << "say \"hi\" \\ there";
        // This character takes 2 bytes in UTF-8, so the title has 600 bytes, while Linux file
        // names usually end at 255. 127 characters make 254 bytes, and one more would not fit. The
        // cut must fall between characters, not inside one.
        QTest::newRow("long") << QString(300, QChar(0xE9)) << none << none << QString(127, QChar(0xE9));
    }

    void extractionNamesItsFolderAndRevealsIt()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, brokenLinks);
        QFETCH(QString, folder);
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash, title);
        const QString dest = world->scratch.filePath(QStringLiteral("Documents"));
        for (const QString &name : existing)
            QVERIFY(QDir().mkpath(dest + "/" + name));
        QDir().mkpath(dest);
        for (const QString &name : brokenLinks)
            QVERIFY(QFile::link(world->scratch.filePath(QStringLiteral("nothing here")), dest + "/" + name));
        RecordingReveal reveal;
        RecordingBoxDelegate delegate;
        // Under this mask a plainly made folder would get 0755, so the 0700 checked below must
        // come from the code and not from the tester's own mask. The old mask is put back before
        // the first check that could leave the function.
        const mode_t previousMask = umask(022);
        const bool started = startExtract(delegate, row, dest, true, true);
        umask(previousMask);
        QVERIFY(started);
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);
        QCOMPARE(delegate.endResult, 0);
        QCOMPARE(delegate.percents.last(), 100u);
        const QString expected = dest + "/" + folder;
        QFile extracted(expected + "/a.txt");
        QVERIFY(extracted.open(QIODevice::ReadOnly));
        QCOMPARE(extracted.readAll(), QByteArray("old contents"));
        // One folder more than before and no other. A link to nothing is not listed as a folder,
        // so the broken link row expects 1.
        QCOMPARE(QDir(dest).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), existing.size() + 1);
        QCOMPARE(reveal.revealed, QStringList{expected});
        struct stat folderStat {};
        QCOMPARE(stat(QFile::encodeName(expected).constData(), &folderStat), 0);
        QCOMPARE(folderStat.st_mode & 0777, 0700u); // the user's alone, as the files in it are
        QCOMPARE(BoxTestWorld::leftovers(), QStringList());
        QCOMPARE(BoxTestWorld::hashOf(container), hash);
    }

    void extractionIntoAGivenFolderRevealsNothing()
    {
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        const QString dest = world->scratch.filePath(QStringLiteral("out"));
        QDir().mkpath(dest);
        RecordingReveal reveal;
        RecordingBoxDelegate delegate;
        delegate.owned = TLSafeDepositBoxController::create();
        delegate.owned->setDelegate(&delegate);
        QVERIFY(delegate.owned->startExtractOperationWithDatabase(BoxTestWorld::db(), row, dest, false, false,
                                                                  &world->window));
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);
        // The file lies directly in the folder given: without a named folder, no folder called
        // after the item comes between.
        QVERIFY(QFileInfo::exists(dest + "/a.txt"));
        QCOMPARE(reveal.revealed, QStringList());
    }

    // Extractions come in two ways: the panel's, into a new folder named after the item
    // inside the folder chosen, and the drop's, into the folder of the item's name, made
    // when missing.
    bool startExtract(TLSafeDepositBoxController &box, int64_t row, bool dropped, const QString &destination)
    {
        // Although it stands among the slots, Qt Test does not run it as a test, because it takes
        // arguments. It differs from the overload above in leaving the controller to its caller,
        // so a refused start can be looked at afterwards.
        return dropped ? box.startExtractOperationIntoFolderWithDatabase(BoxTestWorld::db(), row, destination,
                                                                         &world->window)
                       : box.startExtractOperationWithDatabase(BoxTestWorld::db(), row, destination, true, false,
                                                               &world->window);
    }

    void extractingIntoTheDataFolderIsRefusedInWords_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("destination"); // {data}, {home} and {scratch} as for adds
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<bool>("refused");
        QTest::newRow("panel: the data folder") << false << "{data}" << false << true;
        QTest::newRow("panel: the box folder") << false << "{data}/SafeDepositBoxes" << false << true;
        QTest::newRow("panel: a link to the data folder") << false << "{data}" << true << true;
        // Accepted although the data folder lies somewhere below it: the panel makes a new folder
        // next to whatever is there. An add of the same folder is refused, since that would read
        // the vault.
        QTest::newRow("panel: the home folder") << false << "{home}" << false << false;
        QTest::newRow("drop: the data folder by its name") << true << "{data}" << false << true;
        QTest::newRow("drop: the box folder by its name") << true << "{data}/SafeDepositBoxes" << false << true;
        QTest::newRow("drop: a new folder in the data folder") << true << "{data}/Letters" << false << true;
        // A drop writes straight into the folder it is given, so a folder that holds the data
        // folder is refused here, unlike the panel's home folder.
        QTest::newRow("drop: a folder that holds it") << true << "{data}/.." << false << true;
        QTest::newRow("drop: a sibling with the same start") << true << "{data}2" << false << false;
    }

    void extractingIntoTheDataFolderIsRefusedInWords()
    {
        QFETCH(bool, dropped);
        QFETCH(QString, destination);
        QFETCH(bool, throughLink);
        QFETCH(bool, refused);
        // A box holding files named like the vault and a container.
        const int64_t row = BoxTestWorld::makeBoxItem(QStringLiteral("Letters"));
        // Let through, an extraction into the data folder would write a file under the vault's own
        // name. The hashes taken below would show that.
        const QString vaultLike = world->makeFile(QStringLiteral("inside/Tessaloom.vaultdb"), "not the vault");
        const QString boxLike = world->makeFile(QStringLiteral("inside/00000001.safedepositbox"), "not a box");
        QCOMPARE(world->addAndWait(row, {vaultLike, boxLike}), 0);
        const QString container = BoxTestWorld::containerPathOf(row);
        // Both hashes are taken after the add, which changes the vault and the container itself.
        // Note that box is a hash in this test, not a controller.
        const QByteArray vault = BoxTestWorld::hashOf(VaultDatabase::pathForDatabaseFile());
        const QByteArray box = BoxTestWorld::hashOf(container);
        destination.replace("{data}", VaultDatabase::pathForDatabase())
            .replace("{home}", QDir::homePath())
            .replace("{scratch}", world->scratch.path());
        // The panel needs an existing folder, and so does the accepted sibling. The other drop
        // targets are left as they are, so that {data}/Letters is still missing and the test can
        // tell whether a refused start made it.
        if (!dropped || destination.endsWith("2"))
            QVERIFY(QDir().mkpath(destination));
        if (throughLink) {
            const QString link = world->scratch.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(destination, link));
            destination = link;
        }
        // A drop's folder may be new: its parent is watched.
        const QString watched = dropped ? QFileInfo(destination).path() : destination;
        // Hidden names are listed too, so a dot file left behind counts as a change. For a drop on
        // {data}/Letters the listing is that of {data}.
        const QStringList before = QDir(watched).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        RecordingBoxDelegate delegate;
        delegate.owned = TLSafeDepositBoxController::create();
        delegate.owned->setDelegate(&delegate);
        delegate.owned->setDisplaysErrorOnFailure(true);
        const std::weak_ptr<TLSafeDepositBoxController> weak = delegate.owned;
        const bool started = startExtract(*delegate.owned, row, dropped, destination);
        if (!refused) {
            QVERIFY(started);
            QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);
            QCOMPARE(delegate.endResult, 0);
            // The drop's files lie in the destination itself, the panel's one level down in a
            // folder named after the item.
            QVERIFY(QFileInfo::exists(destination + (dropped ? "" : "/Letters") + "/Tessaloom.vaultdb"));
            return;
        }
        // The refusal comes from the start itself, before the operation begins, so there is no end
        // to wait for and the quit counter is still 0.
        QVERIFY2(!started, "an extraction into the data folder started");
        QCOMPARE(termination.delayedTerminateModeCounter(), 0);
        delegate.owned.reset(); // as the callers do when the start answers no
        // The reference from lock() ends with this statement. The raw pointer stays valid because
        // the open sheet keeps the controller, so it must not be used after the OK click at the
        // end.
        TLSafeDepositBoxController *refusing = weak.lock().get();
        QVERIFY2(refusing && refusing->errorSheetController() && refusing->errorSheetController()->isSheetOpen(),
                 "no error sheet says why");
        const QString message = labelOf(refusing->errorSheetController(), "messageLabel");
        QVERIFY2(message.contains("cannot be extracted into Tessaloom's own data folder")
                     && message.contains(VaultDatabase::pathForDatabase()),
                 qPrintable(message));
        // Nothing was written, and no folder made for the box stays behind.
        QCOMPARE(BoxTestWorld::hashOf(VaultDatabase::pathForDatabaseFile()), vault);
        QCOMPARE(BoxTestWorld::hashOf(container), box);
        QCOMPARE(QDir(watched).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QCOMPARE(BoxTestWorld::leftovers(), QStringList());
        buttonOf(refusing->errorSheetController(), "okButton")->click();
        QTRY_VERIFY(weak.expired());
    }

    void extractingIntoAFolderThatCannotTakeItSaysWhy_data()
    {
        QTest::addColumn<int>("cause");
        QTest::addColumn<bool>("dropped");
        // Three causes in two ways give six rows, named like "drop: full".
        for (const bool dropped : {false, true}) {
            const char *way = dropped ? "drop" : "panel";
            QTest::addRow("%s: read-only", way) << int(FolderThatCannotTakeIt::ReadOnly) << dropped;
            QTest::addRow("%s: full", way) << int(FolderThatCannotTakeIt::Full) << dropped;
            QTest::addRow("%s: no permission", way) << int(FolderThatCannotTakeIt::NoPermission) << dropped;
        }
    }

    void extractingIntoAFolderThatCannotTakeItSaysWhy()
    {
        QFETCH(int, cause);
        QFETCH(bool, dropped);
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        const QString chosen = world->scratch.filePath(QStringLiteral("Chosen"));
        // Sets the folder up so that it cannot take the box, for the cause of this row, and must
        // stay alive until the last check. Causes that cannot be set up on this machine skip the
        // row.
        FolderThatCannotTakeIt blocked(chosen, FolderThatCannotTakeIt::Cause(cause));
        if (!blocked.isReady())
            QSKIP(qPrintable(blocked.whyNot));
        const QString folder = chosen + "/Letters"; // where the box would go, either way

        // No delegate is set: a start that answers no is reported through its return value and the
        // error sheet.
        auto box = TLSafeDepositBoxController::create();
        box->setDisplaysErrorOnFailure(true);
        bool started;
        {
            // Applies to the start alone and ends with this block, so the checks that follow read
            // the folders without it.
            const auto forbidding = blocked.forbidding();
            // Both ways aim at the same folder, Chosen/Letters. The drop is given it directly,
            // while the panel is given Chosen and adds the item's title, so one expected message
            // serves both.
            started = startExtract(*box, row, dropped, dropped ? folder : chosen);
        }
        QVERIFY2(!started, "an extraction into a folder that cannot take it started");
        QCOMPARE(termination.delayedTerminateModeCounter(), 0);
        QVERIFY2(box->errorSheetController() && box->errorSheetController()->isSheetOpen(), "no error sheet says why");
        const QString message = labelOf(box->errorSheetController(), "messageLabel");
        QVERIFY2(message.contains(folder) && message.contains(blocked.errorText()),
                 qPrintable(message));
        QCOMPARE(QDir(chosen).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(BoxTestWorld::hashOf(container), hash);
        QCOMPARE(BoxTestWorld::leftovers(), QStringList());
        buttonOf(box->errorSheetController(), "okButton")->click();
    }

    void deleteAllFollowsItsConfirmation_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("alertAfter");
        QTest::newRow("no confirmation") << false << "" << false << true << false;
        QTest::newRow("Yes") << true << "yesButton" << false << true << true;
        QTest::newRow("No") << true << "noButton" << false << false << true;
        // The tick counts with No as well: this box is kept, but later deletions will not ask any
        // more.
        QTest::newRow("No, don't ask again") << true << "noButton" << true << false << false;
        QTest::newRow("Yes, don't ask again") << true << "yesButton" << true << true << false;
    }

    void deleteAllFollowsItsConfirmation()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, button);
        QFETCH(bool, tick);
        QFETCH(bool, deleted);
        QFETCH(bool, alertAfter);
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertDeleteSafeDepositBoxContents, confirm);
        RecordingBoxDelegate delegate;
        delegate.owned = TLSafeDepositBoxController::create();
        delegate.owned->setDelegate(&delegate);
        // Watches the controller without owning it, so the test can tell when the last reference
        // is gone.
        std::weak_ptr<TLSafeDepositBoxController> weak = delegate.owned;
        QVERIFY(delegate.owned->deleteAllInSafeDepositBoxWithDatabase(BoxTestWorld::db(), row, &world->window));
        if (confirm) {
            // The start has answered yes, but nothing is deleted and no end is reported until the
            // sheet is answered.
            QCOMPARE(delegate.ends, 0);
            auto box = weak.lock();
            QVERIFY(box);
            QVERIFY(box->deleteContentsSheetController() && box->deleteContentsSheetController()->isSheetOpen());
            QCOMPARE(app.modalModeCounter(), 1);
            auto *sheet = box->deleteContentsSheetController();
            // Dropped before the clicks, or this reference would keep the controller from
            // expiring. The sheet pointer stays good while the sheet is open and is not used after
            // the closing click.
            box.reset();
            if (tick)
                buttonOf(sheet, "sheetDontShowAgainButton")->click();
            buttonOf(sheet, button.toLatin1().constData())->click();
        }
        // Checked without waiting: deletion runs on this thread, inside the start or inside the
        // button's click, and is over when that returns.
        QCOMPARE(delegate.ends, 1);
        // An end is reported in every case, so the owner can let go, but a begin just when
        // something is really deleted. Code that pairs begins with ends has to allow for the No
        // answer.
        QCOMPARE(delegate.begins, deleted ? 1 : 0);
        QVERIFY(weak.expired());
        QCOMPARE(QFileInfo::exists(container), !deleted);
        QCOMPARE(VaultRecord(BoxTestWorld::db(), row).safeDepositBoxFilename().isEmpty(), deleted);
        QCOMPARE(TLAppPrefs::defaultPrefs().alertEnabled(AppAlertDeleteSafeDepositBoxContents), alertAfter);
    }

    void aQuitDuringAnAddStopsItThenQuits()
    {
        const int64_t row = BoxTestWorld::makeBoxItem();
        // 4 << 20 is 4,194,304 bytes, so the add is still running when the first report asks for
        // the quit.
        const QString big = world->makeFile(QStringLiteral("big.bin"), 4 << 20);
        RecordingBoxDelegate delegate;
        int exitsAtEnd = -1;
        delegate.onProgress = [&](TLSafeDepositBoxController &, unsigned) {
            // Later reports may come while the worker is stopping, so the quit is asked for once.
            if (!world->coordinator.isQuitting())
                world->coordinator.requestQuit();
        };
        // Takes the number of exits at the moment the delegate is told of the end. It must still
        // be 0 there and 1 afterwards: the quit waits for the operation to stop and clean up, then
        // goes ahead without being asked for again.
        delegate.onEnd = [&](TLSafeDepositBoxController &) { exitsAtEnd = world->exits; };
        QVERIFY(world->startAdd(delegate, row, {big}));
        auto box = delegate.owned;
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);
        QCOMPARE(delegate.endResult, int(VaultFileCancelled));
        QCOMPARE(exitsAtEnd, 0);
        QCOMPARE(world->exits, 1);
        QVERIFY(!box->errorSheetController());
        QCOMPARE(QDir(VaultDatabase::pathForSafeDepositBoxes()).entryList(QDir::Files), QStringList());
    }

    void noRevealOnceAQuitIsUnderWay()
    {
        QString container;
        QByteArray hash;
        const int64_t row = makeFilledBox(container, hash);
        RecordingReveal reveal;
        RecordingBoxDelegate delegate;
        delegate.owned = TLSafeDepositBoxController::create();
        delegate.owned->setDelegate(&delegate);
        // A quit asked for once the extract has completed, before its end is handled.
        delegate.onEnd = [&](TLSafeDepositBoxController &) { termination.setAppNeedsToTerminate(true); };
        QVERIFY(delegate.owned->startExtractOperationWithDatabase(BoxTestWorld::db(), row, world->scratch.path(),
                                                                  true, true, &world->window));
        QTRY_COMPARE_WITH_TIMEOUT(delegate.ends, 1, 30000);
        QCOMPARE(delegate.endResult, 0);
        // A reveal was asked for and the extraction succeeded, so the pending quit alone explains
        // the empty list. The decision has to fall after the delegate has been told, since the
        // flag is set in that callback.
        QCOMPARE(reveal.revealed, QStringList());
    }

    void percentsFollowTheSteps_data()
    {
        QTest::addColumn<quint64>("done");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<uint>("step");
        QTest::addColumn<uint>("steps");
        QTest::addColumn<uint>("whole");
        QTest::newRow("add starts") << quint64(0) << quint64(10) << 0u << 3u << 0u;
        QTest::newRow("add decrypted") << quint64(10) << quint64(10) << 0u << 3u << 33u;
        // Step counts from 0, so this is half of the second step: (100 + 50) / 3 = 50.
        QTest::newRow("add writing half") << quint64(1) << quint64(2) << 1u << 3u << 50u;
        QTest::newRow("add encrypted") << quint64(7) << quint64(7) << 2u << 3u << 100u;
        QTest::newRow("extract step 1 starts") << quint64(0) << quint64(5) << 1u << 2u << 50u;
        QTest::newRow("extract done") << quint64(5) << quint64(5) << 1u << 2u << 100u;
        // A step with nothing to do must not divide by zero. It counts as not yet begun, which
        // leaves the one step before it: 100 / 3 = 33.
        QTest::newRow("empty total") << quint64(0) << quint64(0) << 1u << 3u << 33u;
    }

    void percentsFollowTheSteps()
    {
        QFETCH(quint64, done);
        QFETCH(quint64, total);
        QFETCH(uint, step);
        QFETCH(uint, steps);
        QFETCH(uint, whole);
        // QCOMPARE wants both sides to have the same type, hence the cast to that of the column.
        QCOMPARE(unsigned(TLSafeDepositBoxController::overallPercent(done, total, step, steps)), whole);
    }
};

// The class with Q_OBJECT is declared in this source and not in a header, so the moc output is
// included here, after the class it refers to.
TL_QTEST_MAIN(TLSafeDepositBoxControllerTest)
#include "TLSafeDepositBoxController_test.moc"
