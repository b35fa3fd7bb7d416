// The questions asked before items or a category are removed, on the real main window on an X
// server: Escape and the window's close box answer No. What was to go stays, in the vault and
// in the window, and a ticked "Do not ask again" is not stored.
#include "ShownMainWindow.h"

#include "support/OpenedWindows.h"
#include "support/QtTestMain.h"

#include <QPointer>
#include <QWindow>

namespace {

// Puts each of the three questions to the window and refuses it in each of two ways, one data row
// per pair. A row builds a vault with one category and two items, shows the main window over it,
// opens the question with a key or button, ticks its box and refuses. Vault, category row, list
// and preferences are then compared with their state before the question. The comparison waits
// until the sheet has closed and pending deletions have run, so that late effects of the answer
// are seen too.
enum class Question { OneItem, SeveralItems, Category };
enum class Answer { Escape, CloseBox };

} // namespace

// QtTest needs the metatypes to carry the enums in data columns. The macro specialises a Qt
// template and so must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Question)
Q_DECLARE_METATYPE(Answer)

class TLMainWindowRemovalQuestionsTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();

private slots:
    // Runs after every row. The application controller is shared by all rows, so a modal count
    // left above zero would reach into the next one.
    void cleanup() { QCOMPARE(app.modalModeCounter(), 0); }

    void escapeAndTheCloseBoxAnswerNo_data()
    {
        QTest::addColumn<Question>("question");
        QTest::addColumn<Answer>("answer");
        const std::pair<const char *, Question> questions[] = {
            {"delete one item", Question::OneItem},
            {"delete two items", Question::SeveralItems},
            {"remove category", Question::Category}};
        const std::pair<const char *, Answer> answers[] = {{"Escape", Answer::Escape},
                                                           {"close box", Answer::CloseBox}};
        // Three questions by two answers give six rows, named like "delete one item, Escape".
        for (const auto &[questionName, question] : questions)
            for (const auto &[answerName, answer] : answers)
                QTest::addRow("%s, %s", questionName, answerName) << question << answer;
    }
    void escapeAndTheCloseBoxAnswerNo()
    {
        QFETCH(Question, question);
        QFETCH(Answer, answer);
        ListTestVault vault;
        auto category = VaultCategory::initNewCategoryWithDatabase(VaultDatabase::getInstance());
        category->setName(QStringLiteral("Bills"));
        category->setColor(1);
        QVERIFY(category->flush());
        // Read after the flush, which stores the category; the items below need this id to be
        // filed under it.
        const std::int64_t categoryRowID = category->rowID();
        category.reset();
        const std::int64_t first = ListTestVault::add(0, QStringLiteral("Gas bill"), 0, {}, categoryRowID);
        const std::int64_t second = ListTestVault::add(6, QStringLiteral("Water bill"), 0, {}, categoryRowID);

        ShownMainWindow shown;
        QVERIFY(shown.isUp());
        TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
        // Both start as enabled, so that the question is asked and the last check can tell a
        // stored tick from an untouched setting.
        prefs.setAlertEnabled(AppAlertRemoveItems, true);
        prefs.setAlertEnabled(AppAlertRemoveCategory, true);
        TLMainWindowListView &list = *shown.pane->listView();
        TLMainWindowCategoryTableController &rows = *shown.rows;
        shown.categories->selectCategoryItemAtIndex(rows.indexOfCategoryItemWithRowID(categoryRowID));
        QCOMPARE(list.numItems(), 2u);
        // Kept to show later that the category is not only present but still in the same place.
        const int categoryRow = rows.indexOfCategoryItemWithRowID(categoryRowID);

        // The question opens as the user asks it: the Delete key in the list, or the
        // category pane's remove button.
        const char *sheetName = question == Question::Category ? "RemoveCategory" : "RemoveItem";
        if (question == Question::Category) {
            QTest::mouseClick(shown.categories->removeCategoryButton(), Qt::LeftButton);
        } else {
            // True makes this the only selected item; the false below adds the second one to it.
            list.selectItemAtIndex(std::uint32_t(list.indexOfItemWithRowID(first)), true);
            if (question == Question::SeveralItems)
                list.selectItemAtIndex(std::uint32_t(list.indexOfItemWithRowID(second)), false);
            list.setFocus();
            QTest::keyClick(&list, Qt::Key_Delete);
        }
        QWidget *sheet = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (sheet = OpenedWindows::visibleWindow(sheetName)) != nullptr; }, 5000),
                 "the question did not open");
        // The Escape key is sent to the sheet's window, so the sheet must be active before the
        // test answers it.
        QVERIFY2(QTest::qWaitForWindowActive(sheet, 5000), "the question did not take the keys");
        // Ticked although the answer will be No: without the tick, the last check would prove
        // nothing.
        OpenedWindows::child<QAbstractButton>(sheet, "sheetDontShowAgainButton")->setChecked(true);
        const QPointer<QWidget> asked(sheet); // goes with its controller once it has closed

        if (answer == Answer::Escape)
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
        else
            sheet->windowHandle()->close(); // the way the window manager's close box asks
        // The sheet may be hidden or already deleted by now. The QPointer turns null on deletion,
        // so asking it is sound where the raw pointer could dangle.
        QVERIFY2(QTest::qWaitFor([&] { return !asked || !asked->isVisible(); }, 5000), "the question did not close");
        // Carries out pending deleteLater calls now, before the state is checked and the window is
        // torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY2(ListTestVault::holds(first) && ListTestVault::holds(second), "an item left the vault");
        QVERIFY2(ListTestVault::holds<VaultCategory>(categoryRowID), "the category left the vault");
        QCOMPARE(rows.indexOfCategoryItemWithRowID(categoryRowID), categoryRow);
        // The badge count and the list are checked separately, as either could change without the
        // other.
        QCOMPARE(rows.numItemsOfCategoryItem(categoryRow), 2u);
        QCOMPARE(list.numItems(), 2u);
        QVERIFY(list.indexOfItemWithRowID(first) >= 0 && list.indexOfItemWithRowID(second) >= 0);
        // Both settings are checked in every row, so a tick stored under the wrong question would
        // show as well.
        QVERIFY2(prefs.alertEnabled(AppAlertRemoveItems) && prefs.alertEnabled(AppAlertRemoveCategory),
                 "the ticked box was stored as after Yes");
    }
};

TL_QTEST_XMAIN(TLMainWindowRemovalQuestionsTest)
#include "TLMainWindowRemovalQuestions_xtest.moc"
