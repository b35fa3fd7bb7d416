/*
 * Checks that a quit is put off while operations run and goes through once the last of them ends.
 * A request enters at the coordinator, which asks its delegate; the delegate sets the termination
 * controller's quit flag and returns that controller's reply. With operations counted in, the
 * reply is Later and delayedTermination is emitted; the leave that brings the counter back to zero
 * then completes the quit. The controller is one shared object, so it is reset before each
 * function, while each Quitting puts its own coordinator in place and counts exits instead of
 * ending the process.
 */
#include "ShellSingletons.h"

#include "app/TLAppTerminationController.h"

#include "support/QtTestMain.h"

#include <QSignalSpy>

#include <csignal>
#include <memory>
#include <type_traits>

namespace {

// Answers the quit question as the application controller does.
class ControllerDelegate final : public QuitCoordinator::Delegate
{
public:
    int asked = 0;
    QuitCoordinator::TerminateReply applicationShouldTerminate() override
    {
        ++asked;
        auto &controller = TLAppTerminationController::defaultController();
        // The flag is set before the reply is read, so delayedTermination reaches running
        // operations while the coordinator is still waiting for its answer.
        controller.setAppNeedsToTerminate(true);
        return controller.applicationShouldTerminateReply();
    }
};

// A coordinator of the test's own, installed as the program's, that records leaving the
// event loop instead of leaving it.
struct Quitting
{
    QuitCoordinator coordinator;
    ControllerDelegate delegate;
    int exits = 0;
    int willTerminates = 0;
    // Holds the coordinator that was installed before, for the destructor to put back.
    QuitCoordinator *previous;

    // The lambdas below capture this, so a Quitting has to stay where it was built: a copy would
    // leave them counting in the first object.
    Quitting() : previous(QuitCoordinator::setInstance(&coordinator))
    {
        coordinator.setDelegate(&delegate);
        coordinator.setExitFunction([this] { ++exits; });
        QObject::connect(&coordinator, &QuitCoordinator::willTerminate,
                         [this] { ++willTerminates; });
    }
    // This body runs before the members are destroyed, so the program's instance stops pointing at
    // this coordinator while it is still alive.
    ~Quitting() { QuitCoordinator::setInstance(previous); }
};

} // namespace

// Each function starts from a fresh termination controller, as a run does: its quit flag,
// once set, is never cleared.
class TLAppTerminationControllerTest : public QObject
{
    Q_OBJECT

    TLAppTerminationController &controller = TLAppTerminationController::defaultController();

private slots:
    void init() { resetShellSingletons(); }

    void singleton()
    {
        // The reference was taken when the test object was built, before init() ran its reset.
        // Equal addresses show that the reset leaves the reference usable in the other functions.
        QCOMPARE(&TLAppTerminationController::defaultController(), &controller);
        // These two are settled at compile time: a public default or copy constructor would stop
        // the test from building.
        static_assert(!std::is_default_constructible_v<TLAppTerminationController>);
        static_assert(!std::is_copy_constructible_v<TLAppTerminationController>);
        QVERIFY(!controller.appNeedsToTerminate());
        QVERIFY(!controller.inDelayedTerminateMode());
        QCOMPARE(QString(TLAppTerminationController::kDelayedTerminationNotification),
                 QString("BHApplicationDelayedTerminationNotification"));
    }

    void anOperationWithoutQuitChangesOnlyTheCounter()
    {
        Quitting q;
        QSignalSpy posted(&controller, &TLAppTerminationController::delayedTermination);
        controller.enterDelayedTerminateMode();
        QVERIFY(controller.inDelayedTerminateMode());
        QCOMPARE(controller.applicationShouldTerminateReply(), QuitCoordinator::TerminateReply::Later);
        controller.leaveDelayedTerminateMode();
        QVERIFY(!controller.inDelayedTerminateMode());
        QCOMPARE(controller.applicationShouldTerminateReply(), QuitCoordinator::TerminateReply::Now);
        // Nothing was posted and nothing exited because the quit flag was never set: entering and
        // leaving move the counter from 0 to 1 and back, and the reply follows it.
        QCOMPARE(posted.count(), 0);
        QCOMPARE(q.exits, 0);
        QVERIFY(!controller.appNeedsToTerminate());
    }

    void quitWithNothingRunningTerminatesNow()
    {
        Quitting q;
        QSignalSpy posted(&controller, &TLAppTerminationController::delayedTermination);
        // The whole path runs inside this call: the delegate sets the flag with the counter at 0,
        // so nothing is posted, the reply is Now, and willTerminate and the exit function follow.
        q.coordinator.requestQuit();
        QCOMPARE(q.delegate.asked, 1);
        QCOMPARE(posted.count(), 0);
        QCOMPARE(q.willTerminates, 1);
        QCOMPARE(q.exits, 1);
        QVERIFY(controller.appNeedsToTerminate());
        // Once told to quit, further requests change nothing.
        q.coordinator.requestQuit();
        QCOMPARE(q.delegate.asked, 1);
        QCOMPARE(q.exits, 1);
    }

    void quitWhileTwoOperationsRunWaitsForTheSecond()
    {
        Quitting q;
        QSignalSpy posted(&controller, &TLAppTerminationController::delayedTermination);
        controller.enterDelayedTerminateMode();
        controller.enterDelayedTerminateMode();

        q.coordinator.requestQuit();
        // Two operations are running but there is one post: the signal announces the request and
        // is not sent once per operation.
        QCOMPARE(posted.count(), 1);
        QVERIFY(q.coordinator.isReplyPending());
        QVERIFY(q.coordinator.isQuitting());
        QCOMPARE(q.exits, 0);
        // A second Quit while the first waits asks nothing and posts nothing.
        q.coordinator.requestQuit();
        QCOMPARE(q.delegate.asked, 1);
        QCOMPARE(posted.count(), 1);

        // The counter goes from 2 to 1, so the reply stays pending; the second leave takes it to 0
        // and lets the quit through.
        controller.leaveDelayedTerminateMode();
        QCOMPARE(q.exits, 0);
        QVERIFY(q.coordinator.isReplyPending());
        controller.leaveDelayedTerminateMode();
        QCOMPARE(q.willTerminates, 1);
        QCOMPARE(q.exits, 1);
        QVERIFY(!q.coordinator.isReplyPending());
        QVERIFY(q.coordinator.hasTerminated());
        QCOMPARE(posted.count(), 1);
    }

    void theStopNotificationReachesWorkersBeforeTheyEnd()
    {
        // A worker stops when told and then reports its end: the quit follows its end.
        Quitting q;
        bool stopAsked = false;
        // Sender and receiver share a thread, so the lambda runs inside requestQuit() and
        // stopAsked can be checked right after it.
        auto connection = connect(&controller, &TLAppTerminationController::delayedTermination,
                                  this, [&] { stopAsked = true; });
        controller.enterDelayedTerminateMode();
        q.coordinator.requestQuit();
        QVERIFY(stopAsked);
        QCOMPARE(q.exits, 0);
        controller.leaveDelayedTerminateMode();
        QCOMPARE(q.exits, 1);
        // The controller outlives this function, and the lambda refers to the local stopAsked, so
        // the connection must not remain.
        disconnect(connection);
    }

    void setAppNeedsToTerminatePostsOnlyWhileBusy_data()
    {
        QTest::addColumn<int>("running");
        QTest::addColumn<bool>("argument");
        QTest::addColumn<int>("posts");
        QTest::newRow("idle, YES") << 0 << true << 0;
        QTest::newRow("busy, YES") << 1 << true << 1;
        // Passing false while two operations run must neither post nor leave the flag set.
        QTest::newRow("busy, NO") << 2 << false << 0;
    }

    void setAppNeedsToTerminatePostsOnlyWhileBusy()
    {
        QFETCH(int, running);
        QFETCH(bool, argument);
        QFETCH(int, posts);
        Quitting q;
        QSignalSpy posted(&controller, &TLAppTerminationController::delayedTermination);
        for (int i = 0; i < running; ++i)
            controller.enterDelayedTerminateMode();
        controller.setAppNeedsToTerminate(argument);
        QCOMPARE(posted.count(), posts);
        QCOMPARE(controller.appNeedsToTerminate(), argument);
        // Sets the flag in the rows where it is still clear, so that the leaves below run with a
        // termination wanted. The posts were compared before this, as a busy controller may post
        // here.
        controller.setAppNeedsToTerminate(true);
        // No quit was requested of the coordinator: leaving only counts down.
        for (int i = 0; i < running; ++i)
            controller.leaveDelayedTerminateMode();
        QCOMPARE(q.exits, 0);
        QVERIFY(!controller.inDelayedTerminateMode());
    }

    void aLeaveBelowZeroMakesTheNextQuitImmediate()
    {
        Quitting q;
        controller.leaveDelayedTerminateMode();
        // The counter is not held at zero. At -1 the controller does not count as busy, so the
        // quit below is answered with Now.
        QCOMPARE(controller.delayedTerminateModeCounter(), -1);
        QVERIFY(!controller.inDelayedTerminateMode());
        QCOMPARE(q.exits, 0);
        q.coordinator.requestQuit();
        QCOMPARE(q.exits, 1);
        controller.enterDelayedTerminateMode();
        // The enter only makes up for the extra leave, -1 to 0, so this operation would not hold
        // back a quit.
        QCOMPARE(controller.delayedTerminateModeCounter(), 0);
    }

    void aCancelledDeferredQuitForgetsTheRequest()
    {
        Quitting q;
        controller.enterDelayedTerminateMode();
        q.coordinator.requestQuit();
        QVERIFY(q.coordinator.isQuitting());
        q.coordinator.replyToApplicationShouldTerminate(false);
        QVERIFY(!q.coordinator.isQuitting());
        QCOMPARE(q.exits, 0);
        // A late answer with nothing pending does nothing.
        q.coordinator.replyToApplicationShouldTerminate(true);
        QCOMPARE(q.exits, 0);
        // The operation ends after its quit was cancelled. Whatever the controller answers now,
        // the coordinator has no question open, so no exit may follow.
        controller.leaveDelayedTerminateMode();
        QCOMPARE(q.exits, 0);
    }

    void signalsBecomeQuitRequests_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void signalsBecomeQuitRequests()
    {
        QFETCH(int, signalNumber);
        Quitting q;
        // Has to come before raise(): the default action of both signals would end the test
        // process.
        QuitCoordinator::install();
        QVERIFY(!qApp->quitOnLastWindowClosed());
        ::raise(signalNumber);
        // The request may arrive through the event loop after raise() has returned, so this keeps
        // processing events until the exit is counted.
        QTRY_COMPARE(q.exits, 1);
        QCOMPARE(q.delegate.asked, 1);
    }

    void noDelegateMeansTerminateNow()
    {
        // This coordinator is neither installed as the program's nor given a delegate, so there is
        // nobody to ask and the quit goes straight to the exit function.
        QuitCoordinator coordinator;
        int exits = 0;
        coordinator.setExitFunction([&] { ++exits; });
        coordinator.requestQuit();
        QCOMPARE(exits, 1);
        QVERIFY(coordinator.hasTerminated());
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it.
TL_QTEST_MAIN(TLAppTerminationControllerTest)
#include "TLAppTerminationController_test.moc"
