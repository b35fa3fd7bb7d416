#pragma once

#include <QSize>
#include <QWidget>

#include <functional>

// The plate a dark text field or scroll view sits in: an unflipped view (its drawing works from
// the bottom-left corner) that the control moved itself into at set-up. Placed by hand, its
// children follow every change of its size with all their margins and sides flexible: the
// change is spread over left margin, width and right margin (and likewise vertically) in
// proportion to their sizes. In a layout it asks for its control's size hint grown by its own
// margins, and its control keeps fixed margins inside it (see HUDPlatedControl).
class HUDBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit HUDBackgroundView(const QRect &frame, QWidget *parent = nullptr);
    // Deletes the control first, while the plate is still whole for it to let go of.
    ~HUDBackgroundView() override;

    // Where a child at `child` goes when the plate changes from `from` to `to` (Qt rects).
    static QRect autoresized(const QRect &child, const QSize &from, const QSize &to);

    // Set by the control at set-up: run after the children followed a size change, and the
    // margins that the plate adds to the control's size hint.
    void setAfterResize(std::function<void()> afterResize) { _afterResize = std::move(afterResize); }
    void setHintMargins(const QSize &margins) { _hintMargins = margins; }
    // Whether size changes are spread over the children (on unless a layout places the plate).
    void setAutoresizesChildren(bool autoresizes) { _autoresizesChildren = autoresizes; }
    // Takes `size` as the size the children were last laid out for.
    void noteLaidOutSize(const QSize &size) { _laidOutSize = size; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *onlyChild() const;

    QSize _laidOutSize;
    QSize _hintMargins;
    bool _autoresizesChildren = true;
    std::function<void()> _afterResize;
};
