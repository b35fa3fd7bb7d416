// The box form's Add Files and Folders panel, the real file dialog on a real X server: a typed
// folder opens, only the Add button adds what is chosen, no panel leaves its folders named
// behind, and the Extract panel's folder that cannot take the box is named in words.

#include "BoxTestWorld.h"

#include "inspector/TLSafeDepositBoxFormController.h"
#include "inspector/TLSafeDepositBoxOpenPanel.h"

#include "support/QtTestMain.h"
#include "support/Screenshots.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

namespace {

// What the user does in the panel once it shows `folder`.
enum class Gesture {
    TypeFolderAndReturn,   // the folder's full path typed, then Return
    TypeFileAndReturn,     // a file's full path typed, then Return
    ChooseFolderAndAdd,    // the folder picked in the list, then the Add button
    ChooseFolderAndSpaceOnAdd, // the same with Tab to the Add button and Space
};

// A scratch folder holding Letters/inside, Letters/letter.txt and note.txt, a window, and a
// box panel of `kind` open on it, with the panel's answers.
struct OpenPanel
{
    QTemporaryDir scratch;
    QDir root{scratch.path()};
    QWidget window;
    std::optional<QStringList> result;
    int answers = 0;
    QPointer<QFileDialog> panel;

    // Whether all is made and the panel shows.
    bool open(TLSafeDepositBoxOpenPanel::Kind kind)
    {
        if (!scratch.isValid() || !root.mkpath(QStringLiteral("Letters/inside")) || !write("note.txt", "a note")
            || !write("Letters/letter.txt", "a letter"))
            return false;
        window.resize(900, 700);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        TLSafeDepositBoxOpenPanel::run(&window, kind, [this](const QStringList &paths) {
            result = paths;
            ++answers;
        });
        panel = window.findChild<QFileDialog *>();
        return panel && QTest::qWaitFor([this] { return panel->isVisible(); });
    }

private:
    bool write(const char *name, const QByteArray &contents)
    {
        QFile file(root.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
};

} // namespace

Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(TLSafeDepositBoxOpenPanel::Kind)

class TLSafeDepositBoxOpenPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void typedFoldersOpenAndOnlyAddAdds_data()
    {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("added");     // relative to the scratch folder
        QTest::addColumn<QString>("showsFolder"); // where the panel is once it stays open
        QTest::newRow("typed folder, Return") << Gesture::TypeFolderAndReturn << false << QString() << "Letters";
        QTest::newRow("typed file, Return") << Gesture::TypeFileAndReturn << true << "note.txt" << QString();
        QTest::newRow("folder chosen, Add clicked") << Gesture::ChooseFolderAndAdd << true << "Letters" << QString();
        QTest::newRow("folder chosen, Space on Add") << Gesture::ChooseFolderAndSpaceOnAdd << true << "Letters"
                                                     << QString();
    }
    void typedFoldersOpenAndOnlyAddAdds()
    {
        QFETCH(Gesture, gesture);
        QFETCH(bool, closes);
        QFETCH(QString, added);
        QFETCH(QString, showsFolder);

        OpenPanel open;
        QVERIFY2(open.open(TLSafeDepositBoxOpenPanel::Kind::FilesAndFolders), "the panel did not open");
        const QDir &root = open.root;
        QWidget &window = open.window;
        std::optional<QStringList> &result = open.result;
        QPointer<QFileDialog> &panel = open.panel;
        QTRY_VERIFY(panel->isActiveWindow());
        panel->setDirectory(root);
        auto *nameField = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *list = panel->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        auto *buttons = panel->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(nameField && list && buttons);
        QPushButton *add = buttons->button(QDialogButtonBox::Open);
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("Add"));

        // A click on the folder in the list, once the list shows the scratch folder.
        const auto chooseLetters = [&] {
            const auto letters = [&] {
                const QModelIndexList found = list->model()->match(list->model()->index(0, 0, list->rootIndex()),
                                                                   Qt::DisplayRole, QStringLiteral("Letters"));
                return found.isEmpty() ? QModelIndex() : found.first();
            };
            QTRY_VERIFY(letters().isValid());
            list->scrollTo(letters());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(letters()).center());
            QTRY_COMPARE(list->selectionModel()->selectedRows(), QModelIndexList{letters()});
            QVERIFY(add->isEnabled());
            QCOMPARE(add->text(), QStringLiteral("Add"));
        };
        switch (gesture) {
        case Gesture::TypeFolderAndReturn:
        case Gesture::TypeFileAndReturn:
            nameField->setFocus();
            QTest::keyClicks(nameField, root.filePath(gesture == Gesture::TypeFolderAndReturn ? "Letters" : "note.txt"));
            QTest::keyClick(nameField, Qt::Key_Return);
            break;
        case Gesture::ChooseFolderAndAdd:
            chooseLetters();
            QTest::mouseClick(add, Qt::LeftButton);
            break;
        case Gesture::ChooseFolderAndSpaceOnAdd:
            chooseLetters();
            add->setFocus();
            QTest::keyClick(add, Qt::Key_Space);
            break;
        }
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(100);
        Screenshots::grab(panel ? static_cast<QWidget *>(panel) : &window,
                          QStringLiteral("open-panel-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));

        if (closes) {
            QTRY_VERIFY(result.has_value());
            QCOMPARE(*result, QStringList{root.filePath(added)});
            QTest::qWait(100);
            QCOMPARE(open.answers, 1);
            return;
        }
        QVERIFY2(!result.has_value(), qPrintable(result ? result->join(", ") : QString()));
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(QDir(panel->directory()).canonicalPath(), QDir(root.filePath(showsFolder)).canonicalPath());
        panel->reject();
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, QStringList());
    }

    // Qt's file dialog would keep the folders it showed in Qt's own settings file, which others
    // may read. Whatever a box panel shows and whatever is chosen, once it has gone no file in
    // the home folder names any of them.
    void thePanelsKeepNoHistoryOfTheirFolders_data()
    {
        QTest::addColumn<TLSafeDepositBoxOpenPanel::Kind>("kind");
        QTest::addColumn<QString>("chosen"); // relative to the scratch folder
        QTest::newRow("add") << TLSafeDepositBoxOpenPanel::Kind::FilesAndFolders << "Letters/letter.txt";
        QTest::newRow("extract") << TLSafeDepositBoxOpenPanel::Kind::OneFolder << "Letters";
    }
    void thePanelsKeepNoHistoryOfTheirFolders()
    {
        QFETCH(TLSafeDepositBoxOpenPanel::Kind, kind);
        QFETCH(QString, chosen);
        OpenPanel open;
        QVERIFY2(open.open(kind), "the panel did not open");
        const QDir &root = open.root;
        QPointer<QFileDialog> &panel = open.panel;
        // The user goes through the scratch folder into Letters and chooses there.
        panel->setDirectory(root);
        panel->setDirectory(root.filePath(QStringLiteral("Letters")));
        QTest::qWait(200);
        if (kind == TLSafeDepositBoxOpenPanel::Kind::FilesAndFolders) {
            auto *nameField = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(nameField);
            nameField->setFocus();
            QTest::keyClicks(nameField, root.filePath(chosen));
            QTest::keyClick(nameField, Qt::Key_Return);
        } else {
            static_cast<QDialog *>(panel.data())->accept(); // as the Choose button does
        }
        QTRY_VERIFY2(open.result.has_value(), "the panel did not close");
        QCOMPARE(*open.result, QStringList{root.filePath(chosen)});
        QTRY_VERIFY2(!panel, "the panel was not let go of");

        const QByteArray named = QFile::encodeName(root.path());
        QStringList naming;
        QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(named))
                naming << file.fileName();
        }
        QVERIFY2(naming.isEmpty(), qPrintable("files naming the panel's folders: " + naming.join(", ")));
    }

    // The Extract button's panel, answered with a folder that cannot take the box: once the
    // panel has closed, the error sheet on the form's window names the folder and why.
    void extractingThroughThePanelIntoAFolderThatCannotTakeItSaysWhy()
    {
        BoxTestWorld world;
        LettersBoxAndReadOnlyFolder box(world, QStringLiteral("Chosen"));
        QVERIFY(box.row != 0);
        if (!box.readOnly.isReady())
            QSKIP(qPrintable(box.readOnly.whyNot));
        QWidget &window = world.window;
        TLSafeDepositBoxFormController form;
        window.setGeometry(50, 50, 900, 700);
        form.attachToSuperview(&window);
        form.loadRecordData({BoxTestWorld::db(), box.row});
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        form.control<QAbstractButton>("extractButton")->click();
        QPointer<QFileDialog> panel = window.findChild<QFileDialog *>();
        QVERIFY2(panel, "the Extract button opened no panel");
        QTRY_VERIFY(panel->isVisible());
        panel->setDirectory(box.folder);
        QTest::qWait(200);
        static_cast<QDialog *>(panel.data())->accept(); // Choose, on the folder shown
        QTRY_VERIFY2(!panel || !panel->isVisible(), "the panel did not close");
        QVERIFY(!form.runningOperation());
        box.checkTheErrorSheetSaysWhy(QStringLiteral("box-extract-panel-read-only-folder"));
    }
};

TL_QTEST_XMAIN(TLSafeDepositBoxOpenPanelTest)
#include "TLSafeDepositBoxOpenPanel_xtest.moc"
