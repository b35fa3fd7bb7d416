/*
 * A fixed-size dialog that hangs centred from the top of its parent's client area and follows it.
 * Showing installs an event filter on the parent's top-level window and hiding removes it; in
 * between, a move or resize of that window places the sheet again. Escape and the close box do not
 * close the dialog themselves: they call the handler, which decides.
 */
#include "app/TLSheetWindow.h"

#include "platform/gui/WindowPlacement.h"

#include <QCloseEvent>
#include <QShowEvent>

#include <cmath>

TLSheetWindow::TLSheetWindow(QWidget *parent) : QDialog(parent, sheetFlags())
{
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(false);
}

Qt::WindowFlags TLSheetWindow::sheetFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

void TLSheetWindow::keepDesignedSize()
{
    ensurePolished();
    // Qt sets WA_Resized once a size has been given explicitly; without it the layout decides.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

QPoint TLSheetWindow::sheetOrigin(const QRect &parentFrame, const QRect &parentClient,
                                  const QSize &sheetFrame)
{
    // A parent at x 100, 800 wide, with a sheet 301 wide gives floor(400 - 150.5) = 249, so x is
    // 349. A sheet wider than its parent starts to the left of it.
    const int x = parentFrame.x()
                  + int(std::floor(0.5 * parentFrame.width() - 0.5 * sheetFrame.width()));
    return QPoint(x, parentClient.y());
}

void TLSheetWindow::placeOnParent()
{
    QWidget *parent = parentWidget() ? parentWidget()->window() : nullptr;
    if (!parent)
        return;
    const QPointer<QWidget> guard(parent);
    WindowPlacement::place(this, [guard](const QSize &frame) {
        if (!guard)
            return QPoint();
        return sheetOrigin(guard->frameGeometry(), guard->geometry(), frame);
    });
}

void TLSheetWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window returns; the
    // filter is still installed then.
    if (event->spontaneous())
        return;
    QWidget *parent = parentWidget() ? parentWidget()->window() : nullptr;
    if (parent != _watchedParent) {
        if (_watchedParent)
            _watchedParent->removeEventFilter(this);
        _watchedParent = parent;
        if (parent)
            parent->installEventFilter(this);
    }
}

void TLSheetWindow::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous() && _watchedParent) {
        _watchedParent->removeEventFilter(this);
        _watchedParent = nullptr;
    }
    QDialog::hideEvent(event);
}

bool TLSheetWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The sheet travels with its parent.
    if (watched == _watchedParent && isVisible()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeOnParent();
    return QDialog::eventFilter(watched, event);
}

void TLSheetWindow::reject()
{
    if (_closeRequested)
        _closeRequested();
}

void TLSheetWindow::closeEvent(QCloseEvent *event)
{
    // Ignored so that the dialog stays up until the handler ends the sheet; a hidden one has
    // nothing to cancel.
    event->ignore();
    if (_closeRequested && isVisible())
        _closeRequested();
}
