#pragma once

#include <QString>

// Whether `text` is a plausible web address: present, not empty, and with a "." in its
// UTF-8 form.
bool INetIsURL(const QString &text);
