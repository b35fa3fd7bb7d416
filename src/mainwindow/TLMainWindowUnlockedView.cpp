/*
 * Builds the two panes, connects them to each other and passes their activity reports up to this
 * view's own delegate. The split view is a child of this view and owns the panes, while the
 * delegate links are plain pointers that have to be reset when a pane is replaced. Changes of the
 * application's state drive the veil: it is created on demand when the program stops being active,
 * fades out on return and is dropped once it reports that it has gone.
 */
#include "mainwindow/TLMainWindowUnlockedView.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "mainwindow/TLMainWindowListContainerView.h"
#include "mainwindow/TLMainWindowSplitView.h"
#include "mainwindow/TLScreenFilterView.h"
#include "widgets/HUDColors.h"

#include <QGuiApplication>
#include <QPainter>

TLMainWindowUnlockedView::TLMainWindowUnlockedView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UnlockedView"));
    setFocusPolicy(Qt::StrongFocus);
    _splitView = new TLMainWindowSplitView(this);
    _categoryView = new TLMainWindowCategoryView;
    _categoryView->resize(kCategoryPaneWidth, height());
    _splitView->addWidget(_categoryView);
    _splitView->setCollapsible(0, true);

    // The item pane; the two panes are each other's delegates.
    auto *listPane = new TLMainWindowListContainerView;
    listPane->setDelegate(_categoryView);
    listPane->setActivityDelegate(this);
    _listContainerView = listPane;
    _itemList = listPane;
    _categoryView->setDelegate(listPane);
    _splitView->addWidget(_listContainerView);
    _splitView->setCollapsible(1, false);
    _splitView->setStretchFactor(1, 1);

    // The 1 is the divider's width: a view 640 wide gives 160 and 479. These are defaults, so they
    // come before the autosave name, whose saved state replaces them.
    _splitView->setSizes({kCategoryPaneWidth, std::max(0, width() - kCategoryPaneWidth - 1)});
    _splitView->setAutosaveName(QString::fromLatin1(kSplitViewAutosaveName));

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Hidden and suspended count as inactive too, not just a loss of focus.
        if (state == Qt::ApplicationActive)
            applicationWillBecomeActive();
        else
            applicationWillResignActive();
    });
}

TLMainWindowUnlockedView::~TLMainWindowUnlockedView()
{
    // The panes outlive this body, as they go with the child widgets in the base destructor; the
    // link between them is cut first.
    _categoryView->setDelegate(nullptr);
    delete _screenFilterView.data();
}

void TLMainWindowUnlockedView::setListContainerView(QWidget *pane, TLMainWindowCategoryViewDelegate *categoryDelegate,
                                                    TLItemListInterface *list)
{
    // Read before the swap, so that the divider can be put back where the user left it.
    const QList<int> sizes = _splitView->sizes();
    QWidget *old = _splitView->replaceWidget(1, pane);
    // replaceWidget() hands the old pane back without a parent, so it has to be deleted here.
    delete old;
    _listContainerView = pane;
    _itemList = list;
    _categoryView->setDelegate(categoryDelegate);
    _splitView->setCollapsible(1, false);
    // The stretch factor is kept in the widget's own size policy, so a new pane starts without it.
    _splitView->setStretchFactor(1, 1);
    _splitView->setSizes(sizes);
}

void TLMainWindowUnlockedView::mainWindowListContainerViewDidPerformAnAction(QWidget *)
{
    if (_delegate)
        _delegate->mainWindowUnlockedViewDidPerformAnAction(this);
}

void TLMainWindowUnlockedView::resizeEvent(QResizeEvent *)
{
    _splitView->setGeometry(rect());
    if (_screenFilterView)
        _screenFilterView->setGeometry(rect());
}

void TLMainWindowUnlockedView::focusInEvent(QFocusEvent *) { _categoryView->setFocus(); }

void TLMainWindowUnlockedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(HUDColors::darkGray(0.8f));
    // Half a pixel inwards puts the 1-pixel line on pixel centres: for a width of 100 it runs from
    // 0.5 to 99.5.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// --- Dimming ---

TLScreenFilterView *TLMainWindowUnlockedView::screenFilterView() const { return _screenFilterView.data(); }

void TLMainWindowUnlockedView::applicationWillResignActive()
{
    if (!TLAppPrefs::defaultPrefs().dimMainWindow())
        return;
    // A veil still fading out is reused and turns back from its present strength.
    if (!_screenFilterView) {
        _screenFilterView = new TLScreenFilterView(this);
        _screenFilterView->didFadeOut = [this](TLScreenFilterView *filter) { screenFilterViewDidFadeOut(filter); };
    }
    _screenFilterView->setGeometry(rect());
    _screenFilterView->show();
    _screenFilterView->raise();
    _screenFilterView->fadeIn();
}

void TLMainWindowUnlockedView::applicationWillBecomeActive()
{
    // The preference is not asked here, so a veil already up still goes away if dimming was
    // switched off meanwhile.
    if (_screenFilterView)
        _screenFilterView->fadeOut();
}

void TLMainWindowUnlockedView::screenFilterViewDidFadeOut(TLScreenFilterView *filter)
{
    if (filter != _screenFilterView)
        return;
    // Cleared before the deferred deletion, so that the next loss of activity makes a new veil
    // instead of reviving this one.
    _screenFilterView = nullptr;
    filter->hide();
    filter->deleteLater(); // the report comes from inside the filter's own timer
}
