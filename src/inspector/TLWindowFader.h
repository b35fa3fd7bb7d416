#pragma once

#include <QObject>
#include <QPointer>

class QPropertyAnimation;
class QWidget;

// Fades one window in and out by animating its opacity, the way the inspector and its
// pop-ups come and go. fadeIn() shows the window (when it is not on screen), animates it from
// its current opacity to 1 and brings it to the front as the active window; fadeOut()
// animates it to 0.00001 and orders it out when the animation ends. Whichever came last wins:
// a fade-in during a fade-out cancels the pending order-out, and a fade-out during a fade-in
// is carried out. The end opacity is set even where the platform shows no opacity.
class TLWindowFader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 300;
    static constexpr double kHiddenOpacity = 0.00001;

    explicit TLWindowFader(QWidget *window, QObject *parent = nullptr);
    ~TLWindowFader() override;

    void fadeIn();
    void fadeOut();

    // Whether a fade-out is running that will order the window out.
    bool isOrderOutPending() const { return _orderOutPending; }

    // The length of the fades of faders made from now on; 0 makes them end at once. Tests
    // set it; returns the length before.
    static int setDefaultDuration(int milliseconds);
    void setDuration(int milliseconds) { _duration = milliseconds; }

signals:
    // The window was ordered out at the end of a fade-out.
    void orderedOut();

private:
    void animateTo(double opacity);
    void fadeEnded();

    QPointer<QWidget> _window;
    QPointer<QPropertyAnimation> _animation;
    int _duration;
    bool _orderOutPending = false;
};
