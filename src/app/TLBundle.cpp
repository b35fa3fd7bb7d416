/*
 * Keeps one process-wide table of widget factories by name and builds a new widget from it on each
 * load, answering nullptr for an unknown name or a factory that throws. The remaining functions
 * work on a finished window, walking its child widgets to change how their texts are shown.
 */
#include "app/TLBundle.h"

#include "platform/core/L10n.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHash>
#include <QLabel>

namespace {

QHash<QString, TLBundle::NibFactory> &registry()
{
    // Built on first use, so a registration made during static initialization finds the table
    // ready.
    static QHash<QString, TLBundle::NibFactory> nibs;
    return nibs;
}

} // namespace

namespace TLBundle {

void registerNib(const QString &name, NibFactory factory)
{
    if (name.isEmpty())
        return;
    // An empty factory unregisters the name, and hasNib() then answers false for it.
    if (factory)
        registry().insert(name, std::move(factory));
    else
        registry().remove(name);
}

bool hasNib(const QString &name) { return registry().contains(name); }

std::unique_ptr<QWidget> loadWithTopLevelObjectsNibNamed(const QString &name, QObject *owner)
{
    const auto it = registry().constFind(name);
    if (it == registry().cend() || !it.value())
        return nullptr;
    try {
        return std::unique_ptr<QWidget>(it.value()(owner));
    } catch (...) {
        return nullptr;
    }
}

QString loadErrorReason(const QString &name)
{
    return QStringLiteral("Error loading ") + name + QStringLiteral(" NIB");
}

void showLabelsAsPlainText(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

void localizeInterfaceTexts(QWidget *window)
{
    // The text in place is the lookup key, so this must run before code puts its own text into the
    // controls.
    window->setWindowTitle(L10n::localized(window->windowTitle()));
    for (QLabel *label : window->findChildren<QLabel *>())
        label->setText(L10n::localized(label->text()));
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        button->setText(L10n::localized(button->text()));
    for (QComboBox *popUp : window->findChildren<QComboBox *>())
        for (int i = 0; i < popUp->count(); ++i)
            popUp->setItemText(i, L10n::localized(popUp->itemText(i)));
}

} // namespace TLBundle
