#include "app/TLSecureFieldText.h"

#include <QLineEdit>

#include <cstring>

namespace {

// Empties `field`; `text` holds its former buffer (shared with the field until now).
void clearAndBurn(QLineEdit *field, QString &text)
{
    field->clear();
    // With the field's reference gone, `text` is the buffer's last owner: overwrite it in
    // place. A buffer still shared elsewhere is left to its other owners.
    if (!text.isEmpty() && text.isDetached())
        explicit_bzero(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text = QString();
}

} // namespace

namespace TLSecureFieldText {

BHSecureString take(QLineEdit *field)
{
    if (!field)
        return BHSecureString();
    QString text = field->text();
    BHSecureString secure(text);
    clearAndBurn(field, text);
    return secure;
}

void wipe(QLineEdit *field)
{
    if (!field)
        return;
    QString text = field->text();
    clearAndBurn(field, text);
}

} // namespace TLSecureFieldText
