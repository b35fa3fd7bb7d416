// The box form's Add Files and Folders on a real X server, with a named pipe, a socket or a
// device typed into the panel: the add ends at once, the box stays as it was, and the error
// sheet names the item and what it is, whole and readable, and goes with Return.

#include "BoxTestWorld.h"

#include "inspector/TLSafeDepositBoxFormController.h"

#include "support/QtTestMain.h"
#include "support/Screenshots.h"
#include "support/SpecialFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include <fcntl.h>
#include <unistd.h>

class TLSafeDepositBoxSpecialFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void aTypedPipeSocketOrDeviceIsRefusedInWords_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("named pipe") << "pipe" << "is a named pipe, not a file";
        QTest::newRow("socket") << "socket" << "is a socket, not a file";
        QTest::newRow("character device") << "device" << "is a character device, not a file";
    }

    void aTypedPipeSocketOrDeviceIsRefusedInWords()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        BoxTestWorld world;
        const int64_t row = BoxTestWorld::makeBoxItem(QStringLiteral("Letters"));
        QCOMPARE(world.addAndWait(row, {world.makeFile(QStringLiteral("first/a.txt"), "a letter")}), 0);
        const QString container = BoxTestWorld::containerPathOf(row);
        const QByteArray hash = BoxTestWorld::hashOf(container);

        const QString item = world.scratch.filePath(kind);
        const QByteArray itemName = QFile::encodeName(item);
        const int socketFd = SpecialFiles::make(kind, item);
        QVERIFY(socketFd >= 0);

        // The box form in a window, as the inspector shows it; its add button opens the panel.
        TLSafeDepositBoxFormController form;
        world.window.setGeometry(50, 50, 440, 560);
        form.attachToSuperview(&world.window);
        form.loadRecordData({BoxTestWorld::db(), row});
        world.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&world.window));
        form.control<QAbstractButton>("addFilesFoldersButton")->click();
        QPointer<QFileDialog> panel;
        QTRY_VERIFY((panel = world.window.window()->findChild<QFileDialog *>()) && panel->isVisible());
        QTRY_VERIFY(panel->isActiveWindow());
        auto *nameField = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameField);
        nameField->setFocus();
        QTest::keyClicks(nameField, item);
        QTest::keyClick(nameField, Qt::Key_Return);

        // The add ends within seconds with the error sheet; a worker held in the open of the
        // pipe is let go so that the test can end.
        const auto errorMessage = []() -> QLabel * {
            for (QWidget *widget : QApplication::allWidgets())
                if (widget->objectName() == QLatin1String("messageLabel") && widget->isVisible()
                    && widget->window()->findChild<QAbstractButton *>(QStringLiteral("okButton")))
                    return qobject_cast<QLabel *>(widget);
            return nullptr;
        };
        const bool shown = QTest::qWaitFor([&] { return errorMessage() != nullptr; }, 10000);
        if (!shown && kind == "pipe")
            ::close(::open(itemName.constData(), O_WRONLY | O_NONBLOCK));
        if (socketFd > 0)
            ::close(socketFd);
        QVERIFY2(shown, "no error sheet: the add did not end");
        QLabel *label = errorMessage();
        QWidget *sheet = label->window();
        QTest::qWait(400); // the sheet's slide
        const QImage image = Screenshots::grab(sheet, QStringLiteral("box-error-") + kind);
        QVERIFY(Screenshots::isDrawn(image));

        // The words name the item and what it is, and the whole text shows inside the sheet.
        const QString message = label->text();
        QVERIFY2(message.contains(item) && message.contains(words) && message.endsWith("(Error code: 16)"),
                 qPrintable(message));
        QVERIFY2(label->height() >= label->heightForWidth(label->width()), "the message is cut off");
        QVERIFY(sheet->rect().contains(QRect(label->mapTo(sheet, QPoint()), label->size())));
        QCOMPARE(BoxTestWorld::hashOf(container), hash);
        QCOMPARE(BoxTestWorld::leftovers(), QStringList());

        // The OK button has the keys: Return dismisses the sheet.
        auto *ok = sheet->findChild<QAbstractButton *>(QStringLiteral("okButton"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ok));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!errorMessage());
    }
};

TL_QTEST_XMAIN(TLSafeDepositBoxSpecialFilesTest)
#include "TLSafeDepositBoxSpecialFiles_xtest.moc"
