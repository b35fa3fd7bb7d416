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
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>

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
    void openAndEvaluate(const QUrl &url, QByteArray script, Completion done) override
    {
        calls.append({url, script});
        if (done)
            done(Outcome::Evaluated);
    }
    QList<Call> calls;
};

QString plainScript()
{
    return *TLJavaScriptEncryptor::loadScriptFile(TLAutofillManager::defaultScriptFilePath(),
                                                  TLAutofillManager::scriptPassword());
}

QByteArray literal(const QString &text)
{
    QByteArray out;
    TLAutofillManager::appendJavaScriptLiteral(out, text);
    return out;
}

} // namespace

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

TEST(TLAutofillManager, AppendsTheGuardedFillCallToTheScript)
{
    EXPECT_EQ(TLAutofillManager::javaScriptSource("function f() {}", "example.com", "me\\", "p\nw"),
              "function f() {}\n"
              "if (location.hostname === \"example.com\") "
              "autoFillUserNameAndPasswordOnPageLoad(\"me\\\\\", \"p\\nw\");");
    EXPECT_EQ(TLAutofillManager::javaScriptSource("", "h", "", ""),
              "\nif (location.hostname === \"h\") autoFillUserNameAndPasswordOnPageLoad(\"\", \"\");");
}

TEST(TLAutofillManager, OpensOnlyAddressesWithTheKnownBrowserCodes)
{
    const QString script = plainScript();
    const QByteArray expectedTail = "\nif (location.hostname === \"example.com\") "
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
        RecordingAutomation automation;
        TLAutofillManager manager;
        manager.setBrowserAutomation(&automation);
        std::optional<Outcome> outcome;
        manager.openURL(c.url, "me", "pw", c.browser, [&](Outcome o) { outcome = o; });
        ASSERT_EQ(automation.calls.size(), c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(outcome, c.opens ? Outcome::Evaluated : Outcome::NotOpened) << c.name;
        if (c.opens) {
            EXPECT_EQ(automation.calls[0].url, QUrl(c.url)) << c.name;
            EXPECT_EQ(automation.calls[0].script, script.toUtf8() + expectedTail) << c.name;
        }
    }
}

TEST(TLAutofillManager, DropsValuesWithQuotesAndGuardsByTheItemsHost)
{
    struct Case
    {
        const char *name;
        QString url, username, password;
        QByteArray call;
    } cases[] = {
        {"an apostrophe empties the user name only", "http://example.com/", "o'neil", "pw",
         "if (location.hostname === \"example.com\") autoFillUserNameAndPasswordOnPageLoad(\"\", \"pw\");"},
        {"a double quote empties the password only", "http://example.com/", "me", "p\"w",
         "if (location.hostname === \"example.com\") autoFillUserNameAndPasswordOnPageLoad(\"me\", \"\");"},
        {"missing values are empty", "http://example.com/", QString(), QString(),
         "if (location.hostname === \"example.com\") autoFillUserNameAndPasswordOnPageLoad(\"\", \"\");"},
        {"the host is lower case, without port or user", "HTTP://Me@WWW.Example.COM:8080/a?b#c", "me", "pw",
         "if (location.hostname === \"www.example.com\") autoFillUserNameAndPasswordOnPageLoad(\"me\", \"pw\");"},
        {"an international host in its ASCII form", "http://b\u00fccher.example/", "me", "pw",
         "if (location.hostname === \"xn--bcher-kva.example\") autoFillUserNameAndPasswordOnPageLoad(\"me\", \"pw\");"},
        {"an IPv6 host in brackets", "http://[::1]:8080/", "me", "pw",
         "if (location.hostname === \"[::1]\") autoFillUserNameAndPasswordOnPageLoad(\"me\", \"pw\");"},
    };
    for (const Case &c : cases) {
        RecordingAutomation automation;
        TLAutofillManager manager;
        manager.setBrowserAutomation(&automation);
        manager.openURL(c.url, c.username, c.password, 0);
        ASSERT_EQ(automation.calls.size(), 1) << c.name;
        EXPECT_TRUE(automation.calls[0].script.endsWith("\n" + c.call))
            << c.name << ": " << automation.calls[0].script.right(140).toStdString();
    }
}

TEST(TLAutofillManager, WithoutAReadableScriptTheAddressStillOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString foreign = dir.filePath("foreign.js.encrypted");
    {
        TLJavaScriptEncryptor encryptor("not the build's password");
        const QByteArray text = "function autoFillUserNameAndPasswordOnPageLoad() {}";
        ASSERT_TRUE(encryptor.packAndEncryptBytes(reinterpret_cast<const std::uint8_t *>(text.constData()),
                                                  std::size_t(text.size())));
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

TEST(TLAutofillManager, DefaultManagerIsOneObject)
{
    EXPECT_EQ(&TLAutofillManager::defaultManager(), &TLAutofillManager::defaultManager());
}

namespace {

// A login form as pages have them: a search field before the form, a hidden field and an
// invisible text field between the user name and the password. The page records what its
// fields are set to (the way frameworks that wrap the value property see it) and posts both
// that and the fields' values when the password changes, synchronously, so the post has
// arrived when the evaluation is over.
const char kLoginPage[] = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>Sign in</title></head><body>
<input type="text" name="search">
<form action="/signed-in" method="post">
  <input type="text" name="user">
  <input type="hidden" name="token" value="t">
  <input type="text" name="trap" style="display:none">
  <input type="password" name="pass">
  <button>Sign in</button>
</form>
<script>
var native = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value");
var assigned = {};
Object.defineProperty(HTMLInputElement.prototype, "value", {
  configurable: true, get: native.get,
  set: function (v) { assigned[this.name] = v; native.set.call(this, v); }
});
function field(name) { return document.querySelector("[name=" + name + "]"); }
var events = [];
["input", "change"].forEach(function (type) {
  document.addEventListener(type, function (e) { events.push(e.target.name + ":" + type); });
});
field("pass").addEventListener("change", function () {
  var r = new XMLHttpRequest();
  r.open("POST", "/filled", false);
  r.send(JSON.stringify({ host: location.hostname, user: field("user").value,
    pass: field("pass").value, search: field("search").value, trap: field("trap").value,
    assigned: assigned, events: events.join(" ") }));
});
</script></body></html>)html";

class LoginSite
{
public:
    LoginSite()
        : server([this](const LoopbackHttpServer::Request &request) { return route(request); })
    {
    }
    QString address(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(QLatin1String(path));
    }
    QList<QJsonObject> reports() const
    {
        QList<QJsonObject> found;
        for (const auto &request : server.requests()) {
            if (request.path == "/filled")
                found.append(QJsonDocument::fromJson(request.body).object());
        }
        return found;
    }
    LoopbackHttpServer server;

private:
    LoopbackHttpServer::Response route(const LoopbackHttpServer::Request &request)
    {
        LoopbackHttpServer::Response response;
        if (request.path == "/login") {
            response.body = kLoginPage;
        } else if (request.path == "/elsewhere") {
            // Another host on the same loopback server: the browser resolves *.localhost
            // to the loopback address itself.
            response.status = 302;
            response.headers.append(qMakePair(QByteArray("Location"),
                                              "http://other.localhost:" + QByteArray::number(server.port()) + "/login"));
        } else if (request.path == "/filled") {
            response.status = 204;
        } else {
            response.status = 404;
        }
        return response;
    }
};

Outcome fillAndWait(TLAutofillManager &manager, const QString &url, const QString &username,
                    const QString &password)
{
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> future = promise->get_future();
    manager.openURL(url, username, password, 0, [promise](Outcome o) { promise->set_value(o); });
    // A guard against a hang, not a speed test.
    if (future.wait_for(std::chrono::minutes(3)) != std::future_status::ready) {
        ADD_FAILURE() << "the browser never finished " << url.toStdString();
        return Outcome::NotOpened;
    }
    return future.get();
}

// Files under `folder` whose bytes hold `secret` as UTF-8 or UTF-16.
QStringList filesHolding(const QString &folder, const QString &secret)
{
    const QByteArray utf8 = secret.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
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
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        for (const char *what : {"cmdline", "environ"}) {
            QFile file(QStringLiteral("/proc/%1/%2").arg(pid, QLatin1String(what)));
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(utf8))
                found.append(file.fileName());
        }
    }
    return found;
}

} // namespace

TEST(TLAutofillManager, FillsTheLoginFormOfTheItemsHostInARealBrowser)
{
    qputenv("TESSALOOM_BROWSER_HEADLESS", "1");
    ASSERT_FALSE(BrowserAutomation::browserProgram().isEmpty()) << "a Chromium-family browser is needed";
    LoginSite site;
    ASSERT_TRUE(site.server.isListening());
    const QString marker = QStringLiteral("Pw-%1-\u00e9\u20ac").arg(QCoreApplication::applicationPid());
    const QString userMarker = QStringLiteral("user-%1@example.com").arg(QCoreApplication::applicationPid());
    const QString profile = BrowserAutomation::profileFolder();
    {
        BrowserAutomation automation;
        TLAutofillManager manager;
        manager.setBrowserAutomation(&automation);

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
            const QList<QJsonObject> reports = site.reports().mid(before);
            ASSERT_EQ(reports.size(), 1) << c.name;
            const QJsonObject report = reports[0];
            const QJsonObject assigned = report["assigned"].toObject();
            EXPECT_EQ(report["host"].toString(), "127.0.0.1") << c.name;
            EXPECT_EQ(assigned["user"].toString(), c.expectedUser) << c.name;
            EXPECT_EQ(assigned["pass"].toString(), c.expectedPass) << c.name;
            // The fields hold them too (a text field itself drops line breaks).
            QString shownUser = c.expectedUser;
            shownUser.remove('\n').remove('\r');
            EXPECT_EQ(report["user"].toString(), shownUser) << c.name;
            EXPECT_EQ(report["pass"].toString(), c.expectedPass) << c.name;
            EXPECT_EQ(report["search"].toString(), "") << c.name;
            EXPECT_EQ(report["trap"].toString(), "") << c.name;
            EXPECT_FALSE(assigned.contains("search") || assigned.contains("trap") || assigned.contains("token"))
                << c.name;
            EXPECT_EQ(report["events"].toString(), "user:input user:change pass:input") << c.name;
        }

        // A redirect to another host: the page loads there and gets nothing.
        const qsizetype before = site.reports().size();
        EXPECT_EQ(fillAndWait(manager, site.address("/elsewhere"), userMarker, marker), Outcome::Evaluated);
        EXPECT_EQ(site.reports().size(), before);
        const QByteArray otherHost = "other.localhost:" + QByteArray::number(site.server.port());
        const auto requests = site.server.requests();
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const auto &r) {
            return r.path == "/login" && r.host == otherHost;
        }));

        // Nothing of the values is on a command line or in an environment.
        EXPECT_EQ(processesHolding(marker).join('\n').toStdString(), "");
        EXPECT_EQ(processesHolding(userMarker).join('\n').toStdString(), "");
    } // the browser quits here and writes what it keeps
    for (const QString &secret : {marker, userMarker}) {
        EXPECT_EQ(filesHolding(profile, secret).join('\n').toStdString(), "");
        EXPECT_EQ(filesHolding(QDir::homePath(), secret).join('\n').toStdString(), "");
    }
}
