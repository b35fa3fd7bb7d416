/*
 * Shows the print dialog through a presenter that can be swapped, with Qt's dialog as the default.
 */
#include "platform/gui/PrintPanel.h"

#include <QPrintDialog>

namespace {

class PrintDialogPresenter final : public PrintPanelPresenter
{
public:
    void beginSheet(QPrinter &printer, QWidget *window,
                    std::function<void(bool)> didEnd) override
    {
        // The dialog works on the caller's printer, which must outlive it. `open` returns at once
        // and the answer comes later through `didEnd`; the dialog deletes itself on closing.
        auto *dialog = new QPrintDialog(&printer, window);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::finished, dialog, [didEnd](int result) {
            if (didEnd)
                didEnd(result == QDialog::Accepted);
        });
        dialog->open();
    }
};

PrintDialogPresenter &dialogPresenter()
{
    static PrintDialogPresenter presenter;
    return presenter;
}

// Null stands for the default presenter. An installed one is not owned and must live until it is
// replaced.
PrintPanelPresenter *g_presenter = nullptr;

} // namespace

namespace PrintPanels {

PrintPanelPresenter &presenter() { return g_presenter ? *g_presenter : dialogPresenter(); }

PrintPanelPresenter *setPresenter(PrintPanelPresenter *presenter)
{
    // The parameter hides the function of the same name, hence the qualified call.
    PrintPanelPresenter *before = &PrintPanels::presenter();
    // The default is stored as null, so passing back the returned presenter restores the earlier
    // state exactly.
    g_presenter = presenter == &dialogPresenter() ? nullptr : presenter;
    return before;
}

} // namespace PrintPanels
