#pragma once

class QObject;
class TLSafeDepositBoxController;

// The reports of a box operation, on the main thread. Every message is optional: the
// defaults do nothing.
class TLSafeDepositBoxControllerDelegate
{
public:
    virtual ~TLSafeDepositBoxControllerDelegate() = default;
    // An add or extract has begun and its progress sheet is open; or a deletion is about to
    // delete.
    virtual void safeDepositBoxControllerDidBeginOperation(TLSafeDepositBoxController &, QObject *) {}
    // After a progress report whose whole percent (0..100) changed.
    virtual void safeDepositBoxControllerMadeProgress(TLSafeDepositBoxController &, unsigned, QObject *) {}
    // The operation is over (also a deletion answered No): the delegate lets go of the
    // controller here.
    virtual void safeDepositBoxControllerWillEndOperation(TLSafeDepositBoxController &, QObject *) {}
};
