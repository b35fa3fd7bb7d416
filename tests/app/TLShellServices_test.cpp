#include "app/BHProblemHelper.h"
#include "app/INetIsURL.h"
#include "app/TLBundle.h"
#include "app/TLMakerPages.h"
#include "app/TLSheetHelper.h"
#include "support/ScriptedAlerts.h"
#include "support/RecordingUrlOpener.h"

#include "support/QtTestMain.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

// The small services every window uses: the sheet helper, the fatal-error alert, the
// address test and interface files by name.
class TLShellServicesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs inetIsURL() once per row here, pairing the two by the _data suffix; QFETCH
    // there must use these column names and types.
    void inetIsURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isURL");
        QTest::newRow("null") << QString() << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no dot") << "localhost" << false;
        QTest::newRow("host") << "example.com" << true;
        QTest::newRow("address") << "https://www.example.org/login" << true;
        // The dot alone decides, not whether the text is a well-formed address, so "." passes
        // while "localhost" fails.
        QTest::newRow("dot alone") << "." << true;
        QTest::newRow("ends in a dot") << "intranet." << true;
        // The separator here is U+3002, a different character from the ASCII full stop, so no dot
        // is found.
        QTest::newRow("ideographic full stop is no dot") << QString::fromUtf8("例え。テスト") << false;
        QTest::newRow("non-ASCII with a dot") << QString::fromUtf8("bücher.de") << true;
    }

    void inetIsURL()
    {
        QFETCH(QString, text);
        QFETCH(bool, isURL);
        QCOMPARE(INetIsURL(text), isURL);
    }

    void sheetHelperWakesOnlyEnabledDirectControls()
    {
        QDialog sheet;
        auto *button = new QPushButton("OK", &sheet);
        auto *disabled = new QPushButton("Off", &sheet);
        disabled->setEnabled(false);
        auto *field = new QLineEdit(&sheet);
        auto *frame = new QFrame(&sheet);
        // Its parent is the frame, which makes it a grandchild of the sheet.
        auto *nested = new QCheckBox("Nested", frame);

        struct Watch
        {
            QWidget *widget;
            QList<bool> changes;
        };
        QList<Watch *> watches;
        for (QWidget *w : {static_cast<QWidget *>(button), static_cast<QWidget *>(disabled),
                           static_cast<QWidget *>(field), static_cast<QWidget *>(frame),
                           static_cast<QWidget *>(nested)}) {
            // Allocated one by one so that the address of changes, stored in the map below, stays
            // valid while the list grows.
            auto *watch = new Watch{w, {}};
            watches.append(watch);
            // Installed after the "Off" button was disabled, so that earlier change is not in its
            // log.
            w->installEventFilter(this);
            watchers.insert(w, &watch->changes);
        }

        // Qt delivers EnabledChange synchronously from setEnabled(), so a change made during this
        // call is already logged when it returns.
        TLSheetHelper::getInstance().makeControlsAppearAliveForWindow(&sheet);

        QCOMPARE(watches[0]->changes, QList<bool>({false, true})); // button: off, on
        QCOMPARE(watches[1]->changes, QList<bool>());              // disabled: untouched
        QCOMPARE(watches[2]->changes, QList<bool>({false, true})); // field
        QCOMPARE(watches[3]->changes, QList<bool>());              // a container is no control
        // Disabling the frame would also disable this child, so an empty log here confirms that
        // the frame was left alone too.
        QCOMPARE(watches[4]->changes, QList<bool>());              // nested: untouched
        QVERIFY(button->isEnabled());
        QVERIFY(!disabled->isEnabled());
        QVERIFY(field->isEnabled());
        qDeleteAll(watches);
        // The map still points into the deleted watches, so it must be emptied before another
        // enabled change reaches eventFilter().
        watchers.clear();
        // A null window must be accepted; the test passes if the call simply returns.
        TLSheetHelper::getInstance().makeControlsAppearAliveForWindow(nullptr);
    }

    void fatalAlertTextsAndButtons()
    {
        ScriptedAlerts alerts;
        RecordingUrlOpener urls;
        // The third argument is the error code, which ends up in the informative text as "(Error:
        // 21)".
        BHProblemHelper::getInstance().showErrorAlertWithTitle(
            "Error Opening Database", "Tessaloom cannot open its database.", "21");
        QCOMPARE(alerts.shown().size(), 1);
        const AlertSpec &alert = alerts.shown().first();
        QCOMPARE(alert.style, AlertSpec::Style::Warning);
        QCOMPARE(alert.message, QString("Error Opening Database"));
        QCOMPARE(alert.informativeText,
                 QString("Tessaloom cannot open its database. Please contact Brimholt support "
                         "for assistance. \n\n(Error: 21)"));
        QCOMPARE(alert.buttons, QStringList({"Cancel", "Contact Brimholt Support"}));
        QCOMPARE(alert.defaultButton, 0);
        // The default answer (Return) is Cancel: no page opens.
        QVERIFY(urls.opened().isEmpty());
    }

    void theSupportButtonOpensThePageAndTheAlertReturns()
    {
        ScriptedAlerts alerts;
        RecordingUrlOpener urls;
        // Answers are button indexes: 1 picks "Contact Brimholt Support", 0 would be "Cancel". It
        // has to be queued before the alert is raised.
        alerts.queueAnswer(1);
        BHProblemHelper::getInstance().showErrorAlertWithTitle("T", "D", "5");
        QCOMPARE(urls.opened(), QList<QUrl>{TLMakerPages::supportPage()});
        QVERIFY(TLMakerPages::supportPage().isValid());
        QCOMPARE(TLMakerPages::supportPage().scheme(), QString("https"));
    }

    void theFatalAlertsMessageBoxDefaultsToCancel()
    {
        AlertSpec alert;
        alert.style = AlertSpec::Style::Warning;
        alert.message = "Title";
        alert.informativeText = "Text";
        alert.buttons = {"Cancel", "Contact Brimholt Support"};
        // Builds the real message box from a specification like the one checked above, without
        // running it, so its buttons and texts can be inspected.
        auto box = Alerts::makeMessageBox(alert, nullptr);
        QCOMPARE(box->buttons().size(), 2);
        QCOMPARE(box->defaultButton()->text(), QString("Cancel"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->text(), QString("Title"));
        QCOMPARE(box->informativeText(), QString("Text"));
        // Return in the real box picks the default button.
        box->show();
        // show() does not block as exec() would, so the test can send the key itself.
        QTest::keyClick(box.get(), Qt::Key_Return);
        QCOMPARE(box->clickedButton(), static_cast<QAbstractButton *>(box->defaultButton()));
    }

    void interfaceFilesByName()
    {
        QVERIFY(!TLBundle::loadWithTopLevelObjectsNibNamed("NoSuchWindow", this));
        QCOMPARE(TLBundle::loadErrorReason("NoSuchWindow"), QString("Error loading NoSuchWindow NIB"));

        QObject *seenOwner = nullptr;
        // The builder writes to the local seenOwner by reference, so "Sample" may be loaded only
        // while this method runs.
        TLBundle::registerNib("Sample", [&](QObject *owner) -> QWidget * {
            seenOwner = owner;
            auto *top = new QWidget;
            auto *label = new QLabel("hello", top);
            label->setObjectName("helloLabel");
            return top;
        });
        auto top = TLBundle::loadWithTopLevelObjectsNibNamed("Sample", this);
        QVERIFY(top);
        QCOMPARE(seenOwner, this);
        QVERIFY(top->findChild<QLabel *>("helloLabel"));
        // Every load makes fresh objects.
        auto again = TLBundle::loadWithTopLevelObjectsNibNamed("Sample", this);
        QVERIFY(again && again.get() != top.get());

        // A builder that returns null and one that throws both come back to the caller as an empty
        // result; the exception does not escape the load.
        TLBundle::registerNib("Broken", [](QObject *) -> QWidget * { return nullptr; });
        QVERIFY(!TLBundle::loadWithTopLevelObjectsNibNamed("Broken", this));
        TLBundle::registerNib("Throws", [](QObject *) -> QWidget * { throw std::bad_alloc(); });
        QVERIFY(!TLBundle::loadWithTopLevelObjectsNibNamed("Throws", this));
    }

protected:
    // Qt sends EnabledChange after the state has switched, so isEnabled() gives the new value: off
    // then on is logged as {false, true}. The event is passed on, not swallowed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto *w = static_cast<QWidget *>(watched);
            // A widget that is not in the map yields null and is ignored.
            if (auto *log = watchers.value(w))
                log->append(w->isEnabled());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Maps a watched widget to its log and owns neither; it is filled only while the sheet helper
    // test runs.
    QHash<QWidget *, QList<bool> *> watchers;
};

TL_QTEST_MAIN(TLShellServicesTest)
#include "TLShellServices_test.moc"
