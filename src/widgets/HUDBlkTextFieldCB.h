#pragma once

#include "widgets/HUDBlkTextFieldCBBgView.h"
#include "widgets/HUDPlatedLineEdit.h"

#include <QMenu>
#include <QPointer>
#include <QStringList>

// A white-text field on the translucent plate with an arrow button at its right end. The arrow
// pops up the titles of the field's menu, sorted and without repeats, with the field's text
// preselected; a choice is written into the field and textEdited() emitted, as after typing. A
// list closed without a choice leaves the field as it was. Alt+Down or F4 opens the list from
// the keyboard.
//
// Placed by interface files as a promoted widget and set up by HUDPlatedControl::awakeAllFromNib();
// made in code with a frame, it is set up at once. The menu is not owned: its owner keeps it
// for as long as the field may show it.
class HUDBlkTextFieldCB : public HUDPlatedLineEdit, public HUDBlkTextFieldCBBgViewDelegate
{
    Q_OBJECT
public:
    explicit HUDBlkTextFieldCB(QWidget *parent = nullptr);
    HUDBlkTextFieldCB(const QRect &frame, QWidget *parent);
    ~HUDBlkTextFieldCB() override;

    void setMenu(QMenu *menu) { _menu = menu; }
    QMenu *menu() const { return _menu; }

    // The titles the arrow offers: the menu's item titles (mnemonic marks removed, separators
    // left out) in plain case-sensitive order, each once.
    QStringList popUpTitles() const;
    // Caret to the end of the text, nothing selected.
    void deselectText();

    void hudBlkTextFieldCBBgViewArrowButtonClicked(HUDBlkTextFieldCBBgView *sender) override;

protected:
    HUDBackgroundView *makePlate(const QRect &plateFrame) override;
    int widthReduction() const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QMenu> _menu;
};
