#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class QTimer;

// The remote-control buttons: media keys pressed while one of our windows is active (infrared
// receivers reach Linux as such keys). Volume up and down are Plus and Minus, next and previous
// Right and Left, play Play and the menu key Menu. A key still down after a moment is reported
// as its held form instead: pressed when the hold begins and released when the key is let go;
// a short press is reported as a press and a release at its release. Every press is followed
// by a release. Tests inject buttons with report(). Main thread only.
class RemoteControlSource : public QObject
{
    Q_OBJECT
public:
    enum Button : std::uint32_t {
        Plus = 0x2,
        Minus = 0x4,
        Menu = 0x8,
        Play = 0x10,
        Right = 0x20,
        Left = 0x40,
        PlusHold = 0x80,
        MinusHold = 0x100,
        MenuHold = 0x200,
        PlayHold = 0x400,
        RightHold = 0x800,
        LeftHold = 0x1000,
        RemoteSwitched = 0x2000,
    };
    // The held forms of the six buttons.
    static constexpr std::uint32_t kHeldMask = 0x1F80;
    // How long a key must stay down to count as held.
    static constexpr int kHoldMilliseconds = 400;

    using Handler = std::function<void(std::uint32_t code, bool pressedDown, int clickCount)>;

    explicit RemoteControlSource(QObject *parent = nullptr);
    ~RemoteControlSource() override;

    void setHandler(Handler handler) { _handler = std::move(handler); }
    void startListening();
    void stopListening();
    bool isListening() const { return _listening; }

    // A button report, as a device gives it; nothing while not listening.
    void report(std::uint32_t code, bool pressedDown, int clickCount = 1);
    // The button of a media key; 0 for other keys.
    static std::uint32_t buttonForKey(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void holdTimerFired();

    Handler _handler;
    bool _listening = false;
    int _downKey = 0;
    std::uint32_t _downButton = 0;
    bool _holding = false;
    QTimer *_holdTimer = nullptr;
};
