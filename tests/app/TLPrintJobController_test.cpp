// Printing: the template filled from a real vault, and a whole job printed to PDF.

#include "app/TLAppController.h"
#include "app/TLPrintJobController.h"
#include "app/TLSafeDepositBoxTexts.h"
#include "support/QtTestMain.h"
#include "support/ScriptedPrintPanel.h"
#include "vault/VaultCategory.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"

#include <QDir>
#include <QPageSize>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test's vault is created anew with this password, so no test depends on a vault left by
// another.
const QString kPassword = QStringLiteral("print-test password");

// A template with every placeholder, small enough to read the filled text.
const QString kTemplate = QStringLiteral(
    "<h1>$categoryLabel $categoryName</h1>"
    "<!-- ITEM TEMPLATE BEGIN -->[$itemType|$ITEMTITLE|"
    "<!-- ITEM FIELD TEMPLATE BEGIN -->{$itemFieldName=$itemFieldValue}<!-- ITEM FIELD TEMPLATE END -->"
    "|<!-- ITEM NOTE SEPARATOR BEGIN -->note:$itemNote<!-- ITEM NOTE SEPARATOR END -->]"
    "<!-- ITEM TEMPLATE END --><p>end</p>");

// Keeps one entry per report, so comparing the whole list checks both the result and that the
// delegate was told exactly once.
class RecordingDelegate final : public TLPrintJobControllerDelegate
{
public:
    QList<bool> runs;
    void printJobDidRun(TLPrintJobController &, bool success) override { runs << success; }
};

// Stores one record and returns its row ID. A category of 0 leaves the record unfiled. The fill
// callback is run before flush(), so whatever it sets is stored along with the title.
std::int64_t addRecord(std::int32_t type, const QString &title, std::int64_t category,
                       const std::function<void(VaultRecord &)> &fill = {})
{
    auto record = VaultRecord::initNewRecordWithDatabase(VaultDatabase::getInstance(), type);
    record->setTitle(title);
    record->setCategoryRowID(category);
    // An empty std::function converts to false; calling it would throw std::bad_function_call.
    if (fill)
        fill(*record);
    record->flush();
    return record->rowID();
}

std::int64_t addCategory(const QString &name)
{
    auto category = VaultCategory::initNewCategoryWithDatabase(VaultDatabase::getInstance());
    category->setName(name);
    category->flush();
    return category->rowID();
}

QString filled(TLPrintJobController &job, const QString &templateText = kTemplate)
{
    QString result;
    // A failure becomes a text that no expected page equals, so the comparison in the test fails
    // and prints it.
    if (!job.generateIndexContentForTemplateString(templateText, &result))
        return QStringLiteral("<failed>");
    return result;
}

} // namespace

// The tests share the one VaultDatabase instance and the one printer of TLPrintJobController.
// init() replaces the vault before each data row, but a page size set on the printer stays until
// another test sets it.
class TLPrintJobControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The order matters: the database is closed before its directory is deleted, and the
        // directory is made again before opening, since CreateIfMissing is then asked to create
        // the file inside it. openDatabase() reports success as 0.
        VaultDatabase *database = VaultDatabase::getInstance();
        database->closeDatabase();
        QDir(VaultDatabase::pathForDatabase()).removeRecursively();
        VaultDatabase::createDirectoryForDatabaseIfNotExist();
        QCOMPARE(database->openDatabase(VaultDatabase::pathForDatabaseFile(), kPassword,
                                        VaultDatabase::OpenMode::CreateIfMissing),
                 0);
    }
    void cleanup() { VaultDatabase::getInstance()->closeDatabase(); }

    void theCategoryOnShowPicksTheItems_data()
    {
        // An index and not the selector itself, because the user category's row ID is known only
        // after the test has created the category.
        QTest::addColumn<int>("which"); // 0 All, 1 Unfiled, 2 the user category
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all") << 0 << "Category: All" << QStringList{"Alpha", "Bravo", "Charlie"};
        QTest::newRow("unfiled") << 1 << "Category: Unfiled" << QStringList{"Bravo"};
        QTest::newRow("user category") << 2 << "Category: Travel" << QStringList{"Alpha", "Charlie"};
    }
    void theCategoryOnShowPicksTheItems()
    {
        QFETCH(int, which);
        QFETCH(QString, header);
        QFETCH(QStringList, titles);
        const std::int64_t travel = addCategory(QStringLiteral("Travel"));
        // Added in the reverse of title order, so the expected list can't come out right by order
        // of insertion.
        addRecord(VaultRecordTypeSecureNote, QStringLiteral("Charlie"), travel);
        addRecord(VaultRecordTypeSecureNote, QStringLiteral("Bravo"), 0);
        addRecord(VaultRecordTypeSecureNote, QStringLiteral("Alpha"), travel);

        TLPrintJobController job;
        const VaultCategorySelector selectors[] = {
            {VaultCategoryFlagAll, 0}, {VaultCategoryFlagUnfiled, 0}, {VaultCategoryClassUser, travel}};
        job.setCategoryDesc(selectors[which]);
        const QString page = filled(job);
        QVERIFY2(page.startsWith("<h1>" + header + "</h1>"), qPrintable(page));
        QStringList printed;
        // Each item starts with '[' in kTemplate, so the first piece is the page header and mid(1)
        // drops it. In a piece such as "Secure Note|Alpha|..." section 1 between the bars is the
        // title. This holds as long as no title contains either character.
        for (const QString &block : page.split('[').mid(1))
            printed << block.section('|', 1, 1);
        QCOMPARE(printed, titles);
        // What follows the item block in the template must survive the filling, and the block's
        // end delimiter stays in the page.
        QVERIFY(page.endsWith("<!-- ITEM TEMPLATE END --><p>end</p>"));
    }

    void aSelectionPrintsExactlyItsItemsByTitle()
    {
        const std::int64_t zulu = addRecord(VaultRecordTypeSecureNote, QStringLiteral("Zulu"), 0);
        addRecord(VaultRecordTypeSecureNote, QStringLiteral("Mike"), 0);
        const std::int64_t echo = addRecord(VaultRecordTypeSecureNote, QStringLiteral("Echo"), 0);
        // Filled with Zulu before Echo, so the order checked below has to come from sorting by
        // title and not from the selection.
        VaultRecordArray selection;
        selection.addRecordWithRowID(zulu);
        selection.addRecordWithRowID(echo);

        TLPrintJobController job;
        job.setMode(TLPrintJobController::PrintRecordArray);
        // In this mode the category gives only the header. Mike is unfiled too, yet must not
        // appear, because it is not in the record array.
        job.setCategoryDesc({VaultCategoryFlagUnfiled, 0});
        job.setRecordArray(selection);
        const QString page = filled(job);
        QVERIFY(page.startsWith("<h1>Category: Unfiled</h1>"));
        QVERIFY2(page.contains("|Echo|") && page.contains("|Zulu|") && !page.contains("Mike"),
                 qPrintable(page));
        QVERIFY(page.indexOf("|Echo|") < page.indexOf("|Zulu|"));

        job.setMode(7); // no such mode: no items, the page still stands
        QCOMPARE(filled(job), QStringLiteral("<h1>Category: Unfiled</h1>"
                                             "<!-- ITEM TEMPLATE BEGIN --><!-- ITEM TEMPLATE END -->"
                                             "<p>end</p>"));
    }

    void fieldsAndNotesOfAnItem_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("expected"); // the filled item block

        // The expected text also fixes the order of the fields and turns the line break of the
        // note into <br>.
        QTest::newRow("login, two-line note")
            << int(VaultRecordTypePassword) << "first\nsecond"
            << "[Password|Mail|{Username:=ann}{Password:=s3cret}{URL:=https://mail.example/}"
               "|<!-- ITEM NOTE SEPARATOR BEGIN -->note:first<br>second<!-- ITEM NOTE SEPARATOR END -->]";
        // Only the name of the network is set on this record, and only its line appears. For an
        // empty note both the text and its "note:" label go, while the delimiters stay.
        QTest::newRow("no note empties its block, absent fields are skipped")
            << int(VaultRecordTypeWirelessKey) << ""
            << "[Wireless Key|Mail|{SSID:=home-net}"
               "|<!-- ITEM NOTE SEPARATOR BEGIN --><!-- ITEM NOTE SEPARATOR END -->]";
        // The field block yields nothing between its bars, and the ampersand of the note comes out
        // escaped.
        QTest::newRow("a secure note has no fields")
            << int(VaultRecordTypeSecureNote) << "a & b"
            << "[Secure Note|Mail|"
               "|<!-- ITEM NOTE SEPARATOR BEGIN -->note:a &amp; b<!-- ITEM NOTE SEPARATOR END -->]";
    }
    void fieldsAndNotesOfAnItem()
    {
        QFETCH(int, type);
        QFETCH(QString, note);
        QFETCH(QString, expected);
        // The lambda captures by reference, which is sound because addRecord() calls it before
        // returning and does not keep it.
        addRecord(type, QStringLiteral("Mail"), 0, [&](VaultRecord &r) {
            r.setNote(note);
            if (type == VaultRecordTypePassword) {
                r.setPasswdUsername(QStringLiteral("ann"));
                r.setPasswdPassword(QStringLiteral("s3cret"));
                r.setPasswdURL(QStringLiteral("https://mail.example/"));
            }
            if (type == VaultRecordTypeWirelessKey)
                r.setWirelessKeySSID(QStringLiteral("home-net"));
        });
        TLPrintJobController job;
        const QString page = filled(job);
        // The first section() drops everything up to the start of the item block, the second cuts
        // at its end. With one record in the vault the rest is that item alone.
        const QString item = page.section(QStringLiteral("<!-- ITEM TEMPLATE BEGIN -->"), 1)
                                 .section(QStringLiteral("<!-- ITEM TEMPLATE END -->"), 0, 0);
        // The field block's delimiters stay around the filled lines.
        QString withoutFieldDelimiters = item;
        // The expected texts in the table leave these delimiters out to stay readable, so they are
        // taken out of the page before comparing.
        withoutFieldDelimiters.remove(QStringLiteral("<!-- ITEM FIELD TEMPLATE BEGIN -->"));
        withoutFieldDelimiters.remove(QStringLiteral("<!-- ITEM FIELD TEMPLATE END -->"));
        QCOMPARE(withoutFieldDelimiters, expected);
    }

    void theCardExpiryLineIsAlwaysPrinted_data()
    {
        QTest::addColumn<uint>("month");
        QTest::addColumn<uint>("year");
        QTest::addColumn<QString>("expiry");
        // The line is the month's name, the year as stored, then month and short year in brackets.
        // Months 0 and 13 have no name, which leaves the leading space. The short year is 09 for
        // 2009 and 30 for 2030, but 00 for 99.
        QTest::newRow("none") << 0u << 0u << " 0 (00-00)";
        QTest::newRow("four-digit year") << 3u << 2009u << "March 2009 (03-09)";
        QTest::newRow("two-digit year") << 12u << 99u << "December 99 (12-00)";
        QTest::newRow("month out of range") << 13u << 2030u << " 2030 (13-30)";
    }
    void theCardExpiryLineIsAlwaysPrinted()
    {
        QFETCH(uint, month);
        QFETCH(uint, year);
        QFETCH(QString, expiry);
        addRecord(VaultRecordTypeCreditCard, QStringLiteral("Card"), 0, [&](VaultRecord &r) {
            r.setCreditCardType(1);
            r.setCreditCardExpiryMonth(month);
            r.setCreditCardExpiryYear(year);
        });
        TLPrintJobController job;
        // The expiry check includes the braces, so the whole value is compared and nothing may
        // stand before or after it.
        const QString page = filled(job);
        QVERIFY2(page.contains("{Type:=Visa (Blue)}"), qPrintable(page));
        QVERIFY2(page.contains("{Expiration:=" + expiry + "}"), qPrintable(page));
    }

    void aBoxPrintsItsDatesAndContainerSize()
    {
        const QString name = QStringLiteral("00000001.safedepositbox");
        addRecord(VaultRecordTypeSafeDepositBox, QStringLiteral("Empty box"), 0);
        // Only this box gets a file name. The other one has no container to measure and must print
        // 0 bytes.
        addRecord(VaultRecordTypeSafeDepositBox, QStringLiteral("Full box"), 0,
                  [&](VaultRecord &r) { r.setSafeDepositBoxFilename(name); });
        // init() has removed the whole database directory, so the folder for the containers may
        // not exist yet.
        QDir().mkpath(VaultDatabase::pathForSafeDepositBoxes());
        QFile container(VaultDatabase::fullPathToSafeDepositBoxFile(name));
        QVERIFY(container.open(QIODevice::WriteOnly));
        // The test needs only the length of the container: 1536 / 1024 = 1.5, printed as "1.5 KB".
        container.write(QByteArray(1536, 'x'));
        container.close();

        TLPrintJobController job;
        const QString page = filled(job);
        // The text is cut at the next '[', so it ends with this item. "Full box" sorts after
        // "Empty box", and without the cut a line of the second could satisfy a check meant for
        // the first.
        const QString empty = page.section(QStringLiteral("|Empty box|"), 1).section('[', 0, 0);
        const QString full = page.section(QStringLiteral("|Full box|"), 1).section('[', 0, 0);
        QVERIFY2(empty.contains("{Size (Compressed):=0 bytes}"), qPrintable(empty));
        QVERIFY2(full.contains("{Size (Compressed):=1.5 KB}"), qPrintable(full));
        // Only the labels are checked, as the dates depend on when the test runs.
        QVERIFY(empty.contains("{Created:=") && empty.contains("{Last Modified:="));
    }

    void userTextIsPrintedLiterally()
    {
        // The name is a placeholder inside a tag. Filled text must not be searched for
        // placeholders again, or the name would be replaced by a title; the tag must be escaped,
        // or it would act as markup.
        const std::int64_t category = addCategory(QStringLiteral("<i>$itemTitle</i>"));
        addRecord(VaultRecordTypePassword, QStringLiteral("$itemTitle & <b>\"x\"'s"), category,
                  [](VaultRecord &r) {
                      r.setPasswdUsername(QStringLiteral("$itemFieldName"));
                      r.setNote(QStringLiteral("$itemNote"));
                  });
        TLPrintJobController job;
        job.setCategoryDesc({VaultCategoryClassUser, category});
        const QString page = filled(job);
        QVERIFY2(page.startsWith("<h1>Category: &lt;i&gt;$itemTitle&lt;/i&gt;</h1>"), qPrintable(page));
        // Covers each character that gets an entity here: & < > and both kinds of quotes. The
        // placeholder in front stays as typed.
        QVERIFY2(page.contains("|$itemTitle &amp; &lt;b&gt;&quot;x&quot;&#39;s|"), qPrintable(page));
        QVERIFY(page.contains("{Username:=$itemFieldName}"));
        // The closing "<" belongs to the delimiter after the note, so the note must end right
        // where the typed text ends.
        QVERIFY(page.contains("note:$itemNote<"));
    }

    // Markup in what the user typed prints as its characters, in a field as in the note.
    void markupInAFieldOrTheNotePrintsLiterally_data()
    {
        QTest::addColumn<bool>("inTheNote");
        QTest::addColumn<QString>("line"); // the printed line that holds the markup
        QTest::newRow("a field") << false << "Username:";
        QTest::newRow("the note") << true << "";
    }
    void markupInAFieldOrTheNotePrintsLiterally()
    {
        QFETCH(bool, inTheNote);
        QFETCH(QString, line);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // A tag and a bare ampersand. Taken as HTML, the tag would leave no characters in the
        // PDF's text, so the check below would not find them.
        const QString markup = QStringLiteral("<b>&");
        addRecord(VaultRecordTypePassword, QStringLiteral("Mail"), 0, [&](VaultRecord &r) {
            if (inTheNote)
                r.setNote(markup);
            else
                r.setPasswdUsername(markup);
        });
        QTemporaryDir out;
        // The panel is not handed to the job, yet it decides the output path, so it has to exist
        // and have its path set before printWithMainWindow() is called.
        ScriptedPrintPanel panel;
        panel.pdfPath = out.filePath(QStringLiteral("page.pdf"));
        TLPrintJobController job;
        QWidget window;
        QVERIFY(job.printWithMainWindow(&window));
        const QString text = ScriptedPrintPanel::pdfText(panel.pdfPath);
        const QStringList lines = text.split('\n');
        // For the note the searched label is empty, and contains() is true for an empty string, so
        // there only the end of the line decides. For the field both the label and the markup must
        // stand on one line.
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString &l) {
                                 return l.contains(line) && l.trimmed().endsWith(markup);
                             }),
                 qPrintable(text));
    }

    void templatesWithoutTheirBlocks()
    {
        addRecord(VaultRecordTypePassword, QStringLiteral("One"), 0,
                  [](VaultRecord &r) { r.setPasswdUsername(QStringLiteral("u")); });
        TLPrintJobController job;
        // No field line: $itemFields is empty; with one it repeats the lines.
        QCOMPARE(filled(job, "<!-- ITEM TEMPLATE BEGIN -->($itemFields)<!-- ITEM TEMPLATE END -->"),
                 QStringLiteral("<!-- ITEM TEMPLATE BEGIN -->()<!-- ITEM TEMPLATE END -->"));
        QCOMPARE(filled(job, "<!-- ITEM TEMPLATE BEGIN --><!-- ITEM FIELD TEMPLATE BEGIN -->"
                             "$itemFieldName<!-- ITEM FIELD TEMPLATE END -->($itemFields)"
                             "<!-- ITEM TEMPLATE END -->"),
                 QStringLiteral("<!-- ITEM TEMPLATE BEGIN --><!-- ITEM FIELD TEMPLATE BEGIN -->"
                                "Username:<!-- ITEM FIELD TEMPLATE END -->(Username:)"
                                "<!-- ITEM TEMPLATE END -->"));
        // Four templates without a usable item block: empty, without delimiters, with nothing
        // between them, and with the two in the wrong order.
        for (const QString &broken : {QString(), QStringLiteral("no blocks at all"),
                                      QStringLiteral("<!-- ITEM TEMPLATE BEGIN --><!-- ITEM TEMPLATE END -->"),
                                      QStringLiteral("<!-- ITEM TEMPLATE END -->x<!-- ITEM TEMPLATE BEGIN -->")}) {
            // Starts with text so that the check can tell a result that was cleared on failure
            // from one that was merely left alone.
            QString result = QStringLiteral("stale");
            QVERIFY2(!job.generateIndexContentForTemplateString(broken, &result), qPrintable(broken));
            QVERIFY(result.isEmpty());
        }
    }

    void anUnreadableItemMakesNoPage()
    {
        const std::int64_t rowID = addRecord(VaultRecordTypeSecureNote, QStringLiteral("Hurt"), 0);
        // Changes the stored record through a connection of its own, past VaultDatabase, so that
        // reading the record back fails when the page is made.
        execSQL(QStringLiteral("UPDATE record SET packed_data=x'00' WHERE id=%1").arg(rowID));
        TLPrintJobController job;
        QVERIFY(!job.generatePrintedPages());
        QWidget window;
        // The job must fail as a whole and not print a page that lacks the item. The counter at 0
        // shows that no modal state is left behind on this path.
        QVERIFY(!job.printWithMainWindow(&window));
        QCOMPARE(TLAppController::getInstance().modalModeCounter(), 0);
    }

    void aJobPrintsTheRealTemplateToPDF()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const std::int64_t bank = addCategory(QStringLiteral("Banking"));
        // The title holds a placeholder, an ampersand and a tag at once, and must be found
        // unchanged in the text of the PDF.
        addRecord(VaultRecordTypeBankAccount, QStringLiteral("$itemTitle & <b>"), bank,
                  [](VaultRecord &r) {
                      r.setBankAcctNumber(QStringLiteral("12-3456-789"));
                      r.setBankAcctName(QStringLiteral("Ann Example"));
                      r.setNote(QStringLiteral("Opened in 2019\nJoint account"));
                  });
        addRecord(VaultRecordTypePassword, QStringLiteral("Webmail"), bank, [](VaultRecord &r) {
            r.setPasswdUsername(QStringLiteral("ann"));
            r.setPasswdURL(QStringLiteral("https://mail.example/"));
        });

        QTemporaryDir out;
        ScriptedPrintPanel panel;
        // TL_PRINT_TEST_PDF keeps the page for a look.
        panel.pdfPath = qEnvironmentVariableIsSet("TL_PRINT_TEST_PDF")
            ? qEnvironmentVariable("TL_PRINT_TEST_PDF")
            : out.filePath(QStringLiteral("page.pdf"));
        RecordingDelegate delegate;
        TLPrintJobController job;
        job.setDelegate(&delegate);
        job.setCategoryDesc({VaultCategoryClassUser, bank});
        QWidget window;
        QVERIFY(job.printWithMainWindow(&window));
        // The panel notes the counter while it is open. It must be 1 then and 0 after the call, or
        // the application would go on acting as if a sheet were open.
        QCOMPARE(panel.modalCounterWhileOpen, 1); // the panel counts as a sheet
        QCOMPARE(TLAppController::getInstance().modalModeCounter(), 0);
        QCOMPARE(delegate.runs, QList<bool>{true});

        const QString text = ScriptedPrintPanel::pdfText(panel.pdfPath);
        for (const char *expected : {"Category:", "Banking", "Bank Account", "$itemTitle & <b>",
                                     "Account #:", "12-3456-789", "Name of Account Holder:",
                                     "Ann Example", "Webmail", "Username:", "ann", "URL:",
                                     "https://mail.example/"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        // The note keeps its line break: its two lines print on lines of their own.
        const QStringList lines = text.split('\n');
        const auto first = std::find_if(lines.begin(), lines.end(),
                                        [](const QString &l) { return l.contains("Opened in 2019"); });
        // The first half guards the dereference in the second and in the next line, since find_if
        // returns end() when nothing matches.
        QVERIFY(first != lines.end() && !first->contains("Joint account"));
        QVERIFY((first + 1)->contains("Joint account"));
    }

    // On A4 paper the page reaches up to the print margins (top 20 pt, bottom 30 pt, none at
    // the sides), and no further: the first word stands in the top left corner of what is
    // left, and the ink of a full page reaches its right and bottom ends.
    void thePageKeepsToItsMargins_data()
    {
        // Each row prints the whole job again and measures one distance, so a failure names the
        // edge that is off.
        QTest::addColumn<QString>("measure");
        QTest::addColumn<double>("nearest"); // points from that edge of the paper
        QTest::addColumn<double>("farthest");
        QTest::newRow("first word, left") << "word left" << 0.0 << 1.0;
        QTest::newRow("first word, top") << "word top" << 19.5 << 21.0;
        QTest::newRow("ink, right") << "ink right" << 0.0 << 1.0;
        // The range is wide because a page ends with the last line that fits, which may leave part
        // of a line's height free above the 30 pt margin.
        QTest::newRow("ink, bottom") << "ink bottom" << 30.0 << 50.0;
    }
    void thePageKeepsToItsMargins()
    {
        QFETCH(QString, measure);
        QFETCH(double, nearest);
        QFETCH(double, farthest);
        for (const char *tool : {"pdftotext", "pdftoppm"})
            if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty())
                QSKIP("pdftotext and pdftoppm (poppler-utils) are not installed");
        // Enough items for more than one page.
        for (int i = 0; i < 30; ++i)
            addRecord(VaultRecordTypePassword, QStringLiteral("Login %1").arg(i, 2, 10, QChar('0')), 0,
                      [](VaultRecord &r) {
                          r.setPasswdUsername(QStringLiteral("ann"));
                          // 300 characters, so that the note wraps on A4 and its lines run up to
                          // the right end of the printable width.
                          r.setNote(QStringLiteral("wrap ").repeated(60));
                      });
        QTemporaryDir out;
        ScriptedPrintPanel panel;
        panel.pdfPath = out.filePath(QStringLiteral("page.pdf"));
        // Set on the shared printer before printing. The size outlives this test, so a test that
        // depends on the paper has to set its own.
        TLPrintJobController::sharedPrinter().setPageSize(QPageSize(QPageSize::A4));
        TLPrintJobController job;
        QWidget window;
        QVERIFY(job.printWithMainWindow(&window));

        const QList<ScriptedPrintPanel::Word> words = ScriptedPrintPanel::pdfWords(panel.pdfPath);
        // Pages count from 0, so a last word on page 1 or later proves that page 0 was filled.
        // Without that, the distance from its bottom would say nothing about the margin.
        QVERIFY(!words.isEmpty() && words.last().page >= 1);
        const QSizeF paper = words.first().pageSize;
        // A4 is 210 by 297 mm, which at 72 points to the inch rounds to 595 by 842.
        QCOMPARE(paper, QSizeF(595, 842));
        const QRectF firstWord = words.first().box;
        const QRectF ink = ScriptedPrintPanel::pdfInk(panel.pdfPath, 0);
        // Everything is measured inwards from the paper's own edge. The right and bottom values
        // are therefore subtracted from the paper size: ink ending at 594.6 on a 595 wide page
        // gives 0.4. The last branch serves "ink bottom".
        const double distance = measure == "word left" ? firstWord.left()
            : measure == "word top"                    ? firstWord.top()
            : measure == "ink right"                   ? paper.width() - ink.right()
                                                       : paper.height() - ink.bottom();
        QVERIFY2(distance >= nearest && distance <= farthest,
                 qPrintable(QStringLiteral("%1: %2 pt").arg(measure).arg(distance)));
    }

    // Items enough for several pages, with notes of many lengths so that the page breaks fall
    // inside notes, between fields and between items: every line is printed once (searching or
    // copying the PDF finds it once), and no item's heading ends a page without its first
    // field below it.
    void pageBreaksPrintEveryLineOnceAndKeepHeadingsWithTheirItems_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::newRow("A4") << "A4";
        QTest::newRow("Letter") << "Letter";
        QTest::newRow("A5") << "A5";
    }
    void pageBreaksPrintEveryLineOnceAndKeepHeadingsWithTheirItems()
    {
        QFETCH(QString, paper);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QStringList lines;   // every line the page must hold once
        QStringList headings; // the lines of the items' headings
        for (int i = 0; i < 40; ++i) {
            // Padded to two digits, so 7 becomes "07" and all items have names of equal length.
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QChar('0'));
            QStringList note;
            // Gives notes of 0 to 10 lines in a scattered order: items 0, 1, 2 and 3 get 0, 7, 3
            // and 10 lines. The breaks thus fall at different places within the items.
            for (int l = 0; l < (i * 7) % 11; ++l)
                note << QStringLiteral("note %1 line %2").arg(n).arg(l);
            addRecord(VaultRecordTypePassword, "Login " + n, 0, [&](VaultRecord &r) {
                r.setPasswdUsername("user" + n);
                r.setPasswdPassword("secret" + n);
                r.setPasswdURL("https://site" + n + ".example/");
                r.setNote(note.join('\n'));
            });
            headings << "Login " + n;
            // Only texts that belong to one item are listed. Labels such as "Username:" come back
            // with every item and could not be counted as printed once.
            lines << "Login " + n << "user" + n << "secret" + n << "https://site" + n + ".example/" << note;
        }
        QTemporaryDir out;
        ScriptedPrintPanel panel;
        // TL_PRINT_TEST_PDF keeps the pages for a look.
        panel.pdfPath = qEnvironmentVariableIsSet("TL_PRINT_TEST_PDF")
            ? qEnvironmentVariable("TL_PRINT_TEST_PDF") + "-" + paper + ".pdf"
            : out.filePath(QStringLiteral("page.pdf"));
        // Set for every row, because the shared printer still has the paper of the row before.
        TLPrintJobController::sharedPrinter().setPageSize(
            QPageSize(paper == "A4" ? QPageSize::A4 : paper == "A5" ? QPageSize::A5 : QPageSize::Letter));
        TLPrintJobController job;
        QWidget window;
        QVERIFY(job.printWithMainWindow(&window));

        const QString text = ScriptedPrintPanel::pdfText(panel.pdfPath);
        // pdftotext ends each page with a form feed, so the text splits into pages there, and the
        // empty piece after the last one is skipped.
        const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
        // Three pages give at least two page breaks to check; with fewer, the rest of the test
        // would prove little.
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        QStringList printed;
        for (const QString &page : pages) {
            QStringList pageLines;
            // Blank lines are dropped and runs of spaces reduced to one, so that the layout
            // spacing of pdftotext does not get in the way of comparing texts.
            for (const QString &line : page.split('\n'))
                if (!line.trimmed().isEmpty())
                    pageLines << line.simplified();
            if (pageLines.isEmpty())
                continue;
            // The heading's two lines: the type, then the title.
            const QString last = pageLines.last();
            // "Password" without a colon is the type line of a heading. The field's label is
            // "Password:", followed by its value, and so is not mistaken for it.
            QVERIFY2(last != "Password" && !headings.contains(last),
                     qPrintable("a page ends in a heading: " + pageLines.join(" / ")));
            printed << pageLines;
        }
        for (const QString &line : lines) {
            // The two lookarounds ask for white space or an end on both sides, so "user07" is
            // found after its label but not inside a longer word. escape() keeps the dots in the
            // addresses from matching any character.
            const QString pattern = "(?<!\\S)" + QRegularExpression::escape(line) + "(?!\\S)";
            // A count of 0 means that a line was lost at a page break, and 2 that it was printed
            // on both sides of one.
            const qsizetype count = printed.join('\n').count(QRegularExpression(pattern));
            QVERIFY2(count == 1, qPrintable(QStringLiteral("\"%1\" printed %2 times").arg(line).arg(count)));
        }
    }

    // The printed file holds every secret in the clear: only its owner may read it, whatever
    // the umask, also when it replaces a file that others could read.
    void aPrintedFileIsTheOwnersAlone_data()
    {
        // The values are octal, as for umask(2). The expected mode is 600 in every row, so the
        // umask must not show in the result.
        QTest::addColumn<int>("umask");
        QTest::addColumn<bool>("replacesOpenFile");
        QTest::newRow("usual umask") << 022 << false;
        QTest::newRow("no umask") << 0 << false;
        // A file created with mode 0600 under this mask would get 0600 & ~0277 = 0400, so asking
        // for 0600 at creation is not enough to pass.
        QTest::newRow("umask without owner write") << 0277 << false;
        QTest::newRow("replacing a file open to all") << 022 << true;
    }
    void aPrintedFileIsTheOwnersAlone()
    {
        QFETCH(int, umask);
        QFETCH(bool, replacesOpenFile);
        addRecord(VaultRecordTypePassword, QStringLiteral("Mail"), 0,
                  [](VaultRecord &r) { r.setPasswdPassword(QStringLiteral("s3cret")); });
        QTemporaryDir out;
        ScriptedPrintPanel panel;
        panel.pdfPath = out.filePath(QStringLiteral("page.pdf"));
        // Someone else holding the old file open must not read the new page through it.
        QFile old(panel.pdfPath);
        if (replacesOpenFile) {
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older page");
            old.close();
            // Qt keeps one hex digit each for owner, user, group and others, with 4 for reading
            // and 2 for writing.
            QVERIFY(old.setPermissions(QFileDevice::Permissions(0x6666))); // rw for all
            // This handle stays open across the print job and is read at the end. It must still
            // give the old text, which holds only if the job puts a new file at the name and does
            // not write into the old one.
            QVERIFY(old.open(QIODevice::ReadOnly));
        }
        RecordingDelegate delegate;
        TLPrintJobController job;
        job.setDelegate(&delegate);
        QWidget window;
        // The umask belongs to the whole process. It is put back directly after the job and before
        // the first QVERIFY, because a failing QVERIFY returns from the function and would leave
        // the mask set for later tests.
        const mode_t previous = ::umask(mode_t(umask));
        const bool started = job.printWithMainWindow(&window);
        ::umask(previous);
        QVERIFY(started);
        QCOMPARE(delegate.runs, QList<bool>{true});

        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(panel.pdfPath).constData(), &status), 0);
        // 07777 keeps the permission bits together with setuid, setgid and sticky, and drops the
        // file type. Comparing octal text makes a failure readable.
        QCOMPARE(QString::number(status.st_mode & 07777, 8), QStringLiteral("600"));
        QFile printed(panel.pdfPath);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // The right mode alone would also fit an empty file, so the content must begin like a PDF.
        QVERIFY(printed.readAll().startsWith("%PDF"));
        if (replacesOpenFile)
            QCOMPARE(old.readAll(), QByteArray("an older page"));
    }

    // The page goes into the one file that was made for it: a link put at its name before
    // the page is written (to a file the user may not want overwritten, or one others can
    // read) receives nothing.
    void aLinkPutInThePrintedFilesPlaceReceivesNothing()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        addRecord(VaultRecordTypePassword, QStringLiteral("Mail"), 0,
                  [](VaultRecord &r) { r.setPasswdPassword(QStringLiteral("s3cret")); });
        QTemporaryDir out;
        ScriptedPrintPanel panel;
        panel.pdfPath = out.filePath(QStringLiteral("page.pdf"));
        const QString target = out.filePath(QStringLiteral("target"));
        const QString made = out.filePath(QStringLiteral("made.pdf"));
        {
            // The inner block closes the file at its end, so its text is written out before the
            // job runs.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("someone else's file");
        }
        RecordingDelegate delegate;
        TLPrintJobController job;
        job.setDelegate(&delegate);
        int swapped = 0;
        // Job and test live in one thread, so the slot runs inside the emit, and the swap is
        // finished before the job goes on to write the page.
        connect(&job, &TLPrintJobController::outputFileCreated, this, [&](const QString &path) {
            // Keep the made file under a second name, then put a link in its place.
            const QByteArray name = QFile::encodeName(path);
            const QByteArray link = QFile::encodeName(out.filePath(QStringLiteral("link")));
            // The link is made under a name of its own and then renamed over the output path,
            // since symlink() fails on an existing name and rename() replaces it in one step. The
            // && chain counts a swap only if all three calls succeeded.
            if (path == panel.pdfPath && ::link(name.constData(), QFile::encodeName(made).constData()) == 0
                && ::symlink(QFile::encodeName(target).constData(), link.constData()) == 0
                && ::rename(link.constData(), name.constData()) == 0)
                ++swapped;
        });
        QWidget window;
        QVERIFY(job.printWithMainWindow(&window));
        // If the swap had not happened, the checks below would say nothing about links, so it must
        // be known to have run exactly once.
        QCOMPARE(swapped, 1);
        QCOMPARE(delegate.runs, QList<bool>{true});

        QFile linked(target);
        QVERIFY(linked.open(QIODevice::ReadOnly));
        QCOMPARE(linked.readAll(), QByteArray("someone else's file"));
        // The link must still be there: the job neither follows it nor replaces it with a new
        // file.
        QVERIFY(QFileInfo(panel.pdfPath).isSymLink());
        struct stat status {};
        // The hard link "made.pdf" leads to the file that the job created, and there the page must
        // have arrived, with the owner's mode unchanged.
        QCOMPARE(::stat(QFile::encodeName(made).constData(), &status), 0);
        QCOMPARE(QString::number(status.st_mode & 07777, 8), QStringLiteral("600"));
        QVERIFY(ScriptedPrintPanel::pdfText(made).contains(QStringLiteral("s3cret")));
    }

    void aCancelledPanelReportsNoSuccess()
    {
        ScriptedPrintPanel panel;
        panel.accept = false;
        RecordingDelegate delegate;
        TLPrintJobController job;
        job.setDelegate(&delegate);
        QWidget window;
        // True even though the panel is cancelled: the call itself went through, and the outcome
        // reaches the caller only through the delegate, as false.
        QVERIFY(job.printWithMainWindow(&window));
        QCOMPARE(delegate.runs, QList<bool>{false});
        QCOMPARE(TLAppController::getInstance().modalModeCounter(), 0);
    }

    void sizeTexts_data()
    {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0ull << "0 bytes";
        QTest::newRow("1022") << 1022ull << "1022 bytes";
        // The unit changes one step before the full 1024: 1023 bytes are 0.999 KB, printed as "1.0
        // KB", while 1022 stay in bytes. The rows for MB and GB fix the same limit further up.
        QTest::newRow("1023") << 1023ull << "1.0 KB";
        QTest::newRow("1536") << 1536ull << "1.5 KB";
        QTest::newRow("1023 KB") << 1023ull * 1024 << "1.0 MB";
        QTest::newRow("1023 MB") << 1023ull * 1024 * 1024 << "1.0 GB";
        // GB is the largest unit, so 5 TB are printed as 5 * 1024 = 5120.0 GB.
        QTest::newRow("5 TB") << (5ull << 40) << "5120.0 GB";
    }
    void sizeTexts()
    {
        QFETCH(qulonglong, bytes);
        QFETCH(QString, text);
        QCOMPARE(TLSafeDepositBoxTexts::stringFromFileSize(bytes), text);
    }

private:
    // Declared under plain private and not among the slots, so QtTest does not run it as a test.
    static void execSQL(const QString &sql);
};

#include <sqlite3.h>

// A failing QCOMPARE returns from this helper only. The test is marked as failed, but its caller
// goes on to the next line.
void TLPrintJobControllerTest::execSQL(const QString &sql)
{
    sqlite3 *db = nullptr;
    // Opens the vault's file a second time while VaultDatabase still has it open. SQLite expects
    // the path in UTF-8, whatever the locale.
    QCOMPARE(sqlite3_open(VaultDatabase::pathForDatabaseFile().toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TL_QTEST_MAIN(TLPrintJobControllerTest)
#include "TLPrintJobController_test.moc"
