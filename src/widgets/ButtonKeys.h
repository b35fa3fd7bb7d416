#pragma once

class QAbstractButton;
class QKeyEvent;

// The keys that press a focused button of the kit: Space (the button's own) and Return or
// Enter, which Qt leaves to a dialog's default button or, outside dialogs, to nobody. A button
// with the focus ring takes Return itself, so the key never presses a button other than the one
// shown focused; with the focus elsewhere, a dialog's default button still answers it.
namespace ButtonKeys {

// Return or Enter without modifiers (the keypad's own modifier aside).
bool isReturn(const QKeyEvent &event);
// Clicks `button` for Return or Enter and accepts the event; answers whether it did.
bool clickOnReturn(QAbstractButton &button, QKeyEvent &event);

} // namespace ButtonKeys
