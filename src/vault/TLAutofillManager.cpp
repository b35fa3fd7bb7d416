/*
 * Builds the text that fills a login page and hands it to the browser together with the address.
 * openURL decrypts the script, derives from the address the condition a page must meet, and joins
 * script, condition and fill call into one source. If the script or the condition is not
 * available, the source stays empty and the address is still passed on. The host and both values
 * go through appendJavaScriptLiteral, so none of them can end its string literal early.
 */
#include "vault/TLAutofillManager.h"

#include "vault/StringExtensions.h"
#include "vault/TLAutofillBuildSettings.h"
#include "vault/TLJavaScriptEncryptor.h"

#include <exception>
#include <optional>

namespace {

constexpr char kFillFunction[] = "autoFillUserNameAndPasswordOnPageLoad";

// Takes a Unicode scalar value, not a surrogate; the caller has already joined or replaced those.
// U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(QByteArray &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

// The page's location.hostname for `url`: the host in its ASCII form, an IPv6 address in
// brackets.
QString pageHostName(const QUrl &url)
{
    const QString host = url.host(QUrl::FullyEncoded);
    // QUrl returns an IPv6 host without its brackets, while location.hostname has them: ::1 must
    // become [::1] or the comparison in the page would fail.
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

} // namespace

TLAutofillManager &TLAutofillManager::defaultManager()
{
    static TLAutofillManager manager;
    return manager;
}

QString TLAutofillManager::scriptPassword()
{
    return QString::fromUtf8(TL_AUTOFILL_SCRIPT_PASSWORD);
}

QString TLAutofillManager::defaultScriptFilePath()
{
    return QStringLiteral(":/autofill/autofill.js.encrypted");
}

void TLAutofillManager::appendJavaScriptLiteral(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A valid pair is joined and its second unit skipped, so D83D DE00 becomes the single
        // character U+1F600. Without the extra step the low half would be read again and add a
        // replacement character.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter;
        }
        // Each continue here goes on to the next character of the for loop, so the short escapes
        // bypass the code below.
        switch (c) {
        case '\\': out += "\\\\"; continue;
        case '"': out += "\\\""; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        default: break;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 0xF];
        } else {
            appendUtf8(out, c);
        }
    }
}

QByteArray TLAutofillManager::pageCondition(const QUrl &item)
{
    const QString scheme = item.scheme();
    const QString host = pageHostName(item);
    if (host.isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // The parentheses around the two protocols matter: && binds tighter than ||, so without them
    // any http page would pass whatever its host.
    QByteArray condition = scheme == QLatin1String("https")
                               ? "location.protocol === \"https:\""
                               : "(location.protocol === \"http:\" || location.protocol === \"https:\")";
    condition += " && location.hostname === \"";
    appendJavaScriptLiteral(condition, host);
    condition += '"';
    return condition;
}

// The result reads: script, line feed, if (condition) function("user", "password"); The fixed
// pieces take 53 bytes, well within the 128 reserved for them.
QByteArray TLAutofillManager::javaScriptSource(const QString &script, const QByteArray &condition,
                                               const QString &username, const QString &password)
{
    const QByteArray scriptText = script.toUtf8();
    QByteArray out;
    // Room for the worst case up front (an escape is at most 6 bytes for one UTF-16 unit),
    // so no reallocation leaves a copy of the values behind unwiped.
    out.reserve(scriptText.size() + condition.size() + 6 * (username.size() + password.size()) + 128);
    out += scriptText;
    // The line feed keeps a script that ends in a line comment from swallowing the if statement.
    out += "\nif (";
    out += condition;
    out += ") ";
    out += kFillFunction;
    out += "(\"";
    appendJavaScriptLiteral(out, username);
    out += "\", \"";
    appendJavaScriptLiteral(out, password);
    out += "\");";
    return out;
}

void TLAutofillManager::openURL(const QString &url, const QString &username,
                                const QString &password, int browser,
                                BrowserAutomation::Completion done)
{
    if (url.isEmpty() || (browser != 0 && browser != 1)) {
        if (done)
            done(BrowserAutomation::Outcome::NotOpened);
        return;
    }
    std::optional<QString> script;
    // loadScriptFile returns nothing for a bad file but lets the exceptions of the encryptor's
    // constructor through, so both routes have to end in an empty script.
    try {
        script = TLJavaScriptEncryptor::loadScriptFile(m_scriptFilePath, scriptPassword());
    } catch (const std::exception &) {
        script.reset(); // no script: the address still opens, nothing is filled in
    }
    const QUrl address(url);
    const QByteArray condition = pageCondition(address);
    QByteArray source;
    if (script && !condition.isEmpty()) {
        source = javaScriptSource(*script, condition,
                                  StringExtensions::stringHasQuotes(username) ? QString() : username,
                                  StringExtensions::stringHasQuotes(password) ? QString() : password);
    }
    BrowserAutomation &automation = m_automation ? *m_automation : BrowserAutomation::shared();
    automation.openAndEvaluate(address, std::move(source), std::move(done));
}
