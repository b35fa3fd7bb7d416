#pragma once

#include "platform/core/BrowserAutomation.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QStringView>

// Opens a login item's web address in the browser and fills the item's user name and
// password into the page. The filling is done by the script file among the resources
// (TLJavaScriptEncryptor) with a call appended that carries the two values; BrowserAutomation
// opens the address and runs that text in the page once its document is ready. The values
// travel only inside the browser's DevTools pipe: never on a command line, in the
// environment, a log or a file.
class TLAutofillManager
{
public:
    // The process-wide manager, made on first use.
    static TLAutofillManager &defaultManager();

    TLAutofillManager() = default;
    TLAutofillManager(const TLAutofillManager &) = delete;
    TLAutofillManager &operator=(const TLAutofillManager &) = delete;

    // Opens `url` with browser code 0 or 1 (both the same browser) and fills the page. An
    // empty URL or any other code does nothing. A user name or password that holds a quote
    // is filled in as the empty text. Without a readable script file the address still
    // opens and nothing is filled in. The fill runs only in a page that pageCondition allows
    // for `url`; an address for which it allows none (not http or https, no host) opens
    // without a fill. Returns at once and reports nothing; `done`, when given, hears how the
    // browser side ended (on the automation thread, or at once when nothing was started).
    void openURL(const QString &url, const QString &username, const QString &password,
                 int browser, BrowserAutomation::Completion done = {});

    // The JavaScript condition under which a page may be filled for the item at `item`: an
    // http or https page whose host is the item's, and only an https page for an https item.
    // Empty when no page may be filled for it: an address without a host, or of another
    // scheme (file:, data:, ...), whose page would have no host to tell it from any other.
    static QByteArray pageCondition(const QUrl &item);
    // The text evaluated in the page: the script text, a line feed and the fill call
    // (onLoadSourceBase), guarded by `condition`.
    static QByteArray javaScriptSource(const QString &script, const QByteArray &condition,
                                       const QString &username, const QString &password);
    // Appends `text` as the inside of a JavaScript string literal in double quotes, as UTF-8:
    // backslash, double quote, line feed, carriage return, U+2028, U+2029 and every other
    // control character become escapes.
    static void appendJavaScriptLiteral(QByteArray &out, QStringView text);

    // The build setting TL_AUTOFILL_SCRIPT_PASSWORD.
    static QString scriptPassword();
    // The script file in the resources: name "autofill", type "js.encrypted".
    static QString defaultScriptFilePath();

    // Seams for tests: where the browser work goes (null: the shared BrowserAutomation) and
    // which script file is read.
    void setBrowserAutomation(BrowserAutomation *automation) { m_automation = automation; }
    void setScriptFilePath(const QString &path) { m_scriptFilePath = path; }

private:
    BrowserAutomation *m_automation = nullptr;
    QString m_scriptFilePath = defaultScriptFilePath();
};
