#include "vault/BurnText.h"

#include "vault/Burn.h"

namespace {

template <typename T>
void burnUnshared(QArrayDataPointer<T> &data) noexcept
{
    // isShared() is also true for static data (literals, raw data), which is not ours to wipe.
    if (data.isShared() || data.constAllocatedCapacity() == 0)
        return;
    burn(data.data() - data.freeSpaceAtBegin(), std::size_t(data.constAllocatedCapacity()) * sizeof(T));
}

} // namespace

void burnAndRelease(QString &text) noexcept
{
    burnUnshared(text.data_ptr());
    text = QString();
}

void burnAndRelease(QByteArray &bytes) noexcept
{
    burnUnshared(bytes.data_ptr());
    bytes = QByteArray();
}

void burnAndReplace(QString &slot, const QString &value) noexcept
{
    if (&slot == &value)
        return; // the slot already holds the value: nothing to wipe
    QString old = std::move(slot);
    slot = value;
    burnAndRelease(old);
}
