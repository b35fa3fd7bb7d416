/*
 * Joins a line edit to a plate with an arrow, which reports clicks back through the delegate
 * interface. The arrow and the keyboard shortcuts meet in one handler, which builds a temporary
 * menu from popUpTitles(), waits for a choice and writes it into the field. The source menu is
 * just read, afresh at each opening, so changes to its items show up the next time.
 */
#include "widgets/HUDBlkTextFieldCB.h"

#include "widgets/MenuItemText.h"

#include <QAction>
#include <QKeyEvent>

#include <algorithm>

namespace {

const HUDPlatedLineEdit::Style kStyle{1, QPoint(1, 1), -2, true};

} // namespace

HUDBlkTextFieldCB::HUDBlkTextFieldCB(QWidget *parent)
    : HUDPlatedLineEdit(parent, kStyle)
{
}

HUDBlkTextFieldCB::HUDBlkTextFieldCB(const QRect &frame, QWidget *parent)
    : HUDPlatedLineEdit(parent, kStyle)
{
    setGeometry(frame);
    // Set-up runs in this constructor because virtual calls made from the base constructor would
    // not reach this class's makePlate() and widthReduction().
    awakeFromNib();
}

HUDBlkTextFieldCB::~HUDBlkTextFieldCB()
{
    // Deleted on its own, the field leaves a plate whose arrow goes nowhere.
    if (auto *plate = qobject_cast<HUDBlkTextFieldCBBgView *>(backgroundView()))
        plate->setDelegate(nullptr);
}

HUDBackgroundView *HUDBlkTextFieldCB::makePlate(const QRect &plateFrame)
{
    auto *plate = new HUDBlkTextFieldCBBgView(plateFrame);
    plate->setDelegate(this);
    return plate;
}

int HUDBlkTextFieldCB::widthReduction() const
{
    return int(HUDBlkTextFieldCBBgView::arrowBtnWidth());
}

QStringList HUDBlkTextFieldCB::popUpTitles() const
{
    QStringList titles;
    // The guarded pointer turns null when the menu's owner deletes it, which gives an empty list.
    if (!_menu)
        return titles;
    for (const QAction *action : _menu->actions())
        if (!action->isSeparator())
            titles.append(MenuItemText::shown(action->text()));
    std::sort(titles.begin(), titles.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    // unique() drops just neighbouring repeats, so the sort must come first: b, A, b, a becomes A,
    // a, b, b and then A, a, b.
    titles.erase(std::unique(titles.begin(), titles.end()), titles.end());
    return titles;
}

void HUDBlkTextFieldCB::keyPressEvent(QKeyEvent *event)
{
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    // F4 counts only without modifiers, which leaves Alt+F4 to the base class. The null sender is
    // fine, as the handler ignores it.
    if (altDown || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        hudBlkTextFieldCBBgViewArrowButtonClicked(nullptr);
        return;
    }
    HUDPlatedLineEdit::keyPressEvent(event);
}

void HUDBlkTextFieldCB::deselectText()
{
    deselect();
    setCursorPosition(int(text().size()));
    update();
}

void HUDBlkTextFieldCB::hudBlkTextFieldCBBgViewArrowButtonClicked(HUDBlkTextFieldCBBgView *)
{
    const QString remembered = text();
    if (!_menu)
        return;
    setFocus(Qt::PopupFocusReason);
    deselectText();

    QMenu popUp;
    QAction *preselected = nullptr;
    for (const QString &title : popUpTitles()) {
        QAction *item = MenuItemText::addItem(popUp, title);
        // Action text treats an ampersand as a mnemonic mark, so the plain title is kept as data
        // and the choice is read from there.
        item->setData(title);
        if (title == remembered)
            preselected = item;
    }
    popUp.setMinimumWidth(width());
    if (preselected)
        popUp.setActiveAction(preselected);

    // exec() runs a nested event loop in which the field may be deleted. The guard is checked
    // before any member is touched again, and the menu is a local without a parent, so it does not
    // go down with the field.
    QPointer<HUDBlkTextFieldCB> self(this);
    QAction *chosen = popUp.exec(mapToGlobal(QPoint(0, 0)), preselected);
    if (!self)
        return;
    deselectText();
    // Dismissed, the list leaves the field as it was: nothing to save.
    if (!chosen)
        return;
    setText(chosen->data().toString());
    deselectText();
    // A line edit's setText() does not emit textEdited(), so it is sent by hand, even when the
    // chosen title equals the old text.
    emit textEdited(text());
}
