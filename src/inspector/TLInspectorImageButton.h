#pragma once

#include <QPushButton>
#include <QString>

// A square button of the inspector that shows one image of the artwork by name: pressed it
// darkens, disabled it draws at half opacity, and with the keyboard focus it has a blue ring.
class TLInspectorImageButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)
public:
    explicit TLInspectorImageButton(QWidget *parent = nullptr);

    QString imageName() const { return _imageName; }
    void setImageName(const QString &name);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString _imageName;
};
