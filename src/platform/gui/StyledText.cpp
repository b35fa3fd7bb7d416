/*
 * Both overloads end in one measurement: a QTextDocument is given the width and asked for its
 * height.
 */
#include "platform/gui/StyledText.h"

#include <QTextDocument>
#include <algorithm>
#include <memory>

float StyledText::heightWhenDrawnWithinWidth(const QTextDocument &text, float width)
{
    std::unique_ptr<QTextDocument> copy(text.clone());
    // QTextDocument takes a negative width as no wrapping, hence the clamp to 0.
    copy->setTextWidth(std::max(0.0f, width));
    return std::max(1.0f, float(copy->size().height()));
}

float StyledText::heightWhenDrawnWithinWidth(const QString &text, const QFont &font, float width)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(text);
    return heightWhenDrawnWithinWidth(document, width);
}
