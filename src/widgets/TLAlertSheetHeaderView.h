#pragma once

#include <QTimer>
#include <QWidget>

// The header band of alert sheets: the sheet header's light band and line, pulsing slowly
// towards pale yellow and back (about two seconds a pulse). It pulses only while it is shown:
// the timer stops when the header is hidden and starts again when it is shown.
class TLAlertSheetHeaderView : public QWidget
{
    Q_OBJECT
public:
    explicit TLAlertSheetHeaderView(QWidget *parent = nullptr);
    ~TLAlertSheetHeaderView() override;

    void startUpdateTimer();
    void stopUpdateTimer();
    bool isUpdateTimerRunning() const { return _updateTimer.isActive(); }
    // One step of the pulse (the timer's tick).
    void updateTimerFired();

    float fadeAlpha() const { return _fadeAlpha; }
    bool isFadingIn() const { return _fadingIn; }
    QColor bandColor() const;
    QColor lineColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer _updateTimer;
    float _fadeAlpha = 0.0f;
    bool _fadingIn = true;
};
