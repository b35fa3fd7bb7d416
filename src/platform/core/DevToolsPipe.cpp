/*
 * Starts a browser with two extra pipes and exchanges JSON messages with it, each ended by a NUL
 * byte. A request gets an id, its reply handler is stored under that id, and the text is written
 * out; incoming bytes are collected, cut at the NULs and passed either to the handler with the
 * matching id or to the event handler. Write errors, end of file and the browser's exit all lead
 * to one shutdown routine, which ends the process and answers outstanding requests with the error
 * "closed".
 */
#include "platform/core/DevToolsPipe.h"

#include <QJsonDocument>
#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The array must be the only holder of its buffer: data() detaches a shared one, and then only the
// fresh copy would be zeroed.
void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

// Writes all of `data` to `fd`. A reader that went away gives EPIPE and no signal: SIGPIPE
// is held back on this thread for the write, and one that became pending is taken off.
bool writeAll(int fd, const char *data, size_t size)
{
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool ok = true;
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        // A pipe may take only part of the data, so the loop goes on from the first unwritten
        // byte.
        data += written;
        size -= size_t(written);
    }
    // The pending signal has to be taken while it is still blocked; restoring the mask first would
    // deliver it. The zero timeout makes this a poll, not a wait.
    if (!ok && errno == EPIPE) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

} // namespace

DevToolsPipe::DevToolsPipe(QObject *parent) : QObject(parent) {}

DevToolsPipe::~DevToolsPipe()
{
    shutDown(false);
}

// Runs one browser at a time: false while a process is held, and also when the pipes or the
// process cannot be made. Blocks for up to 30 seconds while the program starts.
bool DevToolsPipe::start(const QString &program, const QStringList &arguments)
{
    if (m_process)
        return false;
    int toBrowser[2];
    int fromBrowser[2];
    if (pipe2(toBrowser, O_CLOEXEC) != 0)
        return false;
    if (pipe2(fromBrowser, O_CLOEXEC) != 0) {
        ::close(toBrowser[0]);
        ::close(toBrowser[1]);
        return false;
    }
    int childRead = toBrowser[0];
    int childWrite = fromBrowser[1];
    m_writeFd = toBrowser[1];
    m_readFd = fromBrowser[0];

    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // In the child only: put the browser's ends on 3 and 4. They are first copied above
    // both numbers so that neither dup2 overwrites the other end; the copies and every
    // other pipe end are close-on-exec, so the browser holds nothing else of ours.
    m_process->setChildProcessModifier([childRead, childWrite] {
        const int readCopy = fcntl(childRead, F_DUPFD_CLOEXEC, 10);
        const int writeCopy = fcntl(childWrite, F_DUPFD_CLOEXEC, 10);
        // dup2 leaves close-on-exec off on the new descriptor, which is why 3 and 4 survive the
        // exec. On failure _exit ends the child without running the exit handlers it inherited
        // from us.
        if (readCopy < 0 || writeCopy < 0 || dup2(readCopy, 3) != 3 || dup2(writeCopy, 4) != 4)
            _exit(127);
    });
    m_process->start();
    // Our copies of the browser's ends are closed once the child has had its chance to inherit
    // them. If we kept the write end open, our reads would not report end of file when the browser
    // goes.
    const bool started = m_process->waitForStarted(30000);
    ::close(childRead);
    ::close(childWrite);
    if (!started) {
        shutDown(false);
        return false;
    }

    // readAvailable() reads until nothing is left, so the read end must not block. The write end
    // stays blocking: a large message waits there until the browser takes it.
    fcntl(m_readFd, F_SETFL, fcntl(m_readFd, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(qintptr(m_readFd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DevToolsPipe::readAvailable);
    connect(m_process, &QProcess::finished, this, [this] { shutDown(true); });
    return true;
}

// Returns an unfinished object, without the closing brace, so that the callers can append the
// params and close it.
QByteArray DevToolsPipe::header(int id, const QString &method, const QString &sessionId) const
{
    QByteArray out = "{\"id\":" + QByteArray::number(id) + ",\"method\":";
    appendJsonString(out, method.toUtf8());
    if (!sessionId.isEmpty()) {
        out += ",\"sessionId\":";
        appendJsonString(out, sessionId.toUtf8());
    }
    return out;
}

void DevToolsPipe::send(const QString &method, const QJsonObject &params,
                        const QString &sessionId, Reply reply)
{
    const int id = nextId();
    QByteArray message = header(id, method, sessionId);
    message += ",\"params\":" + QJsonDocument(params).toJson(QJsonDocument::Compact) + "}";
    // Stored before writing, so that when the write breaks an open pipe, the shutdown finds this
    // handler and calls it with "closed", before send() has returned.
    m_pending.emplace(id, std::move(reply));
    writeMessage(message);
}

void DevToolsPipe::sendSecret(const QString &method, const QString &name,
                              const QByteArray &secret, const QJsonObject &extra,
                              const QString &sessionId, Reply reply)
{
    const int id = nextId();
    QByteArray message = header(id, method, sessionId);
    const QByteArray extraText = QJsonDocument(extra).toJson(QJsonDocument::Compact);
    // One allocation big enough for the worst case (every byte written as \u00XX), so the
    // secret never sits in a buffer that a reallocation leaves behind unwiped.
    message.reserve(message.size() + extraText.size() + name.size() * 6 + secret.size() * 6 + 32);
    message += ",\"params\":{";
    appendJsonString(message, name.toUtf8());
    message += ':';
    appendJsonString(message, secret);
    // Merges the extra members into the same object: for {"a":1} the opening brace is dropped and
    // "a":1} is appended, whose own brace closes params.
    if (extraText.size() > 2) { // more than "{}"
        message += ',';
        message += QByteArrayView(extraText).sliced(1);
    } else {
        message += '}';
    }
    message += '}';
    m_pending.emplace(id, std::move(reply));
    writeMessage(message);
    wipe(message);
}

void DevToolsPipe::appendJsonString(QByteArray &out, const QByteArray &utf8)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : utf8) {
        // Unsigned, because with a signed char the bytes of multi-byte characters would be
        // negative and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

bool DevToolsPipe::writeMessage(const QByteArray &message)
{
    if (m_writeFd < 0 || !writeAll(m_writeFd, message.constData(), size_t(message.size() + 1))) {
        // The terminating NUL of QByteArray's data ends the message on the pipe.
        shutDown(true);
        return false;
    }
    return true;
}

void DevToolsPipe::readAvailable()
{
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(m_readFd, chunk, sizeof chunk);
        if (got > 0) {
            receive(QByteArrayView(chunk, got));
            if (m_readFd < 0)
                return; // a reply or event closed the pipe
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        shutDown(true); // end of file or a broken pipe: the browser is gone
        return;
    }
}

void DevToolsPipe::receive(QByteArrayView bytes)
{
    m_incoming.append(bytes);
    // A handler that closes the pipe empties m_incoming, which ends the loop.
    qsizetype end;
    // One read may bring several messages or only part of one; an unfinished tail stays in the
    // buffer until its NUL arrives.
    while ((end = m_incoming.indexOf('\0')) >= 0) {
        const QByteArray message = m_incoming.left(end);
        m_incoming.remove(0, end + 1);
        dispatch(message);
    }
}

void DevToolsPipe::dispatch(const QByteArray &message)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(message, &error).object();
    if (error.error != QJsonParseError::NoError)
        return;
    const QJsonValue id = object.value(QLatin1String("id"));
    // A numeric id marks the answer to a request; a message without one is treated as an event.
    if (id.isDouble()) {
        const auto found = m_pending.find(id.toInt());
        if (found == m_pending.end())
            return;
        // Taken out of the map before the call, since the handler may send again or close the
        // pipe, and both change the map.
        Reply reply = std::move(found->second);
        m_pending.erase(found);
        const QJsonObject failure = object.value(QLatin1String("error")).toObject();
        QString text;
        // An error object without a message still yields the text "error", so the handler can tell
        // it from success, where the text is empty.
        if (object.contains(QLatin1String("error")))
            text = failure.value(QLatin1String("message")).toString(QStringLiteral("error"));
        if (reply)
            reply(object.value(QLatin1String("result")).toObject(), text);
        return;
    }
    if (m_eventHandler)
        m_eventHandler(object.value(QLatin1String("method")).toString(),
                       object.value(QLatin1String("params")).toObject(),
                       object.value(QLatin1String("sessionId")).toString());
}

// Closes the pipes, ends the process and fails the outstanding requests; a second call finds
// nothing open and returns. `notify` decides only about the closed() signal, the handlers are
// called either way. May block for about ten seconds, five before the kill and five after it.
void DevToolsPipe::shutDown(bool notify)
{
    if (!m_process && m_writeFd < 0 && m_readFd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    closeFd(m_writeFd); // the browser quits when its command pipe ends
    closeFd(m_readFd);
    m_incoming.clear();
    if (m_process) {
        // The member is cleared and the signals are cut before waiting, so the process finishing
        // during the wait does not enter this function again.
        QProcess *process = m_process;
        m_process = nullptr;
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning && !process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
        // We may be inside this process's own finished signal, so deletion is left to the event
        // loop.
        process->deleteLater();
    }
    // The handlers run from a local map, so one that sends a new request does not alter the map
    // being walked.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto &[id, reply] : pending) {
        if (reply)
            reply({}, QStringLiteral("closed"));
    }
    if (notify)
        emit closed();
}
