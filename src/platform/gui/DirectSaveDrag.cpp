/*
 * Offers a file that does not exist yet to an X11 drop target and learns from the target where it
 * should go. exec attaches the mime data and starts the drag; a zero-delay timer then writes the
 * proposed name on the selection owner's window. When the target asks for the data, retrieveData
 * reads the same property back, has destinationFromUri check it and passes a usable result to the
 * caller's handler. The timer and the mime data share one DragState, which carries the window from
 * the first to the second.
 */
#include "platform/gui/DirectSaveDrag.h"

#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

xcb_connection_t *xConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's reply. The 0 passed as only_if_exists has the server create a name it
// does not know yet, so XCB_ATOM_NONE comes back just when the request fails.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t selectionOwner(xcb_connection_t *connection, xcb_atom_t selection)
{
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return owner;
}

// Reads at most 16384 bytes, as the length is counted in 4-byte units (4096 * 4). A failed
// request, or a property whose items are not 8 bits wide, gives an empty array.
QByteArray windowProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    QByteArray value;
    if (reply && reply->format == 8)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// The drag's data: only the direct-save type, whose data is asked for once a target has
// written the destination back. It answers "S" (saved) for a destination it can use, "F"
// (failed) otherwise.
struct DragState
{
    // Stays XCB_WINDOW_NONE until the timer in exec has found the owner; until then retrieveData
    // answers an invalid QVariant.
    xcb_window_t sourceWindow = XCB_WINDOW_NONE;
    DirectSaveDrag::DestinationHandler onDestination;
    bool answered = false;
};

class DirectSaveMimeData final : public QMimeData
{
public:
    DirectSaveMimeData(xcb_connection_t *connection, xcb_atom_t property, std::shared_ptr<DragState> state)
        : _connection(connection), _property(property), _state(std::move(state))
    {
    }

    QStringList formats() const override { return {QString::fromLatin1(DirectSaveDrag::kAtomName)}; }
    bool hasFormat(const QString &mimeType) const override
    {
        return mimeType == QLatin1String(DirectSaveDrag::kAtomName);
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType) const override
    {
        if (mimeType != QLatin1String(DirectSaveDrag::kAtomName) || _state->sourceWindow == XCB_WINDOW_NONE)
            return QVariant();
        if (_state->answered)
            return QByteArray("F"); // one drop, one save
        // If the target left the proposed name in place, say "a.txt", it has no file scheme, so
        // the destination is invalid and the answer is "F".
        const DirectSaveDrag::Destination destination =
            DirectSaveDrag::destinationFromUri(windowProperty(_connection, _state->sourceWindow, _property));
        xcb_delete_property(_connection, _state->sourceWindow, _property);
        xcb_flush(_connection);
        // Set before the handler runs, so a request arriving while the handler is busy gets "F"
        // and cannot start a second save. An unusable destination uses up the one answer too.
        _state->answered = true;
        const bool saving = destination.isValid() && _state->onDestination && _state->onDestination(destination);
        return QByteArray(saving ? "S" : "F");
    }

private:
    xcb_connection_t *_connection;
    xcb_atom_t _property;
    std::shared_ptr<DragState> _state;
};

} // namespace

namespace DirectSaveDrag {

Destination destinationFromUri(const QByteArray &uri)
{
    const QUrl url(QString::fromUtf8(uri.trimmed()), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost")
        && host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return {};
    const QString path = QDir::cleanPath(url.path());
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.isAbsolute() || name.isEmpty() || name == QLatin1String("..") || !QFileInfo(info.path()).isDir())
        return {};
    return {info.path(), name};
}

bool isAvailable() { return xConnection() != nullptr; }

bool exec(QDrag *drag, const QString &fileName, DestinationHandler onDestination)
{
    xcb_connection_t *connection = xConnection();
    if (!connection || !drag)
        return false;
    const xcb_atom_t property = internAtom(connection, kAtomName);
    const xcb_atom_t textPlain = internAtom(connection, "text/plain");
    const xcb_atom_t dragSelection = internAtom(connection, "XdndSelection");
    auto state = std::make_shared<DragState>();
    state->onDestination = std::move(onDestination);
    drag->setMimeData(new DirectSaveMimeData(connection, property, state)); // the drag owns it
    const QByteArray name = fileName.toUtf8();

    // The window that owns the drag's selection exists once the drag has begun: name the file
    // on it as soon as the drag's own event loop runs, before any target can look.
    QTimer::singleShot(0, drag, [=] {
        const xcb_window_t owner = selectionOwner(connection, dragSelection);
        if (owner == XCB_WINDOW_NONE)
            return;
        state->sourceWindow = owner;
        // The length is in UTF-8 bytes, not characters: "é.txt" counts 6.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, owner, property, textPlain, 8,
                            uint32_t(name.size()), name.constData());
        xcb_flush(connection);
    });
    // Targets may ask for the save after the drag has ended; the drag's data stays with Qt
    // until they have.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    // True even if the user cancelled the drag; whether a target took the file is told through
    // onDestination alone.
    return true;
}

} // namespace DirectSaveDrag
