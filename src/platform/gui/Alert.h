#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QMessageBox;

// One alert: what it says and its buttons, first button = the default (Return) button.
// An alert's answer is the index of the button that ended it.
struct AlertSpec
{
    enum class Style { Informational, Warning, Critical };
    Style style = Style::Informational;
    QString message;
    QString informativeText;
    QStringList buttons;
    int defaultButton = 0;
    // The button Escape answers, as the one that leaves everything as it was; -1: Escape
    // answers a single button only.
    int cancelButton = -1;
};

// Shows alerts: modal ones that return their answer, and sheets on a window that report
// their answer later. The program uses QMessageBox; tests install their own presenter.
class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    virtual int runModal(const AlertSpec &alert, QWidget *parent) = 0;
    // A window-modal alert on `window`; `didEnd` gets the answer once it is dismissed.
    virtual void beginSheet(const AlertSpec &alert, QWidget *window,
                            std::function<void(int answer)> didEnd) = 0;
};

namespace Alerts {
AlertPresenter &presenter();
// nullptr puts the QMessageBox presenter back; the previous presenter is returned.
AlertPresenter *setPresenter(AlertPresenter *presenter);

inline int runModal(const AlertSpec &alert, QWidget *parent = nullptr)
{
    return presenter().runModal(alert, parent);
}
inline void beginSheet(const AlertSpec &alert, QWidget *window, std::function<void(int)> didEnd)
{
    presenter().beginSheet(alert, window, std::move(didEnd));
}

// The message box the program shows for `alert`, its buttons added in order (the default
// one set; Escape on the cancel button, or on the only button). Exposed for tests.
std::unique_ptr<QMessageBox> makeMessageBox(const AlertSpec &alert, QWidget *parent);
} // namespace Alerts
