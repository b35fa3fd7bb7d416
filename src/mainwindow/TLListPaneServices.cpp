#include "mainwindow/TLListPaneServices.h"

#include "app/TLAppController.h"

#include <QApplication>

namespace {

class ApplicationCommands final : public TLListPaneCommands
{
public:
    bool inModalMode() const override { return TLAppController::getInstance().inModalMode(); }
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

TLListPaneBoxOperation::Factory &factory()
{
    static TLListPaneBoxOperation::Factory made;
    return made;
}

} // namespace

TLListPaneCommands &TLListPaneCommands::application()
{
    static ApplicationCommands commands;
    return commands;
}

void TLListPaneBoxOperation::setFactory(Factory made)
{
    factory() = std::move(made);
}

std::unique_ptr<TLListPaneBoxOperation> TLListPaneBoxOperation::make()
{
    return factory() ? factory()() : nullptr;
}
