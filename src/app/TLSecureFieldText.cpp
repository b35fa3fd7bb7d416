#include "app/TLSecureFieldText.h"

#include "vault/BurnText.h"

#include <QLineEdit>

namespace {

// Empties `field`; `text` holds its former buffer (shared with the field until now).
void clearAndBurn(QLineEdit *field, QString &text)
{
    // Setting the text, unlike clearing it, also forgets the undo steps, which hold the old
    // characters one by one.
    field->setText(QString());
    // With the field's reference gone, `text` is the buffer's last owner: overwrite it in
    // place. A buffer still shared elsewhere is left to its other owners.
    burnAndRelease(text);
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
