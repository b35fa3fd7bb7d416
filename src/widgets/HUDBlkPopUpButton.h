#pragma once

#include <QComboBox>

// A dark pop-up button drawn from three slices, with the selected item's image and title.
// Choosing from its menu is the combo box's own. With the keyboard focus, a focus ring goes
// around the slices.
class HUDBlkPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit HUDBlkPopUpButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Return and Enter open the list too, as Space and Alt+Down do.
    void keyPressEvent(QKeyEvent *event) override;
};
