#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
class QObject;

// Opens web pages in a Chromium-family browser and runs JavaScript in them once their
// document is ready, driven over the browser's DevTools pipe (see DevToolsPipe): no network port, a
// profile folder of the program's own inside its data folder, no secret on the command line,
// in the environment or in a file. The pages open in a private browser context that is
// kept in memory only, so the browser writes nothing of them (filled-in fields, form
// history, saved passwords) to its profile. The browser is started on first use and kept
// for the rest of the run; each address opens in a new window of it. When the user quits
// it, the next address starts a new one. With no such browser, the address goes to the desktop's
// default browser (UrlOpener) and no script runs.
//
// All work happens on a thread of the object's own: the calls return at once.
class BrowserAutomation
{
public:
    enum class Outcome {
        Evaluated,      // the page's document was ready and the script ran in it
        Opened,         // the page was opened; there was no script to run
        LoadFailed,     // the page could not be opened, or its document never became ready
        DefaultBrowser, // no browser we could drive: the desktop's default browser got the address
        NotOpened,      // no automatable browser and no default browser, or an empty address
    };
    using Completion = std::function<void(Outcome)>;

    BrowserAutomation();
    virtual ~BrowserAutomation();
    BrowserAutomation(const BrowserAutomation &) = delete;
    BrowserAutomation &operator=(const BrowserAutomation &) = delete;

    // The process-wide instance. It lives until the application object goes.
    static BrowserAutomation &shared();

    // Opens `url` in a new window and, once its document is ready (parsed, with its
    // scripts run; images and other parts may still be loading), evaluates `script`
    // (JavaScript as UTF-8; empty: nothing is evaluated) in the page. The script's bytes are
    // wiped once they have been handed to the browser or dropped. `done`, when given, is
    // called once on the automation thread.
    virtual void openAndEvaluate(const QUrl &url, QByteArray script, Completion done = {});

    // The browser to drive: the program named by $TESSALOOM_BROWSER, else by the build
    // setting TL_BROWSER, else the first Chromium-family browser on PATH. A named program is
    // looked up on PATH when it is not a path. Empty when there is none.
    static QString browserProgram();
    // Whether the browser runs without windows: $TESSALOOM_BROWSER_HEADLESS set to 1, or the
    // build setting TL_BROWSER_HEADLESS (for tests and servers).
    static bool headless();
    // The profile folder the browser is started with.
    static QString profileFolder();
    // The arguments the browser is started with (beside the pipe's file descriptors).
    static QStringList launchArguments();

    // How long an address may take to open and load before its script is given up on
    // (default two minutes). A browser that has not made the window by then is not one we
    // can drive: it is let go, and the address goes to the desktop's default browser.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

private:
    class Worker;
    void ensureThread();
    // Ends the browser and the thread; a later call starts them again.
    void stop();

    std::atomic<int> m_timeoutMs{120 * 1000};
    std::mutex m_startLock;
    QThread *m_thread = nullptr;
    Worker *m_worker = nullptr; // lives on m_thread
};
