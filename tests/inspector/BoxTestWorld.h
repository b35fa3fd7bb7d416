#pragma once

// What the box tests share: an open vault in the test's private home with box items in it,
// a window for the sheets, a delegate that records an operation's reports, and helpers to
// read containers back on a connection of their own.

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "app/TLAppTerminationController.h"
#include "app/TLSheetWindow.h"
#include "inspector/TLSafeDepositBoxController.h"
#include "inspector/TLSafeDepositBoxControllerDelegate.h"
#include "platform/gui/QuitCoordinator.h"
#include "support/AppQuitDelegate.h"
#include "support/Screenshots.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

inline const QString kBoxTestPassword = QStringLiteral("correct horse");

// Records what a box operation tells its caller, and lets the controller go at its end as
// the program's callers do.
class RecordingBoxDelegate final : public TLSafeDepositBoxControllerDelegate
{
public:
    std::shared_ptr<TLSafeDepositBoxController> owned;
    QList<unsigned> percents;
    int begins = 0;
    int ends = 0;
    int endResult = -1;
    std::function<void(TLSafeDepositBoxController &, unsigned)> onProgress;
    std::function<void(TLSafeDepositBoxController &)> onEnd;

    void safeDepositBoxControllerDidBeginOperation(TLSafeDepositBoxController &, QObject *) override { ++begins; }
    void safeDepositBoxControllerMadeProgress(TLSafeDepositBoxController &c, unsigned percent, QObject *) override
    {
        percents << percent;
        if (onProgress)
            onProgress(c, percent);
    }
    void safeDepositBoxControllerWillEndOperation(TLSafeDepositBoxController &c, QObject *) override
    {
        ++ends;
        endResult = c.resultCode();
        if (onEnd)
            onEnd(c);
        owned.reset();
    }
};

struct BoxTestWorld
{
    QWidget window;
    QuitCoordinator coordinator;
    AppQuitDelegate quitDelegate;
    QuitCoordinator *previousCoordinator;
    int exits = 0;
    QTemporaryDir scratch;

    BoxTestWorld() : previousCoordinator(QuitCoordinator::setInstance(&coordinator))
    {
        coordinator.setDelegate(&quitDelegate);
        coordinator.setExitFunction([this] { ++exits; });
        VaultDatabase *db = VaultDatabase::getInstance();
        db->closeDatabase();
        QDir(VaultDatabase::pathForDatabase()).removeRecursively();
        VaultDatabase::createDirectoryForDatabaseIfNotExist();
        if (db->openDatabase(VaultDatabase::pathForDatabaseFile(), kBoxTestPassword,
                             VaultDatabase::OpenMode::CreateIfMissing) != 0)
            qFatal("cannot make the test vault");
        TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertDeleteSafeDepositBoxContents, true);
        window.resize(600, 400);
        window.show();
    }

    ~BoxTestWorld()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TLAppTerminationController::defaultController().setAppNeedsToTerminate(false);
        VaultDatabase::getInstance()->closeDatabase();
        QuitCoordinator::setInstance(previousCoordinator);
    }

    static VaultDatabase *db() { return VaultDatabase::getInstance(); }

    // A new box item titled `title`, without contents.
    static int64_t makeBoxItem(const QString &title = QStringLiteral("Letters"))
    {
        auto record = VaultRecord::initNewRecordWithDatabase(db(), VaultRecordTypeSafeDepositBox);
        record->setTitle(title);
        record->flush();
        return record->rowID();
    }

    static QString containerPathOf(int64_t rowID)
    {
        VaultRecord record(db(), rowID);
        return VaultDatabase::fullPathToSafeDepositBoxFile(record.safeDepositBoxFilename());
    }

    static double modifiedDateOf(int64_t rowID) { return VaultRecord(db(), rowID).modifiedDate(); }

    // A file of `size` bytes made of `fill` in the scratch folder (sub-folders made).
    QString makeFile(const QString &relativePath, qint64 size, char fill = 'x')
    {
        const QString path = scratch.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(QByteArray(size, fill));
        return path;
    }

    // A file holding `contents`.
    QString makeFile(const QString &relativePath, const QByteArray &contents)
    {
        const QString path = makeFile(relativePath, 0);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(contents);
        return path;
    }

    // A file of `size` random bytes, which do not compress.
    QString makeRandomFile(const QString &relativePath, qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
        return makeFile(relativePath, bytes);
    }

    static QByteArray hashOf(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        return hash.result();
    }

    // Files in the box folder other than containers: the temporaries an operation left.
    static QStringList leftovers()
    {
        QStringList names = QDir(VaultDatabase::pathForSafeDepositBoxes()).entryList(QDir::Files | QDir::Hidden);
        names.removeIf([](const QString &name) { return VaultDatabase::isSafeDepositBoxFilename(name); });
        return names;
    }

    // Decrypts the container on a vault connection of its own and lists its entries with
    // unzip, sorted.
    QStringList entriesOfContainer(const QString &containerPath)
    {
        VaultDatabase own;
        if (own.openDatabase(VaultDatabase::pathForDatabaseFile(), kBoxTestPassword) != 0)
            return {QStringLiteral("<vault does not open>")};
        const QString plain = scratch.filePath(QStringLiteral("listing.zip"));
        QFile::remove(plain);
        VaultFileCrypto crypto(own.crypto());
        if (crypto.decryptFile(containerPath, plain, 0) != VaultFileOK)
            return {QStringLiteral("<does not decrypt>")};
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), plain});
        unzip.waitForFinished(30000);
        QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        names.sort();
        return names;
    }

    // Starts an add on a new controller owned by `delegate`.
    bool startAdd(RecordingBoxDelegate &delegate, int64_t rowID, const QStringList &files, bool showErrors = true)
    {
        delegate.owned = TLSafeDepositBoxController::create();
        delegate.owned->setDelegate(&delegate);
        delegate.owned->setDisplaysErrorOnFailure(showErrors);
        return delegate.owned->startAddFilesOperationWithDatabase(db(), rowID, files, &window);
    }

    // A new box item titled Letters holding a.txt ("a letter"); 0 when the add fails.
    int64_t makeLettersBox()
    {
        const int64_t row = makeBoxItem(QStringLiteral("Letters"));
        return addAndWait(row, {makeFile(QStringLiteral("a.txt"), "a letter")}) == 0 ? row : 0;
    }

    // Adds `files` and waits for the end (no error sheet); the result.
    int addAndWait(int64_t rowID, const QStringList &files)
    {
        RecordingBoxDelegate delegate;
        if (!startAdd(delegate, rowID, files, false))
            return -1;
        if (!QTest::qWaitFor([&] { return delegate.ends == 1; }, 60000))
            return -2;
        return delegate.endResult;
    }
};

// A folder that cannot take an extraction, for as long as this lives: on a file system
// mounted read-only, on one with no room left for a folder, or one whose mode forbids
// writing. Tests run as root in CI, so the mounts go into a mount namespace of the test
// program's own, and while `forbidding()` lives this thread no longer overrides file modes.
// Not ready, with the reason in `whyNot`, where the machine allows no such mount.
class FolderThatCannotTakeIt
{
public:
    enum Cause { ReadOnly, Full, NoPermission };

    FolderThatCannotTakeIt(const QString &path, Cause cause) : _path(path), _cause(cause)
    {
        QDir().mkpath(path);
        if (cause == NoPermission) {
            _ready = ::chmod(QFile::encodeName(path).constData(), 0555) == 0;
            return;
        }
        if (!privateMounts()) {
            whyNot = QStringLiteral("this machine allows no mount namespace");
            return;
        }
        const unsigned long flags = cause == ReadOnly ? MS_RDONLY : 0;
        const char *options = cause == ReadOnly ? "size=64k" : "size=64k,nr_inodes=1";
        _ready = ::mount("tl-test", QFile::encodeName(path).constData(), "tmpfs", flags, options) == 0;
        _mounted = _ready;
        if (!_ready)
            whyNot = QStringLiteral("tmpfs cannot be mounted here");
    }
    ~FolderThatCannotTakeIt()
    {
        if (_mounted)
            ::umount2(QFile::encodeName(_path).constData(), MNT_DETACH);
        if (_cause == NoPermission)
            ::chmod(QFile::encodeName(_path).constData(), 0755);
    }
    FolderThatCannotTakeIt(const FolderThatCannotTakeIt &) = delete;
    FolderThatCannotTakeIt &operator=(const FolderThatCannotTakeIt &) = delete;

    bool isReady() const { return _ready; }
    QString whyNot;

    // The error a folder made inside meets, and its words.
    int error() const { return _cause == ReadOnly ? EROFS : _cause == Full ? ENOSPC : EACCES; }
    QString errorText() const { return QString::fromLocal8Bit(std::strerror(error())); }

    // While it lives, this thread meets file modes as any user does (nothing changes for
    // causes other than NoPermission).
    struct Forbidding
    {
        bool dropped = false;
        explicit Forbidding(bool drop) : dropped(drop && setOverridesFileModes(false)) {}
        ~Forbidding()
        {
            if (dropped)
                setOverridesFileModes(true);
        }
        Forbidding(const Forbidding &) = delete;
        Forbidding &operator=(const Forbidding &) = delete;
    };
    Forbidding forbidding() const { return Forbidding(_cause == NoPermission); }

    // Mounts made after this go into a mount namespace of the test program's own.
    static bool privateMounts()
    {
        static const bool done =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return done;
    }

private:
    // Takes the overriding of file modes out of this thread's effective capabilities, or back.
    static bool setOverridesFileModes(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            __user_cap_data_struct &word = data[cap / 32];
            const uint32_t bit = 1u << (cap % 32);
            word.effective = on ? (word.effective | (word.permitted & bit)) : (word.effective & ~bit);
        }
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    QString _path;
    Cause _cause;
    bool _ready = false;
    bool _mounted = false;
};

// The data folder's box folder on a small disk of its own that is full, for as long as this
// lives: the containers are copied onto it and a filler file takes the room left. Not ready,
// with the reason in `whyNot`, where the machine allows no such mount.
class FullBoxFolder
{
public:
    FullBoxFolder() : _path(VaultDatabase::pathForSafeDepositBoxes())
    {
        QHash<QString, QByteArray> files;
        for (const QString &name : QDir(_path).entryList(QDir::Files)) {
            QFile file(QDir(_path).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                files.insert(name, file.readAll());
        }
        if (!FolderThatCannotTakeIt::privateMounts()) {
            whyNot = QStringLiteral("this machine allows no mount namespace");
            return;
        }
        _mounted = ::mount("tl-test", QFile::encodeName(_path).constData(), "tmpfs", 0, "size=256k,mode=0700") == 0;
        if (!_mounted) {
            whyNot = QStringLiteral("tmpfs cannot be mounted here");
            return;
        }
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile file(QDir(_path).filePath(it.key()));
            if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size()) {
                whyNot = QStringLiteral("the containers do not fit on the small disk");
                return;
            }
        }
        QFile filler(QDir(_path).filePath(QStringLiteral("filler")));
        const QByteArray block(4096, 'x');
        _ready = filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        while (_ready && filler.write(block) == block.size()) {
        }
        if (!_ready)
            whyNot = QStringLiteral("the small disk cannot be filled");
    }
    ~FullBoxFolder()
    {
        if (_mounted)
            ::umount2(QFile::encodeName(_path).constData(), MNT_DETACH);
    }
    FullBoxFolder(const FullBoxFolder &) = delete;
    FullBoxFolder &operator=(const FullBoxFolder &) = delete;

    bool isReady() const { return _ready; }
    QString whyNot;

private:
    QString _path;
    bool _mounted = false;
    bool _ready = false;
};

// The message label of the error sheet that shows on any window, waited for up to ten
// seconds; null when none shows.
inline QLabel *shownErrorSheetMessage()
{
    QLabel *shown = nullptr;
    QTest::qWaitFor(
        [&] {
            for (QWidget *widget : QApplication::allWidgets()) {
                auto *label = qobject_cast<QLabel *>(widget);
                if (label && label->objectName() == QStringLiteral("messageLabel") && label->isVisible()
                    && qobject_cast<TLSheetWindow *>(label->window()))
                    shown = label;
            }
            return shown != nullptr;
        },
        10000);
    return shown;
}

// A box titled Letters with contents, and a read-only folder in the scratch folder to extract
// it into (see readOnly.isReady()).
struct LettersBoxAndReadOnlyFolder
{
    const int64_t row;
    const QString folder;
    FolderThatCannotTakeIt readOnly;
    LettersBoxAndReadOnlyFolder(BoxTestWorld &world, const QString &folderName)
        : row(world.makeLettersBox()), folder(world.scratch.filePath(folderName)),
          readOnly(folder, FolderThatCannotTakeIt::ReadOnly)
    {
    }

    // Checks that the error sheet shows on a window and names the folder made for the box in
    // the read-only folder and why it could not be made; keeps a picture of the sheet under
    // `picture`, then dismisses it with OK.
    void checkTheErrorSheetSaysWhy(const QString &picture)
    {
        QLabel *message = shownErrorSheetMessage();
        QVERIFY2(message, "no error sheet says why nothing was extracted");
        QVERIFY2(message->text().contains(folder + "/Letters") && message->text().contains(readOnly.errorText()),
                 qPrintable(message->text()));
        QTest::qWait(200);
        Screenshots::grab(message->window(), picture);
        message->window()->findChild<QAbstractButton *>(QStringLiteral("okButton"))->click();
        QTRY_COMPARE(TLAppController::getInstance().modalModeCounter(), 0);
    }
};
