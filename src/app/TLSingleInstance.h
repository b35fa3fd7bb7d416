#pragma once

#include "platform/core/Paths.h"

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// Keeps one running program per vault folder. The first program takes a lock file in the
// folder for its whole run and listens on a private local socket; a second launch finds the
// lock taken, asks the first program to reopen (to bring its window forward) and ends.
// Main thread only.
class TLSingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        First,         // this program holds the folder: go on starting
        OtherReopened, // another program holds it and was asked to reopen: end quietly
        Blocked,       // the folder is held but the holder did not answer: end
        NoFolder,      // the folder cannot be made (folderResult says why): end
        CannotWrite,   // the folder, or the lock file in it, cannot be written, or the
                       // folder cannot be made on a full disk (diskFull says which): end
    };

    // `folder` is the vault folder; it is made (0700) when missing. A folder made for this
    // run goes again at its end when nothing was stored in it: a first run that makes no
    // vault leaves nothing behind.
    explicit TLSingleInstance(const QString &folder);
    ~TLSingleInstance() override;

    Claim claim();
    bool holdsLock() const;
    Paths::FolderResult folderResult() const { return _folderResult; }
    // After CannotWrite: whether the disk that holds the folder is full (else the folder
    // may not be written).
    bool diskFull() const { return _diskFull; }

    // The socket the program that holds `folder` listens on, in the runtime folder.
    static QString serverNameForFolder(const QString &folder);
    static QString lockFilePathForFolder(const QString &folder);

signals:
    // A second launch asked this program to reopen.
    void reopenRequested();

private:
    Claim cannotWrite();
    bool askHolderToReopen() const;
    void listen();

    QString _folder;
    Paths::FolderResult _folderResult = Paths::FolderResult::Ready;
    bool _madeFolder = false;
    bool _diskFull = false;
    std::unique_ptr<QLockFile> _lock;
    QLocalServer *_server = nullptr;
};
