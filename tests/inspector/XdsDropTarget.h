/*
 * The constructor sets up the atoms and the window and then starts the thread, where run() polls
 * for events and hands a drop to handleDrop(), which keeps the loop busy until the source answers
 * or time runs out. The caller's thread and this one share the connection, which xcb allows, and
 * _result, which _lock guards. A test checks isValid() first, drags with movePointer() and
 * button(), and polls result() until dropped is set.
 */
#pragma once

// A drop target of the X Direct Save protocol, as a file browser is one, on an X connection of
// its own and a thread of its own: a mapped top-level window that is XdndAware, accepts the
// direct-save type, and on a drop writes `folder`/<proposed name> back to the source, asks
// the source to save and records its answer. It also moves the pointer and presses buttons
// through XTest, so a test can drive a whole drag from outside the program.

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

class XdsDropTarget
{
public:
    // On a failed connection it returns early: no window, no thread, and _screen stays null. The
    // folder is joined to the name with a slash, so it is given as an absolute path without one at
    // the end.
    XdsDropTarget(const QString &folder, int x, int y, int width, int height)
        : _folder(folder.toUtf8())
    {
        _connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(_connection))
            return;
        _screen = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data;
        for (auto &[atom, name] : {std::pair{&_xdndAware, "XdndAware"}, {&_xdndEnter, "XdndEnter"},
                                   {&_xdndPosition, "XdndPosition"}, {&_xdndStatus, "XdndStatus"},
                                   {&_xdndDrop, "XdndDrop"}, {&_xdndFinished, "XdndFinished"},
                                   {&_xdndLeave, "XdndLeave"}, {&_xdndSelection, "XdndSelection"},
                                   {&_xdndActionCopy, "XdndActionCopy"}, {&_directSave, "XdndDirectSave0"},
                                   {&_textPlain, "text/plain"}, {&_xdndTypeList, "XdndTypeList"}})
            *atom = intern(name);
        _window = xcb_generate_id(_connection);
        // Unmanaged (override-redirect), so a window manager leaves it where the test put it.
        const uint32_t values[] = {_screen->white_pixel, 1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        // X reads the values in the order of the mask bits, not of the flags as written: back
        // pixel, override-redirect, event mask.
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, _window, _screen->root, int16_t(x), int16_t(y),
                          uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, _screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        // A drag source looks for XdndAware on the window under the pointer and reads the protocol
        // version from it, so the property is set before the window is mapped.
        const uint32_t version = 5;
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, _window, _xdndAware, XCB_ATOM_ATOM, 32, 1, &version);
        xcb_map_window(_connection, _window);
        xcb_flush(_connection);
        // Started last, because run() uses the atoms and the window without a lock; nothing writes
        // them after this point.
        _thread = std::thread([this] { run(); });
    }

    ~XdsDropTarget()
    {
        // The thread must be joined before the connection goes, as it still polls it. The idle
        // loop sees the flag within about 2 ms, but a handshake under way is finished first, which
        // can take its full ten seconds.
        _stop = true;
        if (_thread.joinable())
            _thread.join();
        if (_connection)
            xcb_disconnect(_connection);
    }

    bool isValid() const { return _connection && !xcb_connection_has_error(_connection) && _screen; }

    // What the drop told us: the name the source proposed, the address written back and
    // the source's answer ("S" saved, "F" failed, "E" error).
    struct Result
    {
        bool entered = false;
        bool offeredDirectSave = false;
        // Set together with the three fields below once the handshake has ended, so a caller that
        // sees true can read them all.
        bool dropped = false;
        QByteArray proposedName;
        QByteArray destinationUri;
        // Stays empty when the source refuses the conversion or gives no answer in time.
        QByteArray answer;
    };
    // Returns a copy made under the lock, so the caller can look at it while the thread goes on.
    Result result() const
    {
        std::lock_guard guard(_lock);
        return _result;
    }

    // Pointer input through XTest, as a user's.
    void movePointer(int x, int y)
    {
        xcb_test_fake_input(_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, _screen->root, int16_t(x), int16_t(y), 0);
        xcb_flush(_connection);
    }
    // Presses or releases button 1 wherever the pointer is; a drag is a press, some moves and a
    // release. The flush sends the event now and not with some later request.
    void button(bool press)
    {
        xcb_test_fake_input(_connection, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME,
                            XCB_WINDOW_NONE, 0, 0, 0);
        xcb_flush(_connection);
    }

private:
    // Creates the atom if the server does not have it yet, and waits for the reply. Without a
    // reply the result is XCB_ATOM_NONE.
    xcb_atom_t intern(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            _connection, xcb_intern_atom(_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    }

    // Leaves the property on the window and accepts whatever type it has. Without a reply the
    // value is empty, the same as for an empty property.
    QByteArray property(xcb_window_t window, xcb_atom_t atom)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            _connection, xcb_get_property(_connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply) * (reply->format / 8));
        std::free(reply);
        return value;
    }

    // The array is taken by reference to exactly five values, so sizeof gives all 20 bytes and not
    // the size of a pointer.
    void sendClientMessage(xcb_window_t to, xcb_atom_t type, const uint32_t (&data)[5])
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = to;
        event.type = type;
        std::memcpy(event.data.data32, data, sizeof data);
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client selected.
        xcb_send_event(_connection, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(_connection);
    }

    void run()
    {
        xcb_window_t source = XCB_WINDOW_NONE;
        while (!_stop) {
            // Polls instead of waiting, because a blocking wait would not notice _stop until
            // another event came.
            xcb_generic_event_t *event = xcb_poll_for_event(_connection);
            if (!event) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            // The server sets the top bit on events that another client sent, as drag messages
            // are: a client message, 33, arrives as 161, and 161 & 0x7f is 33 again.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                const uint32_t *d = message->data.data32;
                if (message->type == _xdndEnter) {
                    source = d[0];
                    bool offered = d[2] == _directSave || d[3] == _directSave || d[4] == _directSave;
                    if (d[1] & 1) { // more than three types: the list is on the source
                        const QByteArray list = property(source, _xdndTypeList);
                        const auto *atoms = reinterpret_cast<const xcb_atom_t *>(list.constData());
                        for (qsizetype i = 0; i < list.size() / 4; ++i)
                            offered = offered || atoms[i] == _directSave;
                    }
                    // Taken only after the type list has been read, so result() never waits for a
                    // round trip to the server.
                    std::lock_guard guard(_lock);
                    _result.entered = true;
                    _result.offeredDirectSave = offered;
                } else if (message->type == _xdndPosition) {
                    // result() takes the lock itself, and the mutex is not recursive, so it must
                    // not be held here.
                    const bool accept = result().offeredDirectSave;
                    sendClientMessage(source, _xdndStatus, {_window, accept ? 1u : 0u, 0, 0, _xdndActionCopy});
                } else if (message->type == _xdndDrop) {
                    handleDrop(source, d[2]);
                }
            }
            std::free(event);
        }
    }

    // The direct-save handshake: read the proposed name, write the destination back, ask
    // the source to save it and read its answer, then finish the drop.
    void handleDrop(xcb_window_t source, uint32_t time)
    {
        const QByteArray name = property(source, _directSave);
        const QByteArray uri = "file://" + _folder + "/" + name;
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, source, _directSave, _textPlain, 8,
                            uint32_t(uri.size()), uri.constData());
        xcb_convert_selection(_connection, _window, _xdndSelection, _directSave, _directSave, time);
        xcb_flush(_connection);
        QByteArray answer;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            xcb_generic_event_t *event = xcb_poll_for_event(_connection);
            if (!event) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const bool notified = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
            if (notified) {
                const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
                // No property in the notification means that the source refused the conversion.
                if (notify->property != XCB_ATOM_NONE)
                    answer = property(_window, notify->property);
            }
            std::free(event);
            if (notified)
                break;
        }
        {
            // The result is stored before the source is told that the drop is finished, so a test
            // that waits for the source's drag to end finds it complete.
            std::lock_guard guard(_lock);
            _result.dropped = true;
            _result.proposedName = name;
            _result.destinationUri = uri;
            _result.answer = answer;
        }
        sendClientMessage(source, _xdndFinished, {_window, answer == "S" ? 1u : 0u, answer == "S" ? _xdndActionCopy : 0u, 0, 0});
    }

    QByteArray _folder;
    xcb_connection_t *_connection = nullptr;
    xcb_screen_t *_screen = nullptr;
    xcb_window_t _window = XCB_WINDOW_NONE;
    xcb_atom_t _xdndAware {}, _xdndEnter {}, _xdndPosition {}, _xdndStatus {}, _xdndDrop {}, _xdndFinished {},
        _xdndLeave {}, _xdndSelection {}, _xdndActionCopy {}, _directSave {}, _textPlain {}, _xdndTypeList {};
    std::thread _thread;
    std::atomic<bool> _stop {false};
    mutable std::mutex _lock;
    Result _result;
};
