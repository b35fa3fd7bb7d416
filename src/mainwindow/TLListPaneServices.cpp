/*
 * Connects the item pane's two service interfaces to the running application. Commands are
 * forwarded to the application controller, with the active window and the beep taken from Qt. File
 * drops go through a replaceable factory: make() calls the factory that is set, and the default
 * operation passes the files to a box controller, listens as its delegate and reports the end
 * through the callback given at the start.
 */
#include "mainwindow/TLListPaneServices.h"

#include "app/TLAppController.h"
#include "inspector/TLDeleteSafeDepBoxContentsSheetController.h"
#include "inspector/TLSafeDepBoxErrorSheetController.h"
#include "inspector/TLSafeDepBoxFileConflictSheetController.h"
#include "inspector/TLSafeDepBoxProgressSheetController.h"
#include "inspector/TLSafeDepositBoxController.h"
#include "inspector/TLSafeDepositBoxControllerDelegate.h"

#include <QApplication>

namespace {

class ApplicationCommands final : public TLListPaneCommands
{
public:
    bool inModalMode() const override { return TLAppController::getInstance().inModalMode(); }
    // Qt returns a window here just while one of this application's own windows is active.
    bool isApplicationActive() const override { return QApplication::activeWindow() != nullptr; }
    void createItem() override { TLAppController::getInstance().createItem(); }
    void createCategory() override { TLAppController::getInstance().createCategory(); }
    void removeCategory() override { TLAppController::getInstance().removeCategory(); }
    void removeSelectedListViewItems() override { TLAppController::getInstance().removeSelectedListViewItems(); }
    void showItemInspector() override { TLAppController::getInstance().showItemInspector(); }
    std::int64_t createNewRecordWithType(std::int32_t type, bool showItemInspector) override
    {
        return TLAppController::getInstance().createNewRecordWithType(type, showItemInspector);
    }
    void beep() override { QApplication::beep(); }
};

// A drop's add operation on the box controller, with its error sheet on failure.
class BoxControllerOperation final : public TLListPaneBoxOperation, public TLSafeDepositBoxControllerDelegate
{
public:
    BoxControllerOperation() : _controller(TLSafeDepositBoxController::create()) {}
    // The controller is held by a shared pointer and may outlive this object, so it must not keep
    // a pointer to it.
    ~BoxControllerOperation() override { _controller->setDelegate(nullptr); }

    bool startAddFilesOperation(VaultDatabase *database, std::int64_t recordRowID, const QStringList &files,
                                QWidget *modalWindow, std::function<void()> willEnd) override
    {
        // Callback and delegate are in place before the start, so that an end reported during the
        // start call is not lost.
        _willEnd = std::move(willEnd);
        _controller->setDelegate(this);
        _controller->setDisplaysErrorOnFailure(true);
        return _controller->startAddFilesOperationWithDatabase(database, recordRowID, files, modalWindow);
    }
    void safeDepositBoxControllerWillEndOperation(TLSafeDepositBoxController &, QObject *) override
    {
        // Calls a copy: the callback may destroy this operation, and _willEnd with it, while it is
        // still running.
        if (const auto willEnd = _willEnd)
            willEnd();
    }

private:
    std::shared_ptr<TLSafeDepositBoxController> _controller;
    std::function<void()> _willEnd;
};

TLListPaneBoxOperation::Factory &factory()
{
    // Filled with the default on the first call, and returned by reference so that setFactory can
    // replace it.
    static TLListPaneBoxOperation::Factory made = TLListPaneBoxOperation::boxControllerFactory();
    return made;
}

} // namespace

TLListPaneCommands &TLListPaneCommands::application()
{
    static ApplicationCommands commands;
    return commands;
}

TLListPaneBoxOperation::Factory TLListPaneBoxOperation::boxControllerFactory()
{
    return [] { return std::make_unique<BoxControllerOperation>(); };
}

void TLListPaneBoxOperation::setFactory(Factory made)
{
    factory() = std::move(made);
}

std::unique_ptr<TLListPaneBoxOperation> TLListPaneBoxOperation::make()
{
    // Calling an empty std::function throws, so an empty factory is tested for first; the caller
    // then gets null.
    return factory() ? factory()() : nullptr;
}
