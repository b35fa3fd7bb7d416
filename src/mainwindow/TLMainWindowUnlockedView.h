#pragma once

#include "mainwindow/TLMainWindowPaneDelegates.h"

#include <QPointer>
#include <QWidget>

class TLItemListInterface;
class TLMainWindowCategoryView;
class TLMainWindowSplitView;
class TLScreenFilterView;

// Told by the content view that the user did something in the window.
class TLMainWindowUnlockedViewDelegate
{
public:
    virtual ~TLMainWindowUnlockedViewDelegate() = default;
    virtual void mainWindowUnlockedViewDidPerformAnAction(QWidget *view) = 0;
};

// The content of the main window: the split view with the category pane on the left and the
// item pane on the right, framed by a 1-pixel line. While the program is inactive it dims
// itself with a fading veil, when the preferences ask for it.
class TLMainWindowUnlockedView : public QWidget, public TLMainWindowListContainerViewActivityDelegate
{
    Q_OBJECT
public:
    static constexpr int kCategoryPaneWidth = 160;
    static constexpr const char *kSplitViewAutosaveName = "MainWindowSplitView";

    explicit TLMainWindowUnlockedView(QWidget *parent = nullptr);
    ~TLMainWindowUnlockedView() override;

    void setDelegate(TLMainWindowUnlockedViewDelegate *delegate) { _delegate = delegate; }
    TLMainWindowSplitView *splitView() const { return _splitView; }
    TLMainWindowCategoryView *categoryView() const { return _categoryView; }
    // The right pane, and the item list it holds.
    QWidget *listContainerView() const { return _listContainerView; }
    TLItemListInterface *itemList() const { return _itemList; }
    // Puts another item pane in the right pane's place (the view takes it over; the one before
    // goes), and wires it: it becomes the category pane's delegate, and `list` is the item
    // list the window and the application use. The pane makes the category pane its own
    // delegate and this view its activity delegate.
    void setListContainerView(QWidget *pane, TLMainWindowCategoryViewDelegate *categoryDelegate,
                              TLItemListInterface *list);

    void mainWindowListContainerViewDidPerformAnAction(QWidget *pane) override;

    // The dimming, driven by the program's activation.
    void applicationWillResignActive();
    void applicationWillBecomeActive();
    TLScreenFilterView *screenFilterView() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void screenFilterViewDidFadeOut(TLScreenFilterView *filter);

    TLMainWindowUnlockedViewDelegate *_delegate = nullptr;
    TLMainWindowSplitView *_splitView = nullptr;
    TLMainWindowCategoryView *_categoryView = nullptr;
    QWidget *_listContainerView = nullptr;
    TLItemListInterface *_itemList = nullptr;
    QPointer<TLScreenFilterView> _screenFilterView;
};
