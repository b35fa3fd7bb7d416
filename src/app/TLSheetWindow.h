#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

// The window of a sheet: a window-modal dialog over its parent window. A sheet closes only
// through its own buttons, so Escape and the window's close box ask the sheet controller
// (closeRequested) instead of closing the window themselves.
//
// Every sheet has the same geometry: it keeps the size it was designed at (not resizable, no
// minimise or maximise button) and, while it shows, sits centred on its parent's top edge,
// just under the parent's title bar, following the parent when it moves.
class TLSheetWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TLSheetWindow(QWidget *parent = nullptr);

    // The window flags of every sheet: a dialog with a title and a close box only.
    static Qt::WindowFlags sheetFlags();

    void setCloseRequestHandler(std::function<void()> handler) { _closeRequested = std::move(handler); }

    // Fixes the window at the size its interface file gave it, or at the size its layout
    // asks for when that is larger (or when no size was given).
    void keepDesignedSize();

    // The frame origin of a sheet whose frame has `sheetFrame` size over a parent with the
    // given frame and client rects (global coordinates): horizontally centred on the parent's
    // frame, the top on the top of the parent's client area.
    static QPoint sheetOrigin(const QRect &parentFrame, const QRect &parentClient,
                              const QSize &sheetFrame);

    // Places the sheet on its parent now (and again once its frame is known).
    void placeOnParent();

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> _closeRequested;
    QPointer<QWidget> _watchedParent;
};
