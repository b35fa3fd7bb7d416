#pragma once

#include "platform/gui/Alert.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// A presenter for tests: modal alerts take their answers from a queue (the default button
// when it is empty); sheets stay open until the test answers them. Every alert is recorded.
class ScriptedAlerts final : public AlertPresenter
{
public:
    ScriptedAlerts() : _previous(Alerts::setPresenter(this)) {}
    ~ScriptedAlerts() override { Alerts::setPresenter(_previous); }
    ScriptedAlerts(const ScriptedAlerts &) = delete;
    ScriptedAlerts &operator=(const ScriptedAlerts &) = delete;

    void queueAnswer(int answer) { _answers.append(answer); }

    int runModal(const AlertSpec &alert, QWidget *) override
    {
        _shown.append(alert);
        return _answers.isEmpty() ? alert.defaultButton : _answers.takeFirst();
    }
    void beginSheet(const AlertSpec &alert, QWidget *window, std::function<void(int)> didEnd) override
    {
        if (!window)
            return;
        _shown.append(alert);
        _sheets.append({window, std::move(didEnd)});
    }

    const QList<AlertSpec> &shown() const { return _shown; }
    int openSheetCount() const { return int(_sheets.size()); }
    QWidget *sheetWindow() const { return _sheets.isEmpty() ? nullptr : _sheets.first().window; }
    // Ends the oldest open sheet with `answer`; false when none is open.
    bool answerSheet(int answer)
    {
        if (_sheets.isEmpty())
            return false;
        Sheet sheet = _sheets.takeFirst();
        if (sheet.didEnd)
            sheet.didEnd(answer);
        return true;
    }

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
