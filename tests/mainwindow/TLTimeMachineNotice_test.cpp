// The backup notice sheet on the main window: its buttons, modal mode and the backup tool.

#include "app/TLAppController.h"
#include "app/TLSheetWindow.h"
#include "mainwindow/TLMainWindowController.h"
#include "mainwindow/TLTimeMachineNoticeSheetController.h"
#include "platform/core/BackupSettings.h"
#include "support/QtTestMain.h"
#include "support/ScriptedAlerts.h"
#include "vault/VaultDatabase.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Puts a stand-in backup tool first on PATH; it writes its arguments to a file.
class FakeBackupTool
{
public:
    // The old PATH is read in the initializer list, before the body changes it, so the destructor
    // can restore exactly what was there.
    FakeBackupTool() : _oldPath(qgetenv("PATH"))
    {
        QFile script(_dir.filePath(QStringLiteral("deja-dup")));
        script.open(QIODevice::WriteOnly);
        // Only %1 is a place marker for arg(); the shell's %s passes through untouched. printf
        // repeats its format for each argument, giving one line apiece: a start with --preferences
        // leaves "--preferences\n".
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n")
                         .arg(argumentsFile()).toUtf8());
        script.close();
        // Done after close(), which flushes the text; Linux refuses to run a file still open for
        // writing. Without the execute bit a PATH lookup would pass the script over.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", _dir.path().toUtf8() + ':' + _oldPath);
    }
    ~FakeBackupTool() { qputenv("PATH", _oldPath); }

    QString argumentsFile() const { return _dir.filePath(QStringLiteral("arguments")); }
    // The arguments the tool was started with, once it has run.
    QString waitForArguments() const
    {
        QFile file(argumentsFile());
        // Polls for at most 100 × 50 ms, about five seconds. If no file appears, the open below
        // fails and the answer is an empty string, which matches no expected arguments.
        for (int i = 0; i < 100 && !file.exists(); ++i)
            QTest::qWait(50);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

private:
    QTemporaryDir _dir;
    QByteArray _oldPath;
};

// Records the state at the moment of the callback, because a look after the click could not tell
// the order of the steps. The initial -1 and true are values the checks reject, so a callback that
// never came cannot pass.
struct Closing : TLTimeMachineNoticeSheetDelegate
{
    int closes = 0;
    int modalCounterAtClose = -1;
    bool sheetOpenAtClose = true;
    void timeMachineNoticeSheetDidClose(TLTimeMachineNoticeSheetController &sheet) override
    {
        ++closes;
        modalCounterAtClose = TLAppController::getInstance().modalModeCounter();
        sheetOpenAtClose = sheet.isSheetOpen();
    }
};

} // namespace

class TLTimeMachineNoticeTest : public QObject
{
    Q_OBJECT

private slots:
    // toolInstalled and toolStarts are separate because "not now" needs a tool that could run and
    // yet must not.
    void eitherButtonClosesAndLeavesModalModeFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("toolInstalled");
        QTest::addColumn<bool>("toolStarts");
        QTest::addColumn<bool>("namesTheFolder");
        QTest::newRow("open settings") << "openPrefsButton" << true << true << false;
        QTest::newRow("open settings, no backup tool") << "openPrefsButton" << false << false << true;
        QTest::newRow("not now") << "skipButton" << true << false << false;
    }
    void eitherButtonClosesAndLeavesModalModeFirst()
    {
        QFETCH(QString, button);
        QFETCH(bool, toolInstalled);
        QFETCH(bool, toolStarts);
        QFETCH(bool, namesTheFolder);
        // Has to exist before the click, so that the alert about the folder goes to the script and
        // not to a real message box.
        ScriptedAlerts alerts;
        std::unique_ptr<FakeBackupTool> tool;
        if (toolInstalled)
            tool = std::make_unique<FakeBackupTool>();
        // With a fake tool this already includes its directory. The last line of the test puts
        // that same value back, and the tool's destructor then restores the PATH from before it.
        const QByteArray path = qgetenv("PATH");
        if (!toolInstalled)
            qputenv("PATH", "/nonexistent");

        QWidget window;
        window.resize(600, 400);
        window.show();
        Closing delegate;
        // Declared after the window and the delegate, so it is destroyed before either of them and
        // its delegate pointer does not outlive the target.
        std::unique_ptr<TLTimeMachineNoticeSheetController> sheet(
            TLTimeMachineNoticeSheetController::sheetControllerWithModalWindow(&window));
        sheet->setDelegate(&delegate);
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        // The application controller is one instance shared by the tests here, so 1 also relies on
        // earlier tests having brought the counter back to 0.
        QCOMPARE(TLAppController::getInstance().modalModeCounter(), 1);
        QCOMPARE(sheet->sheetWindow()->focusWidget(),
                 sheet->sheetWindow()->findChild<QWidget *>("openPrefsButton"));

        // click() runs the connected slots before it returns, so the close can be checked at once,
        // without an event loop.
        sheet->sheetWindow()->findChild<QPushButton *>(button)->click();
        QCOMPARE(delegate.closes, 1);
        QCOMPARE(delegate.modalCounterAtClose, 0);
        QVERIFY(!delegate.sheetOpenAtClose);
        // Without a tool to open, an alert on the window says which folder to back up.
        QCOMPARE(alerts.openSheetCount(), namesTheFolder ? 1 : 0);
        if (namesTheFolder) {
            QCOMPARE(alerts.sheetWindow(), &window);
            QVERIFY2(alerts.shown().first().informativeText.contains(VaultDatabase::pathForDatabase()),
                     qPrintable(alerts.shown().first().informativeText));
            QVERIFY(alerts.answerSheet(0));
        }
        // The tool writes its file from a process of its own, hence the wait. In the row without a
        // tool the pointer is null and neither branch runs.
        if (toolStarts)
            QCOMPARE(tool->waitForArguments(), QStringLiteral("--preferences\n"));
        else if (tool) {
            // An absence gives no event to wait for, so a wrongly started tool gets 200 ms to
            // betray itself.
            QTest::qWait(200);
            QVERIFY(!QFile::exists(tool->argumentsFile()));
        }
        qputenv("PATH", path);
    }

    void escapeIsNotNow()
    {
        QWidget window;
        window.show();
        Closing delegate;
        std::unique_ptr<TLTimeMachineNoticeSheetController> sheet(
            TLTimeMachineNoticeSheetController::sheetControllerWithModalWindow(&window));
        sheet->setDelegate(&delegate);
        int started = 0;
        // Counts launches inside the test's own process, so no fake tool or waiting is needed.
        // Answering true reports a successful start.
        auto previous = BackupSettings::setLauncher([&](const QString &, const QStringList &) {
            ++started;
            return true;
        });
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        QTest::keyClick(sheet->sheetWindow(), Qt::Key_Escape);
        // Put back ahead of the final checks: a failing QCOMPARE returns from the function, and
        // the lambda refers to a local variable.
        BackupSettings::setLauncher(previous);
        QCOMPARE(delegate.closes, 1);
        QCOMPARE(started, 0);
        QCOMPARE(TLAppController::getInstance().modalModeCounter(), 0);
    }

    void theMainWindowOpensOneNoticeAndLetsItGo()
    {
        TLMainWindowController main(nullptr);
        main.showWindow();
        main.openTimeMachineNoticeSheet();
        main.openTimeMachineNoticeSheet(); // a second ask while it shows opens no other
        // A QPointer turns null when its object is destroyed, which is how the test later sees
        // that the sheet was really deleted.
        QPointer<TLTimeMachineNoticeSheetController> sheet = main.timeMachineNoticeSheet();
        QVERIFY(sheet && sheet->isSheetOpen());
        QCOMPARE(sheet->parent(), main.window());
        // Stays at 1 after two requests; a second sheet entering modal mode would have made it 2.
        QCOMPARE(TLAppController::getInstance().modalModeCounter(), 1);
        sheet->sheetWindow()->findChild<QPushButton *>("skipButton")->click();
        QCOMPARE(main.timeMachineNoticeSheet(), nullptr);
        // An object passed to deleteLater() goes only when its event is delivered, and no event
        // loop runs between the click and the check. The null receiver means the events of all
        // objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(sheet.isNull());
        QCOMPARE(TLAppController::getInstance().modalModeCounter(), 0);
    }
};

TL_QTEST_MAIN(TLTimeMachineNoticeTest)
#include "TLTimeMachineNotice_test.moc"
