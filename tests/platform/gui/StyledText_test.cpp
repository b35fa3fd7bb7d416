/*
 * Checks text measurement and font lookup through inequalities and requested properties rather
 * than exact heights, since heights depend on the fonts in use. Wrapped text is measured from a
 * string or from an existing QTextDocument, and the result has a lower bound of 1. Font requests
 * go by name and size and are compared with both the QFont returned and the font Qt really
 * matched.
 */
#include "platform/gui/Fonts.h"
#include "platform/gui/StyledText.h"

#include "support/QtTestMain.h"

#include <QFontInfo>
#include <QTextDocument>

class StyledTextTest : public QObject {
    Q_OBJECT
private slots:
    // In each row the second text must come out taller: it is longer, has less width, or both.
    void wrappedHeight_data()
    {
        QTest::addColumn<QString>("shorter");
        QTest::addColumn<float>("wideWidth");
        QTest::addColumn<QString>("longer");
        QTest::addColumn<float>("narrowWidth");
        QTest::newRow("more text") << "Bank" << 80.0f << "Bank of the long river mouth and the sea" << 80.0f;
        QTest::newRow("narrower") << "Frequent flyer number" << 200.0f << "Frequent flyer number" << 40.0f;
        QTest::newRow("both") << "Note" << 300.0f << "A secure note that wraps over lines" << 50.0f;
    }
    void wrappedHeight()
    {
        QFETCH(QString, shorter);
        QFETCH(float, wideWidth);
        QFETCH(QString, longer);
        QFETCH(float, narrowWidth);
        const QFont font = Fonts::systemFont(10);
        const float a = StyledText::heightWhenDrawnWithinWidth(shorter, font, wideWidth);
        const float b = StyledText::heightWhenDrawnWithinWidth(longer, font, narrowWidth);
        // Strictly greater, so the second text has to wrap onto more lines than the first.
        QVERIFY2(b > a, qPrintable(QStringLiteral("%1 <= %2").arg(b).arg(a)));
        QVERIFY(a >= 1.0f);
    }

    void neverLessThanOne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("width");
        // Nothing to lay out, or no room to do it: callers still get a height of at least 1
        // instead of zero or a negative number.
        QTest::newRow("empty") << QString() << 100.0f;
        QTest::newRow("zero width") << "x" << 0.0f;
        QTest::newRow("negative width") << "x" << -5.0f;
    }
    void neverLessThanOne()
    {
        QFETCH(QString, text);
        QFETCH(float, width);
        QVERIFY(StyledText::heightWhenDrawnWithinWidth(text, Fonts::systemFont(), width) >= 1.0f);
    }

    void measuringLeavesTheDocumentAlone()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("some words to wrap"));
        doc.setTextWidth(500);
        StyledText::heightWhenDrawnWithinWidth(doc, 20);
        // Measuring at 20 needs another wrap width than the document's own, so the 500 set before
        // must be in place again afterwards.
        QCOMPARE(doc.textWidth(), 500.0);
    }

    void fontFamiliesAndSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        // The word Bold in the name becomes the font's weight and is not part of the family.
        QTest::newRow("Helvetica Bold 9") << "Helvetica Bold" << 9.0 << Fonts::sansFamily() << true;
        QTest::newRow("Helvetica 12") << "Helvetica" << 12.0 << Fonts::sansFamily() << false;
        QTest::newRow("Marker Felt 16") << "Marker Felt" << 16.0 << Fonts::markerFamily() << false;
        // A name that is not known falls back to the sans family instead of being passed on to Qt.
        QTest::newRow("unknown family") << "Lucida Grande" << 11.0 << Fonts::sansFamily() << false;
    }
    void fontFamiliesAndSizes()
    {
        QFETCH(QString, name);
        QFETCH(qreal, size);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        const QFont f = Fonts::font(name, size);
        QCOMPARE(f.family(), family);
        // The sizes in the table are whole, so the cast loses nothing. pixelSize() is -1 for a
        // font sized in points, so this also shows that the size was set in pixels.
        QCOMPARE(f.pixelSize(), int(size));
        QCOMPARE(f.bold(), bold);
        // The families are installed: the font matched is the one asked for.
        QCOMPARE(QFontInfo(f).family(), family);
    }

    void smallSystemFontIsElevenPixels()
    {
        QCOMPARE(Fonts::smallSystemFont().pixelSize(), 11);
        QCOMPARE(Fonts::boldSmallSystemFont().pixelSize(), 11);
        QVERIFY(Fonts::boldSmallSystemFont().bold());
        // A fractional size keeps its fraction.
        QFont f = Fonts::systemFont(8.6);
        QVERIFY(std::abs(QFontInfo(f).pixelSize() - 8.6) < 1.0);
    }
};

TL_QTEST_MAIN(StyledTextTest)
#include "StyledText_test.moc"
