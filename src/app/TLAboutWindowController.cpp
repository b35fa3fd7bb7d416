/*
 * Shows a frameless about panel: one picture with the version drawn over it and a rectangle that
 * acts as a link. The image view turns mouse presses and keys into delegate calls, and the
 * controller answers each by hiding the window, opening the product page as well when the link was
 * chosen. Losing activation hides it too. The link rectangle and hit tests count y upwards while
 * Qt counts it downwards, so points and rectangles pass through ViewCoordinates on the way in and
 * out.
 */
#include "app/TLAboutWindowController.h"

#include "app/TLMakerPages.h"
#include "app/TLResourceHelper.h"
#include "platform/core/L10n.h"
#include "platform/core/UrlOpener.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Shadow.h"
#include "platform/gui/ShadowPainter.h"
#include "platform/gui/ViewCoordinates.h"
#include "widgets/HUDSliceDrawing.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {
// Where the product's address is written on the picture (view coordinates, y up).
const QRectF kURLRect(125, 52, 116, 18);
// Gap between the view's top edge and the version text. With y up, a view 300 high and text 19
// high put the text's lower edge at 300 - (19 + 32) = 249 and its upper edge at 268, which is 32
// below the top.
constexpr qreal kVersionTopInset = 32;
} // namespace

TLAboutWindowImageView::TLAboutWindowImageView(QWidget *parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change on hovering over the link.
    setMouseTracking(true);
}

void TLAboutWindowImageView::setImage(const Image &image)
{
    _image = image;
    update();
}

QString TLAboutWindowImageView::versionText()
{
    return L10n::localizedFormat(QStringLiteral("Tessaloom v%@"),
                                 TLResourceHelper::getInstance().getVersionStr());
}

QPointF TLAboutWindowImageView::viewPointOf(QPointF qtPoint) const
{
    return ViewCoordinates::unflipped(height()).point(qtPoint);
}

// Left and top edges count as inside, right and bottom as outside: for kURLRect, x runs from 125
// to just under 241 and y from 52 to just under 70. With y up, QRectF's top() is the visually
// lower edge.
bool TLAboutWindowImageView::isInsideURLRect(QPointF p) const
{
    return p.x() >= _urlRect.left() && p.x() < _urlRect.right() && p.y() >= _urlRect.top()
        && p.y() < _urlRect.bottom();
}

void TLAboutWindowImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    // Copy replaces pixels instead of blending, so the picture has to come first; drawn later it
    // would wipe out the text and the focus ring.
    _image.drawAtPoint(canvas, QPointF(0, 0), CompositingOperationCopy);

    const QString text = versionText();
    const QFont font = Fonts::boldSystemFont(16);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    const QRectF textRect = ViewCoordinates::unflipped(height()).rect(
        width() * 0.5 - size.width() * 0.5, height() - (size.height() + kVersionTopInset),
        size.width(), size.height());
    const Shadow glow = Shadow::shadowWithAngle(0, 0, 10, QColor::fromRgbF(1, 1, 1, 0.75));
    ShadowPainter::paint(painter, glow, textRect, [&](QPainter &p) {
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(textRect, Qt::AlignCenter, text);
    });

    if (hasFocus()) {
        const QRectF link = ViewCoordinates::unflipped(height()).rect(_urlRect);
        // The ring stands 4 outside the link at the sides and 3 above and below, so 116 by 18
        // becomes 124 by 24.
        HUDSliceDrawing::drawFocusRing(painter, link.adjusted(-4, -3, 4, 3), 6);
    }
}

void TLAboutWindowImageView::keyPressEvent(QKeyEvent *event)
{
    if (!_delegate) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        _delegate->aboutWindowImageViewURLButtonClicked();
        break;
    case Qt::Key_Escape:
        _delegate->aboutWindowImageViewCancelled();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TLAboutWindowImageView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TLAboutWindowImageView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TLAboutWindowImageView::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(isInsideURLRect(viewPointOf(event->position())) ? Qt::PointingHandCursor
                                                              : Qt::ArrowCursor);
}

void TLAboutWindowImageView::mousePressEvent(QMouseEvent *event)
{
    const QPointF point = viewPointOf(event->position());
    if (!_delegate)
        return;
    if (isInsideURLRect(point))
        _delegate->aboutWindowImageViewURLButtonClicked();
    else
        _delegate->aboutWindowImageViewMouseDownAtPoint(point);
}

TLAboutWindowController::TLAboutWindowController()
{
    const Image image = TLResourceHelper::getInstance().loadImageFromNib(QStringLiteral("about.png"));
    const QSize size = image.size().toSize();

    _window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    _window->setObjectName(QStringLiteral("AboutPanel"));
    _window->setAttribute(Qt::WA_TranslucentBackground);
    _window->setFixedSize(size);
    // The filter is how the controller learns that the window, a plain QWidget, was deactivated.
    _window->installEventFilter(this);

    _imageView = new TLAboutWindowImageView(_window);
    _imageView->setGeometry(0, 0, size.width(), size.height());
    _imageView->setDelegate(this);
    _imageView->setImage(image);
    _imageView->setURLRect(kURLRect);
    _imageView->setFocusPolicy(Qt::StrongFocus);
}

void TLAboutWindowController::showWindow()
{
    // The available area leaves out panels and docks. Its origin can be negative on a multi-screen
    // desktop, where floor and a bare int cast differ: -0.5 becomes -1, not 0.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = _window->size();
    // Centred, rounded down to whole pixels.
    const int x = int(std::floor(visible.x() + visible.width() * 0.5 - size.width() * 0.5));
    const int y = int(std::floor(visible.y() + visible.height() * 0.5 - size.height() * 0.5));
    _window->move(x, y);
    _window->show();
    _window->raise();
    // Keys reach the image view only in an active window, and a window that never became active
    // gets no WindowDeactivate to close it.
    _window->activateWindow();
    _imageView->setFocus();
}

void TLAboutWindowController::hideWindow() { _window->hide(); }

bool TLAboutWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::WindowDeactivate)
        hideWindow();
    return QObject::eventFilter(watched, event);
}

void TLAboutWindowController::aboutWindowImageViewURLButtonClicked()
{
    // Hidden before the browser opens; if that also deactivates the window, the second hide
    // changes nothing.
    hideWindow();
    UrlOpener::open(TLMakerPages::productPage());
}

void TLAboutWindowController::aboutWindowImageViewMouseDownAtPoint(QPointF) { hideWindow(); }

void TLAboutWindowController::aboutWindowImageViewCancelled() { hideWindow(); }
