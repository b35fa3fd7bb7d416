// Lays out every HUD control in its states (enabled, disabled, focused, pressed, selected,
// empty, full) on the dark background and writes the picture to the PNG file named on the
// command line (default widget_gallery.png). With `--cells DIR` it writes each picture to a
// file of its own instead, DIR/<row>-<caption>.png, rows counted from 0. Runs headless.
#include "platform/gui/Fonts.h"
#include "platform/gui/Image.h"
#include "widgets/BHDropDownButton.h"
#include "widgets/BHGridView.h"
#include "widgets/GradientSelectionTableView.h"
#include "widgets/HUDAppearance.h"
#include "widgets/HUDBlkButton.h"
#include "widgets/HUDBlkDarkenView.h"
#include "widgets/HUDBlkDashLine.h"
#include "widgets/HUDBlkGlowingSecureTextField.h"
#include "widgets/HUDBlkGlowingTextField.h"
#include "widgets/HUDBlkHorizLineView.h"
#include "widgets/HUDBlkLabelTextField.h"
#include "widgets/HUDBlkNoteScrollView.h"
#include "widgets/HUDBlkPopUpButton.h"
#include "widgets/HUDBlkScrollView.h"
#include "widgets/HUDBlkScroller.h"
#include "widgets/HUDBlkTextField.h"
#include "widgets/HUDBlkTextFieldCB.h"
#include "widgets/HUDBlueButton.h"
#include "widgets/HUDCheckboxButton.h"
#include "widgets/TLAlertSheetHeaderView.h"
#include "widgets/TLSheetBoxView.h"
#include "widgets/TLSheetHeaderView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QThread>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Describes each control state as a Cell, shoots every cell in a window of its own, and either
// saves the pictures one by one or pastes them on one sheet. The functions that make cells and
// rows only store closures; no control exists until shoot() calls `build`, by which time main has
// created the application and applied the appearance. What `build` answers decides the focus, and
// `afterFocus` adds what must come after it. Row positions and captions become file names with
// `--cells`, and the widget gallery test looks the pictures up by them.
const QColor kDark(38, 38, 42);
// Height of one line of text. Each row of the sheet has two above its pictures, the title and the
// captions, hence the steps of kCaption * 2 in main.
const int kCaption = 16;

// One picture of the gallery: a control in one state, in a window of its own so that it can
// have the focus.
struct Cell
{
    // Printed above the picture on the sheet and, with `--cells`, part of the file name.
    QString caption;
    // Size of the window, not of the control, which `build` places inside it with some space
    // around. The sheet is laid out by this size.
    QSize size;
    // Builds the control into the window; answers the widget to focus, or nullptr.
    std::function<QWidget *(QWidget *window)> build;
    // Run once the focus has settled: what the focus would undo (a press ends when the
    // button loses the focus).
    std::function<void(QWidget *window)> afterFocus = {};
};

struct Row
{
    QString title;
    std::vector<Cell> cells;
};

// Lets the show, activation, focus and paint events run before the next step. There are several
// rounds because one event can post others, and the sleeps leave at least 25 ms for those that
// come late.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

// The order is fixed: build, show, focus, afterFocus, grab, with a settle() after each change. The
// window is a local and owns its controls as their parent, so all of them are gone on return and
// no state carries over to the next cell.
QImage shoot(const Cell &cell)
{
    QWidget window;
    window.resize(cell.size);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, kDark);
    window.setPalette(p);
    window.setAutoFillBackground(true);
    QWidget *focus = cell.build(&window);
    window.show();
    // A widget has the keyboard focus only while its window is active, so the activation is given
    // time to take effect before setFocus().
    window.activateWindow();
    settle();
    // When there is nothing to focus, the window takes the focus itself. Otherwise Qt could give
    // it to the first control that accepts it, and a "normal" cell would show the focused look.
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    else
        window.setFocus();
    settle();
    if (cell.afterFocus) {
        cell.afterFocus(&window);
        settle();
    }
    // grab() has the widget paint itself into a pixmap instead of reading the screen, so it works
    // without a display.
    return window.grab().toImage();
}

// Gives a control a menu to own. The menu is a child of `owner`, here the cell's window, and goes
// away with it; no picture shows it open.
QMenu *titlesMenu(QWidget *owner)
{
    auto *menu = new QMenu(owner);
    for (const char *title : {"Savings", "Checking", "Brokerage", "credit union"})
        menu->addAction(QString::fromLatin1(title));
    return menu;
}

// One text field in one state. The closure captures by value because it runs later, in shoot(),
// when the arguments of this call are gone.
template <typename Field>
Cell fieldCell(const QString &caption, const QString &text, bool enabled, bool focused)
{
    return {caption, {220, 64}, [=](QWidget *w) -> QWidget * {
                auto *field = new Field(QRect(10, 20, 190, 22), w);
                field->setText(text);
                field->setEnabled(enabled);
                // `if constexpr` leaves the call out for the other field types, so they need no
                // setMenu(). The test is for this exact type; a subclass would get no menu.
                if constexpr (std::is_same_v<Field, HUDBlkTextFieldCB>)
                    field->setMenu(titlesMenu(w));
                return focused ? field : nullptr;
            }};
}

// Gives each field type the same four states in the same order, so that the columns of the field
// rows can be compared down the sheet. `text` is used in all but the empty one.
template <typename Field>
Row fieldRow(const QString &title, const QString &text)
{
    return {title,
            {fieldCell<Field>("empty", QString(), true, false),
             fieldCell<Field>("full", text, true, false),
             fieldCell<Field>("focused", text, true, true),
             fieldCell<Field>("disabled", text, false, false)}};
}

// At any readable line height twelve lines are taller than the 100 pixel view in noteCell, so the
// full cells show a text that needs scrolling.
QString longNote()
{
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("Line %1 of a note that goes on").arg(i);
    return lines.join('\n');
}

// Serves both scroll view types; a View must offer awakeFromNib() and setDocumentStringValue(). A
// null `text` gives the empty state.
template <typename View>
Cell noteCell(const QString &caption, const QString &text, bool focused)
{
    return {caption, {240, 120}, [=](QWidget *w) -> QWidget * {
                // As an interface file places it: light note text on the dark plate.
                auto *view = new View(w);
                view->setGeometry(10, 10, 220, 100);
                QPalette p = view->palette();
                p.setColor(QPalette::Text, QColor(230, 230, 230));
                view->setPalette(p);
                // Called by hand, as no interface file is loaded here. The geometry and the
                // palette are set before it, as they would be for a view read from such a file,
                // and the text is filled in after it.
                view->awakeFromNib();
                view->setDocumentStringValue(text);
                return focused ? view : nullptr;
            }};
}

// Holds every button of the window down, as a press in progress.
void pressAll(QWidget *window)
{
    // The search goes through the whole tree below the window, so a button nested in another
    // control is held down as well. setDown() emits neither pressed() nor clicked(), so nothing
    // connected to these signals runs.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        button->setDown(true);
}

// The plain and the blue button go through the same four states, so that each blue cell has a
// plain counterpart.
Row buttonsRow()
{
    enum class State { Normal, Pressed, Focused, Disabled };
    // The state takes effect in three places: Disabled while building, Focused through the
    // answered widget, and Pressed through pressAll after the focus has settled. Normal touches
    // none of them.
    auto button = [](const QString &caption, bool blue, State state) -> Cell {
        return {caption, {130, 40},
                [=](QWidget *w) -> QWidget * {
                    QPushButton *b = blue ? new HUDBlueButton(QStringLiteral("OK"), w)
                                          : new HUDBlkButton(QStringLiteral("Cancel"), w);
                    b->setGeometry(10, 10, 110, 22);
                    b->setEnabled(state != State::Disabled);
                    return state == State::Focused ? b : nullptr;
                },
                state == State::Pressed ? pressAll : std::function<void(QWidget *)>()};
    };
    return {"HUDBlkButton, HUDBlueButton",
            {button("normal", false, State::Normal), button("pressed", false, State::Pressed),
             button("focused", false, State::Focused), button("disabled", false, State::Disabled),
             button("blue", true, State::Normal), button("blue pressed", true, State::Pressed),
             button("blue focused", true, State::Focused),
             button("blue disabled", true, State::Disabled)}};
}

Row popUpAndCheckRow()
{
    // There is no pressed state here, so these cells leave `afterFocus` empty, which shoot()
    // skips.
    auto popUp = [](const QString &caption, bool enabled, bool focused) -> Cell {
        return {caption, {150, 40}, [=](QWidget *w) -> QWidget * {
                    auto *b = new HUDBlkPopUpButton(w);
                    b->addItems({QStringLiteral("Personal"), QStringLiteral("Work")});
                    b->setGeometry(10, 10, 130, 22);
                    b->setEnabled(enabled);
                    return focused ? b : nullptr;
                }};
    };
    // The flags are independent of each other, but each cell below sets at most one apart from the
    // check state, so a picture shows a single difference from its plain one.
    auto check = [](const QString &caption, Qt::CheckState state, bool enabled, bool focused,
                    bool pressed) -> Cell {
        return {caption, {150, 40},
                [=](QWidget *w) -> QWidget * {
                    auto *b = new HUDCheckboxButton(QStringLiteral("Lock on sleep"), w);
                    // Only the "mixed" cell becomes a three-state box; the others stay plain
                    // on/off boxes.
                    b->setTristate(state == Qt::PartiallyChecked);
                    b->setCheckState(state);
                    b->setGeometry(10, 10, 130, 22);
                    b->setEnabled(enabled);
                    return focused ? b : nullptr;
                },
                pressed ? pressAll : std::function<void(QWidget *)>()};
    };
    return {"HUDBlkPopUpButton, HUDCheckboxButton",
            {popUp("pop-up", true, false), popUp("focused", true, true),
             popUp("disabled", false, false), check("on", Qt::Checked, true, false, false),
             check("on pressed", Qt::Checked, true, false, true),
             check("off", Qt::Unchecked, true, false, false),
             check("off focused", Qt::Unchecked, true, true, false),
             check("mixed", Qt::PartiallyChecked, true, false, false),
             check("disabled", Qt::Checked, false, false, false)}};
}

// Nothing in this row is shown focused, so each builder answers nullptr and the focus goes to the
// window.
Row decorationsRow()
{
    return {"Labels, rules and headers",
            {{"label", {150, 40}, [](QWidget *w) -> QWidget * {
                  auto *l = new HUDBlkLabelTextField(w);
                  l->setText(QStringLiteral("Card Number:"));
                  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                  l->setGeometry(10, 10, 130, 20);
                  return nullptr;
              }},
             {"label disabled", {150, 40}, [](QWidget *w) -> QWidget * {
                  auto *l = new HUDBlkLabelTextField(w);
                  l->setText(QStringLiteral("Expires:"));
                  l->setGeometry(10, 10, 130, 20);
                  l->setEnabled(false);
                  return nullptr;
              }},
             {"darken view", {150, 60}, [](QWidget *w) -> QWidget * {
                  (new HUDBlkDarkenView(w))->setGeometry(10, 10, 130, 40);
                  return nullptr;
              }},
             {"dash lines", {150, 60}, [](QWidget *w) -> QWidget * {
                  (new HUDBlkDashLine(w))->setGeometry(10, 20, 100, 1);
                  (new HUDBlkDashLine(w))->setGeometry(130, 5, 1, 50);
                  return nullptr;
              }},
             {"image rule", {150, 40}, [](QWidget *w) -> QWidget * {
                  (new HUDBlkHorizLineView(w))->setGeometry(10, 10, 130, 10);
                  return nullptr;
              }},
             {"sheet header, box", {150, 60}, [](QWidget *w) -> QWidget * {
                  (new TLSheetHeaderView(w))->setGeometry(0, 0, 150, 24);
                  (new TLSheetBoxView(w))->setGeometry(10, 34, 130, 11);
                  return nullptr;
              }},
             {"alert header, grey", {150, 40}, [](QWidget *w) -> QWidget * {
                  (new TLAlertSheetHeaderView(w))->setGeometry(0, 0, 150, 30);
                  return nullptr;
              }},
             {"alert header, yellow", {150, 40}, [](QWidget *w) -> QWidget * {
                  auto *h = new TLAlertSheetHeaderView(w);
                  h->setGeometry(0, 0, 150, 30);
                  // Runs the header's timer handler by hand, 100 times in a row, so the picture
                  // shows the header after those steps without waiting for a timer. The grey cell
                  // before it makes no such calls.
                  for (int i = 0; i < 100; ++i)
                      h->updateTimerFired();
                  return nullptr;
              }}}};
}

// Both table cells have the same rows and the same selection and differ only in who has the focus,
// which shows how the selection looks in each case.
Cell tableCell(const QString &caption, bool focused)
{
    return {caption, {200, 150}, [=](QWidget *w) -> QWidget * {
                // A child of the window, because setModel() does not make the table the owner of
                // its model.
                auto *model = new QStandardItemModel(6, 1, w);
                const char *names[] = {"All", "Personal", "Work", "Banking", "Travel", "Unfiled"};
                for (int i = 0; i < 6; ++i)
                    model->setItem(i, new QStandardItem(QString::fromLatin1(names[i])));
                auto *table = new GradientSelectionTableView(w);
                table->setModel(model);
                table->horizontalHeader()->hide();
                table->verticalHeader()->hide();
                // The only column takes the full width of the table, so a selected row reaches
                // from edge to edge.
                table->horizontalHeader()->setStretchLastSection(true);
                table->setGeometry(10, 10, 180, 130);
                // Rows 1 and 2 touch and row 4 stands alone, so the picture shows a run of
                // selected rows as well as a single one. Select adds to the selection;
                // ClearAndSelect would leave only row 4.
                for (int row : {1, 2, 4})
                    table->selectionModel()->select(model->index(row, 0),
                                                    QItemSelectionModel::Select
                                                        | QItemSelectionModel::Rows);
                // One pixel in the corner that can hold the focus in place of the table. It is
                // made in both cells, so that they have the same content.
                auto *other = new QWidget(w);
                other->setFocusPolicy(Qt::StrongFocus);
                other->setGeometry(0, 0, 1, 1);
                return focused ? static_cast<QWidget *>(table) : other;
            }};
}

// `items` may be 0, which gives the empty grid, or more than the seven titles, which then repeat:
// item 7 would be "Password" again.
Cell gridCell(const QString &caption, bool focused, int items)
{
    return {caption, {300, 260}, [=](QWidget *w) -> QWidget * {
                auto *scroll = new QScrollArea(w);
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setGeometry(10, 10, 280, 240);
                // Made without a parent, because setWidget() below hands it to the scroll area,
                // which then owns and deletes it.
                auto *grid = new BHGridView;
                grid->resize(280, 240);
                scroll->setWidget(grid);
                grid->setScrollView(scroll);
                grid->sizeToFit();
                const char *titles[] = {"Password", "Credit Card", "Calling Card",
                                        "Frequent Flyer Information", "Secure Note",
                                        "Safe Deposit Box", "Serial Number"};
                // All items share one icon, fitted into 48 by 48 with its proportions kept, so
                // they differ only in title and selection.
                const QImage icon = Image::named(QStringLiteral("safeDepositBoxIcon.png"))
                                        .qImage()
                                        .scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                for (int i = 0; i < items; ++i)
                    grid->addItemWithIcon(icon, QString::fromLatin1(titles[i % 7]), quint32(i));
                // Called once after the last item is in, so that a single pass places them all.
                grid->repositionAllItems();
                // Index 3 exists only from four items on; the empty grid gets -1, which is no
                // item's index. With seven items it selects "Frequent Flyer Information", the
                // longest title, so the picture also shows how a long title looks when selected.
                grid->selectItemAtIndex(items > 3 ? 3 : -1);
                auto *other = new QWidget(w);
                other->setFocusPolicy(Qt::StrongFocus);
                other->setGeometry(0, 0, 1, 1);
                return focused ? static_cast<QWidget *>(grid) : other;
            }};
}

// Drop-down buttons and scrollers share this row. None of them is shown focused, so both builders
// answer nullptr.
Row dropDownRow()
{
    auto cell = [](const QString &caption, bool enabled, bool down) -> Cell {
        return {caption, {120, 44},
                [=](QWidget *w) -> QWidget * {
                    auto *b = new BHDropDownButton(w);
                    b->setText(QStringLiteral("Options"));
                    b->setMenu(titlesMenu(w));
                    b->setGeometry(10, 10, 100, 24);
                    b->setEnabled(enabled);
                    return nullptr;
                },
                down ? pressAll : std::function<void(QWidget *)>()};
    };
    // The two cells differ only in `value`: 0 is the top end of the range and 50 its middle.
    auto scroller = [](const QString &caption, int value) -> Cell {
        return {caption, {60, 140}, [=](QWidget *w) -> QWidget * {
                    auto *s = new HUDBlkScroller(Qt::Vertical, w);
                    // By Qt's usual rule the knob covers the page step divided by range plus page
                    // step, here 30 / (100 + 30), or about 23 % of the track. The range is set
                    // before the value, because setValue() clamps to it.
                    s->setRange(0, 100);
                    s->setPageStep(30);
                    s->setValue(value);
                    s->setGeometry(20, 10, s->sizeHint().width(), 120);
                    return nullptr;
                }};
    };
    return {"BHDropDownButton, HUDBlkScroller",
            {cell("normal", true, false), cell("pressed", true, true), cell("disabled", false, false),
             scroller("scroller top", 0), scroller("scroller middle", 50)}};
}

} // namespace

// Both modes use the same list of rows and the same shoot(), so a control looks alike in its own
// file and on the sheet. The exit code is 1 when a picture cannot be written.
int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform in the constructor. A platform set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Zero stops the text cursor from blinking, so a focused field does not look different from
    // one grab to the next.
    QApplication::setCursorFlashTime(0);
    // Comes before the first shoot(), so that it is in force for every control.
    HUDAppearance::apply();
    const QStringList args = QCoreApplication::arguments();
    // The list starts with the program's own name, so `--cells DIR` makes three entries: the flag
    // at 1 and the folder at 2.
    const bool cellFiles = args.size() > 2 && args.at(1) == QLatin1String("--cells");
    const QString out = cellFiles ? args.at(2)
                        : args.size() > 1 ? args.at(1)
                                          : QStringLiteral("widget_gallery.png");

    // The position in this list is the row number in the file names. The tests ask for rows 5
    // (buttons), 6 (pop-up and check box) and 8 (drop-down), so a row added before these shifts
    // their numbers; one added at the end does not.
    const std::vector<Row> rows = {
        fieldRow<HUDBlkTextField>("HUDBlkTextField", "Main Street Bank"),
        fieldRow<HUDBlkTextFieldCB>("HUDBlkTextFieldCB", "Checking"),
        fieldRow<HUDBlkGlowingTextField>("HUDBlkGlowingTextField", "jane@example.org"),
        fieldRow<HUDBlkGlowingSecureTextField>("HUDBlkGlowingSecureTextField", "secret"),
        {"HUDBlkScrollView, HUDBlkNoteScrollView",
         {noteCell<HUDBlkScrollView>("empty", QString(), false),
          noteCell<HUDBlkScrollView>("full, focused", longNote(), true),
          noteCell<HUDBlkNoteScrollView>("note pad empty", QString(), false),
          noteCell<HUDBlkNoteScrollView>("note pad full", longNote(), true)}},
        buttonsRow(),
        popUpAndCheckRow(),
        decorationsRow(),
        dropDownRow(),
        {"GradientSelectionTableView, BHGridView",
         {tableCell("table focused", true), tableCell("table not focused", false),
          gridCell("grid focused", true, 7), gridCell("grid not focused", false, 7),
          gridCell("grid empty", false, 0)}},
    };

    if (cellFiles) {
        QDir().mkpath(out);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (const Cell &cell : rows[r].cells) {
                // Row 5 with the caption "blue pressed" gives "5-blue pressed.png"; the space
                // stays in the name.
                const QString name = QStringLiteral("%1-%2.png").arg(r).arg(cell.caption);
                // The first failed write ends the run; the pictures written before it stay in the
                // folder.
                if (!shoot(cell).save(QDir(out).filePath(name), "PNG")) {
                    std::fprintf(stderr, "widget_gallery: cannot write %s\n", qPrintable(name));
                    return 1;
                }
            }
        return 0;
    }

    // Shoot every cell, then lay the rows out one under the other.
    const int margin = 12;
    // Runs parallel to the rows: shots[r][c] is the picture of rows[r].cells[c]. Shooting and
    // measuring come first, because the sheet needs its full size before anything can be painted
    // on it.
    std::vector<std::vector<QImage>> shots;
    int width = 0, height = margin;
    for (const Row &row : rows) {
        std::vector<QImage> images;
        int x = margin, rowHeight = 0;
        for (const Cell &cell : row.cells) {
            images.push_back(shoot(cell));
            // Counts a margin after each cell, so x ends with the right margin included. The eight
            // button cells, each 130 wide, give 12 + 8 * (130 + 12) = 1148.
            x += cell.size.width() + margin;
            rowHeight = std::max(rowHeight, cell.size.height());
        }
        width = std::max(width, x);
        // Title line, caption line, tallest cell and a margin: the buttons row, 40 high, adds 32 +
        // 40 + 12 = 84.
        height += kCaption * 2 + rowHeight + margin;
        shots.push_back(std::move(images));
    }
    QImage gallery(width, height, QImage::Format_ARGB32_Premultiplied);
    gallery.fill(QColor(24, 24, 27));
    QPainter painter(&gallery);
    int y = margin;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        painter.setPen(Qt::white);
        painter.setFont(Fonts::boldSystemFont(12));
        // drawText() takes the baseline and not the top, hence the 12 pixels down into the 16
        // pixel line; the captions below do the same.
        painter.drawText(QPoint(margin, y + 12), rows[r].title);
        int x = margin, rowHeight = 0;
        painter.setFont(Fonts::smallSystemFont());
        for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
            const Cell &cell = rows[r].cells[c];
            painter.setPen(QColor(170, 170, 170));
            painter.drawText(QPoint(x, y + kCaption + 12), cell.caption);
            painter.drawImage(QPoint(x, y + kCaption * 2), shots[r][c]);
            x += cell.size.width() + margin;
            rowHeight = std::max(rowHeight, cell.size.height());
        }
        // Must stay the same sum as in the measuring loop, or the last rows would run off the
        // sheet or leave a gap below them.
        y += kCaption * 2 + rowHeight + margin;
    }
    // Finishes the painting before the image is read for saving.
    painter.end();
    if (!gallery.save(out, "PNG")) {
        std::fprintf(stderr, "widget_gallery: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
