#include "app/TLPrintJobController.h"

#include "app/TLAppController.h"
#include "app/TLSafeDepositBoxTexts.h"
#include "platform/core/L10n.h"
#include "platform/core/Paths.h"
#include "platform/gui/PrintPanel.h"
#include "vault/StringExtensions.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordFieldTable.h"
#include "vault/VaultSQLIterator.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace {

const QString kTemplatePath = QStringLiteral(":/PrintingTemplates/index.html");
const QString kTemplateFolder = QStringLiteral("qrc:/PrintingTemplates/");
const QString kItemBegin = QStringLiteral("<!-- ITEM TEMPLATE BEGIN -->");
const QString kItemEnd = QStringLiteral("<!-- ITEM TEMPLATE END -->");
const QString kFieldBegin = QStringLiteral("<!-- ITEM FIELD TEMPLATE BEGIN -->");
const QString kFieldEnd = QStringLiteral("<!-- ITEM FIELD TEMPLATE END -->");
const QString kNoteBegin = QStringLiteral("<!-- ITEM NOTE SEPARATOR BEGIN -->");
const QString kNoteEnd = QStringLiteral("<!-- ITEM NOTE SEPARATOR END -->");

// A placeholder and the HTML that stands for it.
struct Placeholder
{
    QString name;
    QString html;
};
using Placeholders = std::vector<Placeholder>;

// Replaces every placeholder of `text` (any case) in one pass: what was put in is never
// searched again, so a title holding "$itemNote" prints as it is written.
QString fillPlaceholders(QStringView text, Placeholders placeholders)
{
    std::stable_sort(placeholders.begin(), placeholders.end(),
                     [](const Placeholder &a, const Placeholder &b) {
                         return a.name.size() > b.name.size();
                     });
    QString filled;
    qsizetype copied = 0;
    qsizetype at = 0;
    while ((at = text.indexOf(u'$', at)) >= 0) {
        const auto match = std::find_if(placeholders.begin(), placeholders.end(),
                                        [&](const Placeholder &p) {
                                            return text.sliced(at).startsWith(p.name, Qt::CaseInsensitive);
                                        });
        if (match == placeholders.end()) {
            ++at;
            continue;
        }
        filled += text.sliced(copied, at - copied);
        filled += match->html;
        at += match->name.size();
        copied = at;
    }
    filled += text.sliced(copied);
    return filled;
}

QString esc(const QString &text) { return StringExtensions::stringByEscapingHTML(text); }

// The expiry line of a card: "<month name> <year> (<MM>-<YY>)".
QString cardExpiryText(const VaultRecord &record)
{
    const std::uint32_t month = record.creditCardExpiryMonth();
    const std::uint32_t year = record.creditCardExpiryYear();
    const QString yearText = QString::number(year);
    const QString shortYear = yearText.size() < 3 ? QStringLiteral("00") : yearText.right(2);
    return L10n::format(QStringLiteral("%@ %u (%02u-%@)"),
                        VaultDatabase::localizedNameOfCreditCardExpiryMonth(month), year, month,
                        shortYear);
}

// The size of a box's container file `name`; 0 bytes without a name or a file.
QString boxSizeText(const QString &name)
{
    const QFileInfo container(name.isEmpty() ? QString()
                                             : VaultDatabase::fullPathToSafeDepositBoxFile(name));
    const bool present = !name.isEmpty() && container.isFile();
    return TLSafeDepositBoxTexts::stringFromFileSize(present ? std::uint64_t(container.size()) : 0);
}

// The text a field of the table prints, or the empty text when it prints nothing.
QString printedValue(const VaultRecordShownField &field, const VaultRecord &record)
{
    using S = VaultRecordShownField;
    switch (field.value) {
    case S::Text: return record.stringField(field.field);
    case S::CardType: return VaultDatabase::localizedNameOfCreditCardType(record.creditCardType());
    case S::ExpiryMonth: return cardExpiryText(record);
    case S::ExpiryYear: return QString(); // part of the month's expiry line
    case S::CreationDate: return TLSafeDepositBoxTexts::stringFromRecordDate(record.creationDate());
    case S::ModifiedDate: return TLSafeDepositBoxTexts::stringFromRecordDate(record.modifiedDate());
    case S::ContainerFile: return boxSizeText(record.stringField(field.field));
    }
    return QString();
}

// The placeholders of the whole page: the category label and the category's name.
Placeholders categoryPlaceholders(VaultCategorySelector category)
{
    return {
        {QStringLiteral("$categoryLabel"), esc(L10n::localized(QStringLiteral("Category:")))},
        {QStringLiteral("$categoryName"),
         esc(VaultDatabase::getInstance()->localizedNameOfCategory(category))},
    };
}

// A block of `text` between two delimiters that an item fills in its own way.
struct InnerBlock
{
    enum Kind { Fields, Note };
    Kind kind;
    StringExtensions::Range range;
};

// The field block and the note block of an item block, in text order; a block that
// overlaps the one before it is left as plain text.
std::vector<InnerBlock> innerBlocksOf(const QString &itemBlock)
{
    std::vector<InnerBlock> blocks;
    if (auto fields = StringExtensions::rangeOfStringInside(itemBlock, kFieldBegin, kFieldEnd))
        blocks.push_back({InnerBlock::Fields, *fields});
    if (auto note = StringExtensions::rangeOfStringInside(itemBlock, kNoteBegin, kNoteEnd))
        blocks.push_back({InnerBlock::Note, *note});
    std::sort(blocks.begin(), blocks.end(), [](const InnerBlock &a, const InnerBlock &b) {
        return a.range.location < b.range.location;
    });
    if (blocks.size() == 2
        && blocks[1].range.location < blocks[0].range.location + blocks[0].range.length)
        blocks.pop_back();
    return blocks;
}

// One item block filled for the item `rowID`, beside the page's own placeholders; `blocks`
// are the item block's inner blocks (the same for every item).
QString filledItem(const QString &itemBlock, const std::vector<InnerBlock> &blocks,
                   std::int64_t rowID, const Placeholders &pageValues)
{
    const VaultRecord record(VaultDatabase::getInstance(), rowID);
    Placeholders itemValues = pageValues;
    itemValues.push_back({QStringLiteral("$itemType"),
                          esc(VaultDatabase::localizedNameOfRecordType(record.recordType()))});
    itemValues.push_back({QStringLiteral("$itemTitle"), esc(record.title())});
    itemValues.push_back({QStringLiteral("$itemNote"),
                          StringExtensions::stringByConvertingNl2Br(esc(record.note()))});

    QString fieldLines;
    for (const InnerBlock &block : blocks) {
        if (block.kind != InnerBlock::Fields)
            continue;
        const QStringView fieldLine = QStringView(itemBlock).sliced(block.range.location,
                                                                    block.range.length);
        for (const VaultRecordShownField &printed : VaultRecordFieldTable::fieldsOfType(record.recordType())) {
            const QString value = printed.printedLabel ? printedValue(printed, record) : QString();
            if (value.isEmpty())
                continue;
            Placeholders lineValues = itemValues;
            lineValues.push_back({QStringLiteral("$itemFieldName"),
                                  esc(L10n::format(QStringLiteral("%@:"),
                                                   L10n::localized(QString::fromUtf8(printed.printedLabel))))});
            lineValues.push_back({QStringLiteral("$itemFieldValue"), esc(value)});
            fieldLines += fillPlaceholders(fieldLine, std::move(lineValues));
        }
    }
    itemValues.push_back({QStringLiteral("$itemFields"), fieldLines});

    QString filled;
    qsizetype at = 0;
    for (const InnerBlock &block : blocks) {
        filled += fillPlaceholders(QStringView(itemBlock).sliced(at, block.range.location - at),
                                   itemValues);
        if (block.kind == InnerBlock::Fields)
            filled += fieldLines;
        else if (!record.note().isEmpty())
            filled += fillPlaceholders(
                QStringView(itemBlock).sliced(block.range.location, block.range.length), itemValues);
        at = block.range.location + block.range.length;
    }
    filled += fillPlaceholders(QStringView(itemBlock).sliced(at), itemValues);
    return filled;
}

// Lays the page out on the paper of `device` inside the print margins alone. A document
// without a page size of its own would be printed with 2 cm more on every side, and one
// laid out for the screen with its own margin besides.
void layOutForPaper(QTextDocument &document, QPagedPaintDevice &device)
{
    document.documentLayout()->setPaintDevice(&device);
    document.setPageSize(device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    document.setDocumentMargin(0);
}

void printDocument(QTextDocument &document, QPagedPaintDevice &device)
{
    layOutForPaper(document, device);
    document.print(&device);
}

} // namespace

TLPrintJobController::TLPrintJobController() = default;

TLPrintJobController::~TLPrintJobController()
{
    // A panel still open leaves modal mode with its job.
    if (_panelOpen)
        TLAppController::getInstance().leaveModalMode();
}

QPrinter &TLPrintJobController::sharedPrinter()
{
    // Made once and kept for the run, like the rest of the program's shared services.
    static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

VaultRecordArray TLPrintJobController::recordsToPrint() const
{
    switch (_mode) {
    case PrintCategory:
        return VaultRecordArray::vaultRecordArrayWithSQLIterator(VaultSQLIterator::iteratorWithQueryForDatabase(
            VaultDatabase::getInstance(), "record", VaultDatabase::recordClauseForCategory(_categoryDesc)));
    case PrintRecordArray:
        return _recordArray;
    default:
        return {};
    }
}

bool TLPrintJobController::generateIndexContentForTemplateString(const QString &templateText,
                                                                 QString *result)
{
    if (result)
        result->clear();
    if (!result || templateText.isEmpty())
        return false;
    const auto itemRange = StringExtensions::rangeOfStringInside(templateText, kItemBegin, kItemEnd);
    if (!itemRange)
        return false;
    const QString itemBlock = templateText.sliced(itemRange->location, itemRange->length);

    VaultRecordArray records = recordsToPrint();
    records.sortWithMethod(VaultRecordArraySortByTitle);
    const Placeholders categoryValues = categoryPlaceholders(_categoryDesc);
    const std::vector<InnerBlock> blocks = innerBlocksOf(itemBlock);
    QString items;
    for (std::uint32_t i = 0; i < records.count(); ++i)
        items += filledItem(itemBlock, blocks, records.rowIDOfRecordAtIndex(i), categoryValues);

    const QStringView page(templateText);
    *result = fillPlaceholders(page.first(itemRange->location), categoryValues) + items
        + fillPlaceholders(page.sliced(itemRange->location + itemRange->length), categoryValues);
    return true;
}

bool TLPrintJobController::generatePrintedPages()
{
    QFile file(kTemplatePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    const QString templateText = decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes);

    QString html;
    try {
        if (!generateIndexContentForTemplateString(templateText, &html))
            return false;
    } catch (const std::exception &) {
        return false; // an item that cannot be read: no page
    }
    _document = std::make_unique<QTextDocument>();
    _document->setBaseUrl(QUrl(kTemplateFolder));
    _document->setHtml(html);
    return true;
}

bool TLPrintJobController::printWithMainWindow(QWidget *window)
{
    if (!window || !generatePrintedPages())
        return false;
    QPrinter &printer = sharedPrinter();
    printer.setPageMargins(QMarginsF(0, 20, 0, 30), QPageLayout::Point);
    _panelOpen = true;
    TLAppController::getInstance().enterModalMode();
    QPointer<TLPrintJobController> self(this);
    PrintPanels::presenter().beginSheet(printer, window, [self](bool accepted) {
        if (self)
            self->printPanelDidEnd(accepted);
    });
    return true;
}

void TLPrintJobController::printPanelDidEnd(bool accepted)
{
    bool printed = false;
    if (accepted && _document) {
        QPrinter &printer = sharedPrinter();
        const QString fileName = printer.outputFileName();
        if (fileName.isEmpty()) {
            printDocument(*_document, printer);
            printed = printer.printerState() != QPrinter::Error;
        } else if (const std::unique_ptr<QFile> file = Paths::createEmptyPrivateFile(fileName)) {
            // A page printed to a file holds the items' secrets in the clear: it goes into
            // the one file made for it, which only the user may read, and never through a
            // name that may have been pointed elsewhere since.
            emit outputFileCreated(fileName);
            QPdfWriter writer(file.get());
            writer.setPageLayout(printer.pageLayout());
            writer.setResolution(printer.resolution());
            writer.setPageRanges(printer.pageRanges());
            writer.setTitle(printer.docName());
            writer.setCreator(printer.creator());
            printDocument(*_document, writer);
            printed = file->flush() && file->error() == QFileDevice::NoError;
        }
    }
    if (_panelOpen) {
        _panelOpen = false;
        TLAppController::getInstance().leaveModalMode();
    }
    if (_delegate)
        _delegate->printJobDidRun(*this, printed);
}
