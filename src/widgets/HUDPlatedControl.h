#pragma once

#include "widgets/HUDBackgroundView.h"

#include <QPointer>
#include <QRect>

// What the dark text fields and scroll views share: at set-up the control takes itself out of
// its parent, puts a plate of its own kind in its old place (grown by a margin on every side,
// taking over its place in a layout, its size policy and its visibility) and moves itself into
// the plate. From then on the plate and the control stay together; each change of the
// control's geometry puts it back where its kind keeps it in the plate. Placed by hand, the
// control follows the plate's size changes with flexible margins; in a layout, which decides
// the plate's size alone, the control keeps the margins of its kind, as if its frame before
// set-up had been the plate's frame less the growth.
//
// Hide, show or move such a control only through setVisibleWithPlate() and
// setGeometryWithPlate(): hiding or moving the control alone leaves its plate behind.
class HUDPlatedControl
{
public:
    virtual ~HUDPlatedControl();
    HUDPlatedControl(const HUDPlatedControl &) = delete;
    HUDPlatedControl &operator=(const HUDPlatedControl &) = delete;

    // The control's set-up after loading from an interface file (runs once; later calls do
    // nothing). Controls made in code with a frame are set up by their constructor.
    void awakeFromNib();
    // Sets up every such control inside `root`; call it right after setupUi().
    static void awakeAllFromNib(QWidget *root);

    bool isSetUp() const { return _bgView != nullptr; }
    HUDBackgroundView *backgroundView() const { return _bgView; }
    QWidget *controlWidget() const { return _self; }

    // Hides or shows the control together with its plate.
    void setVisibleWithPlate(bool visible);
    // Moves the control and its plate to `frame`, the control's frame in the plate's parent
    // before set-up (as an interface file gives it): the plate gets that frame grown by the
    // margin and the control its place inside.
    void setGeometryWithPlate(const QRect &frame);

protected:
    HUDPlatedControl(QWidget *self, int growth);

    // The one-time restyle of the control itself.
    virtual void restyle() = 0;
    virtual HUDBackgroundView *makePlate(const QRect &plateFrame) = 0;
    // The control's frame in a plate of `plateSize`, for a control whose frame before set-up
    // was `frame` (Qt coordinates).
    virtual QRect controlRectInPlate(const QRect &frame, const QSize &plateSize) const = 0;
    // Where the control, at its current size, belongs in its plate (Qt coordinates).
    virtual QRect pinnedGeometry() const = 0;
    // Puts the control back at pinnedGeometry() when it is elsewhere.
    void repin();
    // The plate changed size: in a layout, the control takes its place for the new plate.
    void plateResized();

private:
    QWidget *_self;
    int _growth;
    bool _inLayout = false;
    QPointer<HUDBackgroundView> _bgView;
    QPointer<QObject> _watcher;
};
