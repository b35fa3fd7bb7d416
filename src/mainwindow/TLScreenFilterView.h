#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class Timer;

// The black veil over the main window's content while the program is inactive. It fades in
// or out by 0.1 every millisecond tick, from whatever strength it has when the direction
// changes, and tells its owner when a fade has ended. Mouse events pass through it.
class TLScreenFilterView : public QWidget
{
    Q_OBJECT
public:
    explicit TLScreenFilterView(QWidget *parent = nullptr);
    ~TLScreenFilterView() override;

    void fadeIn();
    void fadeOut();
    bool isFadingIn() const { return _fadingIn; }
    // The veil's strength, 0 to 1.
    float fadeAlpha() const { return _fadeAlpha; }
    bool isFading() const { return bool(_fadeTimer); }

    // Either may be empty.
    std::function<void(TLScreenFilterView *)> didFadeIn;
    std::function<void(TLScreenFilterView *)> didFadeOut;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startFadeTimer();
    void stopFadeTimer();
    void fadeTimerFired();

    bool _fadingIn = true;
    float _fadeAlpha = 0.0f;
    std::unique_ptr<Timer> _fadeTimer;
};
