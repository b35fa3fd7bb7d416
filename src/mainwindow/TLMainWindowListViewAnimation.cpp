// The list's animations: the glow of the selected item, the placards' life and the scroll that
// brings the selection into view.
#include "mainwindow/TLMainWindowListView.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/ListShadowCache.h"
#include "platform/core/Clock.h"
#include "vault/BurnText.h"

#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr double kGlowInterval = 0.01;
constexpr double kPlacardAutoOffInterval = 0.1;
constexpr double kPlacardFadeInterval = 0.01;
constexpr double kScrollAnimationInterval = 0.0001;

int qualityLevel()
{
    return TLAppPrefs::defaultPrefs().visualEffectsQualityLevel();
}

} // namespace

// ---- glow -------------------------------------------------------------------------------

QRectF TLMainWindowListView::glowRepaintRect(const ListViewItem &item, float level) const
{
    // Only the extent of the glow is used, so the colour passed here is never drawn. The label is
    // added because the tag can reach outside the glow.
    return ListShadowCache::shadowBounds(item.frame, glowShadow(level, Qt::white)).united(item.labelRect);
}

void TLMainWindowListView::startShimmerForItemAtIndex(std::uint32_t index)
{
    if (index >= _items.size() || qualityLevel() < 2)
        return;
    ListViewItem &item = _items[index];
    // An item that already glows keeps its level and just returns to the rising phase, so a glow
    // caught while fading climbs from where it is instead of jumping to 0. The count changes only
    // with the flag.
    if (!(item.flags & ListViewItemShimmering)) {
        item.flags |= ListViewItemShimmering;
        item.shimmerLevel = 0;
        ++_shimmerItemCount;
    }
    item.shimmerPhase = 0;
    if (!_shimmerAnimTimer->isActive())
        _shimmerAnimTimer->start(kGlowInterval, true, [this] { shimmerTick(); });
}

void TLMainWindowListView::stopShimmerForItemAtIndex(std::uint32_t index)
{
    // Phase 4 only asks for the fade; shimmerTick lowers the level and clears the flag at the
    // bottom, so the item still counts as glowing until then.
    if (index < _items.size() && (_items[index].flags & ListViewItemShimmering))
        _items[index].shimmerPhase = 4;
}

void TLMainWindowListView::stopShimmerForAllItems()
{
    if (_shimmerItemCount == 0)
        return;
    for (ListViewItem &item : _items)
        if (item.flags & ListViewItemShimmering)
            item.shimmerPhase = 4;
}

void TLMainWindowListView::updateShimmerForSelectedItem()
{
    // Stopping comes first: the selected item is set to phase 4 and at once back to 0, so it glows
    // on while the others fade. In the other order it would fade too.
    stopShimmerForAllItems();
    const int selected = indexOfSelectedItem();
    if (qualityLevel() >= 2 && selected >= 0)
        startShimmerForItemAtIndex(std::uint32_t(selected));
}

void TLMainWindowListView::startShimmerWithSnapshot(const ListViewSnapshot *snapshot)
{
    if (snapshot == nullptr)
        return;
    for (std::int64_t rowID : snapshot->rowIDs) {
        const int index = indexOfItemWithRowID(rowID);
        if (index >= 0)
            startShimmerForItemAtIndex(std::uint32_t(index));
    }
}

void TLMainWindowListView::removeItemFromShimmerMode(ListViewItem &item)
{
    if (!(item.flags & ListViewItemShimmering))
        return;
    item.flags &= ~ListViewItemShimmering;
    // One timer serves all glowing items, so it stops only when the last one leaves.
    if (_shimmerItemCount > 0 && --_shimmerItemCount == 0)
        _shimmerAnimTimer->stop();
}

void TLMainWindowListView::shimmerTick()
{
    const double now = Clock::current().now();
    for (ListViewItem &item : _items) {
        // An item hidden by the search holds its level and phase, and goes on from there when it
        // shows again.
        if (!(item.flags & ListViewItemShimmering) || (item.flags & ListViewItemHiddenBySearch))
            continue;
        const double level = item.shimmerLevel;
        double next = level;
        bool stepped = true;
        switch (item.shimmerPhase) {
        case 0:
            // The step grows with the level: 0, 0.0016, 0.0033 and so on, reaching 0.99 after 83
            // ticks. The added 0.04 is what gets it moving from 0.
            next = level + (level + 0.04) * 0.04;
            if (next >= 0.99) {
                next = 0.99;
                item.shimmerPhase = 1;
                item.shimmerPhaseStart = now;
            }
            break;
        case 1:
            stepped = false;
            if (now >= item.shimmerPhaseStart + 1)
                item.shimmerPhase = 2;
            break;
        case 2:
            // The fall slows as it nears the bottom and takes 28 ticks from 0.99 to 0.3. Phases 1
            // and 3 wait at either end, so the glow pulses until it is stopped.
            next = level - (level + 0.04) * 0.04;
            if (next <= 0.3) {
                next = 0.3;
                item.shimmerPhase = 3;
                item.shimmerPhaseStart = now;
            }
            break;
        case 3:
            stepped = false;
            if (now >= item.shimmerPhaseStart + 1)
                item.shimmerPhase = 0;
            break;
        default:
            // The fade-out is linear: 25 ticks from 0.99 to the floor of 0.0001, which the test
            // below takes as the end.
            next = level - 0.04;
            if (next <= 0.0001)
                next = 0.0001;
            break;
        }
        if (!stepped)
            continue;
        item.shimmerLevel = float(next);
        // The higher of the two levels is used so that a shrinking glow also repaints the edge it
        // has just left.
        update(glowRepaintRect(item, float(std::max(level, next))).toAlignedRect());
        if (item.shimmerPhase == 4 && item.shimmerLevel <= 0.0001f)
            removeItemFromShimmerMode(item);
    }
}

void TLMainWindowListView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    updateShimmerForSelectedItem();
    update();
}

void TLMainWindowListView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    stopShimmerForAllItems();
    update();
}

// ---- placards ---------------------------------------------------------------------------

void TLMainWindowListView::showResultsPlacardWithString(const QString &text)
{
    if (text.isNull())
        return;
    // A fade still running would go on lowering the opacity set below. Restarting the wait on each
    // call keeps the placard up while the list is being scrolled.
    _resultsPlacardAutoOffTimer->stop();
    _resultsPlacardFadeOutTimer->stop();
    _resultsPlacardOpacity = 1.0f;
    burnAndReplace(_resultsPlacardString, text);
    _resultsPlacardAutoOffStartTime = Clock::current().now();
    _resultsPlacardAutoOffTimer->start(kPlacardAutoOffInterval, true, [this] { placardAutoOffTick(); });
    update();
}

void TLMainWindowListView::placardAutoOffTick()
{
    if (Clock::current().now() - _resultsPlacardAutoOffStartTime >= 1.0)
        hideResultsPlacard();
}

void TLMainWindowListView::hideResultsPlacard()
{
    _resultsPlacardAutoOffTimer->stop();
    // A fade under way is not restarted by a second call. With nothing on show the opacity is
    // already 0, and the first tick just clears up.
    if (!_resultsPlacardFadeOutTimer->isActive())
        _resultsPlacardFadeOutTimer->start(kPlacardFadeInterval, true, [this] { placardFadeTick(); });
}

void TLMainWindowListView::placardFadeTick()
{
    if (_resultsPlacardOpacity > 0) {
        // About 20 ticks take the opacity from 1 to 0; rounding may end slightly off, which is why
        // it is set to 0 afterwards.
        _resultsPlacardOpacity -= 0.05f;
        update();
        return;
    }
    _resultsPlacardOpacity = 0;
    clearResultsPlacard();
}

void TLMainWindowListView::clearResultsPlacard()
{
    burnAndRelease(_resultsPlacardString); // it names items
    _resultsPlacardAutoOffTimer->stop();
    _resultsPlacardFadeOutTimer->stop();
    _modeFlags &= ~ListViewModeScrollPlacard;
    update();
}

bool TLMainWindowListView::isResultsPlacardVisible() const
{
    // The timers tell, not the opacity: clearResultsPlacard stops both of them but leaves the
    // opacity alone.
    return _resultsPlacardAutoOffTimer->isActive() || _resultsPlacardFadeOutTimer->isActive();
}

void TLMainWindowListView::notifyListDidScroll()
{
    _modeFlags |= ListViewModeScrollPlacard;
    showResultsPlacardWithString(scrollModeMakePlacardString());
}

// ---- scroll into view -------------------------------------------------------------------

bool TLMainWindowListView::isScrollAnimationRunning() const
{
    return _makeSelectionVisibleAnimTimer->isActive();
}

void TLMainWindowListView::makeSelectionVisibleAndAnimate(bool animate)
{
    const int selected = indexOfSelectedItem();
    if (selected < 0)
        return;
    const int row = indexOfRowContainingItemAtIndex(std::uint32_t(selected));
    if (row < 0)
        return;
    const QRectF R = rectOfRowAtIndex(std::uint32_t(row));
    const QRectF v = documentVisibleRect();
    const QRectF B = rect();
    const bool partlyOutside = v.y() > R.y() || R.y() + R.height() > v.y() + v.height();
    const bool running = isScrollAnimationRunning();
    // During an animation the method goes on even for a row in full view, since the old target
    // could carry that row out again.
    if (R.intersects(v) && !partlyOutside && !running)
        return;
    // The row goes to the top of the view unless the list ends first: a row at 780 in a list 1000
    // high with 400 showing gives min(780, 600) = 600.
    const int target = int(std::min<double>(std::trunc(R.y()), B.y() + B.height() - v.height()));
    // A running animation is given the new target even when no animation was asked for; a direct
    // jump would be undone by its next tick. The tick count is kept, so it does not slow down.
    if (animate || running) {
        _makeSelectionVisibleCurrY = int(v.y());
        _makeSelectionVisibleTargetY = target;
        if (!running) {
            _makeSelectionVisibleIterCount = 0;
            _makeSelectionVisibleAnimTimer->start(kScrollAnimationInterval, true, [this] { scrollAnimationTick(); });
        }
    } else {
        scrollDocumentTo(target);
    }
}

void TLMainWindowListView::scrollAnimationTick()
{
    int &current = _makeSelectionVisibleCurrY;
    const int target = _makeSelectionVisibleTargetY;
    // Steps grow by 10 each tick, starting with 0: from 0 to 100 the positions are 0, 10, 30, 60,
    // 100. A step past the target is cut back to it.
    const int step = _makeSelectionVisibleIterCount * 10;
    if (current < target) {
        current += step;
        if (current >= target) {
            current = target;
            _makeSelectionVisibleAnimTimer->stop();
        }
    } else if (current > target) {
        current -= step;
        if (current <= target) {
            current = target;
            _makeSelectionVisibleAnimTimer->stop();
        }
    } else {
        _makeSelectionVisibleAnimTimer->stop();
    }
    ++_makeSelectionVisibleIterCount;
    // Also runs on the tick that stops the timer, as that one still has to bring the list to its
    // target.
    scrollDocumentTo(current);
}
