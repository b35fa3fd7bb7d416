// What every sheet and window of the program shares, checked on each of them on a real X
// server: the title shows no unfilled format, Tab walks the controls in the order they are
// shown, left to right and top to bottom, and names from the vault or the disk show as they
// are, never as markup. Alerts walk theirs the same way and show names the same way.

#include "app/TLAboutWindowController.h"
#include "app/TLAppController.h"
#include "app/TLCategorySheetControllers.h"
#include "app/TLChangePasswordProgressWindowController.h"
#include "app/TLChangePasswordSheetController.h"
#include "app/TLEnterPasswordWindowController.h"
#include "app/TLItemSheetControllers.h"
#include "app/TLPreferencesSheetController.h"
#include "app/TLSetPasswordWindowController.h"
#include "app/TLSheetWindow.h"
#include "app/TLVaultLockoutWindowController.h"
#include "inspector/TLDeleteSafeDepBoxContentsSheetController.h"
#include "inspector/TLSafeDepBoxErrorSheetController.h"
#include "inspector/TLSafeDepBoxFileConflictSheetController.h"
#include "inspector/TLSafeDepBoxProgressSheetController.h"
#include "mainwindow/TLTimeMachineNoticeSheetController.h"
#include "platform/gui/Alert.h"
#include "support/QtTestMain.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <memory>

namespace {

// Opens one sheet on `parent`; the controller comes back owned by the caller.
using SheetOpener = std::function<TLSheetController *(QWidget *parent)>;

// Lets an opener create, open and return a sheet in one expression. Callers name the type
// themselves, because a lambda gives the compiler nothing to deduce a std::function parameter
// from. The pointer is dereferenced at once, so it must not be null.
template <typename Sheet>
Sheet *opened(Sheet *sheet, const std::function<void(Sheet &)> &open)
{
    open(*sheet);
    return sheet;
}

// Builds only the openers; a sheet comes into being when its opener is called. The key serves both
// as the name of the test row and for the lookup in open(), so a sheet added here takes part in
// the title and the Tab tests without further changes. QMap keeps the keys sorted, which sets the
// order of the rows.
QMap<QString, SheetOpener> everySheet()
{
    QMap<QString, SheetOpener> sheets;
    sheets["Preferences"] = [](QWidget *parent) {
        return opened<TLPreferencesSheetController>(TLPreferencesSheetController::sheetControllerForParent(parent),
                                                    [](auto &sheet) { sheet.openSheet(); });
    };
    sheets["change password"] = [](QWidget *parent) {
        return opened<TLChangePasswordSheetController>(TLChangePasswordSheetController::sheetControllerForParent(parent),
                                                       [](auto &sheet) { sheet.openSheet(); });
    };
    sheets["new category"] = [](QWidget *parent) {
        return opened<TLAddCategorySheetController>(TLAddCategorySheetController::sheetControllerForParent(parent),
                                                    [](auto &sheet) { sheet.openSheet(); });
    };
    sheets["remove category"] = [](QWidget *parent) {
        return opened<TLRemoveCategorySheetController>(
            TLRemoveCategorySheetController::sheetControllerForParent(parent),
            [](auto &sheet) { sheet.openSheetWithCategoryName(QStringLiteral("Bills")); });
    };
    sheets["new item"] = [](QWidget *parent) {
        return opened<TLAddItemSheetController>(TLAddItemSheetController::sheetControllerForParent(parent),
                                                [](auto &sheet) { sheet.openSheet(); });
    };
    sheets["delete one item"] = [](QWidget *parent) {
        return opened<TLRemoveItemSheetController>(TLRemoveItemSheetController::sheetControllerForParent(parent),
                                                   [](auto &sheet) { sheet.openSheetWithFlags(0); });
    };
    // The same class as the entry before, opened with another flag, so that both forms of the
    // sheet are checked.
    sheets["delete several items"] = [](QWidget *parent) {
        return opened<TLRemoveItemSheetController>(
            TLRemoveItemSheetController::sheetControllerForParent(parent),
            [](auto &sheet) { sheet.openSheetWithFlags(TLRemoveItemSheetController::kSeveralItems); });
    };
    sheets["backup notice"] = [](QWidget *parent) {
        return opened<TLTimeMachineNoticeSheetController>(
            TLTimeMachineNoticeSheetController::sheetControllerWithModalWindow(parent),
            [](auto &sheet) { sheet.openSheet(); });
    };
    sheets["box progress"] = [](QWidget *parent) {
        return opened<TLSafeDepBoxProgressSheetController>(
            TLSafeDepBoxProgressSheetController::sheetControllerWithModalWindow(parent), [](auto &sheet) {
                // The texts are set before the sheet opens, so it is already filled when a test
                // reads or walks it.
                sheet.setHeaderLabelString(QStringLiteral("Adding Files/Folders..."));
                sheet.setMessageLabelString(QStringLiteral("Adding the files."));
                sheet.openSheet();
            });
    };
    sheets["delete box contents"] = [](QWidget *parent) {
        return opened<TLDeleteSafeDepBoxContentsSheetController>(
            TLDeleteSafeDepBoxContentsSheetController::sheetControllerWithModalWindow(parent),
            [](auto &sheet) { sheet.openSheet(); });
    };
    sheets["box error"] = [](QWidget *parent) {
        return opened<TLSafeDepBoxErrorSheetController>(
            TLSafeDepBoxErrorSheetController::sheetControllerWithModalWindow(parent), [](auto &sheet) {
                sheet.setMessageString(QStringLiteral("The box could not be read."));
                sheet.openSheet();
            });
    };
    sheets["box file conflict"] = [](QWidget *parent) {
        return opened<TLSafeDepBoxFileConflictSheetController>(
            TLSafeDepBoxFileConflictSheetController::sheetControllerWithModalWindow(parent), [](auto &sheet) {
                sheet.setItemFilename(QStringLiteral("notes.txt"));
                sheet.setItemPath(QStringLiteral("/home/me/Documents"));
                sheet.openSheet();
            });
    };
    return sheets;
}

// A name from the vault or the disk that would change the look of a text read as markup.
const QString kMarkupName = QStringLiteral("<font size=7>Big</font> &amp; <b>bold</b>");

// The sheets that show names from the vault or the disk, opened with kMarkupName in them.
QMap<QString, SheetOpener> sheetsShowingNames()
{
    // Uses the same keys as everySheet() for these sheets, but is looked up separately, so the
    // ordinary rows keep their plain names.
    QMap<QString, SheetOpener> sheets;
    sheets["remove category"] = [](QWidget *parent) {
        return opened<TLRemoveCategorySheetController>(
            TLRemoveCategorySheetController::sheetControllerForParent(parent),
            [](auto &sheet) { sheet.openSheetWithCategoryName(kMarkupName); });
    };
    sheets["box file conflict"] = [](QWidget *parent) {
        return opened<TLSafeDepBoxFileConflictSheetController>(
            TLSafeDepBoxFileConflictSheetController::sheetControllerWithModalWindow(parent), [](auto &sheet) {
                sheet.setItemFilename(kMarkupName);
                // The prefix puts the name in the middle of a longer text. The test searches
                // labels for the name as a part, so it finds this one as well as the bare file
                // name.
                sheet.setItemPath(QStringLiteral("/home/") + kMarkupName);
                sheet.openSheet();
            });
    };
    sheets["box error"] = [](QWidget *parent) { // its message may hold the data folder's path
        return opened<TLSafeDepBoxErrorSheetController>(
            TLSafeDepBoxErrorSheetController::sheetControllerWithModalWindow(parent), [](auto &sheet) {
                sheet.setMessageString(QStringLiteral("Nothing can be kept in /home/") + kMarkupName);
                sheet.openSheet();
            });
    };
    return sheets;
}

void addSheetRows()
{
    // QtTest needs the column before the first row that fills it.
    QTest::addColumn<QString>("sheet");
    const QStringList names = everySheet().keys();
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

// A printf-style or numbered placeholder left in a text.
bool hasRawFormat(const QString &text)
{
    // Matches "%@", "%d", "%5lu" and "%1". A percent sign before a space, as in "50% done", is
    // ordinary text and does not match. Being static, the pattern is built once for all calls.
    static const QRegularExpression placeholder(QStringLiteral("%(@|[0-9]*l*[diuxXfs]|[0-9])"));
    return placeholder.match(text).hasMatch();
}

// The frame of a control in its window's coordinates.
QRect frameInWindow(const QWidget *control)
{
    // Controls may sit in different containers, and positions relative to their own parents could
    // not be compared.
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

// Whether Tab going from `a` to `b` reads on: to the right within a row (their heights
// overlap), or further down.
bool readsOn(const QRect &a, const QRect &b)
{
    // QRect::bottom() is top + height - 1. A control at top 10 with height 20 ends at 29: one
    // starting at 20 shares its row and has to lie further right, while one starting at 40 is in
    // another row and only has to be lower, even if it stands further left. Two equal centres do
    // not read on.
    const bool sameRow = a.top() < b.bottom() && b.top() < a.bottom();
    return sameRow ? b.center().x() > a.center().x() : b.center().y() > a.center().y();
}

QString nameOf(const QWidget *widget)
{
    // Accepts null because QApplication::focusWidget() is null when nothing has the focus, and the
    // failure messages must still be built then.
    return widget ? QStringLiteral("%1 %2").arg(widget->metaObject()->className(), widget->objectName())
                  : QStringLiteral("nothing");
}

} // namespace

// Most tests here are run once for each row of a table, and each run creates and ends its own
// sheet, window or alert. The parent window is shared: it is shown once at the start and stays up
// throughout.
class TLEverySheetTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();
    QWidget parent;

    // Opens `name` on the parent window, waits until it shows and types into its text
    // fields, so that the buttons that wait for an entry take part.
    std::unique_ptr<TLSheetController> open(const QString &name)
    {
        // The name must be a key of everySheet(): for an unknown one value() gives an empty
        // function, and calling that throws. The unique_ptr takes over the controller the opener
        // hands back.
        std::unique_ptr<TLSheetController> sheet(everySheet().value(name)(&parent));
        // A sheet that failed to open is handed back as it is, for the caller to check. QVERIFY
        // cannot be used here, since it returns without a value.
        if (!sheet || !sheet->isSheetOpen() || !QTest::qWaitForWindowActive(sheet->sheetWindow()))
            return sheet;
        // Fields that already hold a text keep it, and hidden ones are left alone because the user
        // could not type there either.
        for (QLineEdit *field : sheet->sheetWindow()->findChildren<QLineEdit *>())
            if (field->isVisible() && field->text().isEmpty())
                QTest::keyClicks(field, QStringLiteral("Typed 1"));
        return sheet;
    }

    // Goes round `window` once with Tab from its focus and back with Shift+Tab: every control
    // that takes Tab is on the round, no stop is a frame around another, each step reads on
    // (but for the one that wraps from the last control to the first), and Shift+Tab walks
    // the same round backwards.
    void walkTheTabRound(QWidget *window)
    {
        // Focus arrives some time after the window shows. Without the wait, the first key could go
        // to a null widget or to another window.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == window);
        QList<QWidget *> stops{QApplication::focusWidget()};
        // The limit ends a walk that does not close. A round of n stops takes n key presses, so up
        // to 30 stops fit; a longer one leaves the loop elsewhere and fails the comparison after
        // it.
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            QVERIFY2(now && now->window() == window, qPrintable(nameOf(now)));
            if (now == stops.first())
                break;
            // Catches a loop that leaves out the start: going A, B, C and then B again would not
            // get back to A.
            QVERIFY2(!stops.contains(now), qPrintable("Tab comes back to " + nameOf(now)));
            stops.append(now);
        }
        QCOMPARE(QApplication::focusWidget(), stops.first());

        // A stop that holds another one is a frame around a control: the focus there shows
        // nowhere.
        for (QWidget *outer : stops)
            for (QWidget *inner : stops)
                QVERIFY2(outer == inner || !outer->isAncestorOf(inner),
                         qPrintable(nameOf(outer) + " takes the focus around " + nameOf(inner)));

        // Only controls the user could reach count. One with a focus proxy passes its focus on to
        // another widget, so it cannot be a stop itself.
        for (QWidget *control : window->findChildren<QWidget *>())
            if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)
                && !control->focusProxy())
                QVERIFY2(stops.contains(control), qPrintable(nameOf(control) + " is never reached"));

        // Collects each step that does not read on, the wrap included, so a round in order has
        // exactly one wherever it starts. For controls 1, 2, 3 with the focus first on 2, only 3
        // -> 1 goes back. In the order 1, 3, 2 both 3 -> 2 and 2 -> 1 do, and the check fails.
        QStringList backwards;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            QWidget *from = stops.at(i), *to = stops.at((i + 1) % stops.size());
            if (!readsOn(frameInWindow(from), frameInWindow(to)))
                backwards << nameOf(from) + " -> " + nameOf(to);
        }
        QVERIFY2(stops.size() == 1 || backwards.size() == 1, qPrintable(backwards.join(", ")));

        // The focus is on the first stop again, so the first step back must reach the last one.
        // With three stops the indexes run 2, 1, 0, ending where the walk began.
        for (qsizetype i = stops.size() - 1; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(nameOf(QApplication::focusWidget()), nameOf(stops.at(i)));
        }
    }

private slots:
    void initTestCase()
    {
        parent.setGeometry(100, 80, 900, 640);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
    }
    // Runs after every row, so a sheet that leaves the modal count raised fails its own row and
    // not a later one.
    void cleanup() { QCOMPARE(app.modalModeCounter(), 0); }

    void aSheetsTitleShowsNoFormat_data() { addSheetRows(); }
    void aSheetsTitleShowsNoFormat()
    {
        QFETCH(QString, sheet);
        const std::unique_ptr<TLSheetController> controller = open(sheet);
        QVERIFY(controller);
        QVERIFY(controller->isSheetOpen());
        const QString title = controller->sheetWindow()->windowTitle();
        QVERIFY2(!title.isEmpty() && !hasRawFormat(title), qPrintable(title));
        controller->endSheet(0);
    }

    // The free-standing windows, by name; "about" is the About panel's own controller.
    static void addWindowRows(bool withAbout)
    {
        // The Tab test leaves "about" out because makeWindowController() returns null for that
        // name and the test requires a controller.
        QTest::addColumn<QString>("window");
        for (const char *name : {"enter password", "set password", "lock-out", "password change progress"})
            QTest::newRow(name) << QString::fromLatin1(name);
        if (withAbout)
            QTest::newRow("about") << QStringLiteral("about");
    }
    // Stands among the slots, but QtTest does not run it as a test, since it takes an argument and
    // returns a value. Any name not listed gives null, which the title test takes to mean the
    // About panel.
    static std::unique_ptr<TLWindowController> makeWindowController(const QString &window)
    {
        if (window == "enter password")
            return std::make_unique<TLEnterPasswordWindowController>();
        if (window == "set password")
            return std::make_unique<TLSetPasswordWindowController>();
        if (window == "lock-out")
            return std::make_unique<TLVaultLockoutWindowController>(90.0);
        if (window == "password change progress")
            return std::make_unique<TLChangePasswordProgressWindowController>();
        return nullptr;
    }

    void aWindowsTitleShowsNoFormat_data() { addWindowRows(true); }
    void aWindowsTitleShowsNoFormat()
    {
        QFETCH(QString, window);
        std::unique_ptr<TLWindowController> controller = makeWindowController(window);
        QWidget *shown = nullptr;
        if (controller) {
            controller->showWindow();
            shown = controller->window();
        } else {
            // This controller is shared and not owned here, so nothing is destroyed when the test
            // ends.
            TLAboutWindowController::defaultController().showWindow();
            shown = TLAboutWindowController::defaultController().window();
        }
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        const QString title = shown->windowTitle();
        // Unlike the sheets, a window may have an empty title; only a placeholder left in it
        // fails.
        QVERIFY2(!hasRawFormat(title), qPrintable(title));
        // Hides the widget itself, which works for both branches. The About window would otherwise
        // stay on screen for the rows that follow.
        shown->hide();
    }

    void tabWalksAWindowsControlsAsShown_data() { addWindowRows(false); }
    void tabWalksAWindowsControlsAsShown()
    {
        QFETCH(QString, window);
        const std::unique_ptr<TLWindowController> controller = makeWindowController(window);
        QVERIFY(controller);
        controller->showWindow();
        QWidget *shown = controller->window();
        QVERIFY(shown);
        // Keyboard focus needs an active window, and being exposed is not enough for that.
        QVERIFY(QTest::qWaitForWindowActive(shown));
        // Every button of the window takes part, as it does once the user has typed.
        for (auto *button : shown->findChildren<QPushButton *>())
            button->setEnabled(true);
        Screenshots::grab(shown, QStringLiteral("every-window-") + window);
        walkTheTabRound(shown);
        controller->hideWindow();
    }

    void tabWalksTheControlsAsShown_data() { addSheetRows(); }
    void tabWalksTheControlsAsShown()
    {
        QFETCH(QString, sheet);
        const std::unique_ptr<TLSheetController> controller = open(sheet);
        QVERIFY(controller);
        QVERIFY(controller->isSheetOpen());
        TLSheetWindow *window = controller->sheetWindow();
        Screenshots::grab(window, QStringLiteral("every-sheet-") + sheet);
        walkTheTabRound(window);
        // A check that fails inside walkTheTabRound() returns from that function only, so the
        // sheet is still ended here.
        controller->endSheet(0);
    }

    // Every label that shows the name shows it as plain text, the way QLabel decides it.
    void namesShowAsTheyAre_data()
    {
        QTest::addColumn<QString>("shows");
        for (const QString &name : sheetsShowingNames().keys())
            QTest::newRow(qPrintable(name)) << name;
        // Has no opener in the map; the test recognises this name and builds a message box
        // instead.
        QTest::newRow("alert") << QStringLiteral("alert");
    }
    void namesShowAsTheyAre()
    {
        QFETCH(QString, shows);
        // Exactly one of the two owners is filled, depending on the row. The end of the test looks
        // at `sheet` to know which one to close.
        std::unique_ptr<TLSheetController> sheet;
        std::unique_ptr<QMessageBox> box;
        QWidget *window = nullptr;
        if (shows == "alert") {
            AlertSpec alert;
            alert.message = kMarkupName;
            alert.informativeText = QStringLiteral("In /home/") + kMarkupName;
            alert.buttons = {QStringLiteral("OK")};
            box = Alerts::makeMessageBox(alert, &parent);
            box->setWindowModality(Qt::WindowModal);
            // open() returns at once, where exec() would block until the box is dismissed and
            // leave no chance to look at it.
            box->open();
            window = box.get();
        } else {
            sheet.reset(sheetsShowingNames().value(shows)(&parent));
            QVERIFY(sheet && sheet->isSheetOpen());
            window = sheet->sheetWindow();
        }
        QVERIFY(QTest::qWaitForWindowExposed(window));
        Screenshots::grab(window, QStringLiteral("markup-name-") + shows);
        // Records which labels were checked. If none matched, the loop would pass without testing
        // anything, so an empty list fails afterwards. A name escaped before it was set would not
        // be found either and counts as not shown.
        QStringList showing;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->isVisible() || !label->text().contains(kMarkupName))
                continue;
            showing << label->objectName();
            // Rich text is read as markup whatever it holds, automatic text only if it looks like
            // markup, which the tags in kMarkupName make it do. A label set to plain text passes.
            const bool markup = label->textFormat() == Qt::RichText
                                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            QVERIFY2(!markup, qPrintable(label->objectName() + " shows the name as markup: " + label->text()));
        }
        QVERIFY2(!showing.isEmpty(), "no label shows the name as it is");
        if (sheet)
            sheet->endSheet(0);
        else
            box->done(0);
    }

    void anAlertsButtonsTabFromLeftToRight_data()
    {
        QTest::addColumn<QStringList>("buttons");
        // The walk compares the positions of the buttons on screen, not their titles, so a row
        // says nothing about the order in which the box lays them out.
        QTest::newRow("two") << QStringList{"Cancel", "Contact Support"};
        QTest::newRow("three") << QStringList{"Save", "Cancel", "Don't Save"};
    }
    void anAlertsButtonsTabFromLeftToRight()
    {
        QFETCH(QStringList, buttons);
        AlertSpec alert;
        alert.message = QStringLiteral("The vault could not be saved.");
        alert.informativeText = QStringLiteral("Try again or cancel.");
        alert.buttons = buttons;
        // The box has a parent and a unique_ptr as well. The pointer deletes it at the end of the
        // test, and a deleted child takes itself off its parent's list, so it is not deleted
        // twice.
        const std::unique_ptr<QMessageBox> box = Alerts::makeMessageBox(alert, &parent);
        QVERIFY(box);
        box->setWindowModality(Qt::WindowModal);
        box->open();
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
        Screenshots::grab(box.get(), QStringLiteral("every-sheet-alert-%1").arg(buttons.size()));
        walkTheTabRound(box.get());
        // Reached even if the walk failed, so the window-modal box does not stay open over the
        // parent window.
        box->done(0);
    }
};

TL_QTEST_XMAIN(TLEverySheetTest)
#include "TLEverySheet_xtest.moc"
