#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QProcess;
class QSocketNotifier;

// A Chromium-family browser driven over its DevTools protocol on --remote-debugging-pipe:
// the browser reads commands on its fd 3 and writes replies and events on its fd 4, each
// message a JSON text ended by a NUL byte. No network port is opened.
//
// Lives on one thread, which must run an event loop (replies and events arrive through it).
// Writes block that thread until the browser has taken the message, so it must not be the
// interface thread; SIGPIPE is blocked on it while writing, so a browser that went away only
// ends the pipe. Destroying the object closes our ends, which makes the browser quit.
class DevToolsPipe : public QObject
{
    Q_OBJECT

public:
    // `error` is empty on success; otherwise the browser's error message, or "closed" when
    // the browser went away before it answered.
    using Reply = std::function<void(const QJsonObject &result, const QString &error)>;
    using EventHandler = std::function<void(const QString &method, const QJsonObject &params,
                                            const QString &sessionId)>;

    explicit DevToolsPipe(QObject *parent = nullptr);
    ~DevToolsPipe() override;

    // Starts `program` with `arguments` and the pipe on fds 3 and 4; the caller puts
    // --remote-debugging-pipe among the arguments. False when it could not be started.
    bool start(const QString &program, const QStringList &arguments);
    bool isOpen() const { return m_writeFd >= 0; }
    // Closes the pipe and lets the browser go, as when it went away by itself.
    void close() { shutDown(true); }

    // Sends a command (to the browser itself when `sessionId` is empty); `reply` runs once.
    void send(const QString &method, const QJsonObject &params, const QString &sessionId,
              Reply reply);
    // Sends `method` with the one parameter `name` whose value is the UTF-8 text `secret`
    // and `extra` beside it. Every buffer of ours that held the text is wiped.
    void sendSecret(const QString &method, const QString &name, const QByteArray &secret,
                    const QJsonObject &extra, const QString &sessionId, Reply reply);

    void setEventHandler(EventHandler handler) { m_eventHandler = std::move(handler); }

    // Takes bytes as the browser writes them: every complete message is handled (a reply
    // runs its command's callback, anything else goes to the event handler), a partial one
    // waits for the rest. The pipe calls it itself; tests and the fuzzer call it directly.
    void receive(QByteArrayView bytes);

    // Appends `utf8` to `out` as a JSON string literal, quotes included.
    static void appendJsonString(QByteArray &out, const QByteArray &utf8);

signals:
    // The browser went away (it quit, or the pipe broke). Pending replies have been answered.
    void closed();

private:
    int nextId() { return ++m_lastId; }
    QByteArray header(int id, const QString &method, const QString &sessionId) const;
    bool writeMessage(const QByteArray &message);
    void readAvailable();
    void dispatch(const QByteArray &message);
    void shutDown(bool notify);

    QProcess *m_process = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    int m_writeFd = -1;
    int m_readFd = -1;
    int m_lastId = 0;
    QByteArray m_incoming;
    std::map<int, Reply> m_pending;
    EventHandler m_eventHandler;
};
