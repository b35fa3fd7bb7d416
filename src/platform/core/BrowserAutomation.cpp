#include "platform/core/BrowserAutomation.h"

#include "platform/core/BrowserBuildSettings.h"
#include "platform/core/DevToolsPipe.h"
#include "platform/core/Paths.h"
#include "platform/core/UrlOpener.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QObject>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <map>
#include <vector>
#include <unistd.h>


namespace {


const char *const kChromiumFamily[] = {
    "chromium", "chromium-browser", "google-chrome-stable", "google-chrome",
    "brave-browser", "microsoft-edge-stable", "vivaldi-stable",
};

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

QString findProgram(const QString &name)
{
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

// One address to open: the state of its walk through the protocol.
struct Request
{
    int id = 0;
    QUrl url;
    QByteArray script;
    BrowserAutomation::Completion done;
    QString sessionId;
    bool hasWindow = false; // the browser made the window the address goes into
    bool navigated = false;
    bool evaluating = false;
    QTimer *timeout = nullptr;

    ~Request()
    {
        wipe(script);
        if (timeout) { // a request may end inside its own timer's signal
            timeout->stop();
            timeout->deleteLater();
        }
    }
};

} // namespace

class BrowserAutomation::Worker : public QObject
{
public:
    void open(const QUrl &url, QByteArray &script, Completion done, int timeoutMs);
    void shutDown();

private:
    bool ensureBrowser();
    Request *find(int id) const;
    void createContext();
    void createTab(int id);
    void attach(int id, const QString &targetId);
    void navigate(int id);
    void evaluate(int id);
    void finish(int id, Outcome outcome);
    void fail(int id);
    void timedOut(int id);
    void onEvent(const QString &method, const QJsonObject &params, const QString &sessionId);
    void onClosed();

    DevToolsPipe *m_pipe = nullptr;
    QString m_contextId;         // the in-memory browser context our pages open in
    bool m_contextPending = false;
    std::vector<int> m_waitingForContext;
    int m_lastId = 0;
    std::map<int, std::unique_ptr<Request>> m_requests;
};

void BrowserAutomation::Worker::open(const QUrl &url, QByteArray &script, Completion done,
                                     int timeoutMs)
{
    if (!ensureBrowser()) {
        wipe(script);
        const bool opened = UrlOpener::open(url);
        if (done)
            done(opened ? Outcome::DefaultBrowser : Outcome::NotOpened);
        return;
    }
    auto request = std::make_unique<Request>();
    request->id = ++m_lastId;
    request->url = url;
    std::swap(request->script, script);
    request->done = std::move(done);
    const int id = request->id;
    request->timeout = new QTimer;
    request->timeout->setSingleShot(true);
    QObject::connect(request->timeout, &QTimer::timeout, this, [this, id] { timedOut(id); });
    request->timeout->start(timeoutMs);
    m_requests.emplace(id, std::move(request));
    createTab(id);
}

bool BrowserAutomation::Worker::ensureBrowser()
{
    if (m_pipe && m_pipe->isOpen())
        return true;
    const QString program = browserProgram();
    if (program.isEmpty() || Paths::makePrivateFolder(profileFolder()) != Paths::FolderResult::Ready)
        return false;
    auto *pipe = new DevToolsPipe(this);
    if (!pipe->start(program, launchArguments())) {
        delete pipe;
        return false;
    }
    pipe->setEventHandler([this](const QString &method, const QJsonObject &params,
                                 const QString &sessionId) { onEvent(method, params, sessionId); });
    QObject::connect(pipe, &DevToolsPipe::closed, this, [this] { onClosed(); });
    m_pipe = pipe;
    m_contextId.clear();
    m_contextPending = false;
    return true;
}

Request *BrowserAutomation::Worker::find(int id) const
{
    const auto found = m_requests.find(id);
    return found == m_requests.end() ? nullptr : found->second.get();
}

// Our pages live in a browser context of their own that is kept in memory only, like a
// private window: the browser writes nothing of them to the profile folder (no session
// restore with the filled-in fields, no form history, no offer to save the password).
void BrowserAutomation::Worker::createContext()
{
    m_contextPending = true;
    m_pipe->send(QStringLiteral("Target.createBrowserContext"), {}, {},
                 [this](const QJsonObject &result, const QString &error) {
                     m_contextPending = false;
                     m_contextId = result.value(QLatin1String("browserContextId")).toString();
                     std::vector<int> waiting;
                     waiting.swap(m_waitingForContext);
                     for (const int id : waiting) {
                         if (!find(id))
                             continue;
                         if (!error.isEmpty() || m_contextId.isEmpty())
                             fail(id);
                         else
                             createTab(id);
                     }
                 });
}

// Each address gets a blank window of its own: attaching first and navigating after is
// what makes the page events arrive on our session.
void BrowserAutomation::Worker::createTab(int id)
{
    if (m_contextId.isEmpty()) {
        m_waitingForContext.push_back(id);
        if (!m_contextPending)
            createContext();
        return;
    }
    const QJsonObject params{{QStringLiteral("url"), QStringLiteral("about:blank")},
                             {QStringLiteral("newWindow"), true},
                             {QStringLiteral("browserContextId"), m_contextId}};
    m_pipe->send(QStringLiteral("Target.createTarget"), params, {},
                 [this, id](const QJsonObject &result, const QString &error) {
                     if (!find(id))
                         return;
                     const QString targetId = result.value(QLatin1String("targetId")).toString();
                     if (!error.isEmpty() || targetId.isEmpty())
                         return fail(id);
                     find(id)->hasWindow = true;
                     attach(id, targetId);
                 });
}

void BrowserAutomation::Worker::attach(int id, const QString &targetId)
{
    const QJsonObject params{{QStringLiteral("targetId"), targetId},
                             {QStringLiteral("flatten"), true}};
    m_pipe->send(QStringLiteral("Target.attachToTarget"), params, {},
                 [this, id](const QJsonObject &result, const QString &error) {
                     Request *request = find(id);
                     if (!request)
                         return;
                     request->sessionId = result.value(QLatin1String("sessionId")).toString();
                     if (!error.isEmpty() || request->sessionId.isEmpty())
                         return fail(id);
                     m_pipe->send(QStringLiteral("Page.enable"), {}, request->sessionId,
                                  [this, id](const QJsonObject &, const QString &error) {
                                      if (!find(id))
                                          return;
                                      if (!error.isEmpty())
                                          return fail(id);
                                      navigate(id);
                                  });
                 });
}

void BrowserAutomation::Worker::navigate(int id)
{
    Request *request = find(id);
    m_pipe->send(QStringLiteral("Page.bringToFront"), {}, request->sessionId, {});
    request = find(id); // a failed write finishes every request
    if (!request)
        return;
    const QJsonObject params{{QStringLiteral("url"), QString::fromUtf8(request->url.toEncoded())}};
    m_pipe->send(QStringLiteral("Page.navigate"), params, request->sessionId,
                 [this, id](const QJsonObject &result, const QString &error) {
                     Request *request = find(id);
                     if (!request)
                         return;
                     if (!error.isEmpty()
                         || !result.value(QLatin1String("errorText")).toString().isEmpty())
                         return fail(id);
                     if (request->script.isEmpty())
                         return finish(id, Outcome::Opened);
                     // Document events before this answer belong to the blank page.
                     request->navigated = true;
                 });
}

void BrowserAutomation::Worker::evaluate(int id)
{
    Request *request = find(id);
    request->evaluating = true;
    const QString sessionId = request->sessionId;
    QByteArray script;
    std::swap(script, request->script);
    m_pipe->sendSecret(QStringLiteral("Runtime.evaluate"), QStringLiteral("expression"), script,
                       {{QStringLiteral("returnByValue"), true}}, sessionId,
                       [this, id](const QJsonObject &, const QString &error) {
                           if (find(id))
                               finish(id, error.isEmpty() ? Outcome::Evaluated : Outcome::LoadFailed);
                       });
    wipe(script);
}

void BrowserAutomation::Worker::onEvent(const QString &method, const QJsonObject &params,
                                        const QString &sessionId)
{
    // The script runs once the document is ready: a page whose load event never comes (an
    // image that never finishes) still gets it.
    if (method == QLatin1String("Page.domContentEventFired")) {
        for (const auto &[id, request] : m_requests) {
            if (request->sessionId == sessionId && request->navigated && !request->evaluating)
                return evaluate(id);
        }
    } else if (method == QLatin1String("Target.detachedFromTarget")) {
        // The user closed the window, or the page crashed, before we were done.
        const QString gone = params.value(QLatin1String("sessionId")).toString();
        for (const auto &[id, request] : m_requests) {
            if (!gone.isEmpty() && request->sessionId == gone) {
                request->sessionId.clear();
                return fail(id);
            }
        }
    }
}

void BrowserAutomation::Worker::finish(int id, Outcome outcome)
{
    const auto found = m_requests.find(id);
    if (found == m_requests.end())
        return;
    std::unique_ptr<Request> request = std::move(found->second);
    m_requests.erase(found);
    // The window stays open for the user; only our session with it ends.
    if (m_pipe && m_pipe->isOpen() && !request->sessionId.isEmpty())
        m_pipe->send(QStringLiteral("Target.detachFromTarget"),
                     {{QStringLiteral("sessionId"), request->sessionId}}, {}, {});
    if (request->done)
        request->done(outcome);
}

// An address whose window the browser never made goes to the desktop's default browser, as
// when there is no automatable browser at all; one whose page failed stays where it is.
void BrowserAutomation::Worker::fail(int id)
{
    Request *request = find(id);
    if (!request)
        return;
    if (request->hasWindow)
        return finish(id, Outcome::LoadFailed);
    const QUrl url = request->url;
    Completion done = std::move(request->done);
    finish(id, Outcome::NotOpened);
    const bool opened = UrlOpener::open(url);
    if (done)
        done(opened ? Outcome::DefaultBrowser : Outcome::NotOpened);
}

void BrowserAutomation::Worker::timedOut(int id)
{
    Request *request = find(id);
    if (!request)
        return;
    if (request->hasWindow || !m_pipe)
        return fail(id);
    // The browser answers nothing: it is not one we can drive. Let it go; closing its pipe
    // fails every request, and the next address starts afresh.
    m_pipe->close();
}

void BrowserAutomation::Worker::onClosed()
{
    // The browser went away (the user quit it): the next address starts a new one.
    if (m_pipe) {
        m_pipe->deleteLater();
        m_pipe = nullptr;
    }
    while (!m_requests.empty()) {
        m_requests.begin()->second->sessionId.clear();
        fail(m_requests.begin()->first);
    }
}

void BrowserAutomation::Worker::shutDown()
{
    while (!m_requests.empty()) {
        m_requests.begin()->second->sessionId.clear();
        finish(m_requests.begin()->first, Outcome::LoadFailed);
    }
    delete m_pipe;
    m_pipe = nullptr;
}

BrowserAutomation::BrowserAutomation() = default;

BrowserAutomation::~BrowserAutomation()
{
    stop();
}

void BrowserAutomation::stop()
{
    std::lock_guard guard(m_startLock);
    if (!m_thread)
        return;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->shutDown(); },
                              Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
}

BrowserAutomation &BrowserAutomation::shared()
{
    static BrowserAutomation *instance = [] {
        auto *automation = new BrowserAutomation;
        // Stop the browser and the thread while the application object still exists.
        qAddPostRoutine([] { shared().stop(); });
        return automation;
    }();
    return *instance;
}

void BrowserAutomation::ensureThread()
{
    std::lock_guard guard(m_startLock);
    if (m_thread)
        return;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("BrowserAutomation"));
    m_worker = new Worker;
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

void BrowserAutomation::openAndEvaluate(const QUrl &url, QByteArray script, Completion done)
{
    if (url.isEmpty() || !url.isValid()) {
        wipe(script);
        if (done)
            done(Outcome::NotOpened);
        return;
    }
    ensureThread();
    // Shared so that the bytes exist once, whoever drops them; wiped when the last goes.
    struct Payload
    {
        QByteArray script;
        Completion done;
        ~Payload() { wipe(script); }
    };
    auto payload = std::make_shared<Payload>();
    std::swap(payload->script, script);
    payload->done = std::move(done);
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, url, payload, timeoutMs = m_timeoutMs.load()] {
            worker->open(url, payload->script, std::move(payload->done), timeoutMs);
        },
        Qt::QueuedConnection);
}

QString BrowserAutomation::browserProgram()
{
    QString named = qEnvironmentVariable("TESSALOOM_BROWSER");
    if (named.isEmpty())
        named = QString::fromUtf8(TL_BROWSER);
    if (!named.isEmpty())
        return findProgram(named); // a browser that was asked for by name, or none
    for (const char *name : kChromiumFamily) {
        const QString found = findProgram(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool BrowserAutomation::headless()
{
    if (qEnvironmentVariableIsSet("TESSALOOM_BROWSER_HEADLESS"))
        return qEnvironmentVariable("TESSALOOM_BROWSER_HEADLESS") == QLatin1String("1");
    return TL_BROWSER_HEADLESS != 0;
}

QString BrowserAutomation::profileFolder()
{
    return Paths::applicationDataFolder() + QStringLiteral("/Browser Profile");
}

QStringList BrowserAutomation::launchArguments()
{
    QStringList arguments{QStringLiteral("--remote-debugging-pipe"),
                          QStringLiteral("--user-data-dir=") + profileFolder(),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--no-default-browser-check")};
    if (headless())
        arguments << QStringLiteral("--headless=new");
    // The browser's sandbox refuses to run as root; a normal user always keeps it.
    if (geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    // No window of the normal profile: every address opens in our private context.
    arguments << QStringLiteral("--no-startup-window");
    return arguments;
}
