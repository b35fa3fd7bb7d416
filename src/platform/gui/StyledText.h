#pragma once

#include <QFont>
#include <QString>

class QTextDocument;

// Measures of styled text.
class StyledText {
public:
    // The height that `text` takes when laid out wrapped to `width` points, with the text
    // layout's own defaults (document margin included); never less than 1.0. The document is
    // not changed: a throw-away copy is measured.
    static float heightWhenDrawnWithinWidth(const QTextDocument &text, float width);
    // The same for plain text in one font.
    static float heightWhenDrawnWithinWidth(const QString &text, const QFont &font, float width);
};
