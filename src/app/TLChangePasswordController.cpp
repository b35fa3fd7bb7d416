/*
 * Carries one password change from the main thread to a detached worker and back.
 * startWithDatabase() stores the inputs under the lock and launches the worker, which copies them,
 * runs the operation and reports begin, progress and end through blocking calls to the main
 * thread. A stop only sets a flag, which the worker reads after each progress report. The lock is
 * never held across a report, since the report handlers take it themselves through userParam().
 */
#include "app/TLChangePasswordController.h"

#include "app/TLAppTerminationController.h"
#include "app/TLChangePasswordControllerDelegate.h"
#include "platform/core/HeapScrub.h"
#include "platform/core/MainThread.h"
#include "vault/VaultDatabase.h"


#include <algorithm>
#include <cmath>
#include <thread>

namespace {
TLChangePasswordController::Operation &defaultOperation()
{
    static TLChangePasswordController::Operation operation;
    return operation;
}
} // namespace

void TLChangePasswordController::setDefaultOperation(Operation operation)
{
    defaultOperation() = std::move(operation);
}

TLChangePasswordController::TLChangePasswordController(Operation operation)
    : _operation(std::move(operation))
{
    // The choice is fixed at construction: the argument first, then the default set at that
    // moment, then changeDatabaseFile. A later setDefaultOperation() does not reach controllers
    // already made.
    if (!_operation)
        _operation = defaultOperation() ? defaultOperation() : Operation(&changeDatabaseFile);
}

TLChangePasswordController::~TLChangePasswordController()
{
    QObject::disconnect(_terminationObservation);
    std::lock_guard guard(_lock);
    freeResources();
}

QObject *TLChangePasswordController::userParam() const
{
    std::lock_guard guard(_lock);
    return _userParam.data();
}

void TLChangePasswordController::setUserParam(QObject *userParam)
{
    std::lock_guard guard(_lock);
    _userParam = userParam;
}

BHSecureString TLChangePasswordController::newPassword() const
{
    std::lock_guard guard(_lock);
    return _newPassword.copy();
}

bool TLChangePasswordController::isRunning() const
{
    std::lock_guard guard(_lock);
    return _isRunning;
}

int TLChangePasswordController::result() const
{
    std::lock_guard guard(_lock);
    return _result;
}

bool TLChangePasswordController::completed() const
{
    std::lock_guard guard(_lock);
    return _completed;
}

bool TLChangePasswordController::stopRequested() const
{
    std::lock_guard guard(_lock);
    return _needToStopImmediately;
}

void TLChangePasswordController::freeResources()
{
    _userParam = nullptr;
    _dbFilename.clear();
    _currentPassword = BHSecureString();
    _newPassword = BHSecureString();
}

bool TLChangePasswordController::startWithDatabase(const QString &path,
                                                   const BHSecureString &currentPassword,
                                                   const BHSecureString &newPassword)
{
    {
        std::lock_guard guard(_lock);
        // _isRunning stays true after the worker ends, so it also marks a controller that has been
        // used; a second start is refused here.
        if (_isRunning || currentPassword.isEmpty() || newPassword.isEmpty() || !_operation)
            return false;
        // This clears _userParam as well, so a context set before the start is lost; set it after
        // this call has returned true.
        freeResources();
        _dbFilename = path;
        _currentPassword = currentPassword.copy();
        _newPassword = newPassword.copy();
        _isRunning = true;
        _needToStopImmediately = false;
        _result = 0;
        _completed = false;
    }
    // A strong pointer in the connection would keep the controller alive for good, because the
    // connection is only cut in the destructor.
    std::weak_ptr<TLChangePasswordController> weak = weak_from_this();
    _terminationObservation = QObject::connect(
        &TLAppTerminationController::defaultController(),
        &TLAppTerminationController::delayedTermination, [weak] {
            if (auto self = weak.lock())
                self->applicationDelayedTermination();
        });
    // The worker holds the controller until it has finished.
    std::thread([self = shared_from_this()] {
        self->workerThread();
        // What the items left on this stack stays with it in the C library's cache.
        HeapScrub::wipeThisThreadsStack();
    }).detach();
    return true;
}

void TLChangePasswordController::stop()
{
    std::lock_guard guard(_lock);
    // Before the start there is nothing to stop, and a flag set then would be reset by
    // startWithDatabase() anyway.
    if (_isRunning)
        _needToStopImmediately = true;
}

void TLChangePasswordController::applicationDelayedTermination()
{
    if (isRunning())
        stop();
}

void TLChangePasswordController::workerThread()
{
    QString path;
    BHSecureString current;
    BHSecureString replacement;
    {
        // The worker works on its own copies, so the lock is free during the long operation and
        // the getters and stop() do not wait for it.
        std::lock_guard guard(_lock);
        path = _dbFilename;
        current = _currentPassword.copy();
        replacement = _newPassword.copy();
    }
    // Waits until the delayed-terminate mode is entered, so the file is not touched before a quit
    // would be held off.
    runOnMainAndWait([this] { operationBegin(); });

    Outcome outcome;
    try {
        outcome = _operation(path, current, replacement,
                             [this](float percent) { return passwordChangeDidMakeProgress(percent); });
    } catch (...) {
        // The storage side does not raise; should it, the change counts as failed.
        outcome = {1, false};
    }
    bool completed;
    {
        std::lock_guard guard(_lock);
        // Completed only when the storage side says the file has the new password; a stop
        // answered at a report means the backup was put back.
        completed = outcome.completed && outcome.result == 0;
        _result = outcome.result;
        _completed = completed;
    }
    // The delegate gets the password that fits the file. A stopped change ends with result 0 but
    // completed false, so it is given the current one. The reference to a local is good because
    // the call waits.
    const BHSecureString &password = completed ? replacement : current;
    runOnMainAndWait([this, &password] { operationEnd(password); });
}

void TLChangePasswordController::operationBegin()
{
    TLAppTerminationController::defaultController().enterDelayedTerminateMode();
    if (_delegate)
        _delegate->changePasswordControllerDidBeginOperation(*this, userParam());
}

void TLChangePasswordController::operationMadeProgress(float percent)
{
    // Turns the report into a whole percentage from 0 to 100: 42.7 gives 42, 150 gives 100, and -3
    // or NaN gives 0. The finite check comes first because converting NaN to unsigned is
    // undefined.
    const unsigned whole =
        std::isfinite(percent) && percent > 0 ? unsigned(std::min(percent, 100.0f)) : 0u;
    if (_delegate)
        _delegate->changePasswordController(*this, whole, userParam());
}

void TLChangePasswordController::operationEnd(const BHSecureString &password)
{
    if (_delegate)
        _delegate->changePasswordControllerWillEndOperation(*this, password, userParam());
    // Comes after the delegate's report, because leaving may let a deferred quit proceed and the
    // delegate must have finished with the result by then.
    TLAppTerminationController::defaultController().leaveDelayedTerminateMode();
}

bool TLChangePasswordController::passwordChangeDidMakeProgress(float percent)
{
    // The flag is read after the report has returned, so a stop requested while the delegate
    // handles this very report already takes effect here. The lock is taken only afterwards, as
    // the handler needs it.
    runOnMainAndWait([this, percent] { operationMadeProgress(percent); });
    std::lock_guard guard(_lock);
    return !_needToStopImmediately;
}

TLChangePasswordController::Outcome TLChangePasswordController::changeDatabaseFile(
    const QString &path, const BHSecureString &current, const BHSecureString &newPassword,
    const Progress &progress)
{
    Outcome outcome;
    outcome.result = VaultDatabase::changeDatabaseFile(
        path, current, newPassword,
        [&progress](const QString &, float percent) { return !progress || progress(percent); },
        &outcome.completed);
    return outcome;
}
