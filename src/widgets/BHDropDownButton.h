#pragma once

#include <QPointer>
#include <QPushButton>

#include <QMenu>

// A push button that, when pressed, drops down the commands of the menu attached with
// setMenu() and runs the chosen one. Every press shows a fresh copy of the attached menu (after
// its aboutToShow, so owners can update titles and visibility first); the attached menu itself
// is never changed. The copy leads with an empty, hidden title item, as pull-down lists do.
//
// setMenu() here attaches the command menu; it hides QPushButton::setMenu, whose menu button
// behaviour this button does not use.
class BHDropDownButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BHDropDownButton(QWidget *parent = nullptr);
    ~BHDropDownButton() override;

    void setMenu(QMenu *menu) { _menu = menu; }
    QMenu *menu() const { return _menu; }
    // The copy shown at the last press; kept until the next press replaces it.
    QMenu *popUpMenu() const { return _popUpMenu; }

    void runPopUp();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Space, Return, Enter and Alt+Down drop the list down, as a press does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Shows the list with the button drawn pressed.
    void dropDown();

    QPointer<QMenu> _menu;
    QMenu *_popUpMenu = nullptr;
};
