#pragma once

#include <QDialog>

#include <functional>

// The top-level window of a window controller, as its interface file builds it. The close
// box and Escape ask `shouldClose` first, the way a window asks its delegate; an answer of
// false keeps the window open.
class TLControllerWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TLControllerWindow(QWidget *parent = nullptr);

    std::function<bool()> shouldClose;
    // Asked first whenever Qt moves the keys on from a control (Tab, Shift+Tab, or a focused
    // control hidden or disabled), with true for forward; true when it has placed them.
    std::function<bool(bool next)> moveFocus;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
};
