/*
 * Exercises BrowserAutomation with shell scripts posing as browsers and with a real
 * Chromium-family browser. Environment variables choose the program and whether it has windows, so
 * each test sets them before it asks for a page. Pages come from a loopback server, and a script
 * proves that it ran by posting back to that server, whose request log is then compared. The
 * completion callback fulfils a promise while the test thread blocks on its future, so it has to
 * arrive from another thread.
 */
#include "platform/core/BrowserAutomation.h"
#include "platform/core/Paths.h"
#include "platform/core/UrlOpener.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace {

using Outcome = BrowserAutomation::Outcome;

// Sets an environment variable for the scope, restoring the old state after.
class ScopedEnv
{
public:
    // Keeps the name as a bare pointer, so it must outlive the object; the callers pass literals.
    // An unset variable is remembered as no value, distinct from one set to an empty string, so
    // the destructor can unset it again.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// Records what the desktop's default browser was asked to open.
class FakeDesktop
{
public:
    // The handler captures this object, so the destructor puts the earlier handler back before the
    // members go. The lock is there because the handler may run on a different thread from the one
    // that calls opened().
    FakeDesktop()
    {
        m_previous = UrlOpener::setHandler([this](const QUrl &url) {
            std::lock_guard guard(m_lock);
            m_opened.append(url);
        });
    }
    ~FakeDesktop() { UrlOpener::setHandler(m_previous); }
    QList<QUrl> opened() const
    {
        std::lock_guard guard(m_lock);
        return m_opened;
    }

private:
    UrlOpener::Handler m_previous;
    mutable std::mutex m_lock;
    QList<QUrl> m_opened;
};

// Runs one openAndEvaluate and waits for its completion (a guard against a hang, not a
// speed test).
Outcome openAndWait(BrowserAutomation &automation, const QUrl &url, const QByteArray &script)
{
    // Shared with the callback because this function can give up and return while the completion
    // is still to come; a promise on the stack would then be gone. It also makes the lambda
    // copyable.
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> future = promise->get_future();
    automation.openAndEvaluate(url, script, [promise](Outcome outcome) { promise->set_value(outcome); });
    // The returned NotOpened is only a filler. A caller that expects that very value still fails,
    // because the failure has already been recorded.
    if (future.wait_for(std::chrono::minutes(3)) != std::future_status::ready) {
        ADD_FAILURE() << "no completion for " << url.toString().toStdString();
        return Outcome::NotOpened;
    }
    return future.get();
}

// Writes a small script and sets its mode explicitly: 0755, or 0644 for a file that exists but
// cannot be run. The assertion leaves only this helper, so a caller carries on after it fails.
void makeExecutable(const QString &path, bool executable = true,
                    const QByteArray &script = "#!/bin/sh\nexit 0\n")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), executable ? 0755 : 0644);
}

// Main browser processes (not their helpers) started on `profile`.
int browserProcessesOn(const QString &profile)
{
    int count = 0;
    const QByteArray wanted = "--user-data-dir=" + QFile::encodeName(profile);
    // Folders in /proc that are not processes have no cmdline to open and are skipped, as are
    // processes that ended since the listing.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // The kernel separates the arguments with NUL bytes, so an argument containing spaces
        // stays whole.
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        // Chromium starts its renderer and other helpers with a --type= argument, which the main
        // process lacks. Counting them would make one browser look like several.
        const bool helper = std::any_of(args.begin(), args.end(),
                                        [](const QByteArray &a) { return a.startsWith("--type="); });
        // Compares whole arguments, so a profile whose path merely begins with the wanted one does
        // not match.
        if (!helper && args.contains(wanted) && args.contains("--remote-debugging-pipe"))
            ++count;
    }
    return count;
}

// A page on the test server whose script reports what it sees with a synchronous request,
// so the report has arrived by the time the evaluation is done.
QByteArray reportingScript(const QByteArray &what)
{
    // `what` is pasted in as a JavaScript expression, so literal text needs quotes of its own:
    // "'ok'" sends ok, while "location.search" sends the page's query. The false argument makes
    // the request synchronous.
    return "var r = new XMLHttpRequest(); r.open('POST', '/report', false); r.send(" + what + ");";
}

// Matches on the path without its query, so "/page?again" is served as "/page" while the recorded
// request keeps the full text. That lets tests tell visits apart.
LoopbackHttpServer::Response route(const LoopbackHttpServer::Request &request)
{
    LoopbackHttpServer::Response response;
    const QByteArray path = request.path.split('?').first();
    if (path == "/page" || path == "/slow") {
        response.body = "<html><head><title>Page</title></head><body>page</body></html>";
    } else if (path == "/hop") {
        response.status = 302;
        response.headers.append(qMakePair(QByteArray("Location"), QByteArray("/landing")));
    } else if (path == "/landing") {
        response.body = "<html><head><title>Landing</title></head><body>landing</body></html>";
    } else if (path == "/report") {
        response.status = 204;
    } else {
        // Also answers what a browser asks for by itself, such as a site icon.
        response.status = 404;
    }
    return response;
}

// Picks the posted bodies out of the request log in its order. Page loads and other requests are
// left out, so the tests can compare the whole list.
QList<QByteArray> reports(const LoopbackHttpServer &server)
{
    QList<QByteArray> bodies;
    for (const auto &request : server.requests()) {
        if (request.path == "/report")
            bodies.append(request.body);
    }
    return bodies;
}

} // namespace

TEST(BrowserAutomation, ChoosesTheNamedBrowserOrTheFirstChromiumOnPath)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString dir = bin.path();
    makeExecutable(dir + "/google-chrome");
    makeExecutable(dir + "/brave-browser");
    makeExecutable(dir + "/mybrowser");
    makeExecutable(dir + "/notrunnable", false);
    // The subfolders let a case put a single browser, or none, on PATH without the others in the
    // main folder.
    QDir(dir).mkdir("chromium-only");
    makeExecutable(dir + "/chromium-only/chromium");
    QDir(dir).mkdir("none");
    QDir(dir).mkdir("brave-only");
    makeExecutable(dir + "/brave-only/brave-browser");

    struct Case
    {
        const char *name;
        QString path;     // PATH
        QByteArray named; // $TESSALOOM_BROWSER, empty: unset
        QString expected;
    } cases[] = {
        {"chromium is preferred", dir + "/chromium-only:" + dir, {}, dir + "/chromium-only/chromium"},
        {"then Google Chrome", dir, {}, dir + "/google-chrome"},
        {"any of the family", dir + "/brave-only", {}, dir + "/brave-only/brave-browser"},
        {"none on PATH", dir + "/none", {}, {}},
        {"a name found on PATH", dir, "mybrowser", dir + "/mybrowser"},
        {"a path", dir + "/none", QFile::encodeName(dir + "/mybrowser"), dir + "/mybrowser"},
        {"a named browser that is missing", dir, "/nonexistent/chromium", {}},
        {"a named file that cannot run", dir, QFile::encodeName(dir + "/notrunnable"), {}},
    };
    for (const Case &c : cases) {
        ScopedEnv path("PATH", QFile::encodeName(c.path));
        // ScopedEnv can only set a variable, so the optional stays empty for the cases that need
        // it unset. Both settings end with the iteration.
        std::optional<ScopedEnv> named;
        if (!c.named.isEmpty())
            named.emplace("TESSALOOM_BROWSER", c.named);
        else
            qunsetenv("TESSALOOM_BROWSER");
        EXPECT_EQ(BrowserAutomation::browserProgram(), c.expected) << c.name;
    }
}

TEST(BrowserAutomation, StartsTheBrowserOnThePipeWithItsOwnProfile)
{
    struct Case
    {
        QByteArray headless;
        bool expectHeadless;
    } cases[] = {{"1", true}, {"0", false}};
    for (const Case &c : cases) {
        ScopedEnv headless("TESSALOOM_BROWSER_HEADLESS", c.headless);
        // Only the argument list is examined and no browser starts. It is built after the variable
        // is set, so that the setting can take effect.
        const QStringList args = BrowserAutomation::launchArguments();
        EXPECT_TRUE(args.contains("--remote-debugging-pipe"));
        // Searching the joined text also catches the form with a value, such as
        // --remote-debugging-port=0, which a whole-argument comparison would miss.
        EXPECT_FALSE(args.join(' ').contains("--remote-debugging-port"));
        EXPECT_TRUE(args.contains("--user-data-dir=" + BrowserAutomation::profileFolder()));
        // The added slash demands a folder inside the data folder, not a neighbour whose name
        // begins the same way.
        EXPECT_TRUE(BrowserAutomation::profileFolder().startsWith(Paths::applicationDataFolder() + "/"));
        EXPECT_EQ(args.contains("--headless=new"), c.expectHeadless);
        // Chromium refuses to run as root with its sandbox on, so the switch is expected for root
        // and for no one else.
        EXPECT_EQ(args.contains("--no-sandbox"), geteuid() == 0);
        // No window of the normal profile, and the address itself goes over the pipe.
        EXPECT_TRUE(args.contains("--no-startup-window"));
        // Chromium treats an argument without leading dashes as an address to open, and command
        // lines can be read by other processes.
        EXPECT_FALSE(std::any_of(args.begin(), args.end(),
                                 [](const QString &a) { return !a.startsWith("--"); }));
    }
}

TEST(BrowserAutomation, WithoutABrowserTheDefaultBrowserGetsTheAddress)
{
    ScopedEnv named("TESSALOOM_BROWSER", "/nonexistent/chromium");
    const QUrl url("http://127.0.0.1:9/login");
    {
        // The enclosing block ends before the handler is emptied below, so this object has already
        // put the earlier handler back and `previous` does not hold one that refers to a destroyed
        // desktop.
        FakeDesktop desktop;
        BrowserAutomation automation;
        EXPECT_EQ(openAndWait(automation, url, "void 0;"), Outcome::DefaultBrowser);
        EXPECT_EQ(desktop.opened(), QList<QUrl>{url});
        // An invalid address is not passed on either: the desktop's list still holds just the
        // first one.
        EXPECT_EQ(openAndWait(automation, QUrl(), "void 0;"), Outcome::NotOpened);
        EXPECT_EQ(desktop.opened(), QList<QUrl>{url});
    }
    // With neither a browser to drive nor a desktop handler, nothing is left to try and the
    // outcome is NotOpened.
    UrlOpener::Handler previous = UrlOpener::setHandler({});
    BrowserAutomation automation;
    EXPECT_EQ(openAndWait(automation, url, {}), Outcome::NotOpened);
    UrlOpener::setHandler(previous);
}

TEST(BrowserAutomation, ABrowserThatCannotBeDrivenHandsTheAddressToTheDesktop)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    struct Case
    {
        const char *name;
        QByteArray program;
    } cases[] = {
        {"it quits at once", "#!/bin/sh\nexit 1\n"},
        {"it never answers on the pipe", "#!/bin/sh\nexec sleep 600\n"},
    };
    for (const Case &c : cases) {
        // The case name becomes the file name, "it-quits-at-once" for the first, so each case has
        // its own program.
        const QString path = bin.filePath(QString::fromLatin1(c.name).replace(' ', '-'));
        makeExecutable(path, true, c.program);
        ScopedEnv named("TESSALOOM_BROWSER", QFile::encodeName(path));
        FakeDesktop desktop;
        BrowserAutomation automation;
        // Bounds the silent case, whose program would otherwise sleep for 600 seconds. The one
        // that exits at once should not need it.
        automation.setTimeout(1000);
        const QUrl url("http://127.0.0.1:9/login");
        EXPECT_EQ(openAndWait(automation, url, "void 0;"), Outcome::DefaultBrowser) << c.name;
        EXPECT_EQ(desktop.opened(), QList<QUrl>{url}) << c.name;
    }
}

TEST(BrowserAutomation, RunsTheScriptOnceTheDocumentIsReadyAndKeepsTheBrowser)
{
    ScopedEnv headless("TESSALOOM_BROWSER_HEADLESS", "1");
    ASSERT_FALSE(BrowserAutomation::browserProgram().isEmpty()) << "a Chromium-family browser is needed";
    LoopbackHttpServer server(route);
    ASSERT_TRUE(server.isListening());
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    // Stays empty if all goes well: an address that fell back to the default browser would show up
    // here.
    FakeDesktop desktop;
    BrowserAutomation automation;

    struct Case
    {
        const char *name;
        QString path;
        QByteArray script;
        Outcome outcome;
        QByteArray report; // empty: none expected
    } cases[] = {
        {"a page", "/page", reportingScript("document.title + ' ' + (document.readyState !== 'loading')"),
         Outcome::Evaluated, "Page true"},
        {"a second page in the same browser", "/page?again", reportingScript("location.search"),
         Outcome::Evaluated, "?again"},
        {"a redirect runs in the final page", "/hop", reportingScript("location.pathname + ' ' + document.title"),
         Outcome::Evaluated, "/landing Landing"},
        {"no script only opens", "/landing?open", {}, Outcome::Opened, {}},
    };
    // The cases share one automation object and run in order, so the later ones meet the browser
    // started by the first. The process count below confirms that there is still just one.
    for (const Case &c : cases) {
        // The log grows over the cases, so only the reports after this mark belong to the current
        // one: for the second case the mark is 1 and the first report is cut off.
        const qsizetype before = reports(server).size();
        EXPECT_EQ(openAndWait(automation, QUrl(base + c.path), c.script), c.outcome) << c.name;
        const QList<QByteArray> after = reports(server).mid(before);
        EXPECT_EQ(after, c.report.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{c.report}) << c.name;
    }
    // The case without a script leaves no report, so the server's log has to show that its page
    // was loaded.
    const auto requests = server.requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [](const auto &r) { return r.path == "/landing?open"; }));
    EXPECT_EQ(browserProcessesOn(BrowserAutomation::profileFolder()), 1);
    EXPECT_TRUE(desktop.opened().isEmpty());

    const QFileInfo profile(BrowserAutomation::profileFolder());
    EXPECT_TRUE(profile.isDir());
    // Qt's permission flags are hexadecimal digits, not octal: 0x0070 covers the group and 0x0007
    // everyone else, so the mask ignores the owner's bits.
    EXPECT_EQ(profile.permissions() & 0x0077, QFileDevice::Permissions()); // nobody else
}

TEST(BrowserAutomation, APageThatCannotBeReachedRunsNothing)
{
    ScopedEnv headless("TESSALOOM_BROWSER_HEADLESS", "1");
    ASSERT_FALSE(BrowserAutomation::browserProgram().isEmpty()) << "a Chromium-family browser is needed";
    // A server is started just to obtain a port and destroyed at the end of the block, so a
    // connection to that port is then refused.
    quint16 closedPort;
    {
        LoopbackHttpServer gone(route);
        closedPort = gone.port();
    }
    LoopbackHttpServer server(route);
    BrowserAutomation automation;
    const QUrl unreachable(QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort));
    // Uses the live server's full address, because a relative one would not lead there from a
    // browser error page. If the script ran by mistake, its report would arrive and fail the check
    // below.
    const QByteArray report = "var r = new XMLHttpRequest(); r.open('POST', 'http://127.0.0.1:"
                              + QByteArray::number(server.port()) + "/report', false); r.send('ran');";
    EXPECT_EQ(openAndWait(automation, unreachable, report), Outcome::LoadFailed);
    EXPECT_TRUE(reports(server).isEmpty());
    // The browser is still there for the next address.
    EXPECT_EQ(openAndWait(automation, QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(server.port())),
                          reportingScript("'ok'")),
              Outcome::Evaluated);
    EXPECT_EQ(reports(server), QList<QByteArray>{"ok"});
}

TEST(BrowserAutomation, QuotesAndControlCharactersReachThePageIntact)
{
    ScopedEnv headless("TESSALOOM_BROWSER_HEADLESS", "1");
    ASSERT_FALSE(BrowserAutomation::browserProgram().isEmpty()) << "a Chromium-family browser is needed";
    LoopbackHttpServer server(route);
    BrowserAutomation automation;
    // The script travels as a JSON string: every kind of byte that JSON must escape is in
    // it, raw, inside a comment that the page reads back from the function's source.
    const QByteArray text = "q\" s' b\\ n\n r\r t\t x\x01 del\x7f \xc3\xa9 \xe2\x82\xac "
                            "\xe2\x80\xa8 \xf0\x9f\x94\x91 end";
    // The text must not contain the two characters that close a JavaScript comment, or the
    // function would end early and the script would not parse.
    const QByteArray source = "function f(){/*" + text + "*/}";
    // JavaScript returns a function's source with its comments unchanged, so this sends back the
    // exact text the page received.
    const QByteArray literal = "f.toString()";
    // Guards the test data itself: the C++ escapes must have produced real control bytes, not a
    // backslash followed by letters.
    EXPECT_TRUE(text.contains('\r') && text.contains('\x01') && text.contains('"'));
    EXPECT_EQ(openAndWait(automation, QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(server.port())),
                          source + "\n" + reportingScript(literal)),
              Outcome::Evaluated);
    EXPECT_EQ(reports(server), QList<QByteArray>{source});
}

TEST(BrowserAutomation, DrivesABrowserWithWindowsToo)
{
    // A browser with windows cannot start without a display, so the test is skipped rather than
    // failed.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server (./dev test runs one)";
    ScopedEnv headless("TESSALOOM_BROWSER_HEADLESS", "0");
    ASSERT_FALSE(BrowserAutomation::browserProgram().isEmpty()) << "a Chromium-family browser is needed";
    LoopbackHttpServer server(route);
    BrowserAutomation automation;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    EXPECT_EQ(openAndWait(automation, QUrl(base + "/page"), reportingScript("document.title")), Outcome::Evaluated);
    // A second address through the same object shows that a browser with windows also goes on
    // taking pages after the first.
    EXPECT_EQ(openAndWait(automation, QUrl(base + "/landing"), reportingScript("document.title")), Outcome::Evaluated);
    EXPECT_EQ(reports(server), (QList<QByteArray>{"Page", "Landing"}));
}

TEST(BrowserAutomation, ReturnsAtOnceWhileThePageIsStillLoading)
{
    ScopedEnv headless("TESSALOOM_BROWSER_HEADLESS", "1");
    ASSERT_FALSE(BrowserAutomation::browserProgram().isEmpty()) << "a Chromium-family browser is needed";
    // The page is answered only once the caller has its control back.
    std::promise<void> release;
    // Shared so that the handler can hold its own copy and more than one request can wait on it.
    std::shared_future<void> released = release.get_future().share();
    LoopbackHttpServer server([released](const LoopbackHttpServer::Request &request) {
        if (request.path == "/slow")
            released.wait();
        return route(request);
    });
    BrowserAutomation automation;
    // Not openAndWait, which would block here: the page is held back until this very thread
    // releases it.
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> done = promise->get_future();
    automation.openAndEvaluate(QUrl(QStringLiteral("http://127.0.0.1:%1/slow").arg(server.port())),
                               reportingScript("'loaded'"),
                               [promise](Outcome outcome) { promise->set_value(outcome); });
    // A zero wait only asks whether the completion has run. It cannot have, since the server is
    // still holding the page, so the check does not depend on timing.
    EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Must precede the long wait, which would otherwise run out with the page still held.
    release.set_value();
    ASSERT_EQ(done.wait_for(std::chrono::minutes(3)), std::future_status::ready);
    EXPECT_EQ(done.get(), Outcome::Evaluated);
    EXPECT_EQ(reports(server), QList<QByteArray>{"loaded"});
}

TEST(BrowserAutomation, DoesNotWaitForImagesThatNeverFinish)
{
    ScopedEnv headless("TESSALOOM_BROWSER_HEADLESS", "1");
    ASSERT_FALSE(BrowserAutomation::browserProgram().isEmpty()) << "a Chromium-family browser is needed";
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    LoopbackHttpServer server([released](const LoopbackHttpServer::Request &request) {
        LoopbackHttpServer::Response response;
        if (request.path == "/photo") {
            response.body = "<html><head><title>Photo</title></head><body><img src=/never></body></html>";
        } else if (request.path == "/never") {
            // Holds up this one request while the page and its report are still answered, so the
            // image stays unfinished when the script runs.
            released.wait(); // answered only when the test is over
            response.status = 404;
        } else {
            response = route(request);
        }
        return response;
    });
    BrowserAutomation automation;
    automation.setTimeout(30000); // the load event never comes: a failure shows after this
    EXPECT_EQ(openAndWait(automation, QUrl(QStringLiteral("http://127.0.0.1:%1/photo").arg(server.port())),
                          reportingScript("document.title + ' ' + document.images[0].complete")),
              Outcome::Evaluated);
    // "false" is the image's complete property, which shows that the script ran before the image
    // was done and not after a late load.
    EXPECT_EQ(reports(server), QList<QByteArray>{"Photo false"});
    // Has to happen before the server goes out of scope, as its handler may still be blocked on
    // the image request.
    release.set_value();
}
