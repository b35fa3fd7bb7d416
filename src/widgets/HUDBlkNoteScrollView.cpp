/*
 * Keeps a text view and the plate behind it in step. makePlate() makes the view its plate's
 * delegate, and the plate asks back through noteScrollViewBgViewIsScrollbarDisplayed() when it
 * works out its width. restyle() watches the vertical scroller, and a change in its range or
 * visibility repaints the plate.
 */
#include "widgets/HUDBlkNoteScrollView.h"

#include "platform/gui/Compositing.h"
#include "platform/gui/Fonts.h"

#include <QEvent>
#include <QScrollBar>

HUDBlkNoteScrollView::HUDBlkNoteScrollView(QWidget *parent)
    : HUDPlatedTextView(parent)
{
}

HUDBlkNoteScrollView::HUDBlkNoteScrollView(const QRect &frame, QWidget *parent)
    : HUDPlatedTextView(parent)
{
    setGeometry(frame);
    // Virtual calls made from here reach this class's overrides but not those of a class derived
    // from it, as the object is still under construction.
    awakeFromNib();
}

HUDBlkNoteScrollView::~HUDBlkNoteScrollView()
{
    // The plate holds a plain pointer to this view, so a plate that outlived it would call a dead
    // delegate when next painted. The cast gives null when there is no plate or it is of another
    // kind.
    if (auto *plate = qobject_cast<HUDBlkNoteScrollViewBgView *>(backgroundView()))
        plate->setDelegate(nullptr);
}

TwoColorGradient HUDBlkNoteScrollView::padGradient()
{
    return TwoColorGradient(QColor::fromRgbF(1.0f, 249 / 255.0f, 180 / 255.0f, 0.95f),
                            QColor::fromRgbF(1.0f, 239 / 255.0f, 115 / 255.0f, 0.95f));
}

QFont HUDBlkNoteScrollView::noteFont()
{
    return Fonts::font(QStringLiteral("Marker Felt"), 16);
}

HUDBackgroundView *HUDBlkNoteScrollView::makePlate(const QRect &plateFrame)
{
    auto *plate = new HUDBlkNoteScrollViewBgView(plateFrame);
    plate->setDelegate(this);
    plate->setGradient(padGradient()); // the paler colour at the top (angle 270)
    plate->setCompositingOperation(CompositingOperationCopy);
    return plate;
}

void HUDBlkNoteScrollView::restyle()
{
    HUDPlatedTextView::restyle();
    // Loaded and typed text alike: black, hand-written, 16 pixels.
    setFont(noteFont());
    setDocumentTextColor(Qt::black);
    setCaretAndTypingColor(Qt::black);
    // Whether the scroller shows can change with every line typed; the pad's width follows.
    verticalScrollBar()->installEventFilter(this);
    // The scroll area shows and hides the container around the bar, so the container is watched as
    // well as the bar.
    if (QWidget *container = verticalScrollBar()->parentWidget())
        container->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &HUDBlkNoteScrollView::scrollerMayHaveChanged);
}

bool HUDBlkNoteScrollView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        scrollerMayHaveChanged();
    // The filter only observes: the base class decides whether the event is swallowed.
    return HUDPlatedTextView::eventFilter(watched, event);
}

void HUDBlkNoteScrollView::scrollerMayHaveChanged()
{
    if (QWidget *plate = backgroundView())
        plate->update();
}

bool HUDBlkNoteScrollView::noteScrollViewBgViewIsScrollbarDisplayed(HUDBlkNoteScrollViewBgView *)
{
    // isVisibleTo() answers as if the view itself were shown, so a view in a hidden window still
    // gets the right pad width. A hidden container counts as a hidden scroller.
    return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
           && verticalScrollBar()->isVisibleTo(this);
}
