// The widget gallery shows each state of the kit as it really draws: a "pressed" or
// "focused" cell must not look like its "normal" one.

#include "support/QtTestMain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// Runs the gallery program once into a temporary folder, then loads pairs of the pictures it wrote
// and requires them to differ. The names in the data rows are the gallery's file names, row number
// and caption, so moving a row or rewording a caption there breaks the rows here. The folder is
// deleted together with the test object.
class WidgetGalleryTest : public QObject
{
    Q_OBJECT

    QTemporaryDir _cells;

    // A file that is missing or cannot be read gives a null image, not an error, so callers check
    // isNull().
    QImage cell(const QString &name) const { return QImage(_cells.filePath(name + ".png")); }

private slots:
    void initTestCase()
    {
        const QString gallery = QCoreApplication::applicationDirPath()
                                + QStringLiteral("/../tools/widget_gallery/widget_gallery");
        QVERIFY2(QFileInfo(gallery).isExecutable(), qPrintable(gallery + " is not built"));
        QProcess run;
        run.start(gallery, {QStringLiteral("--cells"), _cells.path()});
        // Also false when the program could not be started, so the exit code is read only after a
        // run has ended.
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
    }

    void eachStateDrawsItsOwnLook_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("state");
        QTest::newRow("button pressed") << "5-normal" << "5-pressed";
        QTest::newRow("button focused") << "5-normal" << "5-focused";
        QTest::newRow("blue button pressed") << "5-blue" << "5-blue pressed";
        QTest::newRow("blue button focused") << "5-blue" << "5-blue focused";
        QTest::newRow("pop-up focused") << "6-pop-up" << "6-focused";
        QTest::newRow("check box pressed") << "6-on" << "6-on pressed";
        QTest::newRow("check box focused") << "6-off" << "6-off focused";
        QTest::newRow("drop-down pressed") << "8-normal" << "8-pressed";
    }

    void eachStateDrawsItsOwnLook()
    {
        QFETCH(QString, plain);
        QFETCH(QString, state);
        const QImage a = cell(plain), b = cell(state);
        QVERIFY2(!a.isNull() && !b.isNull(), "cell pictures missing");
        // Images of different sizes compare as unequal, so without this check a mere change of
        // size would pass as a different look.
        QCOMPARE(a.size(), b.size());
        QVERIFY2(a != b, qPrintable(state + " looks exactly like " + plain));
    }
};

TL_QTEST_MAIN(WidgetGalleryTest)
#include "WidgetGallery_test.moc"
