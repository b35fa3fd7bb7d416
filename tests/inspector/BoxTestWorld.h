#pragma once

// What the box tests share: an open vault in the test's private home with box items in it,
// a window for the sheets, a delegate that records an operation's reports, and helpers to
// read containers back on a connection of their own.

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "app/TLAppTerminationController.h"
#include "inspector/TLSafeDepositBoxController.h"
#include "inspector/TLSafeDepositBoxControllerDelegate.h"
#include "platform/gui/QuitCoordinator.h"
#include "support/AppQuitDelegate.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultRecord.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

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
