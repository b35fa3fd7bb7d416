#pragma once

#include <QList>
#include <QPointer>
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
};

// Shows alerts: modal ones that return their answer, and sheets on a window that report
// their answer later. The program uses QMessageBox; tests install a ScriptedAlerts.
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
// one set, Escape on the default only when it is the only button). Exposed for tests.
std::unique_ptr<QMessageBox> makeMessageBox(const AlertSpec &alert, QWidget *parent);
} // namespace Alerts

// A presenter for tests: modal alerts take their answers from a queue (the default button
// when it is empty); sheets stay open until the test answers them. Every alert is recorded.
class ScriptedAlerts final : public AlertPresenter
{
public:
    ScriptedAlerts();  // installs itself
    ~ScriptedAlerts() override; // puts the previous presenter back

    void queueAnswer(int answer) { _answers.append(answer); }

    int runModal(const AlertSpec &alert, QWidget *parent) override;
    void beginSheet(const AlertSpec &alert, QWidget *window,
                    std::function<void(int)> didEnd) override;

    const QList<AlertSpec> &shown() const { return _shown; }
    int openSheetCount() const { return int(_sheets.size()); }
    QWidget *sheetWindow() const { return _sheets.isEmpty() ? nullptr : _sheets.first().window; }
    // Ends the oldest open sheet with `answer`; false when none is open.
    bool answerSheet(int answer);

private:
    struct Sheet
    {
        QPointer<QWidget> window;
        std::function<void(int)> didEnd;
    };
    AlertPresenter *_previous = nullptr;
    QList<int> _answers;
    QList<AlertSpec> _shown;
    QList<Sheet> _sheets;
};
