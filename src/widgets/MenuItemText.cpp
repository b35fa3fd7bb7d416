/*
 * Doubles ampersands on the way into a menu and undoes that on the way out, so shown(escaped(t))
 * gives back t.
 */
#include "widgets/MenuItemText.h"

#include <QMenu>

namespace MenuItemText {

QString escaped(const QString &title)
{
    QString text = title;
    return text.replace(u'&', QStringLiteral("&&"));
}

QString shown(const QString &actionText)
{
    QString plain;
    plain.reserve(actionText.size());
    for (qsizetype i = 0; i < actionText.size(); ++i) {
        // "R&&D &x&" becomes "R&D x": the character after a mark is kept as it is, a lone last
        // mark dropped.
        if (actionText[i] == u'&' && i + 1 < actionText.size())
            ++i;
        else if (actionText[i] == u'&')
            continue;
        plain += actionText[i];
    }
    return plain;
}

QAction *addItem(QMenu &menu, const QString &title)
{
    return menu.addAction(escaped(title));
}

} // namespace MenuItemText
