#pragma once

// Drives the modal pop-up menus of the controls under test.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

// Once the next pop-up menu is open: hands it to `check`, then picks the item whose text is
// `choice` (with the keyboard, as a user would) or dismisses the menu when `choice` is empty.
inline void whenPopUpOpens(std::function<void(QMenu *)> check, const QString &choice)
{
    QTimer::singleShot(0, [check = std::move(check), choice] {
        auto *popUp = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!popUp) {
            QTest::qFail("no pop-up menu is open", __FILE__, __LINE__);
            return;
        }
        check(popUp);
        if (choice.isEmpty()) {
            popUp->close();
            return;
        }
        for (QAction *action : popUp->actions()) {
            if (action->text() == choice) {
                popUp->setActiveAction(action);
                QTest::keyClick(popUp, Qt::Key_Return);
                return;
            }
        }
        QTest::qFail("no such item in the pop-up menu", __FILE__, __LINE__);
        popUp->close();
    });
}
