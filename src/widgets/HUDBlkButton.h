#pragma once

#include <QPushButton>

// A dark push button drawn from three slices, with its title in white. Pressed, it shows the
// pressed slices; disabled, slices and title are drawn at half opacity; with the keyboard
// focus, a focus ring around the slices.
class HUDBlkButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
public:
    explicit HUDBlkButton(QWidget *parent = nullptr);
    explicit HUDBlkButton(const QString &text, QWidget *parent = nullptr);

    // The title's alignment (centred unless the interface file says otherwise).
    Qt::Alignment alignment() const { return _alignment; }
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;

    struct Slices {
        const char *left, *middle, *right;
    };

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The images of the normal and pressed look.
    virtual Slices normalSlices() const;
    virtual Slices pressedSlices() const;

private:
    Qt::Alignment _alignment = Qt::AlignHCenter;
};
