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
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QPrinter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace {

const QString kTemplatePath = QStringLiteral(":/PrintingTemplates/index.html");
// Relative names in the template resolve against this address. The trailing slash matters: without
// it they would resolve beside the folder instead of inside it.
const QString kTemplateFolder = QStringLiteral("qrc:/PrintingTemplates/");
// The item pair is required, or no page is made; a template lacking the field or note pair still
// prints.
const QString kItemBegin = QStringLiteral("<!-- ITEM TEMPLATE BEGIN -->");
const QString kItemEnd = QStringLiteral("<!-- ITEM TEMPLATE END -->");
const QString kFieldBegin = QStringLiteral("<!-- ITEM FIELD TEMPLATE BEGIN -->");
const QString kFieldEnd = QStringLiteral("<!-- ITEM FIELD TEMPLATE END -->");
const QString kNoteBegin = QStringLiteral("<!-- ITEM NOTE SEPARATOR BEGIN -->");
const QString kNoteEnd = QStringLiteral("<!-- ITEM NOTE SEPARATOR END -->");

// A placeholder and the HTML that stands for it.
struct Placeholder
{
    // The name starts with a dollar sign, the character fillPlaceholders() searches for. The html
    // is inserted as it stands, so it must be escaped beforehand.
    QString name;
    QString html;
};
using Placeholders = std::vector<Placeholder>;

// Replaces every placeholder of `text` (any case) in one pass: what was put in is never
// searched again, so a title holding "$itemNote" prints as it is written.
QString fillPlaceholders(QStringView text, Placeholders placeholders)
{
    // Longer names are tried first, so a name that begins with another one is not cut short: given
    // $item and $itemNote, the text $itemNote matches the second.
    std::stable_sort(placeholders.begin(), placeholders.end(),
                     [](const Placeholder &a, const Placeholder &b) {
                         return a.name.size() > b.name.size();
                     });
    QString filled;
    // copied marks the end of the text already taken over, at the place of the search. In "No:
    // $itemType." the sign stands at 4, so "No: " is copied, the value follows, and both move to
    // 13, leaving "." for the tail.
    qsizetype copied = 0;
    qsizetype at = 0;
    while ((at = text.indexOf(u'$', at)) >= 0) {
        const auto match = std::find_if(placeholders.begin(), placeholders.end(),
                                        [&](const Placeholder &p) {
                                            return text.sliced(at).startsWith(p.name, Qt::CaseInsensitive);
                                        });
        if (match == placeholders.end()) {
            // A dollar sign that starts no known name stays in the text: copied does not move, so
            // the next slice includes it.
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
    // Year 2027 gives 27, so month 3 ends the line with (03-27); a year of fewer than three
    // digits, 0 among them, gives 00.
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
    // filledItem() receives these too, so both names work inside the item block as well as around
    // it.
    return {
        {QStringLiteral("$categoryLabel"), esc(L10n::localized(QStringLiteral("Category:")))},
        {QStringLiteral("$categoryName"),
         esc(VaultDatabase::getInstance()->localizedNameOfCategory(category))},
    };
}

// A block of `text` between two delimiters that an item fills in its own way.
struct InnerBlock
{
    // Fields is repeated for each field that has a value; Note is used at most once per item, and
    // only when the record has a note.
    enum Kind { Fields, Note };
    Kind kind;
    // Offsets count from the start of the item block, not of the whole template.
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
    // filledItem() walks the blocks with a position that only moves forward, so they must be in
    // text order whichever the template puts first.
    std::sort(blocks.begin(), blocks.end(), [](const InnerBlock &a, const InnerBlock &b) {
        return a.range.location < b.range.location;
    });
    // If the first block covers 100 to 180 and the second starts at 150, the second is dropped;
    // the text between them would otherwise have a length of -30.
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

// How far two lines' edges may lie apart and still count as one place: lines side by side in
// a table row share their top, and a page's edge falls on a line's.
constexpr qreal kSlack = 0.5;

// One laid-out line of the page, in the document's coordinates.
struct PrintedLine
{
    qreal top;
    qreal bottom;
    bool keepWithNext; // in the first row of a table of several rows: an item's heading
};

// Every line of the laid-out `document`, by its top.
std::vector<PrintedLine> printedLines(const QTextDocument &document)
{
    std::vector<PrintedLine> lines;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *text = block.layout();
        if (!text)
            continue;
        const QTextTable *table = QTextCursor(block).currentTable();
        const bool heading = table && table->rows() > 1 && table->cellAt(block.position()).row() == 0;
        const qreal top = layout->blockBoundingRect(block).top();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QRectF line = text->lineAt(i).rect();
            lines.push_back({top + line.top(), top + line.bottom(), heading});
        }
    }
    std::sort(lines.begin(), lines.end(),
              [](const PrintedLine &a, const PrintedLine &b) { return a.top < b.top; });
    return lines;
}

// Where each page of a document of `height` starts, for pages of `pageHeight`. A page ends
// below the last line that fits on it whole and that no line beside it runs across, so that
// no line is cut or printed on two pages, and never right after an item's heading, which goes
// to the next page with its first field. Only a line too tall for a page is cut.
std::vector<qreal> pageStarts(const std::vector<PrintedLine> &lines, qreal height, qreal pageHeight)
{
    // The lowest bottom of the lines that begin above each line's top: a page may end at a
    // line's bottom only where no line that began above it reaches further.
    std::vector<qreal> reach(lines.size());
    qreal lowest = -1;
    for (std::size_t i = 0; i < lines.size(); ++i)
        reach[i] = lowest = std::max(lowest, lines[i].bottom);
    const auto crossed = [&](qreal y) {
        const auto above = std::lower_bound(lines.begin(), lines.end(), y - kSlack,
                                            [](const PrintedLine &l, qreal at) { return l.top < at; });
        return above != lines.begin() && reach[std::size_t(above - lines.begin()) - 1] > y + kSlack;
    };
    std::vector<std::pair<qreal, bool>> ends; // where a page may end; true after a heading
    for (const PrintedLine &line : lines)
        if (!crossed(line.bottom))
            ends.emplace_back(line.bottom, line.keepWithNext);
    std::sort(ends.begin(), ends.end());
    // Lines side by side end together: after a heading when any of them is one.
    std::vector<std::pair<qreal, bool>> merged;
    for (const auto &end : ends) {
        if (!merged.empty() && end.first <= merged.back().first + kSlack)
            merged.back().second = merged.back().second || end.second;
        else
            merged.push_back(end);
    }
    ends = std::move(merged);

    std::vector<qreal> starts{0};
    if (pageHeight <= 0)
        return starts;
    for (qreal start = 0; start + pageHeight < height - kSlack;) {
        qreal end = start + pageHeight;
        auto fits = std::upper_bound(ends.begin(), ends.end(), std::make_pair(end, true));
        qreal loose = -1;
        for (auto at = fits; at != ends.begin();) {
            --at;
            if (at->first <= start + kSlack)
                break;
            if (loose < 0)
                loose = at->first;
            if (!at->second) {
                loose = -1;
                end = at->first;
                break;
            }
        }
        if (loose > 0)
            end = loose; // nothing but a heading fits: better cut after it than mid-line
        starts.push_back(end);
        start = end;
    }
    return starts;
}

// Splits each paragraph that runs from one page onto the next (after `starts`' first) where
// the page ends, so that every paragraph lies on one page. A page draws whole paragraphs, and
// the layout also draws the line of a paragraph just above the page's top: in the file's text
// it would stand twice. The lines stay where they were. True when anything was split.
bool splitParagraphsAtPageStarts(QTextDocument &document, const std::vector<qreal> &starts)
{
    std::vector<int> splits; // document positions, each the start of a page's first line
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *text = block.layout();
        if (!text)
            continue;
        const qreal top = layout->blockBoundingRect(block).top();
        for (int i = 1; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const qreal above = top + text->lineAt(i - 1).rect().bottom();
            const bool pageStartsHere = std::any_of(starts.begin() + 1, starts.end(), [&](qreal start) {
                return above <= start + kSlack && top + line.rect().top() >= start - kSlack;
            });
            if (pageStartsHere)
                splits.push_back(block.position() + line.textStart());
        }
    }
    // From the end, so that each split leaves the positions before it as they were.
    std::sort(splits.rbegin(), splits.rend());
    QTextCursor cursor(&document);
    for (const int at : splits) {
        cursor.setPosition(at);
        // A line ended by a line break: the paragraph break takes its place.
        if (document.characterAt(at - 1) == QChar::LineSeparator)
            cursor.deletePreviousChar();
        cursor.insertBlock();
    }
    return !splits.empty();
}

// Lays the page out on the paper of `device` inside the print margins alone, one column of
// the printable width, and prints it page by page as pageStarts cuts it. Each page draws only
// the lines that lie on it: a line beyond the clip would still be in the file's text, which
// search and copy would find twice. False when the device cannot be printed to.
bool printDocument(QTextDocument &document, QPagedPaintDevice &device)
{
    constexpr int kSplitRounds = 8; // a split that moves a later page start is split again
    const QRectF paper = device.pageLayout().paintRectPixels(device.logicalDpiX());
    document.documentLayout()->setPaintDevice(&device);
    document.setDocumentMargin(0);
    document.setTextWidth(paper.width());
    std::vector<qreal> starts;
    for (int round = 0; round < kSplitRounds; ++round) {
        starts = pageStarts(printedLines(document), document.size().height(), paper.height());
        if (!splitParagraphsAtPageStarts(document, starts))
            break;
    }
    const qreal height = document.size().height();
    starts.push_back(std::max(height, starts.back()));

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QPageRanges chosen = device.pageRanges();
    bool first = true;
    for (std::size_t page = 0; page + 1 < starts.size(); ++page) {
        if (!chosen.isEmpty() && !chosen.contains(int(page) + 1))
            continue;
        if (!first && !device.newPage())
            break;
        first = false;
        const qreal top = starts[page];
        const qreal bottom = starts[page + 1];
        painter.save();
        painter.translate(0, -top);
        painter.setClipRect(QRectF(0, top, paper.width(), bottom - top));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        // Just inside the page: a line that ends at its top or starts at its bottom is the
        // next page's or the last one's.
        context.clip = QRectF(0, top + 1, paper.width(), bottom - top - 2);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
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
    // Settings made for one job are still there for the next, and printPanelDidEnd() gets the same
    // printer the panel was shown for.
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
    // Cleared before anything can fail, so a caller never finds an earlier page in it after false.
    if (result)
        result->clear();
    if (!result || templateText.isEmpty())
        return false;
    const auto itemRange = StringExtensions::rangeOfStringInside(templateText, kItemBegin, kItemEnd);
    if (!itemRange)
        return false;
    const QString itemBlock = templateText.sliced(itemRange->location, itemRange->length);

    VaultRecordArray records = recordsToPrint();
    // Sorting here makes both modes print by title, whatever order the records came in.
    records.sortWithMethod(VaultRecordArraySortByTitle);
    const Placeholders categoryValues = categoryPlaceholders(_categoryDesc);
    const std::vector<InnerBlock> blocks = innerBlocksOf(itemBlock);
    QString items;
    for (std::uint32_t i = 0; i < records.count(); ++i)
        items += filledItem(itemBlock, blocks, records.rowIDOfRecordAtIndex(i), categoryValues);

    // The filled items are joined in without another search, so a dollar sign in a title is not
    // taken for a placeholder.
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
    // The encoding declared in the HTML decides; UTF-8 is used when there is no decoder for it.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    const QString templateText = decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes);

    QString html;
    try {
        if (!generateIndexContentForTemplateString(templateText, &html))
            return false;
    } catch (const std::exception &) {
        return false; // an item that cannot be read: no page
    }
    // Kept as a member because printing waits for the panel's answer, after this method has
    // returned.
    _document = std::make_unique<QTextDocument>();
    // Set before the HTML, since linked style sheets are loaded while setHtml() parses it.
    _document->setBaseUrl(QUrl(kTemplateFolder));
    _document->setHtml(html);
    return true;
}

bool TLPrintJobController::printWithMainWindow(QWidget *window)
{
    // False means that no panel was opened, modal mode was not entered and the delegate will not
    // be called.
    if (!window || !generatePrintedPages())
        return false;
    QPrinter &printer = sharedPrinter();
    // Left, top, right and bottom in points: 20 at the top and 30 at the bottom, about 7 and 11
    // millimetres. They are set for each job because the shared printer keeps earlier changes.
    printer.setPageMargins(QMarginsF(0, 20, 0, 30), QPageLayout::Point);
    // Records that one leaveModalMode() is owed. It is set before the panel starts, so even an
    // immediate answer finds it.
    _panelOpen = true;
    TLAppController::getInstance().enterModalMode();
    // The job may be deleted while the panel is open. The guarded pointer is then null and the
    // answer is dropped; the destructor has already left modal mode.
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
            printed = printDocument(*_document, printer) && printer.printerState() != QPrinter::Error;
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
            printed = printDocument(*_document, writer) && file->flush()
                && file->error() == QFileDevice::NoError;
        }
    }
    if (_panelOpen) {
        _panelOpen = false;
        TLAppController::getInstance().leaveModalMode();
    }
    if (_delegate)
        _delegate->printJobDidRun(*this, printed);
}
