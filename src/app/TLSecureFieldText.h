#pragma once

#include "vault/BHSecureString.h"

class QLineEdit;

// Reading a typed password out of a field without leaving it behind: the text moves into a
// BHSecureString, the field is emptied, and the field's old text buffer is overwritten when
// nothing else shares it.
namespace TLSecureFieldText {

BHSecureString take(QLineEdit *field);
// Empties the field the same way, dropping its text.
void wipe(QLineEdit *field);

} // namespace TLSecureFieldText
