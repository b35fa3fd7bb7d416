/*
 * Turns an alert description into a QMessageBox and reports which button ended it, as an index
 * into the description's button list. Calls go through one replaceable presenter. The built-in one
 * either blocks until the answer is there or opens a window-modal sheet and passes the answer to a
 * callback; both build their box with the same function.
 */
#include "platform/gui/Alert.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon iconFor(AlertSpec::Style style)
{
    switch (style) {
    case AlertSpec::Style::Informational:
        return QMessageBox::Information;
    case AlertSpec::Style::Warning:
        return QMessageBox::Warning;
    case AlertSpec::Style::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Gives -1 when the box ended without a clicked button, which callers replace by the default
// button. The index matches the alert's list because all buttons are added with the same role and
// so keep their order.
int answerOf(const QMessageBox &box, const QList<QAbstractButton *> &buttons)
{
    const int index = int(buttons.indexOf(box.clickedButton()));
    return index;
}

class MessageBoxPresenter final : public AlertPresenter
{
public:
    int runModal(const AlertSpec &alert, QWidget *parent) override
    {
        auto box = Alerts::makeMessageBox(alert, parent);
        box->exec();
        const int answer = answerOf(*box, box->buttons());
        return answer >= 0 ? answer : alert.defaultButton;
    }

    void beginSheet(const AlertSpec &alert, QWidget *window,
                    std::function<void(int)> didEnd) override
    {
        if (!window)
            return;
        // From here Qt owns the box: it is a child of the window and deletes itself when closed.
        QMessageBox *box = Alerts::makeMessageBox(alert, window).release();
        box->setWindowModality(Qt::WindowModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Copied because the sheet outlives this call, and the alert reference may not.
        const int fallback = alert.defaultButton;
        QObject::connect(box, &QMessageBox::finished, box, [box, didEnd, fallback](int) {
            const int answer = answerOf(*box, box->buttons());
            if (didEnd)
                didEnd(answer >= 0 ? answer : fallback);
        });
        box->open();
    }
};

MessageBoxPresenter &messageBoxPresenter()
{
    static MessageBoxPresenter presenter;
    return presenter;
}

// Null stands for the built-in presenter.
AlertPresenter *g_presenter = nullptr;

} // namespace

namespace Alerts {

AlertPresenter &presenter() { return g_presenter ? *g_presenter : messageBoxPresenter(); }

AlertPresenter *setPresenter(AlertPresenter *presenter)
{
    AlertPresenter *before = &Alerts::presenter();
    // The pointer returned earlier may be the built-in presenter's own, so handing it back to
    // restore it stores null again.
    g_presenter = presenter == &messageBoxPresenter() ? nullptr : presenter;
    return before;
}

std::unique_ptr<QMessageBox> makeMessageBox(const AlertSpec &alert, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(iconFor(alert.style));
    box->setText(alert.message);
    box->setInformativeText(alert.informativeText);
    // Names from the vault and the disk are never markup. The box's own format covers its
    // message only, not the label of its informative text.
    box->setTextFormat(Qt::PlainText);
    // Must follow setInformativeText, which creates the label that this loop has to reach.
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    QList<QPushButton *> made;
    for (const QString &title : alert.buttons)
        made.append(box->addButton(title, QMessageBox::AcceptRole));
    if (alert.defaultButton >= 0 && alert.defaultButton < made.size())
        box->setDefaultButton(made.at(alert.defaultButton));
    // With two buttons and cancelButton -1 no escape button is set here; with one button, that
    // button takes Escape even if the index is out of range.
    if (alert.cancelButton >= 0 && alert.cancelButton < made.size())
        box->setEscapeButton(made.at(alert.cancelButton));
    else if (made.size() == 1)
        box->setEscapeButton(made.first());
    return box;
}

} // namespace Alerts
