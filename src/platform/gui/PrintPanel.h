#pragma once

#include <QWidget>

#include <functional>

class QPrinter;

// The print panel, shown window-modal on a window: the user picks a printer (or a file)
// for `printer` and confirms or cancels; `didEnd` learns which. The program shows a
// QPrintDialog; tests install a presenter of their own that answers at once.
class PrintPanelPresenter
{
public:
    virtual ~PrintPanelPresenter() = default;
    virtual void beginSheet(QPrinter &printer, QWidget *window,
                            std::function<void(bool accepted)> didEnd) = 0;
};

namespace PrintPanels {
PrintPanelPresenter &presenter();
// nullptr puts the QPrintDialog presenter back; the previous presenter is returned.
PrintPanelPresenter *setPresenter(PrintPanelPresenter *presenter);
} // namespace PrintPanels
