/*
 * Checks that a stored user name and password reach the sign-in form of the right web page and no
 * other. The first tests need no browser: they compare the generated JavaScript text, or pass it
 * through a manager to a recorder that keeps each address and script. The later ones drive a real
 * browser against a loopback HTTP server whose pages post back what was set in their fields, so
 * their results are read from the server's request log. That log grows through a whole test, so
 * each case notes its length first and looks only at what came after. The searches for leaked
 * values need a fixed order: processes while the browser still runs, files once it has ended.
 */
#include "platform/core/BrowserAutomation.h"
#include "platform/core/UrlOpener.h"
#include "support/LoopbackHttpServer.h"
#include "vault/StringExtensions.h"
#include "vault/TLAutofillManager.h"
#include "vault/TLJavaScriptEncryptor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Outcome = BrowserAutomation::Outcome;

// Records what would have gone to the browser.
class RecordingAutomation : public BrowserAutomation
{
public:
    struct Call
    {
        QUrl url;
        QByteArray script;
    };
    // Answers before it returns, so a test can look at `calls` and at the outcome straight after
    // openURL. It reports Evaluated even for an empty script; a NotOpened seen in a test therefore
    // came from the manager itself. The completion may be empty, as in the tests that pass none.
    void openAndEvaluate(const QUrl &url, QByteArray script, Completion done) override
    {
        calls.append({url, script});
        if (done)
            done(Outcome::Evaluated);
    }
    QList<Call> calls;
};

// Needs the default script file to exist and to open with scriptPassword(), because the loaded
// result is dereferenced directly.
QString plainScript()
{
    return *TLJavaScriptEncryptor::loadScriptFile(TLAutofillManager::defaultScriptFilePath(),
                                                  TLAutofillManager::scriptPassword());
}

// Starts from an empty buffer, so the result is the escaped text alone; the enclosing double
// quotes are not part of it.
QByteArray literal(const QString &text)
{
    QByteArray out;
    TLAutofillManager::appendJavaScriptLiteral(out, text);
    return out;
}

} // namespace

// Only the two straight quotes count. Curly quotes, a backtick and a backslash do not, so openURL
// does not drop a value for holding those.
TEST(TLAutofillManager, StringHasQuotesFindsEitherQuote)
{
    struct Case
    {
        QString text;
        bool quotes;
    } cases[] = {
        {"", false}, {"plain", false}, {"back\\slash", false}, {"\u201ccurly\u201d \u2019", false},
        {"it's", true}, {"say \"hi\"", true}, {"'", true}, {"\"", true}, {"`tick`", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StringExtensions::stringHasQuotes(c.text), c.quotes) << c.text.toStdString();
}

TEST(TLAutofillManager, EscapesLiteralsCompletely)
{
    // Two inputs are pieced together for C++'s sake. "esc\x1b" and "del" are separate literals
    // because d and e are hex digits and would otherwise join the \x escape. The NUL is added as a
    // QChar because a plain C string would end there.
    struct Case
    {
        QString text;
        QByteArray escaped;
    } cases[] = {
        {"", ""},
        {"plain user", "plain user"},
        {"ends in \\", "ends in \\\\"},
        {"a\\nb", "a\\\\nb"}, // a backslash and an n, not a line break
        {"line\nbreak", "line\\nbreak"},
        {"carriage\rreturn", "carriage\\rreturn"},
        {"tab\tnul" + QString(QChar(0)) + "bell\a", "tab\\u0009nul\\u0000bell\\u0007"},
        {"esc\x1b" "del\x7f", "esc\\u001Bdel\\u007F"},
        {QString(QChar(0x85)) + QChar(0x9f) + QChar(0xa0), "\\u0085\\u009F\xc2\xa0"},
        {QString::fromUtf16(u"ls\u2028ps\u2029"), "ls\\u2028ps\\u2029"},
        {"quote\"", "quote\\\""},
        {"apostrophe'", "apostrophe'"},
        {"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
        {QString::fromUtf16(u"key \U0001F511"), "key \xf0\x9f\x94\x91"},
        {QString(QChar(0xD800)) + "x", "\xef\xbf\xbdx"}, // a lone surrogate has no UTF-8 form
        {"</script>", "</script>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(literal(c.text), c.escaped) << c.text.toStdString();
}

// The newline between script and guard matters: if a script ended in a // comment without one, the
// guard would become part of that comment. A user name of me and one backslash must come out with
// two, or the backslash would escape the closing quote of its literal.
TEST(TLAutofillManager, AppendsTheGuardedFillCallToTheScript)
{
    EXPECT_EQ(TLAutofillManager::javaScriptSource("function f() {}", "ok()", "me\\", "p\nw"),
              "function f() {}\n"
              "if (ok()) "
              "autoFillUserNameAndPasswordOnPageLoad(\"me\\\\\", \"p\\nw\");");
    // An empty script still gets the leading newline, so the tail looks the same whatever precedes
    // it; the openURL tests match on that.
    EXPECT_EQ(TLAutofillManager::javaScriptSource("", "c", "", ""),
              "\nif (c) autoFillUserNameAndPasswordOnPageLoad(\"\", \"\");");
}

TEST(TLAutofillManager, OnlyHttpAndHttpsPagesOfTheItemsHostMayBeFilled)
{
    const QByteArray https = "location.protocol === \"https:\" && location.hostname === ";
    // The parentheses are needed because && binds tighter than ||. Without them the host test
    // would apply to the https half only, and an http page of any host would pass.
    const QByteArray either = "(location.protocol === \"http:\" || location.protocol === \"https:\") "
                              "&& location.hostname === ";
    struct Case
    {
        const char *name;
        QString item;
        QByteArray condition; // empty: no page may be filled
    } cases[] = {
        {"an https item: https pages only", "https://example.com/login", https + "\"example.com\""},
        {"an http item: http or https pages", "http://example.com/login", either + "\"example.com\""},
        {"the host is lower case, without port or user", "HTTPS://Me@WWW.Example.COM:8443/a?b#c",
         https + "\"www.example.com\""},
        {"an international host in its ASCII form", "http://b\u00fccher.example/", either + "\"xn--bcher-kva.example\""},
        // Qt shows an international host under such a domain in Unicode; the page's is ASCII.
        {"an international host under a common top-level domain", "http://b\u00fccher.de/",
         either + "\"xn--bcher-kva.de\""},
        {"an IPv6 host in brackets", "http://[::1]:8080/", either + "\"[::1]\""},
        {"a data: address", "data:text/html,<form><input type=password></form>", {}},
        {"a file: address", "file:///home/me/login.html", {}},
        {"a file: address with a host", "file://server/share/login.html", {}},
        {"another scheme", "ftp://example.com/", {}},
        {"a JavaScript address", "javascript:alert(1)", {}},
        {"no scheme", "example.com/login", {}},
        {"http without a host", "http:///login", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TLAutofillManager::pageCondition(QUrl(c.item)), c.condition) << c.name;
}

// Codes 0 and 1 open the address. Another code, or an empty or null address, makes no call to the
// browser, yet the completion still runs, with NotOpened.
TEST(TLAutofillManager, OpensOnlyAddressesWithTheKnownBrowserCodes)
{
    const QString script = plainScript();
    const QByteArray expectedTail = "\nif (location.protocol === \"https:\" && location.hostname === \"example.com\") "
                                    "autoFillUserNameAndPasswordOnPageLoad(\"me\", \"pw\");";
    struct Case
    {
        const char *name;
        QString url;
        int browser;
        bool opens;
    } cases[] = {
        {"code 0", "https://example.com/login", 0, true},
        {"code 1", "https://example.com/login", 1, true},
        {"code 2", "https://example.com/login", 2, false},
        {"code -1", "https://example.com/login", -1, false},
        {"an empty address", "", 0, false},
        {"a null address", QString(), 1, false},
    };
    for (const Case &c : cases) {
        // A new recorder for each case keeps `calls` to that case alone. It is declared before the
        // manager, so it outlives the manager that was given its address.
        RecordingAutomation automation;
        TLAutofillManager manager;
        manager.setBrowserAutomation(&automation);
        // Stays empty if the completion never runs. An empty optional equals no Outcome, so the
        // comparison below also proves that the completion was called, and before openURL
        // returned.
        std::optional<Outcome> outcome;
        manager.openURL(c.url, "me", "pw", c.browser, [&](Outcome o) { outcome = o; });
        // Fatal on a wrong count, because calls[0] is read below and must exist.
        ASSERT_EQ(automation.calls.size(), c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(outcome, c.opens ? Outcome::Evaluated : Outcome::NotOpened) << c.name;
        if (c.opens) {
            EXPECT_EQ(automation.calls[0].url, QUrl(c.url)) << c.name;
            EXPECT_EQ(automation.calls[0].script, script.toUtf8() + expectedTail) << c.name;
        }
    }
}

// A value with a straight quote is replaced by an empty one, not escaped, and the other value is
// kept: o'neil with pw fills "" and "pw". An address that no page condition fits is still opened,
// but with an empty script.
TEST(TLAutofillManager, DropsValuesWithQuotesAndGuardsByTheItemsAddress)
{
    struct Case
    {
        const char *name;
        QString url, username, password;
        QByteArray call; // empty: the address opens with nothing to run
    } cases[] = {
        {"an apostrophe empties the user name only", "http://example.com/", "o'neil", "pw",
         "autoFillUserNameAndPasswordOnPageLoad(\"\", \"pw\");"},
        {"a double quote empties the password only", "http://example.com/", "me", "p\"w",
         "autoFillUserNameAndPasswordOnPageLoad(\"me\", \"\");"},
        {"missing values are empty", "http://example.com/", QString(), QString(),
         "autoFillUserNameAndPasswordOnPageLoad(\"\", \"\");"},
        {"a data: page gets nothing", "data:text/html,<input type=password>", "me", "pw", {}},
        {"a file: page gets nothing", "file:///tmp/login.html", "me", "pw", {}},
    };
    for (const Case &c : cases) {
        RecordingAutomation automation;
        TLAutofillManager manager;
        manager.setBrowserAutomation(&automation);
        manager.openURL(c.url, c.username, c.password, 0);
        ASSERT_EQ(automation.calls.size(), 1) << c.name;
        EXPECT_EQ(automation.calls[0].url, QUrl(c.url)) << c.name;
        // An empty script means that the page is only opened. Leaving out the guard alone would
        // not be enough; the user name and password must not be handed over at all.
        if (c.call.isEmpty()) {
            EXPECT_TRUE(automation.calls[0].script.isEmpty()) << c.name;
            continue;
        }
        // The condition comes from pageCondition itself, whose text has its own test. What is
        // checked here is that openURL builds the guard from the item's own address.
        const QByteArray guarded = "\nif (" + TLAutofillManager::pageCondition(QUrl(c.url)) + ") " + c.call;
        EXPECT_TRUE(automation.calls[0].script.endsWith(guarded))
            << c.name << ": " << automation.calls[0].script.right(140).toStdString();
    }
}

// Two ways to have no script: the file is missing, or it is well formed but encrypted with another
// password. Both must lead to the same result, the address opened with nothing to run, rather than
// to a refusal to open it.
TEST(TLAutofillManager, WithoutAReadableScriptTheAddressStillOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString foreign = dir.filePath("foreign.js.encrypted");
    {
        // The inner scope closes the file, which writes out its buffered bytes before a manager
        // reads it. The plain text defines the very function the fill call uses, so only the
        // password sets this file apart from a usable one.
        TLJavaScriptEncryptor encryptor("not the build's password");
        const QByteArray text = "function autoFillUserNameAndPasswordOnPageLoad() {}";
        ASSERT_TRUE(encryptor.packAndEncryptBytes(reinterpret_cast<const std::uint8_t *>(text.constData()),
                                                  std::size_t(text.size())));
        // The output is asked for after the encryption has succeeded, and is written to the file
        // while the encryptor still exists.
        const std::uint8_t *bytes = nullptr;
        std::size_t size = 0;
        encryptor.getOutputBytes(&bytes, &size);
        QFile file(foreign);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes), qint64(size));
    }
    for (const QString &path : {dir.filePath("missing"), foreign}) {
        RecordingAutomation automation;
        TLAutofillManager manager;
        manager.setBrowserAutomation(&automation);
        manager.setScriptFilePath(path);
        manager.openURL("https://example.com/", "me", "pw", 0);
        ASSERT_EQ(automation.calls.size(), 1) << path.toStdString();
        EXPECT_EQ(automation.calls[0].url, QUrl("https://example.com/"));
        EXPECT_TRUE(automation.calls[0].script.isEmpty()) << "nothing to fill in with";
    }
}

// Compares addresses, so two equal but separate managers would fail.
TEST(TLAutofillManager, DefaultManagerIsOneObject)
{
    EXPECT_EQ(&TLAutofillManager::defaultManager(), &TLAutofillManager::defaultManager());
}

namespace {

// What every test page does: it records what its fields are set to (the way frameworks that
// wrap the value property see it) and the input and change events, and posts all of that
// with the fields' values when a password field changes, synchronously, so that a fill made
// during the evaluation has been reported when the evaluation is over. `report("final")`
// posts the same at any time.
const char kRecordingScript[] = R"js(
var native = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value");
var assigned = {};
Object.defineProperty(HTMLInputElement.prototype, "value", {
  configurable: true, get: native.get,
  set: function (v) { assigned[this.name] = v; native.set.call(this, v); }
});
var events = [];
["input", "change"].forEach(function (type) {
  document.addEventListener(type, function (e) { events.push(e.target.name + ":" + type); }, true);
});
function report(kind) {
  var values = {};
  document.querySelectorAll("input").forEach(function (f) { values[f.name] = native.get.call(f); });
  var r = new XMLHttpRequest();
  r.open("POST", "/filled", false);
  r.send(JSON.stringify({ kind: kind, host: location.hostname, values: values,
    assigned: assigned, events: events.join(" ") }));
}
document.addEventListener("change", function (e) {
  if (e.target.type === "password") report("filled");
}, true);
)js";

// The recording script stands in the head, so its value setter and listeners are in place before
// the first field is parsed. `script` comes last in the body, where it can find the elements of
// `body` and call report().
QByteArray page(const QByteArray &body, const QByteArray &script = {})
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Sign in</title><script>"
           + QByteArray(kRecordingScript) + "</script></head><body>" + body + "<script>" + script
           + "</script></body></html>";
}

// A login form as pages have them: a search field before the form, a hidden field and an
// invisible text field between the user name and the password.
const QByteArray kLoginForm = R"html(
<input type="text" name="search">
<form action="/signed-in" method="post">
  <input type="text" name="user">
  <input type="hidden" name="token" value="t">
  <input type="text" name="trap" style="display:none">
  <input type="password" name="pass">
  <button>Sign in</button>
</form>)html";

// Password fields a user cannot see, and a sign-up form, before the sign-in form.
const QByteArray kHiddenFields = R"html(
<input type="password" name="hidden-pass" style="display:none">
<input type="password" name="tiny-pass" style="width:0;height:0;border:0;padding:0">
<input type="password" name="offpage-pass" style="position:absolute;left:-5000px">
<input type="password" name="clear-pass" style="opacity:0">
<div style="visibility:hidden"><input type="password" name="invisible-pass"></div>)html";
// Only the new-password mark tells this form from a sign-in. Pages put it first, so taking the
// first visible password field would pick the wrong one.
const QByteArray kSignUpForm = R"html(
<form><input type="email" name="new-user"><input type="password" name="new-pass" autocomplete="new-password"></form>)html";

// Serves the test pages and turns the server's request log into the reports the tests read. The
// pages differ in what makes the right field hard to find or late to appear.
class LoginSite
{
public:
    // The handler uses `this`, which works because `server` is the last member to be built: the
    // promise and the future exist before a request can arrive.
    LoginSite()
        : server([this](const LoopbackHttpServer::Request &request) { return route(request); })
    {
    }
    // A destructor's body runs before its members are destroyed, so a request held in /never is
    // let go before the server goes.
    ~LoginSite() { m_release.set_value(); } // lets the image that never loads end

private:
    // Declared before the server, so that they outlive its threads: a request that waits
    // on them ends while the server stops.
    std::promise<void> m_release;
    // A shared future can be copied, so several waiting requests can each hold one. Its
    // initializer uses m_release, which must therefore stay declared above it.
    std::shared_future<void> m_released = m_release.get_future().share();

public:
    QString address(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(QLatin1String(path));
    }
    // Builds the list anew from the whole log at each call, so it covers all cases run so far in
    // the test. Callers note its size before a fill and cut off that many afterwards.
    QList<QJsonObject> reports() const
    {
        QList<QJsonObject> found;
        for (const auto &request : server.requests()) {
            if (request.path == "/filled")
                found.append(QJsonDocument::fromJson(request.body).object());
        }
        return found;
    }
    // Waits for the reports after the first `before` to reach `count` (a guard against a
    // hang, not a speed test), and gives them.
    QList<QJsonObject> waitForReports(qsizetype before, qsizetype count) const
    {
        // At most 600 waits of 50 ms, so 30 seconds. With 3 reports before and 2 expected it goes
        // on until there are 5.
        for (int i = 0; i < 600 && reports().size() < before + count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // On a timeout this holds fewer than `count` reports, so callers check the size before
        // they index it.
        return reports().mid(before);
    }
    LoopbackHttpServer server;

private:
    // The path alone decides the answer. For /late, the form's HTML has to become a JavaScript
    // string: it is wrapped in a JSON array, since a JSON document holds an array or object at its
    // top, and the two brackets are then cut off, so ["<form>"] becomes "<form>" with quotes and
    // line breaks escaped.
    LoopbackHttpServer::Response route(const LoopbackHttpServer::Request &request)
    {
        // The page that fills a form it adds later reports once more when it is done.
        static const QByteArray finalReport = "setTimeout(function () { report('final'); }, 4000);";
        // The pages that change do so after 1500 ms and send the final report after 4000 ms, which
        // leaves about 2.5 seconds for a fill to happen, or wrongly to happen, in between.
        LoopbackHttpServer::Response response;
        if (request.path == "/login") {
            response.body = page(kLoginForm);
        } else if (request.path == "/choice") {
            // The right field comes last, after five password fields that cannot be seen and a
            // sign-up form. Its autocomplete value holds two words, so current-password has to be
            // recognized within a list.
            response.body = page(kHiddenFields + kSignUpForm
                                 + R"(<form><input type="text" name="user">)"
                                   R"(<input type="password" name="pass" autocomplete="username current-password"></form>)");
        } else if (request.path == "/unmarked") {
            // The sign-in field carries no mark here; what rules out the earlier field is that
            // one's new-password mark.
            response.body = page(kSignUpForm + R"(<form><input type="text" name="user"><input type="password" name="pass"></form>)");
        } else if (request.path == "/sign-up-only") {
            response.body = page(R"(<form><input type="text" name="user">)"
                                 R"(<input type="password" name="pass" autocomplete="new-password"></form>)");
        } else if (request.path == "/slow-image") {
            // The image request is never answered while the site lives, so the document becomes
            // ready but its load event does not come.
            response.body = page(kLoginForm + R"(<img src="/never" alt="">)");
        } else if (request.path == "/never") {
            // A copy of its own: the site may go while this request still waits.
            const std::shared_future<void> released = m_released;
            // Holds this request open until the site's destructor sets the promise.
            released.wait();
            response.status = 404;
        } else if (request.path == "/late") {
            // A page that builds its form with a script, after the document is ready.
            response.body = page("<div id=slot></div>",
                                 "setTimeout(function () { document.getElementById('slot').innerHTML = "
                                 + QJsonDocument(QJsonArray{QString::fromUtf8(kLoginForm)}).toJson(QJsonDocument::Compact).mid(1).chopped(1)
                                 + "; }, 1500);" + finalReport);
        } else if (request.path == "/revealed") {
            // Unlike in /late, the form is in the document from the start and only a style
            // changes, so no element is added when it becomes fillable.
            response.body = page("<div id=dialog style=\"display:none\">" + kLoginForm + "</div>",
                                 "setTimeout(function () { document.getElementById('dialog').style.display = 'block'; }, 1500);"
                                 + finalReport);
        } else if (request.path == "/twice") {
            // A second sign-in form comes after the first was filled: it is not filled.
            response.body = page(kLoginForm + "<div id=slot></div>",
                                 "setTimeout(function () { document.getElementById('slot').innerHTML = "
                                 "'<form><input type=text name=user2><input type=password name=pass2></form>'; }, 1500);"
                                 + finalReport);
        } else if (request.path == "/elsewhere") {
            // Another host on the same loopback server: the browser resolves *.localhost
            // to the loopback address itself.
            response.status = 302;
            // The port stays the same, so this server also answers the second request, and the
            // page ends up with a host that differs from the item's 127.0.0.1.
            response.headers.append(qMakePair(QByteArray("Location"),
                                              "http://other.localhost:" + QByteArray::number(server.port()) + "/login"));
        } else if (request.path == "/filled") {
            // The page needs no answer body; the report is kept by the request log itself.
            response.status = 204;
        } else {
            response.status = 404;
        }
        return response;
    }

};

// Turns a call that ends in a completion into one that returns the outcome. This thread blocks
// without running an event loop, so the completion has to come from another thread or before
// `start` returns. It may come only once, since a second set_value throws.
template <class Start>
Outcome waitForOutcome(const QString &what, Start start)
{
    // Shared with the completion, which may still be called after the wait below has given up and
    // this function has returned. The shared pointer also keeps the lambda copyable, which a
    // promise is not.
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> future = promise->get_future();
    start([promise](Outcome o) { promise->set_value(o); });
    // A guard against a hang, not a speed test.
    if (future.wait_for(std::chrono::minutes(3)) != std::future_status::ready) {
        // Records the failure without leaving the function, as the ASSERT macros cannot be used
        // where a value must be returned.
        ADD_FAILURE() << "the browser never finished " << what.toStdString();
        return Outcome::NotOpened;
    }
    return future.get();
}

// Takes the whole path through the manager, so the page that opens and the item whose host guards
// the fill share one address. fillPage is for the cases where they differ.
Outcome fillAndWait(TLAutofillManager &manager, const QString &url, const QString &username,
                    const QString &password)
{
    return waitForOutcome(url, [&](BrowserAutomation::Completion done) {
        manager.openURL(url, username, password, 0, std::move(done));
    });
}

// Files under `folder` whose bytes hold `secret` as UTF-8 or UTF-16.
QStringList filesHolding(const QString &folder, const QString &secret)
{
    const QByteArray utf8 = secret.toUtf8();
    // size() counts 16-bit units, hence twice as many bytes: "ab" gives 4. The bytes are in this
    // machine's own order.
    const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
    QStringList found;
    // Hidden files are included because names that start with a dot are common in a home folder.
    // Links to folders are not followed, so a loop of links cannot trap the search.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is passed over, which also covers one that vanished after
        // it was listed.
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray contents = file.readAll();
            if (contents.contains(utf8) || contents.contains(utf16))
                found.append(file.fileName());
        }
    }
    return found;
}

// Processes whose command line or environment holds `secret`.
QStringList processesHolding(const QString &secret)
{
    const QByteArray utf8 = secret.toUtf8();
    QStringList found;
    // Folder names are not checked for being process numbers; an entry whose files do not open
    // adds nothing, and neither does a process that ended after the listing. This test process is
    // searched too, so the secret must not come from its own arguments or environment.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        for (const char *what : {"cmdline", "environ"}) {
            QFile file(QStringLiteral("/proc/%1/%2").arg(pid, QLatin1String(what)));
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(utf8))
                found.append(file.fileName());
        }
    }
    return found;
}

// The names of the fields a fill assigned, sorted.
QStringList assignedNames(const QJsonObject &report)
{
    // Holds only fields set through the value property by a script. The token field, whose value
    // comes from the markup, is missing from it unless a fill touches it.
    QStringList names = report["assigned"].toObject().keys();
    names.sort();
    return names;
}

// GoogleTest builds a new fixture for each test, so site, browser automation and manager are never
// shared between tests, only between the cases of one.
class BrowserFill : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Changes the environment of the whole process, so it stays set after this test.
        qputenv("TESSALOOM_BROWSER_HEADLESS", "1");
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_FALSE(BrowserAutomation::browserProgram().isEmpty()) << "a Chromium-family browser is needed";
        ASSERT_TRUE(site.server.isListening());
        // The manager gets a plain pointer; the fixture keeps the ownership.
        manager.setBrowserAutomation(automation.get());
    }
    // Ends the browser, which then writes what it keeps to its profile.
    void quitBrowser()
    {
        // The manager must let go of the pointer before the object behind it is destroyed. No fill
        // can follow in the same test.
        manager.setBrowserAutomation(nullptr);
        automation.reset();
    }
    // Runs the fill of an item at `item` in the page at `page`.
    Outcome fillPage(const QString &page, const QString &item)
    {
        // Joins the condition of one address to the opening of another, which openURL cannot do,
        // as it takes a single address for both.
        const QByteArray source = TLAutofillManager::javaScriptSource(
            plainScript(), TLAutofillManager::pageCondition(QUrl(item)), "me", "pw");
        return waitForOutcome(page, [&](BrowserAutomation::Completion done) {
            automation->openAndEvaluate(QUrl(page), source, std::move(done));
        });
    }
    // Destroyed in reverse order: first the manager, then the browser automation it points to, and
    // last the site, so the server is still there while the automation shuts down.
    LoginSite site;
    std::unique_ptr<BrowserAutomation> automation = std::make_unique<BrowserAutomation>();
    TLAutofillManager manager;
};

} // namespace

TEST_F(BrowserFill, FillsTheLoginFormOfTheItemsHost)
{
    // The process number makes the values particular to this run, so traces of an earlier one do
    // not match. The accented letter and the euro sign add characters outside ASCII to the
    // password.
    const QString marker = QStringLiteral("Pw-%1-\u00e9\u20ac").arg(QCoreApplication::applicationPid());
    const QString userMarker = QStringLiteral("user-%1@example.com").arg(QCoreApplication::applicationPid());
    const QString profile = BrowserAutomation::profileFolder();
    struct Case
    {
        const char *name;
        QString username, password;
        QString expectedUser, expectedPass; // what the page's fields are set to
    } cases[] = {
        {"plain values", userMarker, marker, userMarker, marker},
        {"an apostrophe empties the user name", "o'neil", "pw", "", "pw"},
        {"a double quote empties the password", "me", "say \"x\"", "me", ""},
        {"a trailing backslash leaves the password alone", "dom\\", "a\\nb\\", "dom\\", "a\\nb\\"},
        {"line breaks and control characters", "two\nlines\r\nls\u2028ps\u2029tab\tbell\a",
         "p\u0085w\u007f \U0001F511", "two\nlines\r\nls\u2028ps\u2029tab\tbell\a", "p\u0085w\u007f \U0001F511"},
    };
    for (const Case &c : cases) {
        const qsizetype before = site.reports().size();
        EXPECT_EQ(fillAndWait(manager, site.address("/login"), c.username, c.password), Outcome::Evaluated)
            << c.name;
        // No waiting is needed: the page posts its report synchronously while the script is being
        // evaluated. Exactly one report also shows that the password field changed only once.
        const QList<QJsonObject> reports = site.reports().mid(before);
        ASSERT_EQ(reports.size(), 1) << c.name;
        const QJsonObject report = reports[0];
        const QJsonObject assigned = report["assigned"].toObject();
        const QJsonObject values = report["values"].toObject();
        EXPECT_EQ(report["host"].toString(), "127.0.0.1") << c.name;
        // `assigned` is what the script handed to the field, and `values` is what the field kept
        // of it; the two differ when there are line breaks.
        EXPECT_EQ(assigned["user"].toString(), c.expectedUser) << c.name;
        EXPECT_EQ(assigned["pass"].toString(), c.expectedPass) << c.name;
        // The fields hold them too (a text field itself drops line breaks).
        QString shownUser = c.expectedUser;
        // For example, two\nlines\r\nls is shown as twolinesls, while U+2028 and the tab remain.
        shownUser.remove('\n').remove('\r');
        EXPECT_EQ(values["user"].toString(), shownUser) << c.name;
        EXPECT_EQ(values["pass"].toString(), c.expectedPass) << c.name;
        EXPECT_EQ(values["search"].toString(), "") << c.name;
        EXPECT_EQ(values["trap"].toString(), "") << c.name;
        EXPECT_EQ(assignedNames(report), (QStringList{"pass", "user"})) << c.name;
        // Frameworks listen for these events, so both are expected for each field, the user name's
        // first. The report goes out at the password's change event, and its own entry is already
        // there because the recording listener was registered earlier.
        EXPECT_EQ(report["events"].toString(), "user:input user:change pass:input pass:change") << c.name;
    }

    // A redirect to another host: the page loads there and gets nothing.
    const qsizetype before = site.reports().size();
    // Evaluated although nothing is filled: the script did run in the page, and its guard was
    // false there.
    EXPECT_EQ(fillAndWait(manager, site.address("/elsewhere"), userMarker, marker), Outcome::Evaluated);
    EXPECT_EQ(site.reports().size(), before);
    const QByteArray otherHost = "other.localhost:" + QByteArray::number(site.server.port());
    const auto requests = site.server.requests();
    // Shows that the redirected page was really requested from the other host. Without this, a
    // page that never loaded would also pass for one that got nothing.
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const auto &r) {
        return r.path == "/login" && r.host == otherHost;
    }));

    // Nothing of the values is on a command line or in an environment.
    EXPECT_EQ(processesHolding(marker).join('\n').toStdString(), "");
    EXPECT_EQ(processesHolding(userMarker).join('\n').toStdString(), "");

    // The browser has to end first, so that what it writes on the way out is searched as well.
    quitBrowser();
    for (const QString &secret : {marker, userMarker}) {
        EXPECT_EQ(filesHolding(profile, secret).join('\n').toStdString(), "");
        // The home folder is searched too, for anything kept outside the profile.
        EXPECT_EQ(filesHolding(QDir::homePath(), secret).join('\n').toStdString(), "");
    }
}

TEST_F(BrowserFill, FillsOnlyPagesTheItemAllows)
{
    const QString port = QString::number(site.server.port());
    struct Case
    {
        const char *name;
        QString page, item;
        bool filled;
    } cases[] = {
        {"the item's own page", site.address("/login"), "http://127.0.0.1:" + port + "/login", true},
        {"an http item on another port of its host", site.address("/login"), "http://127.0.0.1:1/", true},
        {"an http page for an https item", site.address("/login"), "https://127.0.0.1:" + port + "/login", false},
        {"a page of another host", site.address("/login"), "http://localhost:" + port + "/login", false},
        {"a page of a subdomain of the item's host", "http://other.localhost:" + port + "/login",
         "http://localhost:" + port + "/login", false},
    };
    for (const Case &c : cases) {
        const qsizetype before = site.reports().size();
        EXPECT_EQ(fillPage(c.page, c.item), Outcome::Evaluated) << c.name;
        const QList<QJsonObject> reports = site.reports().mid(before);
        ASSERT_EQ(reports.size(), c.filled ? 1 : 0) << c.name;
        if (c.filled)
            EXPECT_EQ(assignedNames(reports[0]), (QStringList{"pass", "user"})) << c.name;
    }

    // Items whose pages have no host open with nothing to run in them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("login.html");
    {
        // The scope closes the file, so the page is complete on disk before the browser opens it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(page(kLoginForm));
    }
    // Base64 spares the markup from percent-encoding; a bare # in it, for one, would end the
    // address's data.
    const QString pages[] = {QUrl::fromLocalFile(file).toString(),
                             "data:text/html;base64," + QString::fromLatin1(page(kLoginForm).toBase64())};
    // Opened, not Evaluated, tells that no script was run. The message is cut to 40 characters
    // because a data: address contains the whole page.
    for (const QString &address : pages)
        EXPECT_EQ(fillAndWait(manager, address, "me", "pw"), Outcome::Opened) << address.left(40).toStdString();
}

// In all three pages the fields to fill are named user and pass and the decoys have other names,
// so one comparison of names settles which were chosen.
TEST_F(BrowserFill, ChoosesTheSignInPasswordFieldThatTheUserSees)
{
    struct Case
    {
        const char *path;
        const char *what;
    } cases[] = {
        {"/choice", "hidden, shrunk, moved-away and transparent fields are passed over, and a sign-up form"},
        {"/unmarked", "an unmarked field is a sign-in before a field for a new password"},
        {"/sign-up-only", "a field for a new password when it is the only one"},
    };
    for (const Case &c : cases) {
        const qsizetype before = site.reports().size();
        EXPECT_EQ(fillAndWait(manager, site.address(c.path), "me", "pw"), Outcome::Evaluated) << c.path;
        const QList<QJsonObject> reports = site.reports().mid(before);
        ASSERT_EQ(reports.size(), 1) << c.path << ": " << c.what;
        EXPECT_EQ(assignedNames(reports[0]), (QStringList{"pass", "user"})) << c.path << ": " << c.what;
        EXPECT_EQ(reports[0]["values"].toObject()["pass"].toString(), "pw") << c.path;
    }
}

TEST_F(BrowserFill, FillsOncePerPageWhenTheDocumentIsReadyOrTheFormAppearsLater)
{
    // A page whose load event never came would wait for this long without the fix.
    automation->setTimeout(30000);
    struct Case
    {
        const char *path;
        const char *what;
        bool later; // the form comes after the document is ready; the page reports again when done
    } cases[] = {
        {"/slow-image", "an image that never finishes loading", false},
        {"/late", "a form that a script adds", true},
        {"/revealed", "a form that a script shows", true},
        {"/twice", "a second form after the first was filled", true},
    };
    for (const Case &c : cases) {
        const qsizetype before = site.reports().size();
        // For the pages marked `later` this can return before the form exists, so Evaluated alone
        // does not prove a fill there.
        EXPECT_EQ(fillAndWait(manager, site.address(c.path), "me", "pw"), Outcome::Evaluated) << c.what;
        // A `later` page sends one report at the fill and one at the end, hence 2; the slow-image
        // page sends only the first.
        const QList<QJsonObject> reports = site.waitForReports(before, c.later ? 2 : 1);
        ASSERT_EQ(reports.size(), c.later ? 2 : 1) << c.what;
        EXPECT_EQ(reports[0]["kind"].toString(), "filled") << c.what;
        // The last report shows the page's final state. `assigned` adds up over the page's whole
        // life, so a fill of the second form in /twice would show as user2 and pass2.
        const QJsonObject last = reports.last();
        EXPECT_EQ(assignedNames(last), (QStringList{"pass", "user"})) << c.what;
        EXPECT_EQ(last["values"].toObject()["pass"].toString(), "pw") << c.what;
        // Has its meaning in /twice; in the other pages there is no such field, and a missing
        // value reads as an empty string.
        EXPECT_EQ(last["values"].toObject()["pass2"].toString(), "") << c.what;
    }
}
