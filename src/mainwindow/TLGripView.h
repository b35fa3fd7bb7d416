#pragma once

#include <QWidget>

// The handle in the category pane's toolbar that drags the split view's divider. It shows
// "grip.png" centred, darkened, under a left-right resize cursor; the split view does the drag.
class TLGripView : public QWidget
{
    Q_OBJECT
public:
    explicit TLGripView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
