#pragma once

#include <QString>

class QAction;
class QMenu;

// Menu items read "&" as the mark of their keyboard mnemonic ("&&" for a literal "&"). Titles
// that come from the vault, the interface files or the localization table carry no such marks
// and must show, and come back, exactly as they stand.
namespace MenuItemText {

// The action text that shows `title` as it stands.
QString escaped(const QString &title);
// The title a menu shows for an action text: mnemonic marks removed, "&&" read as "&".
QString shown(const QString &actionText);
// Adds an item titled `title` to `menu`, shown as it stands.
QAction *addItem(QMenu &menu, const QString &title);

} // namespace MenuItemText
