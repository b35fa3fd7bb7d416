#pragma once

// Small fakes of the main window and the item inspector, for driving the application
// controller and delegate without the windows above them.

#include "app/TLEditRecordControllerInterface.h"
#include "app/TLEditRecordDelegate.h"
#include "app/TLMainWindowControllerInterface.h"
#include "platform/gui/QuitCoordinator.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// An empty window named "MainWindow"; closing it asks to quit, as the real one does. It
// counts the loads the application asks for.
class FakeMainWindowController final : public TLMainWindowControllerInterface
{
    class Window final : public QWidget
    {
    protected:
        void closeEvent(QCloseEvent *event) override
        {
            event->ignore();
            QuitCoordinator::instance().requestQuit();
        }
    };

public:
    FakeMainWindowController() : _window(std::make_unique<Window>())
    {
        _window->setObjectName(QStringLiteral("MainWindow"));
        _window->setWindowTitle(QStringLiteral("Tessaloom"));
        new QVBoxLayout(_window.get());
    }

    QWidget *window() const override { return _window.get(); }
    void setMenuBar(QMenuBar *menuBar) override { _window->layout()->setMenuBar(menuBar); }
    void showWindow() override
    {
        _window->show();
        _window->raise();
        _window->activateWindow();
    }
    void hideWindow() override { _window->hide(); }
    void loadContentsFromDatabase() override { ++loads; }
    void redrawAllWindowSubviews() override { ++redraws; }
    void updateListViewShimmerForSelectedItem() override {}
    void openTimeMachineNoticeSheet() override { ++backupNotices; }
    void print() override { ++prints; }
    void recordWasCreated(std::int64_t rowID) override { createdRowIDs.push_back(rowID); }
    TLCategoryPaneInterface *categoryPane() const override { return nullptr; }
    TLItemListInterface *itemList() const override { return nullptr; }

    int loads = 0;
    int redraws = 0;
    int backupNotices = 0;
    int prints = 0;
    std::vector<std::int64_t> createdRowIDs;

private:
    std::unique_ptr<Window> _window;
};

// An empty tool window named "ItemInspector" that tells the test of saves and visibility.
class FakeEditRecordController final : public TLEditRecordControllerInterface
{
public:
    FakeEditRecordController() : _window(std::make_unique<QWidget>(nullptr, Qt::Tool))
    {
        _window->setObjectName(QStringLiteral("ItemInspector"));
    }

    TLEditRecordDelegate *delegate() const override { return _delegate; }
    void setDelegate(TLEditRecordDelegate *delegate) override { _delegate = delegate; }
    bool isWindowVisible() const override { return _window->isVisible(); }
    void showHUDWindow() override { setVisible(true); }
    void hideHUDWindow() override { setVisible(false); }
    void bringFocusToWindow() override {}
    bool saveRecord() override
    {
        if (onSave)
            onSave();
        return false;
    }
    bool saveRecordQuietly() override { return !holdsUnwritableEdit; }
    void categoriesDidChange() override {}
    void loadRecordWithDatabase(VaultDatabase *, qint64) override {}
    void loadNoRecord() override {}
    void notifySafeDepositBoxContentsChanged() override {}
    void vaultDidLock() override
    {
        if (onVaultDidLock)
            onVaultDidLock();
    }

    // Back to an inspector that records nothing and writes every edit: a case's callbacks
    // capture its own locals and must not outlive it, even when it fails early.
    void reset()
    {
        holdsUnwritableEdit = false;
        onSave = nullptr;
        onVaultDidLock = nullptr;
        onVisibilityChange = nullptr;
    }

    bool holdsUnwritableEdit = false;
    std::function<void()> onSave;
    std::function<void()> onVaultDidLock;
    std::function<void(bool visible)> onVisibilityChange;

private:
    void setVisible(bool visible)
    {
        if (_window->isVisible() == visible)
            return;
        _window->setVisible(visible);
        if (onVisibilityChange)
            onVisibilityChange(visible);
        if (_delegate)
            _delegate->editRecordWindowVisibilityDidChange(visible);
    }

    TLEditRecordDelegate *_delegate = nullptr;
    std::unique_ptr<QWidget> _window;
};

// The one fake inspector of a test program, as the program has one inspector.
inline FakeEditRecordController &fakeInspector()
{
    static FakeEditRecordController *const inspector = new FakeEditRecordController;
    return *inspector;
}
