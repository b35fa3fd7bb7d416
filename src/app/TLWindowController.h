#pragma once

#include "app/TLControllerWindow.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class QPropertyAnimation;
class QScreen;

// A free-standing window over its own interface file, shown and hidden the way the
// password, lock-out and progress windows are: the window loads on first use at the normal
// window level and fully transparent; showWindow() refreshes it, places it, fades it in over
// 0.3 s and brings it to the front; a second showWindow() of a visible window only brings it
// to the front. hideWindow() orders it out and leaves it opaque.
class TLWindowController : public QObject
{
    Q_OBJECT
public:
    // `nibName`: the interface file the window is read from.
    explicit TLWindowController(const QString &nibName, QObject *parent = nullptr);
    ~TLWindowController() override;

    // The window, loaded from the interface file on first use. An interface file that will
    // not load raises std::runtime_error "Error loading <name> NIB".
    TLControllerWindow *window();
    bool isWindowLoaded() const { return bool(_window); }
    bool isWindowVisible() const { return _window && _window->isVisible(); }

    void showWindow();
    void hideWindow();

    // Which window shows the main window (the screen windows are centred on); without one,
    // or when it is on no screen, the primary screen is used. The application controller
    // installs it.
    static void setMainWindowLocator(std::function<QWidget *()> locator);
    static QScreen *mainWindowScreen();

    // The origin of a window of size `window` centred on `visibleFrame`: each coordinate is
    // floor(0.5 * frame - 0.5 * window) from the frame's bottom-left corner, computed in
    // 32-bit floats. Returned as Qt's top-left origin.
    static QPoint centredOrigin(const QRect &visibleFrame, const QSize &window);

    static constexpr int kFadeMilliseconds = 300;

protected:
    // After the interface file has loaded: outlets and actions.
    virtual void windowDidLoad() {}
    // Step 2 of showing: bring the contents up to date.
    virtual void refreshWindowContents() {}
    // Step 3 of showing; the default centres the window on the main window's screen.
    virtual void placeWindow();
    // The close box (and Escape); false keeps the window open.
    virtual bool windowShouldClose() { return true; }

    // Centres the window on the screen's visible frame by the window's frame (client size
    // and decorations), once more when the window system first decorates it.
    void centreWindowOn(QScreen *screen);

private:
    void fadeIn();

    QString _nibName;
    std::unique_ptr<TLControllerWindow> _window;
    QPointer<QPropertyAnimation> _fade;
};
