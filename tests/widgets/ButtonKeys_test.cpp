// The keyboard presses every focusable button of the kit: Space and Return (or Enter) act on
// the button that has the focus, in a window and in a dialog whose default button is another;
// the drop-down and pop-up buttons open their lists on those keys and on Alt+Down.
#include "support/QtTestMain.h"

#include "inspector/TLInspectorImageButton.h"
#include "widgets/BHDropDownButton.h"
#include "widgets/HUDBlkButton.h"
#include "widgets/HUDBlkPopUpButton.h"
#include "widgets/HUDBlueButton.h"
#include "widgets/HUDTexturedButton.h"
#include "widgets/PopUpTestDriver.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

using ButtonMaker = std::function<QPushButton *(QWidget *)>;

// The label ends up in the data row's name. The maker builds the button with the given parent,
// which then owns it, so the tests never delete one themselves.
const std::pair<const char *, ButtonMaker> kButtons[] = {
    {"dark", [](QWidget *parent) { return new HUDBlkButton(QStringLiteral("Cancel"), parent); }},
    {"blue", [](QWidget *parent) { return new HUDBlueButton(parent); }},
    {"toolbar", [](QWidget *parent) { return new HUDTexturedButton(parent); }},
    {"inspector image", [](QWidget *parent) { return new TLInspectorImageButton(parent); }},
};

// Enter carries KeypadModifier because Qt reports the keypad's key that way and as a different key
// from Return, so a button that only knows Key_Return would fail the third entry.
const std::pair<const char *, QKeyCombination> kPressKeys[] = {
    {"space", QKeyCombination(Qt::Key_Space)},
    {"return", QKeyCombination(Qt::Key_Return)},
    {"enter", QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)},
};

// Splits the combination because keyClick takes key and modifiers apart. It sends a press and a
// release, and both are needed: Qt's push buttons go down on the press of Space and click on its
// release.
void sendKey(QWidget *widget, QKeyCombination key)
{
    QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

} // namespace

class ButtonKeysTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data first, then runs the slot of the same name once for each
    // row it filled in.
    void theFocusedButtonTakesTheKey_data();
    void theFocusedButtonTakesTheKey();
    void returnElsewhereInADialogStillPressesItsDefault();
    void listButtonsOpenFromTheKeyboard_data();
    void listButtonsOpenFromTheKeyboard();
};

void ButtonKeysTest::theFocusedButtonTakesTheKey_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<QKeyCombination>("key");
    // Four buttons, two kinds of window and three keys give 24 rows. The column stores the
    // button's index, not its maker, so the test looks the maker up in kButtons again; both must
    // use the same table.
    for (int b = 0; b < int(std::size(kButtons)); ++b)
        for (bool inDialog : {false, true})
            for (const auto &[keyName, key] : kPressKeys)
                QTest::addRow("%s, %s, %s", kButtons[b].first, inDialog ? "dialog" : "window", keyName)
                    << b << inDialog << key;
}

void ButtonKeysTest::theFocusedButtonTakesTheKey()
{
    QFETCH(int, button);
    QFETCH(bool, inDialog);
    QFETCH(QKeyCombination, key);
    // The kind of window matters for Return and Enter: a QDialog that receives one of them clicks
    // its default button, while a plain QWidget does nothing with it.
    std::unique_ptr<QWidget> window(inDialog ? new QDialog : new QWidget);
    window->resize(300, 100);
    // This button is the decoy. If the focused button let Return through to the dialog, the click
    // would land here and be counted by defaultPressed.
    auto *defaultButton = new HUDBlueButton(window.get());
    defaultButton->setGeometry(150, 40, 80, 24);
    defaultButton->setDefault(true);
    QPushButton *focused = kButtons[button].second(window.get());
    focused->setGeometry(20, 40, 80, 24);
    // With autoDefault on, a push button in a dialog becomes the default while it has the focus,
    // and the dialog itself would then click it on Return. Switching it off leaves the key to the
    // button's own handling.
    focused->setAutoDefault(false); // as the interface files set the buttons beside a default one
    focused->setFocusPolicy(Qt::StrongFocus);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    focused->setFocus();
    // The spies start after the focus has moved, so they count only what the key causes. Exactly
    // one click is expected, so a key that acted on both press and release would fail as well.
    QSignalSpy pressed(focused, &QPushButton::clicked);
    QSignalSpy defaultPressed(defaultButton, &QPushButton::clicked);
    sendKey(focused, key);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(defaultPressed.count(), 0);
}

// The counterpart to the test above: a line edit leaves Return unaccepted, so the key reaches the
// dialog, which clicks its default button. The button beside it must stay untouched.
void ButtonKeysTest::returnElsewhereInADialogStillPressesItsDefault()
{
    QDialog dialog;
    dialog.resize(300, 100);
    auto *field = new QLineEdit(&dialog);
    field->setGeometry(20, 10, 200, 22);
    auto *cancel = new HUDBlkButton(QStringLiteral("Cancel"), &dialog);
    cancel->setGeometry(20, 40, 80, 24);
    cancel->setAutoDefault(false);
    auto *ok = new HUDBlueButton(&dialog);
    ok->setGeometry(150, 40, 80, 24);
    ok->setDefault(true);
    // The dialog has to be shown before the key is sent, as QDialog looks for its default button
    // among the visible ones.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy okPressed(ok, &QPushButton::clicked);
    QSignalSpy cancelPressed(cancel, &QPushButton::clicked);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(okPressed.count(), 1);
    QCOMPARE(cancelPressed.count(), 0);
}

void ButtonKeysTest::listButtonsOpenFromTheKeyboard_data()
{
    QTest::addColumn<bool>("dropDown");
    QTest::addColumn<QKeyCombination>("key");
    const std::pair<const char *, QKeyCombination> keys[] = {
        {"space", QKeyCombination(Qt::Key_Space)},
        {"return", QKeyCombination(Qt::Key_Return)},
        {"enter", QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)},
        {"alt+down", QKeyCombination(Qt::AltModifier, Qt::Key_Down)},
    };
    for (bool dropDown : {true, false})
        for (const auto &[name, key] : keys)
            QTest::addRow("%s, %s", dropDown ? "drop-down" : "pop-up", name) << dropDown << key;
}

void ButtonKeysTest::listButtonsOpenFromTheKeyboard()
{
    QFETCH(bool, dropDown);
    QFETCH(QKeyCombination, key);
    QWidget window;
    window.resize(300, 100);
    QMenu commands;
    QStringList run;
    QObject::connect(commands.addAction(QStringLiteral("Select All")), &QAction::triggered,
                     [&run] { run << QStringLiteral("Select All"); });
    // Both buttons exist in every row, but only the one chosen by dropDown gets the key.
    auto *options = new BHDropDownButton(&window);
    options->setGeometry(20, 40, 40, 24);
    options->setMenu(&commands);
    auto *popUp = new HUDBlkPopUpButton(&window);
    popUp->setGeometry(100, 40, 120, 24);
    popUp->addItems({QStringLiteral("Light"), QStringLiteral("Dark")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    if (dropDown) {
        bool opened = false;
        // The hook has to be in place before the key is sent. The checks after sendKey do not
        // wait, so by the time it returns the menu must have opened and Select All must have run.
        whenPopUpOpens([&](QMenu *) { opened = true; }, QStringLiteral("Select All"));
        sendKey(options, key);
        QVERIFY(opened);
        QCOMPARE(run, QStringList{QStringLiteral("Select All")});
        // Once its menu has closed, the button must be released again and not stay drawn as
        // pressed.
        QVERIFY(!options->isDown());
    } else {
        sendKey(popUp, key);
        // Here the list may appear a little after the key, so the check polls until it is visible.
        // The list is then closed so that it does not stay open while the window is torn down.
        QTRY_VERIFY(popUp->view()->isVisible());
        popUp->hidePopup();
    }
}

TL_QTEST_MAIN(ButtonKeysTest)
#include "ButtonKeys_test.moc"
