/*
 * Presses a BHDropDownButton with simulated mouse events and checks what its pop-up lists, which
 * action runs and what state the button is left in. Each test builds its own ButtonFixture and
 * confirms the window is exposed. Where a pop-up is expected, whenPopUpOpens is armed before the
 * press, because an open pop-up holds up the test until it closes. Its callback looks at the open
 * list, and its text argument names the entry to choose, with an empty one dismissing the list.
 * Results are compared once the press has returned.
 */
#include "support/QtTestMain.h"

#include "widgets/BHDropDownButton.h"
#include "widgets/PopUpTestDriver.h"

#include <QMenu>
#include <QtTest>

namespace {

struct ButtonFixture
{
    QWidget window;
    // Owned by window as its child, which deletes it.
    BHDropDownButton *button;
    QMenu options;
    QAction *first;
    QAction *second;
    // Texts of the triggered actions, in order. Only first and second are connected, so an action
    // a test adds later leaves no entry here.
    QStringList triggered;
    bool exposed = false;

    ButtonFixture()
    {
        window.resize(200, 100);
        button = new BHDropDownButton(&window);
        button->setObjectName(QStringLiteral("optionsButton"));
        button->setGeometry(10, 10, 60, 24);
        first = options.addAction(QStringLiteral("Sort by Name"));
        second = options.addAction(QStringLiteral("Show Icons"));
        for (QAction *action : {first, second})
            QObject::connect(action, &QAction::triggered,
                             [this, action] { triggered << action->text(); });
        window.show();
        // Stored instead of verified here, since a failing QVERIFY would leave only the
        // constructor and the test would carry on; each test checks it first.
        exposed = QTest::qWaitForWindowExposed(&window);
    }
};

} // namespace

class BHDropDownButtonTest : public QObject
{
    Q_OBJECT
private slots:
    void pressShowsCopyAndRunsChoice();
    void dismissSendsNothingButAdvancesState();
    void validationRunsBeforeTheListShows();
    void disabledOrMenulessPressShowsNothing();
};

void BHDropDownButtonTest::pressShowsCopyAndRunsChoice()
{
    ButtonFixture f;
    QVERIFY(f.exposed);
    f.button->setMenu(&f.options);
    QStringList shown;
    bool titleItemHidden = false;
    bool downWhileOpen = false;
    whenPopUpOpens(
        [&](QMenu *popUp) {
            // A failing check in this callback leaves the callback, not the test; shown then stays
            // empty and the comparison after the press fails too.
            QCOMPARE(popUp, f.button->popUpMenu());
            const QList<QAction *> actions = popUp->actions();
            QCOMPARE(actions.size(), 3);
            QCOMPARE(actions[0]->text(), QString());
            titleItemHidden = !actions[0]->isVisible();
            // Skips the empty title item at index 0.
            for (QAction *action : actions.mid(1))
                shown << action->text();
            downWhileOpen = f.button->isDown();
            // It drops from the button's bottom edge.
            QCOMPARE(popUp->geometry().top(), f.button->mapToGlobal(QPoint(0, 24)).y());
        },
        QStringLiteral("Show Icons"));
    // A press without a release is enough to open the list, and the button must still be up again
    // afterwards.
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(shown, (QStringList{"Sort by Name", "Show Icons"}));
    QVERIFY(titleItemHidden);
    QVERIFY(downWhileOpen);
    QVERIFY(!f.button->isDown());
    QCOMPARE(f.triggered, QStringList{"Show Icons"});
    // The attached menu never gains the title item.
    QCOMPARE(f.options.actions(), (QList<QAction *>{f.first, f.second}));
}

void BHDropDownButtonTest::dismissSendsNothingButAdvancesState()
{
    ButtonFixture f;
    QVERIFY(f.exposed);
    f.button->setMenu(&f.options);
    // Makes the state visible: the first, dismissed click turns the button on, the second turns it
    // off again.
    f.button->setCheckable(true);
    QSignalSpy clicked(f.button, &QAbstractButton::clicked);
    whenPopUpOpens([](QMenu *) {}, QString());
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(f.triggered.isEmpty());
    QVERIFY(f.button->isChecked());
    QCOMPARE(clicked.count(), 0);

    // A later press shows a fresh copy again, with what the menu holds then.
    f.options.addAction(QStringLiteral("Added Later"));
    int items = 0;
    whenPopUpOpens([&](QMenu *popUp) { items = int(popUp->actions().size()); },
                   QStringLiteral("Added Later"));
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
    // The title item plus three actions; a list kept from the first press would give 3.
    QCOMPARE(items, 4);
    QVERIFY(!f.button->isChecked());
}

void BHDropDownButtonTest::validationRunsBeforeTheListShows()
{
    ButtonFixture f;
    QVERIFY(f.exposed);
    f.button->setMenu(&f.options);
    // Connected to the attached menu, not the pop-up, so the press has to emit this signal there
    // before the list is filled for the new text and the hidden action to show up in it.
    QObject::connect(&f.options, &QMenu::aboutToShow, [&] {
        f.first->setText(QStringLiteral("Sort by Date"));
        f.second->setVisible(false);
    });
    QStringList visible;
    whenPopUpOpens(
        [&](QMenu *popUp) {
            for (QAction *action : popUp->actions())
                if (action->isVisible())
                    visible << action->text();
        },
        QString());
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(visible, QStringList{"Sort by Date"});
}

void BHDropDownButtonTest::disabledOrMenulessPressShowsNothing()
{
    ButtonFixture f;
    QVERIFY(f.exposed);
    // No menu: nothing pops up (a pop-up would block this test), nothing is sent.
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.button->popUpMenu(), nullptr);
    QVERIFY(!f.button->isDown());

    f.button->setMenu(&f.options);
    f.button->setEnabled(false);
    // A menu is attached now, so only the disabled state holds the pop-up back.
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(f.button->popUpMenu(), nullptr);
    QVERIFY(f.triggered.isEmpty());
}

TL_QTEST_MAIN(BHDropDownButtonTest)
#include "BHDropDownButton_test.moc"
