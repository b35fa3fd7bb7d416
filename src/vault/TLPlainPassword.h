#pragma once

#include "vault/BHSecureString.h"

#include <QString>

// A password as the plain QString that the vault's open and check take, for as long as this
// object lives; its characters are overwritten when it goes.
class TLPlainPassword
{
public:
    explicit TLPlainPassword(const BHSecureString &password);
    ~TLPlainPassword();
    TLPlainPassword(const TLPlainPassword &) = delete;
    TLPlainPassword &operator=(const TLPlainPassword &) = delete;

    const QString &text() const { return _text; }
    operator const QString &() const { return _text; }

private:
    QString _text;
};
