// Printing 1,000 items of every type to PDF through the print job (template filled, laid out,
// printed) against QTextDocument printing the same filled HTML alone, in alternating
// repetitions of one run. The page count is the printed document's.
#include "BenchSupport.h"

#include "app/TLPrintJobController.h"
#include "platform/gui/PrintPanel.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordLayout.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kItems = 1'000;

// Answers the panel at once, printing to the world's PDF file.
class ToPDF final : public PrintPanelPresenter
{
public:
    QString path;
    void beginSheet(QPrinter &printer, QWidget *, std::function<void(bool)> didEnd) override
    {
        // The printer must be fully set up before didEnd, which hands control back to the job.
        // didEnd runs before beginSheet returns, so no event loop is needed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        didEnd(true);
    }
};

struct Done final : TLPrintJobControllerDelegate
{
    // Stays false unless the job reports success, so a job that never reports counts as failed.
    bool printed = false;
    void printJobDidRun(TLPrintJobController &, bool success) override { printed = success; }
};

// Members are destroyed in reverse order: the widget goes before the application it needs, and the
// folder last, after everything that uses its files.
struct World {
    QTemporaryDir dir{bench::dataFolderTemplate()};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QWidget> window;
    ToPDF panel;
    QString html;

    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        // QApplication keeps references to argc and argv, so they are static to outlive it.
        static int argc = 1;
        static char name[] = "bench_printing";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        window = std::make_unique<QWidget>();
        PrintPanels::setPresenter(&panel);
        panel.path = dir.path() + "/print.pdf";
        VaultDatabase *database = VaultDatabase::getInstance();
        database->openDatabase(dir.path() + "/bench.vaultdb", QStringLiteral("bench password"),
                               VaultDatabase::OpenMode::CreateIfMissing);
        // One transaction around all the inserts; otherwise SQLite would commit each write
        // separately.
        sqlite3_exec(database->sqlite3_db_handle(), "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kItems; ++i) {
            const std::int32_t type = i % 10;
            auto record = VaultRecord::initNewRecordWithDatabase(database, type);
            // The & and < make the template filling deal with characters special to HTML; item 7
            // is titled "Item 0007 & <friends>".
            record->setTitle(QStringLiteral("Item %1 & <friends>").arg(i, 4, 10, QChar('0')));
            record->setNote(QStringLiteral("First line of the note\nSecond line, a little longer"));
            // Fills just the fields belonging to the item's type: item 12 has type 2, and its
            // field 5, if of that type, gets "value 12-5". The box filename stays unset, as no
            // container is made here.
            for (int f = 0; f < VaultRecordFieldCount; ++f)
                if (VaultRecordLayout::typeOfField(VaultRecordField(f)) == type
                    && VaultRecordField(f) != VaultRecordField::SafeDepositBoxFilename)
                    record->setStringField(VaultRecordField(f), QStringLiteral("value %1-%2").arg(i).arg(f));
            record->flush();
        }
        sqlite3_exec(database->sqlite3_db_handle(), "COMMIT", nullptr, nullptr, nullptr);
        QFile file(QStringLiteral(":/PrintingTemplates/index.html"));
        file.open(QIODevice::ReadOnly);
        TLPrintJobController().generateIndexContentForTemplateString(QString::fromUtf8(file.readAll()), &html);
    }
};

// The pages of a PDF file, counted by their page objects.
int pagesOfPDF(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // [^s] keeps out the /Pages tree nodes: "/Type /Page" and a line break counts, "/Type /Pages"
    // does not. An unreadable file gives 0.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

World &world()
{
    return bench::setUpOnce<World>();
}

void BM_PrintAllItemsToPDF(benchmark::State &state)
{
    World &w = world();
    int pages = 0;
    bench::runPaired(state, {
        [&] {
            Done done;
            TLPrintJobController job;
            job.setDelegate(&done);
            if (!job.printWithMainWindow(w.window.get()) || !done.printed)
                return false;
            // Counted here because the other side writes to the same path.
            pages = pagesOfPDF(w.panel.path);
            return true;
        },
        [&] {
            QTextDocument document;
            document.setHtml(w.html);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(w.panel.path);
            printer.setPageMargins(QMarginsF(0, 20, 0, 30), QPageLayout::Point);
            document.print(&printer);
            return printer.printerState() != QPrinter::Error;
        },
        {},
    });
    state.counters["pages"] = pages;
}
// The time comes from runPaired, not the library's own clock.
BENCHMARK(BM_PrintAllItemsToPDF)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
