#pragma once

#include "vault/BHSecureString.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class TLChangePasswordControllerDelegate;

// Runs one master-password change of the vault file on a detached worker thread. The worker
// reports its beginning, its progress after each category and item, and its end to the
// delegate on the main thread, waiting for each report; a stop (Cancel, or a quit request
// through the delayed-termination notification) ends the change at the next progress report.
// While the change runs it holds the application's delayed-terminate mode.
//
// Made with std::make_shared: the worker keeps the controller alive until it has finished,
// so the delegate may let it go in the end report. Its state is guarded by one lock, held
// only to read or write it.
class TLChangePasswordController : public std::enable_shared_from_this<TLChangePasswordController>
{
public:
    // What the storage side answers: its result (0 = done, or cancelled) and whether the
    // file now has the new password.
    struct Outcome
    {
        int result = 0;
        bool completed = false;
    };
    using Progress = std::function<bool(float percent)>; // false: stop
    using Operation = std::function<Outcome(const QString &path, const BHSecureString &current,
                                            const BHSecureString &newPassword,
                                            const Progress &progress)>;

    // The storage side's change of the vault file.
    static Outcome changeDatabaseFile(const QString &path, const BHSecureString &current,
                                      const BHSecureString &newPassword, const Progress &progress);

    // The operation controllers made without one run; empty puts changeDatabaseFile back.
    static void setDefaultOperation(Operation operation);

    // Runs `operation`, or the default one when it is empty.
    explicit TLChangePasswordController(Operation operation = {});
    ~TLChangePasswordController();
    TLChangePasswordController(const TLChangePasswordController &) = delete;
    TLChangePasswordController &operator=(const TLChangePasswordController &) = delete;

    TLChangePasswordControllerDelegate *delegate() const { return _delegate; }
    void setDelegate(TLChangePasswordControllerDelegate *delegate) { _delegate = delegate; }

    // Not owned: the delegate's context (the application controller keeps its progress
    // window here).
    QObject *userParam() const;
    void setUserParam(QObject *userParam);
    BHSecureString newPassword() const;
    bool isRunning() const;
    int result() const;
    // Whether the change ended with the file on the new password.
    bool completed() const;
    // Whether a stop was asked for while the change ran.
    bool stopRequested() const;

    // Starts the worker; false (and nothing changes) when this controller has run already
    // or either password is empty. Call on the main thread.
    bool startWithDatabase(const QString &path, const BHSecureString &currentPassword,
                           const BHSecureString &newPassword);
    // Asks the running change to stop at its next progress report.
    void stop();
    void applicationDelayedTermination();

private:
    void workerThread();
    void operationBegin();
    void operationMadeProgress(float percent);
    void operationEnd(const BHSecureString &password);
    bool passwordChangeDidMakeProgress(float percent);
    void freeResources();

    Operation _operation;
    TLChangePasswordControllerDelegate *_delegate = nullptr;
    QMetaObject::Connection _terminationObservation;

    mutable std::mutex _lock;
    QString _dbFilename;
    BHSecureString _currentPassword;
    BHSecureString _newPassword;
    QPointer<QObject> _userParam;
    bool _isRunning = false;
    bool _needToStopImmediately = false;
    int _result = 0;
    bool _completed = false;
};
