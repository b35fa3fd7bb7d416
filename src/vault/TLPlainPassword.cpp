#include "vault/TLPlainPassword.h"

#include "vault/Burn.h"

TLPlainPassword::TLPlainPassword(const BHSecureString &password) : _text(password.toQString()) {}

TLPlainPassword::~TLPlainPassword()
{
    // Only this object holds the buffer (callers take it by const reference), so it can be
    // overwritten in place.
    if (!_text.isEmpty() && _text.isDetached())
        burn(_text.data(), std::size_t(_text.size()) * sizeof(QChar));
}
