// The generator and date pop-ups on their own, and the window fader they share with the
// inspector.
#include "inspector/TLPopUpDatePicker.h"
#include "inspector/TLPopUpPasswordGenController.h"
#include "inspector/TLShortDateFormat.h"
#include "inspector/TLWindowFader.h"
#include "support/QtTestMain.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

struct GenDelegate final : TLPopUpPasswordGenDelegate
{
    QStringList used;
    void popUpPasswordGenUsePassword(TLPopUpPasswordGenController *, const BHSecureString *password) override
    {
        used << (password ? password->toQString() : QStringLiteral("<none>"));
    }
};

struct DateDelegate final : TLPopUpDatePickerDelegate
{
    int told = 0;
    void popUpDatePickerDidModifyTextFieldString(TLPopUpDatePicker *) override { ++told; }
};

// Finds a widget by its object name and type, and gives null when nothing matches. The callers use
// the result directly, so the object names of the controls are part of what these tests rely on.
template <typename T>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

class TLPopUpsTest : public QObject
{
    Q_OBJECT

private slots:
    // With a duration of zero a fade is over at once, which lets the tests check isVisible() right
    // after a click. The fade tests set a longer duration of their own.
    void initTestCase() { TLWindowFader::setDefaultDuration(0); }

    void theStrengthAndOptionsChooseWhatIsAskedFor_data()
    {
        QTest::addColumn<int>("strength");
        QTest::addColumn<bool>("pronounceable");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<quint32>("length");
        QTest::addColumn<quint32>("options");
        QTest::newRow("strong, plain") << 0 << false << false << 25u << 0u;
        QTest::newRow("medium, pronounceable") << 1 << true << false << 15u << 1u;
        // The options are bits: pronounceable adds 1 and digits adds 2, so both together ask for
        // 3. The length depends on the strength index alone: 25, 15 or 8.
        QTest::newRow("weak, digits") << 2 << false << true << 8u << 2u;
        QTest::newRow("weak, both") << 2 << true << true << 8u << 3u;
    }
    void theStrengthAndOptionsChooseWhatIsAskedFor()
    {
        QFETCH(int, strength);
        QFETCH(bool, pronounceable);
        QFETCH(bool, digits);
        QFETCH(quint32, length);
        QFETCH(quint32, options);
        TLPopUpPasswordGenController gen;
        QList<QPair<quint32, quint32>> asked;
        gen.setGenerator([&asked](quint32 l, quint32 o) {
            asked.append({l, o});
            return std::optional<BHSecureString>(BHSecureString(QStringLiteral("x")));
        });
        QWidget *w = gen.window();
        child<QComboBox>(w, "strengthPopUpButton")->setCurrentIndex(strength);
        child<QCheckBox>(w, "pronouncableButton")->setChecked(pronounceable);
        child<QCheckBox>(w, "includeDigitsButton")->setChecked(digits);
        gen.generateNewPassword();
        // One request in all, though the three controls were set before generateNewPassword(): a
        // change made from code must not ask for a password, unlike the click below.
        QCOMPARE(asked, (QList<QPair<quint32, quint32>>{{length, options}}));
        // Each control of the choice makes a new one.
        child<QCheckBox>(w, "includeDigitsButton")->click();
        QCOMPARE(asked.size(), 2);
        // The click flips the digits bit and leaves the other: 3 becomes 1, and 0 becomes 2.
        QCOMPARE(asked.last().second, options ^ 2u);
    }

    void lengthsOutsideTheTableAreZero()
    {
        // The table has indexes 0 to 2, so 3 is the first past its end; -1 is what a QComboBox
        // reports when nothing is selected.
        for (int index : {-1, 3, 99})
            QCOMPARE(TLPopUpPasswordGenController::lengthForStrengthIndex(index), 0u);
    }

    void theGeneratorKeepsItsPasswordAndUsesTheEditedText()
    {
        TLPopUpPasswordGenController gen;
        GenDelegate delegate;
        gen.setDelegate(&delegate);
        int made = 0;
        gen.setGenerator([&made](quint32, quint32) {
            // The number in the text shows which call made it, so "pw1" after a second
            // showWindow() means that the first password was kept.
            return std::optional<BHSecureString>(BHSecureString(QStringLiteral("pw%1").arg(++made)));
        });
        QWidget *w = gen.window();
        auto *field = child<QLineEdit>(w, "passwordTextField");
        auto *use = child<QPushButton>(w, "usePasswordButton");
        gen.showWindow();
        QCOMPARE(field->text(), QString("pw1"));
        QVERIFY(w->isVisible());
        child<QPushButton>(w, "cancelButton")->click();
        QVERIFY(!w->isVisible());
        gen.showWindow();
        QCOMPARE(field->text(), QString("pw1"));
        QCOMPARE(made, 1);
        // clear() changes the text without an edit by the user, so the button has to follow
        // changes from code as well as typing.
        field->clear();
        QVERIFY(!use->isEnabled());
        QTest::keyClicks(field, "mine");
        QVERIFY(use->isEnabled());
        use->click();
        // The delegate gets the text in the field at the click, "mine", and not the generated
        // "pw1".
        QCOMPARE(delegate.used, QStringList{"mine"});
        QVERIFY(!w->isVisible());
        // The close box only hides it.
        gen.showWindow();
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(gen.window(), w);
    }

    void aGeneratorThatGivesNothingLeavesTheFieldEmpty()
    {
        TLPopUpPasswordGenController gen;
        gen.setGenerator([](quint32, quint32) { return std::optional<BHSecureString>(); });
        gen.generateNewPassword();
        QCOMPARE(child<QLineEdit>(gen.window(), "passwordTextField")->text(), QString());
        QVERIFY(!child<QPushButton>(gen.window(), "usePasswordButton")->isEnabled());
    }

    void theDatePickerReadsBackWhatItWrites_data()
    {
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QDate>("chosen");
        const QDate today = QDate::currentDate();
        QTest::newRow("not a date") << "next spring" << today << QDate(2027, 1, 31);
        QTest::newRow("empty") << "" << today << QDate(1999, 12, 1);
        QTest::newRow("a date") << TLShortDateFormat::stringFromDate(QDate(2030, 6, 15)) << QDate(2030, 6, 15)
                                << QDate(2030, 7, 4);
        // With a two-digit year, 2101 and 1950 could not be told from 2001 and 2050, so these rows
        // need the year written in full.
        QTest::newRow("a year far off") << TLShortDateFormat::stringFromDate(QDate(2101, 3, 9)) << QDate(2101, 3, 9)
                                        << QDate(1950, 3, 9);
    }
    void theDatePickerReadsBackWhatItWrites()
    {
        QFETCH(QString, fieldText);
        QFETCH(QDate, shown);
        QFETCH(QDate, chosen);
        TLPopUpDatePicker picker;
        DateDelegate delegate;
        picker.setDelegate(&delegate);
        QLineEdit field(fieldText);
        picker.attachToTextField(&field);
        // Attaching already moves the calendar to the date in the field, before the pop-up is
        // shown; text that is no date gives today.
        QCOMPARE(picker.calendar()->selectedDate(), shown);
        picker.show();
        picker.calendar()->setSelectedDate(chosen);
        picker.selectDate();
        QCOMPARE(TLShortDateFormat::dateFromString(field.text()), chosen);
        QVERIFY(field.text().contains(QString::number(chosen.year())));
        QCOMPARE(delegate.told, 1);
        QVERIFY(!picker.window()->isVisible());
    }

    void leavingTheDatePickerHidesItAndKeepsTheField()
    {
        TLPopUpDatePicker picker;
        DateDelegate delegate;
        picker.setDelegate(&delegate);
        QLineEdit field("kept");
        QWidget elsewhere;
        elsewhere.show();
        picker.attachToTextField(&field);
        picker.show();
        QApplication::setActiveWindow(picker.window());
        QVERIFY(picker.window()->isVisible());
        // Activating another window dismisses the picker without a choice, unlike selectDate(),
        // which writes the field and tells the delegate. The change of active window may be
        // handled later, hence the retry.
        QApplication::setActiveWindow(&elsewhere);
        QTRY_VERIFY(!picker.window()->isVisible());
        QCOMPARE(field.text(), QString("kept"));
        QCOMPARE(delegate.told, 0);
    }

    void theLastFadeWins_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("visible");
        QTest::newRow("in") << "in" << true;
        QTest::newRow("in, out") << "in out" << false;
        QTest::newRow("in, out, in") << "in out in" << true;
        QTest::newRow("in, out, in, out") << "in out in out" << false;
        QTest::newRow("in twice") << "in in" << true;
    }
    void theLastFadeWins()
    {
        QFETCH(QString, steps);
        QFETCH(bool, visible);
        QWidget window;
        TLWindowFader fader(&window);
        // 60 ms against steps 10 ms apart keeps the earlier fade running when the next begins; the
        // 200 ms wait at the end lets the last one finish.
        fader.setDuration(60);
        int orderedOut = 0;
        connect(&fader, &TLWindowFader::orderedOut, this, [&orderedOut] { ++orderedOut; });
        // Each step starts while the one before is still running.
        for (const QString &step : steps.split(' ')) {
            if (step == "in")
                fader.fadeIn();
            else
                fader.fadeOut();
            QTest::qWait(10);
        }
        QTest::qWait(200);
        QCOMPARE(window.isVisible(), visible);
        // A fade-out that is overtaken must not report: "in out in out" has two fade-outs but one
        // orderedOut, from the last.
        QCOMPARE(orderedOut, visible ? 0 : 1);
        if (visible)
            QCOMPARE(window.windowOpacity(), 1.0);
    }

    void theDatePickerFadeInCancelsItsOrderOut()
    {
        // The longer default is in force only while the picker is built, so the test counts on the
        // fader taking its duration then. Putting zero back at once keeps the other tests instant
        // even if the check below fails.
        TLWindowFader::setDefaultDuration(60);
        TLPopUpDatePicker picker;
        TLWindowFader::setDefaultDuration(0);
        picker.show();
        picker.hide();
        picker.show();
        QTest::qWait(200);
        QVERIFY(picker.window()->isVisible());
    }
};

TL_QTEST_MAIN(TLPopUpsTest)
#include "TLPopUps_test.moc"
