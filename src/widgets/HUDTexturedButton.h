#pragma once

#include <QPushButton>

class QAbstractButton;
class QPainter;

// A small image-only button of the toolbars (add, remove, options): a dark rounded bezel with
// a light top edge, its image centred, darker while pressed, at half strength when disabled,
// and a light ring while it has the keyboard focus.
class HUDTexturedButton : public QPushButton
{
    Q_OBJECT
public:
    explicit HUDTexturedButton(QWidget *parent = nullptr);

    // Paints `button` in this look; for other button classes of the toolbars.
    static void paintBezel(QPainter &painter, const QAbstractButton &button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
