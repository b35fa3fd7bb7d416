#pragma once

class QWidget;

// Tab and Shift+Tab in a dialog follow what the user sees: the controls in rows from the top
// down, each row from the left, whatever order the controls were made or declared in. Two
// controls are in one row when their heights overlap.
namespace TabOrder {

// Chains the visible controls of `window` that take Tab in the order they are shown now.
void orderAsShown(QWidget *window);

// orderAsShown() each time `window` is shown, once its layout has placed the controls.
void orderAsShownWhenShown(QWidget *window);

} // namespace TabOrder
