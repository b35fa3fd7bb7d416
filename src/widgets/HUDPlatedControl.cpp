/*
 * Nests a control inside a background plate and keeps the two aligned. awakeFromNib() puts the
 * plate in the control's old place and moves the control into it. After that, both the control's
 * own move and resize events, through the watcher, and the plate's after-resize callback lead to
 * repin(). _bgView doubles as the set-up flag: until it is set, showing or moving acts on the
 * control alone.
 */
#include "widgets/HUDPlatedControl.h"

#include <QEvent>
#include <QLayout>

#include <functional>

namespace {

// Watches the control's own moves and resizes.
class FrameWatcher : public QObject
{
public:
    FrameWatcher(QObject *watched, std::function<void()> changed)
        : QObject(watched), _changed(std::move(changed))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            _changed();
        return false;
    }

private:
    std::function<void()> _changed;
};

} // namespace

HUDPlatedControl::HUDPlatedControl(QWidget *self, int growth)
    : _self(self), _growth(growth)
{
}

HUDPlatedControl::~HUDPlatedControl()
{
    // Both callbacks capture this object, so they are cut before it goes. The QPointers read null
    // if the watcher or the plate has already been destroyed.
    delete _watcher;
    if (_bgView)
        _bgView->setAfterResize(nullptr);
}

void HUDPlatedControl::awakeAllFromNib(QWidget *root)
{
    if (!root)
        return;
    // Collect first: the set-up re-parents the controls.
    QList<HUDPlatedControl *> controls;
    for (QWidget *widget : root->findChildren<QWidget *>())
        if (auto *control = dynamic_cast<HUDPlatedControl *>(widget))
            controls.append(control);
    for (HUDPlatedControl *control : controls)
        control->awakeFromNib();
}

void HUDPlatedControl::awakeFromNib()
{
    if (_bgView)
        return;
    QWidget *parent = _self->parentWidget();
    // Read before setParent(), which hides the control; the plate takes this state over at the
    // end.
    const bool wasHidden = _self->isHidden();
    QWidget *before = parent ? _self->previousInFocusChain() : nullptr;
    // replaceWidget() finds the control in nested layouts too.
    QLayout *layout = parent ? parent->layout() : nullptr;

    restyle();

    const QRect frame = _self->geometry();
    // With growth 1, a control at (10, 10) of 100 x 20 gets a plate at (9, 9) of 102 x 22.
    const QRect plateFrame = frame.adjusted(-_growth, -_growth, _growth, _growth);
    HUDBackgroundView *plate = makePlate(plateFrame);
    plate->setSizePolicy(_self->sizePolicy());
    bool inLayout = false;
    if (layout) {
        if (QLayoutItem *replaced = layout->replaceWidget(_self, plate)) {
            // The old layout item now belongs to the caller; deleting it leaves the control itself
            // alive.
            delete replaced;
            inLayout = true;
        }
    }
    if (!inLayout)
        plate->setParent(parent);
    plate->setGeometry(plateFrame);
    plate->noteLaidOutSize(plateFrame.size());
    _bgView = plate;

    const QRect inside = controlRectInPlate(frame, plateFrame.size());
    _self->setParent(plate);
    _self->setGeometry(inside);
    _self->show();
    plate->setHintMargins(plateFrame.size() - inside.size());
    _inLayout = inLayout;
    plate->setAutoresizesChildren(!inLayout);
    // The callbacks go in after the geometry is settled, so the calls above cannot trigger repin()
    // halfway through.
    plate->setAfterResize([this] { plateResized(); });
    _watcher = new FrameWatcher(_self, [this] { repin(); });

    if (parent) {
        plate->setVisible(!wasHidden);
        if (before && before != _self && before != before->window()
            && before->window() == _self->window())
            QWidget::setTabOrder(before, _self);
    }
}

void HUDPlatedControl::repin()
{
    if (!_bgView || _self->parentWidget() != _bgView)
        return;
    const QRect pinned = pinnedGeometry();
    // The comparison ends the recursion: setGeometry() sends events that come back here through
    // the watcher.
    if (_self->geometry() != pinned)
        _self->setGeometry(pinned);
}

void HUDPlatedControl::plateResized()
{
    if (_inLayout && _bgView) {
        // Takes the growth off again: a 202 x 22 plate with growth 1 stands for a 200 x 20 frame.
        const QRect frame = _bgView->geometry().adjusted(_growth, _growth, -_growth, -_growth);
        _self->setGeometry(controlRectInPlate(frame, _bgView->size()));
    }
    repin();
}

void HUDPlatedControl::setVisibleWithPlate(bool visible)
{
    // A plate without a parent would open as a window of its own, so then only the control is
    // switched.
    if (_bgView && _bgView->parentWidget())
        _bgView->setVisible(visible);
    else
        _self->setVisible(visible);
}

void HUDPlatedControl::setGeometryWithPlate(const QRect &frame)
{
    if (!_bgView) {
        _self->setGeometry(frame);
        return;
    }
    const QRect plateFrame = frame.adjusted(-_growth, -_growth, _growth, _growth);
    _bgView->setGeometry(plateFrame);
    _bgView->noteLaidOutSize(plateFrame.size());
    _self->setGeometry(controlRectInPlate(frame, plateFrame.size()));
    repin();
}
