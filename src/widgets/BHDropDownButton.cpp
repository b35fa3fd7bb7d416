#include "widgets/BHDropDownButton.h"

#include "widgets/ButtonKeys.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

BHDropDownButton::BHDropDownButton(QWidget *parent)
    : QPushButton(parent)
{
}

BHDropDownButton::~BHDropDownButton()
{
    delete _popUpMenu;
}

void BHDropDownButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    dropDown();
}

void BHDropDownButton::keyPressEvent(QKeyEvent *event)
{
    const bool space = event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier;
    const bool altDown = event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier;
    if (!isEnabled() || !(space || altDown || ButtonKeys::isReturn(*event))) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat())
        dropDown();
}

void BHDropDownButton::dropDown()
{
    setDown(true);
    QPointer<BHDropDownButton> self(this);
    runPopUp();
    if (self)
        setDown(false);
}

void BHDropDownButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The press ran the list to its end; the release must not click the button again.
    event->accept();
}

void BHDropDownButton::runPopUp()
{
    if (!_menu)
        return;
    // Let the owner validate its commands first, as it would for a menu of its own.
    emit _menu->aboutToShow();

    auto *copy = new QMenu;
    QAction *titleItem = copy->addAction(QString());
    titleItem->setVisible(false);
    for (QAction *action : _menu->actions())
        copy->addAction(action); // shared: a chosen command triggers the owner's action
    delete _popUpMenu;
    _popUpMenu = copy;
    copy->setMinimumWidth(width());

    QPointer<BHDropDownButton> self(this);
    copy->exec(mapToGlobal(QPoint(0, height())));
    if (!self)
        return; // the chosen command closed the window this button was in
    nextCheckState();
    update();
}
