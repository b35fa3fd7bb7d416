// The browser's replies and events on the DevTools pipe, as outside bytes: each command's
// callback runs at most once, and only messages that arrived are handled.

#include "FuzzCheck.h"

#include "platform/core/DevToolsPipe.h"

#include <QJsonObject>

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    DevToolsPipe pipe;
    std::array<int, 4> replies{};
    int events = 0;
    for (int i = 1; i <= 3; ++i) // the commands get ids 1, 2, 3
        pipe.send(QStringLiteral("Target.getTargets"), {}, {},
                  [&replies, i](const QJsonObject &, const QString &) { ++replies[i]; });
    pipe.setEventHandler([&events](const QString &, const QJsonObject &, const QString &) { ++events; });

    // The bytes arrive in two reads, split where the first byte says.
    const QByteArrayView rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype split = rest.isEmpty() ? 0 : qsizetype(data[0]) % (rest.size() + 1);
    pipe.receive(rest.first(split));
    pipe.receive(rest.sliced(split));

    qsizetype messages = 0;
    for (const char c : rest)
        messages += c == '\0';
    for (int i = 1; i <= 3; ++i)
        FUZZ_CHECK(replies[i] <= 1);
    FUZZ_CHECK(replies[1] + replies[2] + replies[3] + events <= messages);
    return 0;
}
