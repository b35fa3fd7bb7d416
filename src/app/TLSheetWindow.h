#pragma once

#include <QDialog>

#include <functional>

// The window of a sheet: a window-modal dialog over its parent window. A sheet closes only
// through its own buttons, so Escape and the window's close box ask the sheet controller
// (closeRequested) instead of closing the window themselves.
class TLSheetWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TLSheetWindow(QWidget *parent = nullptr);

    void setCloseRequestHandler(std::function<void()> handler) { _closeRequested = std::move(handler); }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<void()> _closeRequested;
};
