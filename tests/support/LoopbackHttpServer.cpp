/*
 * Accepts connections on one thread and serves each of them on another: the request is read,
 * handed to the handler, recorded and answered, and the socket is closed. The recorded requests,
 * the open sockets and the connection threads are shared between threads and guarded by one mutex.
 * Shutting down has a fixed order: the accepting thread ends first, then idle sockets are woken,
 * then the connection threads are joined.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

// send() may take only part of the data, so it is repeated from where it stopped. MSG_NOSIGNAL
// turns a connection closed by the peer into an error return; otherwise SIGPIPE could end the
// whole test program.
bool sendAll(int fd, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

// Does not throw when a socket call fails: m_listenFd stays -1, isListening() is false and no
// thread is started.
LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_handler(std::move(handler))
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() reads back which one.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd, 64) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_port = ntohs(address.sin_port);
    // Started last, since the loop reads m_listenFd.
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The accept loop notices the flag within about 100 ms. Joining it before anything else means
    // that its socket is not closed while in use and that no connection is added after the swap
    // below.
    m_stopping = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    // The threads are moved out and joined without the lock, because serve() needs the lock to
    // finish; joining while holding it would deadlock.
    std::vector<std::thread> connections;
    {
        std::lock_guard guard(m_lock);
        // serve() removes and closes a socket under this same lock, so a number in the list still
        // belongs to its connection.
        for (const int fd : m_openFds)
            ::shutdown(fd, SHUT_RDWR); // wakes threads waiting on idle connections
        connections.swap(m_connections);
    }
    for (std::thread &thread : connections)
        thread.join();
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard guard(m_lock);
    return m_requests;
}

void LoopbackHttpServer::acceptLoop()
{
    while (!m_stopping) {
        pollfd waiting{m_listenFd, POLLIN, 0};
        // The timeout is what lets the loop look at m_stopping when nobody connects.
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Held until both lists are updated, so even a very short connection finds its socket in
        // m_openFds when it comes to remove it.
        std::lock_guard guard(m_lock);
        m_openFds.push_back(fd);
        m_connections.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackHttpServer::serve(int fd)
{
    QByteArray data;
    qsizetype headerEnd = -1;
    qsizetype contentLength = 0;
    char chunk[8192];
    for (;;) {
        // The 4 is the blank line's "\r\n\r\n". With headerEnd 50 and a body of 10 bytes, 64 bytes
        // complete the request.
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + contentLength)
            break;
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        data.append(chunk, n);
        // Searches all the data so far, so a separator split between two reads is still found.
        if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
            for (const QByteArray &line : data.left(headerEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    contentLength = line.mid(15).trimmed().toLongLong();
            }
        }
    }
    // A connection that ends before its headers are complete gets no answer and is not recorded.
    if (headerEnd >= 0) {
        Request request;
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        // "GET /a HTTP/1.1" gives "GET" and "/a"; value() yields an empty text where a part is
        // missing.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("host:"))
                request.host = line.mid(5).trimmed();
        }
        request.body = data.mid(headerEnd + 4, contentLength);
        // Called without the lock, so the handler may call requests(), but it can also run on
        // several threads at once.
        const Response response = m_handler(request);
        {
            std::lock_guard guard(m_lock);
            // Recorded before the answer is sent, so whoever has received the answer finds the
            // request in requests().
            m_requests.append(request);
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                         + reasonFor(response.status) + "\r\n";
        out += "Content-Type: " + response.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "Cache-Control: no-store\r\nConnection: close\r\n";
        for (const auto &[name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n" + response.body;
        sendAll(fd, out);
    }
    std::lock_guard guard(m_lock);
    m_openFds.erase(std::remove(m_openFds.begin(), m_openFds.end(), fd), m_openFds.end());
    ::close(fd);
}
