// Where the keys go once the inspector's form was replaced, on a real X server with the real
// main window and its list: the user shows an item of one type, clicks an item of another type
// in the list, and brings the inspector forward again. The keys are in the new form's title
// then, never on the trash button, where Space would ask to delete the item (or, once the
// question is switched off, delete it at once).
#include "mainwindow/ShownMainWindow.h"

#include "support/OpenedWindows.h"
#include "support/QtTestMain.h"
#include "support/Screenshots.h"
#include "inspector/TLWindowFader.h"

#include <QLineEdit>

#include <array>
#include <memory>

namespace {

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

QString titleOfType(int type) { return QStringLiteral("Item %1").arg(type); }

} // namespace

class TLInspectorFormSwitchTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();
    std::unique_ptr<ListTestVault> vault;
    std::unique_ptr<ShownMainWindow> shown;
    std::array<std::int64_t, 10> rowOfType{};

    TLEditRecordController &inspector() { return shown->inspector; }
    TLMainWindowListView &list() { return *shown->pane->listView(); }

    // A click in the list on the item of `type`; false when the inspector did not follow.
    [[nodiscard]] bool clickItemOfType(int type)
    {
        const int index = list().indexOfItemWithRowID(rowOfType[std::size_t(type)]);
        if (index < 0)
            return false;
        QTest::mouseClick(&list(), Qt::LeftButton, {}, pointOnIcon(list(), index));
        return inspector().recordRowID() == rowOfType[std::size_t(type)];
    }

    // The inspector in front showing the item of `type` as a click in the list chose it, the
    // keys in its title; what did not happen, or empty.
    [[nodiscard]] QString showInFront(int type)
    {
        if (!clickItemOfType(type))
            return QStringLiteral("the inspector did not show the item clicked");
        app.showItemInspector();
        if (!QTest::qWaitForWindowActive(inspector().window(), 5000))
            return QStringLiteral("the inspector did not come forward");
        if (!QTest::qWaitFor([] { return focusName() == QStringLiteral("titleTextField"); }, 5000))
            return "the inspector came forward with the keys on " + focusName();
        return {};
    }

    // Shift+Tab from the trash button: the keys on the form's last control; null when they
    // went elsewhere.
    QWidget *keysOnTheLastControl()
    {
        auto *trash = inspector().window()->findChild<QWidget *>(QStringLiteral("trashButton"));
        if (!trash)
            return nullptr;
        trash->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(inspector().window()->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *last = QApplication::focusWidget();
        return last && last != trash && inspector().window()->isAncestorOf(last) ? last : nullptr;
    }

    // `window` comes forward as the window manager brings it, as for a click on its frame.
    [[nodiscard]] static bool activate(QWidget *window)
    {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window, 5000);
    }

private slots:
    void initTestCase()
    {
        TLWindowFader::setDefaultDuration(0);
        QApplication::setCursorFlashTime(0);
    }
    void init()
    {
        vault = std::make_unique<ListTestVault>();
        for (int type = 0; type < 10; ++type)
            rowOfType[std::size_t(type)] = ListTestVault::add(type, titleOfType(type));
        shown = std::make_unique<ShownMainWindow>();
        QVERIFY(shown->isUp());
        inspector().fader().setDuration(0);
        inspector().setDelegate(&app);
        app.setEditRecordController(&inspector());
        list().setFocus();
        list().repaint(); // the items are where the last draw put them
    }
    void cleanup()
    {
        // A question that a failed case left open is answered No.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != shown->main.window() && window != inspector().window())
                window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        inspector().hideHUDWindow();
        inspector().setDelegate(nullptr);
        app.setEditRecordController(nullptr);
        shown.reset();
        vault.reset();
        QCOMPARE(app.modalModeCounter(), 0);
    }

    void spaceAfterATypeSwitchTypesIntoTheTitle_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("ask"); // whether deleting asks first ("Do not ask again" not ticked)
        QTest::addColumn<bool>("byKey"); // the Right key in the list instead of a click
        for (bool ask : {true, false})
            for (int from = 0; from < 10; ++from)
                for (int to = 0; to < 10; ++to)
                    if (from != to)
                        QTest::addRow("%d to %d, %s", from, to, ask ? "asking" : "not asking")
                            << from << to << ask << false;
        // The list shows the items by title, so the item of one type is followed by the next.
        for (int from = 0; from < 9; ++from)
            QTest::addRow("%d to %d by the Right key", from, from + 1) << from << from + 1 << true << true;
    }
    void spaceAfterATypeSwitchTypesIntoTheTitle()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, ask);
        QFETCH(bool, byKey);
        TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertRemoveItems, ask);

        // The inspector shows the first item, in front, with the keys in its title.
        const QString notShown = showInFront(from);
        QVERIFY2(notShown.isEmpty(), qPrintable(notShown));

        // Back in the list, a click on an item of the other type (or a key) replaces the form.
        QVERIFY2(activate(shown->main.window()), "the main window did not come forward");
        if (byKey) {
            list().setFocus(Qt::OtherFocusReason);
            QTest::keyClick(&list(), Qt::Key_Right);
            QVERIFY2(inspector().recordRowID() == rowOfType[std::size_t(to)], "the Right key did not show the next item");
        } else {
            QVERIFY2(clickItemOfType(to), "the inspector did not show the item clicked second");
        }
        QCOMPARE(inspector().recordType(), to);

        // The inspector brought forward again: Space goes into the new title.
        QVERIFY2(activate(inspector().window()), "the inspector did not come forward again");
        const QString focused = focusName();
        QTest::keyClick(inspector().window()->windowHandle(), Qt::Key_Space);
        QCoreApplication::processEvents();
        const bool asked = OpenedWindows::visibleWindow("RemoveItem") != nullptr;
        Screenshots::grab(inspector().window(), QStringLiteral("form-switch-%1-%2").arg(from).arg(to));
        QVERIFY2(!asked, qPrintable("Space on " + focused + " asked to delete the item"));
        QVERIFY2(ListTestVault::holds(rowOfType[std::size_t(to)]), qPrintable("Space on " + focused + " deleted the item"));
        QCOMPARE(list().numItems(), 10u);
        auto *title = inspector().window()->findChild<QLineEdit *>(QStringLiteral("titleTextField"));
        QVERIFY(title);
        QCOMPARE(title->text(), titleOfType(to) + QLatin1Char(' '));
        QCOMPARE(focused, QStringLiteral("titleTextField"));
    }

    // Another item of the same type keeps the form. Keys the user left on the trash button
    // move to its title, so that Space cannot delete the item just shown.
    void anotherItemOfTheSameTypeTakesTheKeysOffTheTrash_data()
    {
        QTest::addColumn<int>("type");
        for (int type = 0; type < 10; ++type)
            QTest::addRow("%d", type) << type;
    }
    void anotherItemOfTheSameTypeTakesTheKeysOffTheTrash()
    {
        QFETCH(int, type);
        TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertRemoveItems, false);
        shown.reset();
        const std::int64_t second = ListTestVault::add(type, titleOfType(type) + QStringLiteral(" b"));
        shown = std::make_unique<ShownMainWindow>();
        QVERIFY(shown->isUp());
        inspector().fader().setDuration(0);
        list().repaint();
        const QString notShown = showInFront(type);
        QVERIFY2(notShown.isEmpty(), qPrintable(notShown));
        auto *trash = inspector().window()->findChild<QWidget *>(QStringLiteral("trashButton"));
        QVERIFY(trash);
        trash->setFocus(Qt::TabFocusReason);

        QVERIFY2(activate(shown->main.window()), "the main window did not come forward");
        const int index = list().indexOfItemWithRowID(second);
        QVERIFY2(index >= 0, "the second item is not in the list");
        QTest::mouseClick(&list(), Qt::LeftButton, {}, pointOnIcon(list(), index));
        QVERIFY2(inspector().recordRowID() == second, "the inspector did not show the second item");

        QVERIFY2(activate(inspector().window()), "the inspector did not come forward again");
        const QString focused = focusName();
        QTest::keyClick(inspector().window()->windowHandle(), Qt::Key_Space);
        QCoreApplication::processEvents();
        QVERIFY2(ListTestVault::holds(second), qPrintable("Space on " + focused + " deleted the item"));
        QCOMPARE(focused, QStringLiteral("titleTextField"));
    }

    // The form's last control hidden or disabled while it has the keys, with the inspector in
    // front or behind: Qt hands them on to the form's first field, not to the trash button.
    void aLastControlThatGoesHandsTheKeysToTheTitle_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hide"); // or disable
        QTest::addColumn<bool>("behind");
        for (int type = 0; type < 10; ++type)
            for (bool hide : {true, false})
                for (bool behind : {false, true})
                    QTest::addRow("%d, %s, %s", type, hide ? "hidden" : "disabled", behind ? "behind" : "in front")
                        << type << hide << behind;
    }
    void aLastControlThatGoesHandsTheKeysToTheTitle()
    {
        QFETCH(int, type);
        QFETCH(bool, hide);
        QFETCH(bool, behind);
        TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertRemoveItems, false);
        const QString notShown = showInFront(type);
        QVERIFY2(notShown.isEmpty(), qPrintable(notShown));
        QWidget *last = keysOnTheLastControl();
        QVERIFY2(last, qPrintable("Shift+Tab from the trash went to " + focusName()));
        if (behind)
            QVERIFY2(activate(shown->main.window()), "the main window did not come forward");

        if (hide)
            last->hide();
        else
            last->setEnabled(false);
        if (behind)
            QVERIFY2(activate(inspector().window()), "the inspector did not come forward again");
        const QString focused = focusName();
        QTest::keyClick(inspector().window()->windowHandle(), Qt::Key_Space);
        QVERIFY2(ListTestVault::holds(rowOfType[std::size_t(type)]), qPrintable("Space on " + focused + " deleted the item"));
        QCOMPARE(focused, QStringLiteral("titleTextField"));
    }

    // The form replaced while the inspector keeps the keys, in the form's last control:
    // hidden with the old form, that control hands them to the new title, not to the trash.
    void theKeysInTheLastFieldGoToTheNewTitle_data()
    {
        QTest::addColumn<int>("from");
        for (int from = 0; from < 10; ++from)
            QTest::addRow("%d to %d", from, (from + 1) % 10) << from;
    }
    void theKeysInTheLastFieldGoToTheNewTitle()
    {
        QFETCH(int, from);
        const int to = (from + 1) % 10;
        TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertRemoveItems, false);
        const QString notShown = showInFront(from);
        QVERIFY2(notShown.isEmpty(), qPrintable(notShown));
        QVERIFY2(keysOnTheLastControl(), qPrintable("Shift+Tab from the trash went to " + focusName()));

        list().selectItemAtIndex(std::uint32_t(list().indexOfItemWithRowID(rowOfType[std::size_t(to)])), true);
        QCOMPARE(inspector().recordType(), to);
        QCOMPARE(focusName(), QStringLiteral("titleTextField"));
        QTest::keyClick(inspector().window()->windowHandle(), Qt::Key_Space);
        QVERIFY2(ListTestVault::holds(rowOfType[std::size_t(to)]), "Space deleted the item");
    }
};

TL_QTEST_XMAIN(TLInspectorFormSwitchTest)
#include "TLInspectorFormSwitch_xtest.moc"
