#pragma once

#include <QFrame>

// A separator: one dark line across the middle. It draws no frame of its own.
class TLSheetBoxView : public QFrame
{
    Q_OBJECT
public:
    explicit TLSheetBoxView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
