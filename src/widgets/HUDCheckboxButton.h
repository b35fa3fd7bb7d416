#pragma once

#include <QCheckBox>

// A dark check box: its box image by state and press, its title in white beside it.
// The mixed state shows as off. A click anywhere on the control toggles it. With the
// keyboard focus, a focus ring goes around the box.
class HUDCheckboxButton : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
public:
    explicit HUDCheckboxButton(QWidget *parent = nullptr);
    explicit HUDCheckboxButton(const QString &text, QWidget *parent = nullptr);

    Qt::Alignment alignment() const { return _alignment; }
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    // The file name of the image drawn for the current state and press.
    QString boxImageName() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    Qt::Alignment _alignment = Qt::AlignLeft;
};
