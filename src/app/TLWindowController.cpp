/*
 * Loads a window from its interface file on first need, then places, fades and hides it for the
 * derived controllers. showWindow() runs the overridable steps in a fixed order, refreshing the
 * contents before placing the window, and starts the fade after show(). A single animation drives
 * the opacity, so hiding, destruction and a new fade stop the running one first. The screen to
 * centre on comes from a locator shared by all controllers.
 */
#include "app/TLWindowController.h"

#include "platform/gui/TabOrder.h"

#include "app/TLBundle.h"
#include "platform/gui/ViewCoordinates.h"
#include "platform/gui/WindowPlacement.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

#include <cmath>
#include <stdexcept>

namespace {
std::function<QWidget *()> g_mainWindowLocator;
}

TLWindowController::TLWindowController(const QString &nibName, QObject *parent)
    : QObject(parent), _nibName(nibName)
{
}

TLWindowController::~TLWindowController()
{
    if (_fade)
        _fade->stop();
}

TLControllerWindow *TLWindowController::window()
{
    if (_window)
        return _window.get();
    // `top` owns the widget until the cast succeeds: on a throw it is freed and _window stays
    // null, so a later call tries to load again.
    std::unique_ptr<QWidget> top = TLBundle::loadWithTopLevelObjectsNibNamed(_nibName, this);
    auto *window = qobject_cast<TLControllerWindow *>(top.get());
    if (!window)
        throw std::runtime_error(TLBundle::loadErrorReason(_nibName).toStdString());
    top.release();
    _window.reset(window);
    // The normal window level, transparent until the first showing fades it in.
    _window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    _window->setWindowOpacity(0.0);
    _window->shouldClose = [this] { return windowShouldClose(); };
    // Runs with _window already set, so an override may call window() without loading a second
    // time.
    windowDidLoad();
    TabOrder::orderAsShownWhenShown(_window.get());
    return _window.get();
}

void TLWindowController::showWindow()
{
    TLControllerWindow *w = window();
    if (w->isVisible()) {
        WindowPlacement::bringToFront(w); // back from minimised too
        return;
    }
    refreshWindowContents();
    placeWindow();
    w->show();
    fadeIn();
    WindowPlacement::bringToFront(w);
}

void TLWindowController::hideWindow()
{
    if (!_window)
        return;
    if (_fade)
        _fade->stop();
    _window->hide();
    _window->setWindowOpacity(1.0);
}

void TLWindowController::fadeIn()
{
    if (_fade)
        _fade->stop();
    auto *fade = new QPropertyAnimation(_window.get(), "windowOpacity", _window.get());
    fade->setDuration(kFadeMilliseconds);
    // From the current opacity: 0 on the first showing, 1 after hideWindow().
    fade->setStartValue(_window->windowOpacity());
    fade->setEndValue(1.0);
    // The end state holds also where the platform cannot show opacity.
    QWidget *w = _window.get();
    connect(fade, &QPropertyAnimation::finished, w, [w] { w->setWindowOpacity(1.0); });
    _fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TLWindowController::setMainWindowLocator(std::function<QWidget *()> locator)
{
    g_mainWindowLocator = std::move(locator);
}

QScreen *TLWindowController::mainWindowScreen()
{
    if (g_mainWindowLocator) {
        if (QWidget *main = g_mainWindowLocator()) {
            if (QScreen *screen = QGuiApplication::screenAt(main->frameGeometry().center()))
                return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

// A 401 x 301 window on a 1920 x 1040 frame gets x = floor(960 - 200.5) = 759 and y = floor(520 -
// 150.5) = 369 from the bottom, which puts its top 1040 - 369 - 301 = 370 below the frame's top.
QPoint TLWindowController::centredOrigin(const QRect &visibleFrame, const QSize &window)
{
    const float x = std::floor(0.5f * float(visibleFrame.width()) - 0.5f * float(window.width()));
    const float y = std::floor(0.5f * float(visibleFrame.height()) - 0.5f * float(window.height()));
    // (x, y) is the window's bottom-left corner within the frame, y up.
    const QRectF inFrame = ViewCoordinates::unflipped(visibleFrame.height())
                               .rect(x, y, window.width(), window.height());
    return visibleFrame.topLeft() + inFrame.topLeft().toPoint();
}

void TLWindowController::centreWindowOn(QScreen *screen)
{
    if (!screen || !_window)
        return;
    // Polished first, so that adjustSize() measures with the style applied; an explicit size is
    // kept.
    _window->ensurePolished();
    if (!_window->testAttribute(Qt::WA_Resized))
        _window->adjustSize();
    // By the frame: once the window system has decorated the window, it is centred again
    // with its title bar and borders counted.
    const QRect visibleFrame = screen->availableGeometry();
    // The frame is captured by value because the callback can run again after this method has
    // returned.
    WindowPlacement::place(_window.get(), [visibleFrame](const QSize &frame) {
        return centredOrigin(visibleFrame, frame);
    });
}

void TLWindowController::placeWindow() { centreWindowOn(mainWindowScreen()); }
