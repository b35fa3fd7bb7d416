/*
 * Checks that text typed into a QLineEdit can be moved into a BHSecureString, or just discarded,
 * without leaving a readable copy in the field. Most tests look at the field and the returned
 * string; one watches the field's old buffer until it is freed to see that it was overwritten
 * first.
 */
#include "app/TLSecureFieldText.h"

#include "support/FreedMemoryWatch.h"
#include "support/QtTestMain.h"

#include <QLineEdit>

class TLSecureFieldTextTest : public QObject
{
    Q_OBJECT

private slots:
    void takeMovesTheTextOutAndEmptiesTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("ASCII") << "correct horse";
        QTest::newRow("non-ASCII") << QString::fromUtf8("pässwörd€😀");
        QTest::newRow("one character") << "x";
        QTest::newRow("empty") << "";
    }

    void takeMovesTheTextOutAndEmptiesTheField()
    {
        QFETCH(QString, typed);
        QLineEdit field;
        field.setEchoMode(QLineEdit::Password);
        field.insert(typed);
        const BHSecureString secure = TLSecureFieldText::take(&field);
        QCOMPARE(secure.toQString(), typed);
        QVERIFY(field.text().isEmpty());
        // The undo history would otherwise still be able to bring the typed text back.
        QVERIFY(!field.isUndoAvailable());
    }

    void aCopyHeldElsewhereIsLeftIntact()
    {
        // Only a buffer that nothing else shares is overwritten.
        QLineEdit field;
        field.setText("shared text");
        // QString copies share one buffer, so overwriting it in place would also destroy held.
        const QString held = field.text();
        const BHSecureString secure = TLSecureFieldText::take(&field);
        QCOMPARE(held, QString("shared text"));
        QCOMPARE(secure.toQString(), QString("shared text"));
        QVERIFY(field.text().isEmpty());
    }

    void theFieldsOldBufferIsZerosWhenItIsFreed_data()
    {
        QTest::addColumn<bool>("take");
        QTest::newRow("take") << true;
        QTest::newRow("wipe") << false;
    }

    void theFieldsOldBufferIsZerosWhenItIsFreed()
    {
        QFETCH(bool, take);
        const QString typed = QStringLiteral("correct horse battery");
        QLineEdit field;
        field.setEchoMode(QLineEdit::Password);
        // Typing makes the field build its own buffer, whereas setText could leave it sharing the
        // one of typed, which would then not be overwritten.
        QTest::keyClicks(&field, typed);
        QCOMPARE(field.text(), typed);
        // The field's own buffer: text() shares it, and the copy is gone at the semicolon.
        const QChar *buffer = field.text().constData();
        // The range covers the 21 characters at two bytes each, 42 bytes in all.
        FreedMemoryWatch watch(buffer, std::size_t(typed.size()) * sizeof(QChar));
        if (take)
            QCOMPARE(TLSecureFieldText::take(&field).toQString(), typed);
        else
            TLSecureFieldText::wipe(&field);
        QVERIFY(field.text().isEmpty());
        QVERIFY(watch.freed());
        QVERIFY(watch.wipedWhenFreed());
    }

    void wipeEmptiesAndMissingFieldsAreHarmless()
    {
        QLineEdit field;
        field.setText("secret");
        TLSecureFieldText::wipe(&field);
        QVERIFY(field.text().isEmpty());
        QVERIFY(TLSecureFieldText::take(nullptr).isEmpty());
        TLSecureFieldText::wipe(nullptr);
    }
};

TL_QTEST_MAIN(TLSecureFieldTextTest)
#include "TLSecureFieldText_test.moc"
