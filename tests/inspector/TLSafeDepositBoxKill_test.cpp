// A box add or delete killed at any moment (the program crashing, the power going): the
// box's container is always its old contents or its new ones, whole, and what the kill left
// behind is removed when the program next starts. An add that meets a full disk fails, says
// so, and leaves the old container and no temporary. An extraction killed at any moment
// leaves only whole files under their own names, beside at most the one hidden temporary it
// was writing.
//
// The operation runs in a child process (this program started again with --box-child),
// which the test kills with SIGKILL at delays spread over the operation's measured length.
// TL_BOX_KILL_SEED replays a run; the seed is printed.

#include "BoxTestWorld.h"
#include "inspector/TLDeleteSafeDepBoxContentsSheetController.h"
#include "inspector/TLSafeDepBoxErrorSheetController.h"
#include "inspector/TLSafeDepBoxFileConflictSheetController.h"
#include "inspector/TLSafeDepBoxProgressSheetController.h"
#include "support/QtTestMain.h"
#include "vault/VaultZIPFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <signal.h>
#include <sys/resource.h>
#include <cstring>

namespace {

// The child: opens the vault, runs one operation on the item and exits with its result.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString operation = QString::fromUtf8(argv[2]);
    const auto rowID = std::int64_t(QByteArray(argv[3]).toLongLong());
    QStringList files;
    for (int i = 4; i < argc; ++i)
        files << QString::fromUtf8(argv[i]);
    VaultDatabase *db = VaultDatabase::getInstance();
    if (db->openDatabase(VaultDatabase::pathForDatabaseFile(), kBoxTestPassword) != 0)
        return 90;
    TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertDeleteSafeDepositBoxContents, false);
    QWidget window;
    window.show();
    RecordingBoxDelegate delegate;
    delegate.onEnd = [&](TLSafeDepositBoxController &) { QTimer::singleShot(0, &app, &QCoreApplication::quit); };
    delegate.owned = TLSafeDepositBoxController::create();
    delegate.owned->setDelegate(&delegate);
    delegate.owned->setDisplaysErrorOnFailure(false);
    const bool started = operation == QLatin1String("add")
        ? delegate.owned->startAddFilesOperationWithDatabase(db, rowID, files, &window)
        : operation == QLatin1String("extract")
        ? delegate.owned->startExtractOperationWithDatabase(db, rowID, files.value(0), false, false, &window)
        : delegate.owned->deleteAllInSafeDepositBoxWithDatabase(db, rowID, &window);
    if (!started)
        return 91;
    if (delegate.ends == 0)
        app.exec();
    return delegate.endResult == 0 ? 0 : 92;
}

// The vault and box folder as they are, to be put back before each round.
struct FolderCopy
{
    QMap<QString, QByteArray> files;
    static FolderCopy of(const QString &folder)
    {
        FolderCopy copy;
        QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::ReadOnly);
            copy.files.insert(name, file.readAll());
        }
        return copy;
    }
    void restoreInto(const QString &folder) const
    {
        QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(name);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile file(dir.filePath(it.key()));
            file.open(QIODevice::WriteOnly);
            file.write(it.value());
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
};

} // namespace

class TLSafeDepositBoxKillTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BoxTestWorld> world;
    quint32 seed = 0;

    // Runs the operation in a child; kills it after `killAfterMs` unless it ends first, and
    // with `fileSizeLimit` its files cannot grow past that many bytes (a full disk). Answers
    // the child's exit code, or -9 when it was killed.
    static int runChildFor(const QStringList &arguments, int killAfterMs,
                           rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        QProcess child;
        if (fileSizeLimit != RLIM_INFINITY)
            child.setChildProcessModifier([fileSizeLimit] {
                signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
                const rlimit bound{fileSizeLimit, fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &bound);
            });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList{"--box-child"} + arguments);
        if (!child.waitForStarted(10000))
            return -100;
        if (killAfterMs >= 0 && !child.waitForFinished(killAfterMs)) {
            child.kill();
            child.waitForFinished(10000);
            return -9;
        }
        // An operation on these small boxes ends in a second or two; one that has not ended
        // after 30 s hangs, and its round fails saying so instead of waiting out CTest.
        if (!child.waitForFinished(30000)) {
            qWarning("the box operation in the child did not end within 30 s");
            child.kill();
            child.waitForFinished(10000);
            return -101;
        }
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -9;
    }

    // The box's entries as the vault now names its container; none when it names none.
    QStringList entriesNow(std::int64_t rowID)
    {
        VaultDatabase own;
        if (own.openDatabase(VaultDatabase::pathForDatabaseFile(), kBoxTestPassword) != 0)
            return {QStringLiteral("<vault does not open>")};
        QString name;
        try {
            name = VaultRecord(&own, rowID).safeDepositBoxFilename();
        } catch (const std::exception &) {
            return {QStringLiteral("<item does not load>")};
        }
        own.closeDatabase();
        const QString path = VaultDatabase::fullPathToSafeDepositBoxFile(name);
        if (name.isEmpty() || !QFileInfo::exists(path))
            return {};
        return world->entriesOfContainer(path);
    }

    // Kills `arguments` at delays spread over its length and checks each round; answers the
    // outcomes seen (by their entry lists).
    QSet<QString> killRounds(const QStringList &arguments, std::int64_t rowID,
                             const QStringList &oldEntries, const QStringList &newEntries)
    {
        const QString vaultFolder = VaultDatabase::pathForDatabase();
        const QString boxFolder = VaultDatabase::pathForSafeDepositBoxes();
        const FolderCopy vault = FolderCopy::of(vaultFolder);
        const FolderCopy boxes = FolderCopy::of(boxFolder);

        QElapsedTimer timer;
        timer.start();
        const int whole = runChildFor(arguments, -1);
        const qint64 length = timer.elapsed();
        if (whole != 0) {
            qWarning("the operation alone did not succeed: %d", whole);
            return {};
        }
        QRandomGenerator random(seed);
        QSet<QString> outcomes;
        // Kills spread evenly over 0..1.6 times the length, each shifted at random within its
        // slice, then one round left to finish (a loaded machine may stretch every round).
        const int rounds = 15;
        for (int round = 0; round < rounds; ++round) {
            vault.restoreInto(vaultFolder);
            boxes.restoreInto(boxFolder);
            const double slice = 1.6 * double(length) / (rounds - 1);
            const int delay = round == rounds - 1 ? -1 : int(slice * round + random.bounded(slice));
            const int exit = runChildFor(arguments, delay);
            VaultDatabase::removeStaleSafeDepositBoxTemporaries(); // what start-up does
            const QStringList entries = entriesNow(rowID);
            const QString trace = QStringLiteral("round %1, killed after %2 ms (exit %3): %4")
                                      .arg(round).arg(delay).arg(exit).arg(entries.join(u','));
            if (entries != oldEntries && entries != newEntries)
                qWarning("%s", qPrintable(trace));
            [&] {
                QVERIFY2(entries == oldEntries || entries == newEntries, qPrintable(trace));
                QVERIFY2(BoxTestWorld::leftovers().isEmpty(),
                         qPrintable(trace + " left " + BoxTestWorld::leftovers().join(u',')));
            }();
            if (QTest::currentTestFailed())
                return outcomes;
            outcomes.insert(entries.join(u','));
        }
        return outcomes;
    }

private slots:
    void initTestCase()
    {
        // Read as unsigned: half the seeds printed are above the largest int.
        seed = qEnvironmentVariableIsSet("TL_BOX_KILL_SEED") ? qgetenv("TL_BOX_KILL_SEED").toUInt()
                                                             : QRandomGenerator::system()->generate();
        std::fprintf(stderr, "box kill test seed: %u (TL_BOX_KILL_SEED replays it)\n", seed);
    }

    void init() { world = std::make_unique<BoxTestWorld>(); }
    void cleanup() { world.reset(); }

    void aKilledAddLeavesTheOldOrTheNewContainer()
    {
        const std::int64_t rowID = BoxTestWorld::makeBoxItem();
        QCOMPARE(world->addAndWait(rowID, {world->makeFile("old/letter.txt", QByteArray("kept"))}), 0);
        // A large file and a folder of small ones: the add takes long enough to be cut anywhere.
        world->makeRandomFile("new/photo.raw", 24 << 20);
        for (int i = 0; i < 200; ++i)
            world->makeFile(QStringLiteral("new/notes/%1.txt").arg(i), 2000 + i, char('a' + i % 26));
        const QStringList files{world->scratch.filePath("new/photo.raw"), world->scratch.filePath("new/notes")};
        const QStringList oldEntries = world->entriesOfContainer(BoxTestWorld::containerPathOf(rowID));
        QCOMPARE(oldEntries, (QStringList{"/", "letter.txt"}));
        VaultDatabase::getInstance()->closeDatabase();

        QStringList newEntries = oldEntries;
        newEntries << "photo.raw";
        for (int i = 0; i < 200; ++i)
            newEntries << QStringLiteral("%1.txt").arg(i);
        newEntries.sort();
        const QSet<QString> seen = killRounds(QStringList{"add", QString::number(rowID)} + files,
                                              rowID, oldEntries, newEntries);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(seen.size(), 2); // the old container, and the new one the last round made
    }

    void aBoxAddOnAFullDiskFailsAndLeavesTheOldContainer()
    {
        const std::int64_t rowID = BoxTestWorld::makeBoxItem();
        QCOMPARE(world->addAndWait(rowID, {world->makeFile("old/letter.txt", QByteArray("kept"))}), 0);
        const QString added = world->makeRandomFile("new/photo.raw", 3 << 20);
        const QStringList oldEntries = world->entriesOfContainer(BoxTestWorld::containerPathOf(rowID));
        VaultDatabase::getInstance()->closeDatabase();
        const QString vaultFolder = VaultDatabase::pathForDatabase();
        const QString boxFolder = VaultDatabase::pathForSafeDepositBoxes();
        const FolderCopy vault = FolderCopy::of(vaultFolder);
        const FolderCopy boxes = FolderCopy::of(boxFolder);
        const QStringList newEntries{"/", "letter.txt", "photo.raw"};
        QSet<int> exits;
        // Limits below the plain archive, between it and the new container, and past both.
        for (const rlim_t limit : {rlim_t(0), rlim_t(100), rlim_t(4096), rlim_t(1 << 20),
                                   rlim_t((3 << 20) - 1), rlim_t(3 << 20) + 4096, rlim_t(64 << 20)}) {
            vault.restoreInto(vaultFolder);
            boxes.restoreInto(boxFolder);
            const int exit = runChildFor({"add", QString::number(rowID), added}, -1, limit);
            exits.insert(exit);
            const QStringList entries = entriesNow(rowID);
            const QString trace = QStringLiteral("limit %1 (exit %2): %3").arg(limit).arg(exit).arg(entries.join(u','));
            QVERIFY2(exit == 0 || exit == 92, qPrintable(trace)); // done, or failed and said so
            QVERIFY2(entries == (exit == 0 ? newEntries : oldEntries), qPrintable(trace));
            QVERIFY2(BoxTestWorld::leftovers().isEmpty(), qPrintable(trace + " left " + BoxTestWorld::leftovers().join(u',')));
        }
        QCOMPARE(exits, (QSet<int>{0, 92})); // the spread sees it fail and succeed
    }

    void aKilledExtractionLeavesOnlyWholeFiles()
    {
        const std::int64_t rowID = BoxTestWorld::makeBoxItem();
        // Two large files and a folder of small ones: the extraction can be cut inside any.
        QStringList sources{world->makeRandomFile("in/g1.bin", 40 << 20), world->makeRandomFile("in/g2.bin", 40 << 20)};
        for (int i = 0; i < 100; ++i)
            world->makeFile(QStringLiteral("in/notes/%1.txt").arg(i), 3000 + i, char('a' + i % 26));
        sources << world->scratch.filePath("in/notes");
        QCOMPARE(world->addAndWait(rowID, sources), 0);
        QMap<QString, QByteArray> whole; // name below the destination -> hash
        for (const QString &name : {QStringLiteral("g1.bin"), QStringLiteral("g2.bin")})
            whole.insert(name, BoxTestWorld::hashOf(world->scratch.filePath("in/" + name)));
        for (int i = 0; i < 100; ++i)
            whole.insert(QStringLiteral("%1.txt").arg(i),
                         BoxTestWorld::hashOf(world->scratch.filePath(QStringLiteral("in/notes/%1.txt").arg(i))));
        VaultDatabase::getInstance()->closeDatabase();

        const QString destination = world->scratch.filePath("out");
        const QStringList arguments{"extract", QString::number(rowID), destination};
        const auto freshDestination = [&] {
            QDir(destination).removeRecursively();
            QDir().mkpath(destination);
        };
        freshDestination();
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runChildFor(arguments, -1), 0);
        const qint64 length = timer.elapsed();

        const QString partialSuffix = QString::fromLatin1(VaultZIPFile::kPartialFileSuffix.data(),
                                                          qsizetype(VaultZIPFile::kPartialFileSuffix.size()));
        QRandomGenerator random(seed ^ 0x5eed);
        const int rounds = 15;
        int cutInsideAFile = 0;
        for (int round = 0; round < rounds; ++round) {
            freshDestination();
            // Kills spread over 0..1.2 times the length: most land while files are written.
            const double slice = 1.2 * double(length) / (rounds - 1);
            const int delay = round == rounds - 1 ? -1 : int(slice * round + random.bounded(slice));
            const int exit = runChildFor(arguments, delay);
            VaultDatabase::removeStaleSafeDepositBoxTemporaries(); // what start-up does
            QStringList present, partial;
            QStringList faults;
            for (const QString &name : QDir(destination).entryList(QDir::Files | QDir::Hidden)) {
                if (name.contains(partialSuffix)) {
                    partial << name;
                } else {
                    present << name;
                    if (BoxTestWorld::hashOf(QDir(destination).filePath(name)) != whole.value(name))
                        faults << name + QStringLiteral(" (%1 bytes)").arg(QFileInfo(QDir(destination).filePath(name)).size());
                }
            }
            const QString trace = QStringLiteral("round %1, killed after %2 ms (exit %3): %4 whole, partial %5")
                                      .arg(round).arg(delay).arg(exit).arg(present.size()).arg(partial.join(u','));
            QVERIFY2(faults.isEmpty(), qPrintable(trace + "; not whole: " + faults.join(u',')));
            QVERIFY2(partial.size() <= (exit == -9 ? 1 : 0), qPrintable(trace));
            QVERIFY2(exit != 0 || present.size() == whole.size(), qPrintable(trace));
            QVERIFY2(BoxTestWorld::leftovers().isEmpty(),
                     qPrintable(trace + " left " + BoxTestWorld::leftovers().join(u',')));
            cutInsideAFile += partial.size();
        }
        std::fprintf(stderr, "extraction of %lld ms: %d of %d kills cut a file\n", length, cutInsideAFile, rounds - 1);
    }

    void aKilledDeleteLeavesTheOldContainerOrNone()
    {
        const std::int64_t rowID = BoxTestWorld::makeBoxItem();
        QCOMPARE(world->addAndWait(rowID, {world->makeRandomFile("old/archive.bin", 8 << 20),
                                           world->makeFile("old/letter.txt", QByteArray("kept"))}),
                 0);
        const QStringList oldEntries = world->entriesOfContainer(BoxTestWorld::containerPathOf(rowID));
        QCOMPARE(oldEntries, (QStringList{"/", "archive.bin", "letter.txt"}));
        VaultDatabase::getInstance()->closeDatabase();
        const QSet<QString> seen =
            killRounds({"delete", QString::number(rowID)}, rowID, oldEntries, QStringList());
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!seen.isEmpty());
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--box-child") == 0)
        return runChild(argc, argv);
    TL_QTEST_MAIN_BODY(TLSafeDepositBoxKillTest)
}

#include "TLSafeDepositBoxKill_test.moc"
