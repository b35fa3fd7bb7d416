/*
 * Builds text fields and checks how each works with the background plate its field is placed in:
 * parentage, geometry, painting, the combo pop-up and destruction. A field made with a frame gets
 * its plate at once, while one made with only a parent waits for
 * HUDPlatedControl::awakeAllFromNib(). Once set up, the plate takes the field's place in the
 * parent or layout and the field becomes the plate's child. Geometry is checked as plain
 * rectangles, and painting by rendering a plate into an image over a known colour. The combo tests
 * share ComboFixture and register a pop-up callback before they send the click or key, because the
 * pop-up opens and closes before that event call returns.
 */
#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

#include "platform/gui/Image.h"
#include "platform/gui/ViewCoordinates.h"
#include "widgets/HUDBlkGlowingSecureTextField.h"
#include "widgets/HUDBlkGlowingSecureTextFieldBgView.h"
#include "widgets/HUDBlkGlowingTextField.h"
#include "widgets/HUDBlkGlowingTextFieldBgView.h"
#include "widgets/HUDBlkNoteScrollViewBgView.h"
#include "widgets/HUDBlkTextField.h"
#include "widgets/HUDBlkTextFieldBgView.h"
#include "widgets/HUDBlkTextFieldCB.h"
#include "widgets/MenuItemText.h"
#include "widgets/HUDBlkTextFieldCBBgView.h"
#include "widgets/PopUpTestDriver.h"

#include "ui_HUDTextFieldsForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// The name under which init() registers a plain green arrow image, so that no real artwork decides
// the expected sizes or colours.
const QString kArrow = QStringLiteral("hudCBArrowBtn.png");
// Width of the registered arrow image. A combo field is narrower by this much: 200 - 18 = 182
// inside its 202 wide plate.
const int kArrowWidth = 18;

// A rect given in a plate's bottom-left coordinates, in Qt's.
QRect fromBottomLeft(int plateHeight, int x, int y, int w, int h)
{
    // The y axis is turned over within the plate: Qt's top is plateHeight - y - h. For a 24 high
    // plate and (1, 1, 200, 20) that gives 24 - 1 - 20 = 3, so QRect(1, 3, 200, 20).
    return ViewCoordinates::unflipped(plateHeight).rect(QRectF(x, y, w, h)).toRect();
}

// A field of the four kinds, made in code.
std::unique_ptr<QWidget> makeField(const QString &kind, const QRect &frame, QWidget *parent)
{
    // The caller owns the field but not its plate, which belongs to the parent. As the field is
    // also a child of that plate, the returned pointer must be destroyed before the parent;
    // otherwise the parent deletes the field first and the pointer deletes it again. Callers
    // therefore declare the parent widget ahead of the result.
    if (kind == "plain")
        return std::make_unique<HUDBlkTextField>(frame, parent);
    if (kind == "combo")
        return std::make_unique<HUDBlkTextFieldCB>(frame, parent);
    if (kind == "glowing")
        return std::make_unique<HUDBlkGlowingTextField>(frame, parent);
    // The fallback for every other string, so a misspelt kind in a data row yields a secure field
    // rather than a failure.
    return std::make_unique<HUDBlkGlowingSecureTextField>(frame, parent);
}

// Gets from the plain widget type to the plated interface at run time. The result is null for a
// widget that is no plated control, and the callers use it unchecked.
HUDPlatedControl *plated(QWidget *field)
{
    return dynamic_cast<HUDPlatedControl *>(field);
}

// Blends src over an opaque dst by src's alpha, giving the colour a translucent fill should leave
// in an image. Black at 0.35 over (200, 40, 10) keeps 0.65 of each channel: about (130, 26, 7).
// The alpha of dst is ignored and the result is opaque.
QColor over(const QColor &src, const QColor &dst)
{
    const float a = src.alphaF();
    return QColor::fromRgbF(src.redF() * a + dst.redF() * (1 - a),
                            src.greenF() * a + dst.greenF() * (1 - a),
                            src.blueF() * a + dst.blueF() * (1 - a));
}

// Paints the plate and its children over a flat colour, so that translucent parts show up as a
// computable mix.
QImage renderPlate(QWidget *plate, const QColor &background)
{
    QImage image = PixelFixtures::solid(plate->width(), plate->height(), background);
    // DrawChildren is given alone, which leaves out Qt's default DrawWindowBackground; with that
    // flag the widget's own window colour could cover the background filled in above. The empty
    // region stands for the whole widget.
    plate->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A shown window with a combo field, its menu and a second line edit that holds the focus at the
// start.
struct ComboFixture
{
    // Members are destroyed in reverse order, so the menu goes before the window. The field, the
    // plate and the other edit are plain pointers because the window deletes them through the
    // parent chain.
    QWidget window;
    HUDBlkTextFieldCB *field;
    HUDBlkTextFieldCBBgView *plate;
    QMenu menu;
    QLineEdit *other;
    // Kept for the test to check: a QVERIFY inside the constructor would only leave the
    // constructor, and the test would carry on with an inactive window.
    bool active = false;

    explicit ComboFixture(const QStringList &titles)
    {
        window.resize(300, 100);
        other = new QLineEdit(&window);
        other->setGeometry(10, 60, 100, 22);
        field = new HUDBlkTextFieldCB(QRect(20, 30, 200, 22), &window);
        plate = static_cast<HUDBlkTextFieldCBBgView *>(field->backgroundView());
        for (const QString &title : titles)
            menu.addAction(title);
        field->setMenu(&menu);
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
        // Moves the focus away from the combo field, so that a test can tell whether a click on
        // the arrow brought it there.
        other->setFocus();
        plate->grab(); // the arrow's rect exists from the first draw on
    }

    // The middle of the arrow. The plate is 202 wide, so x is 202 - 9 = 193, within the arrow's
    // columns 184 to 201; y is half of the plate's height of 24.
    QPoint arrowPoint() const { return QPoint(plate->width() - kArrowWidth / 2, 12); }
};

} // namespace

// Qt Test runs the private slots as tests, feeds a test from the slot of the same name ending in
// _data, and calls init() and cleanup() around every data row as well.
class HUDTextFieldsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void setUpInCode_data();
    void setUpInCode();
    void setUpFromInterfaceFile();
    void setUpWithoutParent();
    void setUpInLayout();
    void resizingThePlate_data();
    void resizingThePlate();
    void movingTheFieldAloneSnapsBack();
    void hideAndMoveWithPlate();
    void glowRectAndChildren();
    void comboPopUpOrderAndPreselection();
    void comboPopUpDismissedChangesNothing();
    void comboPopUpOpensFromTheKeyboard_data();
    void comboPopUpOpensFromTheKeyboard();
    void comboTitlesShowAndComeBackAsTheyStand_data();
    void comboTitlesShowAndComeBackAsTheyStand();
    void comboWithoutMenuIgnoresArrow();
    void comboClicksOffTheArrow();
    void comboWithoutArrowImage();
    void deletingFieldOrPlate();
    void lookSurvivesAWindowStyleSheet();
    void platePixels();
    void comboPlatePixels();
    void glowPixels();
    void theGlowFadesOutInsideThePlate_data();
    void theGlowFadesOutInsideThePlate();
    void aFieldsMinimumSizeHoldsInALayout();
};

void HUDTextFieldsTest::init()
{
    // Has to be in place before a combo is made, since the expected field widths are reduced by
    // this image's width. Pure green stands apart from the black, white and reddish colours the
    // tests paint with.
    Image::setNamedImage(kArrow, PixelFixtures::solid(kArrowWidth, 24, Qt::green));
}

void HUDTextFieldsTest::cleanup()
{
    // Replaces whatever arrow the test left registered, including the empty one from
    // comboWithoutArrowImage().
    Image::setNamedImage(kArrow, QImage());
}

void HUDTextFieldsTest::setUpInCode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("plate");
    QTest::addColumn<QRect>("field");
    // Field frame (20, 30, 200, 22) in its parent. Plates grow by d on every side; the field's
    // place inside is the plate's bottom-left (1, 1, w, h - 2) or (10, 10, w, h).
    QTest::newRow("plain") << "plain" << QRect(19, 29, 202, 24) << fromBottomLeft(24, 1, 1, 200, 20);
    // The plate is as large as the plain field's; only the field gives up the 18 pixels at its
    // right end, where the arrow is drawn.
    QTest::newRow("combo") << "combo" << QRect(19, 29, 202, 24)
                           << fromBottomLeft(24, 1, 1, 200 - kArrowWidth, 20);
    // With d = 10 the field keeps its full size: the plate is 200 + 20 by 22 + 20, and the field's
    // top is 42 - 10 - 22 = 10.
    QTest::newRow("glowing") << "glowing" << QRect(10, 20, 220, 42)
                             << fromBottomLeft(42, 10, 10, 200, 22);
    QTest::newRow("secure") << "secure" << QRect(10, 20, 220, 42)
                            << fromBottomLeft(42, 10, 10, 200, 22);
}

void HUDTextFieldsTest::setUpInCode()
{
    QFETCH(QString, kind);
    QFETCH(QRect, plate);
    QFETCH(QRect, field);
    QWidget parent;
    parent.resize(300, 100);
    // Declared after the parent so that it is destroyed first, as makeField()'s ownership
    // requires.
    const auto made = makeField(kind, QRect(20, 30, 200, 22), &parent);
    QWidget *control = made.get();
    HUDBackgroundView *bg = plated(control)->backgroundView();
    QVERIFY(bg);
    QCOMPARE(bg->parentWidget(), &parent);
    // The field has moved one level down: parent, then plate, then field. Its geometry is
    // therefore relative to the plate, while the plate's is relative to the parent.
    QCOMPARE(control->parentWidget(), bg);
    QCOMPARE(bg->geometry(), plate);
    QCOMPARE(control->geometry(), field);
    // 1 below, 1 left, 3 above for the d = 1 plates.
    if (kind == "plain")
        QCOMPARE(field, QRect(1, 3, 200, 20));
    auto *edit = qobject_cast<QLineEdit *>(control);
    QVERIFY(!edit->hasFrame());
    // A transparent base lets the plate's painting show through; an opaque one would hide it
    // behind the field.
    QCOMPARE(edit->palette().color(QPalette::Base).alpha(), 0);
    const bool white = kind == "plain" || kind == "combo";
    // Compares two booleans, so it checks both directions: plain and combo fields must have white
    // text, and the glowing kinds must not.
    QCOMPARE(edit->palette().color(QPalette::Text) == QColor(Qt::white), white);
    QCOMPARE(edit->echoMode(), kind == "secure" ? QLineEdit::Password : QLineEdit::Normal);
}

void HUDTextFieldsTest::setUpFromInterfaceFile()
{
    QWidget form;
    Ui::HUDTextFieldsForm ui;
    ui.setupUi(&form);
    // Before the set-up pass the fields sit where the file put them.
    QCOMPARE(ui.titleField->parentWidget(), &form);
    // Being constructed with only a parent does not set a field up, which leaves setupUi() free to
    // apply names, geometry and properties first.
    QVERIFY(!ui.titleField->isSetUp());
    // Must follow setupUi(), because the plates are sized from the geometry the file gave the
    // fields.
    HUDPlatedControl::awakeAllFromNib(&form);

    struct Case { const char *name; QRect plate; QRect field; };
    const Case cases[] = {
        {"titleField", QRect(19, 29, 202, 24), QRect(1, 3, 200, 20)},
        {"bankField", QRect(19, 69, 202, 24), QRect(1, 3, 200 - kArrowWidth, 20)},
        {"nameField", QRect(10, 110, 220, 42), QRect(10, 10, 200, 22)},
        {"passwordField", QRect(10, 170, 220, 42), QRect(10, 10, 200, 22)},
    };
    for (const Case &c : cases) {
        // findChild() searches the whole tree, so it still finds a field that now sits below its
        // plate instead of directly in the form.
        auto *field = form.findChild<QLineEdit *>(QLatin1String(c.name));
        QVERIFY2(field, c.name);
        HUDBackgroundView *plate = plated(field)->backgroundView();
        QVERIFY2(plate && plate->parentWidget() == &form, c.name);
        QCOMPARE(field->parentWidget(), plate);
        QCOMPARE(plate->geometry(), c.plate);
        QCOMPARE(field->geometry(), c.field);
    }
    // The note fields too: plates grown by 1, the view at (-2, 1, W + 1, H - 2) inside.
    for (HUDPlatedTextView *view : {static_cast<HUDPlatedTextView *>(ui.noteScrollView),
                                    static_cast<HUDPlatedTextView *>(ui.secureNoteView)}) {
        // W and H are the plate's size here: for 162 by 62 the view is 162 + 1 = 163 wide and 62 -
        // 2 = 60 high.
        QCOMPARE(view->backgroundView()->parentWidget(), &form);
        QCOMPARE(view->backgroundView()->geometry().size(), QSize(162, 62));
        QCOMPARE(view->geometry(), QRect(-2, 1, 163, 60));
    }
    QCOMPARE(ui.noteScrollView->backgroundView()->geometry().topLeft(), QPoint(19, 219));
    // The secure note view uses the same plate type as the ordinary one, whereas the secure text
    // field has a plate type of its own.
    QVERIFY(qobject_cast<HUDBlkNoteScrollViewBgView *>(ui.secureNoteView->backgroundView()));
    QVERIFY(qobject_cast<HUDBlkTextFieldCBBgView *>(ui.bankField->backgroundView()));
    QVERIFY(qobject_cast<HUDBlkGlowingSecureTextFieldBgView *>(ui.passwordField->backgroundView()));
    QCOMPARE(ui.passwordField->echoMode(), QLineEdit::Password);

    // A field the file hides stays hidden, and its plate with it.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!ui.hiddenField->backgroundView()->isVisible());
    // The counter-check: without it, a form whose fields were all invisible would satisfy the
    // hidden field's test too.
    QVERIFY(ui.titleField->isVisible());

    // A second pass sets nothing up again.
    HUDBackgroundView *plate = ui.titleField->backgroundView();
    HUDPlatedControl::awakeAllFromNib(&form);
    QCOMPARE(ui.titleField->backgroundView(), plate);
    QCOMPARE(plate->parentWidget(), &form);
    // An extra plate wrapped around a field by the second pass would raise this count even if
    // backgroundView() still returned the first one.
    QCOMPARE(form.findChildren<HUDBlkTextFieldBgView *>().size(), 2);
}

void HUDTextFieldsTest::setUpWithoutParent()
{
    HUDBlkTextField field(QRect(20, 30, 200, 22), nullptr);
    std::unique_ptr<HUDBackgroundView> plate(field.backgroundView());
    // Construction made the field a child of the plate. The plate's pointer is destroyed before
    // the field, and Qt would delete the child with it, here an object on the stack. Detaching the
    // field first prevents that.
    field.setParent(nullptr); // the test owns both
    QVERIFY(plate);
    QCOMPARE(plate->parentWidget(), nullptr);
    QCOMPARE(plate->geometry(), QRect(19, 29, 202, 24));
    // A widget without a parent would appear as a window of its own, so the plate has to stay
    // hidden.
    QVERIFY(!plate->isVisible());
}

void HUDTextFieldsTest::setUpInLayout()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *field = new HUDBlkTextField(&window);
    field->setObjectName(QStringLiteral("layoutField"));
    auto *neighbour = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(neighbour);
    // Run after the fields are in the layout, so that the pass has a layout item to hand over to
    // the plate.
    HUDPlatedControl::awakeAllFromNib(&window);
    HUDBackgroundView *plate = field->backgroundView();
    QCOMPARE(layout->indexOf(plate), 0);
    // The plate has taken over the field's item at the same index. Had the field stayed in the
    // layout, both the layout and the plate would try to place it.
    QCOMPARE(layout->indexOf(field), -1);
    QCOMPARE(layout->indexOf(neighbour), 1);
    QCOMPARE(plate->sizePolicy(), field->sizePolicy());
    // The plate asks for the field's size plus its own margins.
    QCOMPARE(plate->sizeHint(), field->sizeHint() + QSize(2, 4));
    // Whatever size the layout gives the plate, the field keeps its margins inside it: 1 on
    // the left, right and below, 3 above.
    window.resize(400, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int width : {400, 250, 600}) {
        window.resize(width, 60);
        // Applies the new size at once; otherwise the comparison could run before the pending
        // layout request is handled.
        layout->activate();
        QVERIFY(plate->width() > 100);
        QCOMPARE(field->geometry(), QRect(1, 3, plate->width() - 2, plate->height() - 4));
    }
}

void HUDTextFieldsTest::resizingThePlate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("newPlate");
    QTest::newRow("plain wider") << "plain" << QSize(302, 24);
    QTest::newRow("plain taller") << "plain" << QSize(202, 34);
    QTest::newRow("plain narrower") << "plain" << QSize(102, 24);
    QTest::newRow("combo wider") << "combo" << QSize(402, 30);
    QTest::newRow("glowing wider") << "glowing" << QSize(320, 42);
    QTest::newRow("secure both") << "secure" << QSize(260, 60);
}

void HUDTextFieldsTest::resizingThePlate()
{
    QFETCH(QString, kind);
    QFETCH(QSize, newPlate);
    QWidget parent;
    parent.resize(500, 200);
    const auto made = makeField(kind, QRect(20, 30, 200, 22), &parent);
    QWidget *control = made.get();
    HUDBackgroundView *plate = plated(control)->backgroundView();
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QSize oldPlate = plate->size();
    const QSize oldField = control->size();
    // The plate is on screen by now, so its resize event arrives within this call. On a hidden
    // widget Qt puts the event off, and the field would still have its old geometry below.
    plate->resize(newPlate);
    // Every part is flexible: the field's size grows by its share of the change, then the field
    // goes back to its origin, (1, 1) or (10, 10) from the plate's bottom-left corner.
    const auto share = [](int part, int oldTotal, int newTotal) {
        // Works in floating point and rounds once at the end. Plain wider: 200 + 100 * 200 / 202 =
        // 299.01, so 299. Plain taller: 20 + 10 * 20 / 24 = 28.33, so 28.
        return int(std::lround(part + double(newTotal - oldTotal) * part / oldTotal));
    };
    const int w = share(oldField.width(), oldPlate.width(), newPlate.width());
    const int h = share(oldField.height(), oldPlate.height(), newPlate.height());
    const int origin = kind == "plain" || kind == "combo" ? 1 : 10;
    // The new plate height is used, since the bottom margin is the fixed one. For plain taller the
    // field's top becomes 34 - 1 - 28 = 5 instead of 3.
    QCOMPARE(control->geometry(), fromBottomLeft(newPlate.height(), origin, origin, w, h));
}

void HUDTextFieldsTest::movingTheFieldAloneSnapsBack()
{
    QWidget parent;
    parent.resize(300, 100);
    HUDBlkTextField *field = new HUDBlkTextField(QRect(20, 30, 200, 22), &parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Within the plate a field has no free position: the plate puts it back at its origin at once,
    // before the next line reads the geometry.
    field->move(7, 9);
    QCOMPARE(field->geometry(), QRect(1, 3, 200, 20));
    field->resize(150, 10); // a new size keeps the bottom-left origin
    // Keeping the bottom margin of 1 moves the top down to 24 - 1 - 10 = 13.
    QCOMPARE(field->geometry(), fromBottomLeft(24, 1, 1, 150, 10));
}

void HUDTextFieldsTest::hideAndMoveWithPlate()
{
    QWidget parent;
    parent.resize(400, 200);
    auto *field = new HUDBlkGlowingTextField(QRect(20, 30, 200, 22), &parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    HUDBackgroundView *plate = field->backgroundView();

    field->setVisibleWithPlate(false);
    QVERIFY(!plate->isVisible());
    QVERIFY(!field->isVisible());
    field->setVisibleWithPlate(true);
    QVERIFY(plate->isVisible());
    QVERIFY(field->isVisible());

    // The rect is the field's frame in the coordinates of the plate's parent, just as in the
    // constructor. The plate grows by 10 on every side, (50 - 10, 60 - 10, 120 + 20, 22 + 20), and
    // the field ends up at (10, 10) inside it.
    field->setGeometryWithPlate(QRect(50, 60, 120, 22));
    QCOMPARE(plate->geometry(), QRect(40, 50, 140, 42));
    QCOMPARE(field->geometry(), QRect(10, 10, 120, 22));
    // Larger, while hidden: still exact, and the plate's later layout starts from it.
    field->setVisibleWithPlate(false);
    field->setGeometryWithPlate(QRect(0, 0, 300, 30));
    QCOMPARE(plate->geometry(), QRect(-10, -10, 320, 50));
    QCOMPARE(field->geometry(), QRect(10, 10, 300, 30));
    // Showing the plate delivers the resize event put off while it was hidden. The field already
    // has its final size, so that event must not scale it a second time.
    field->setVisibleWithPlate(true);
    QCOMPARE(field->geometry(), QRect(10, 10, 300, 30));
}

void HUDTextFieldsTest::glowRectAndChildren()
{
    QWidget parent;
    parent.resize(300, 100);
    auto *field = new HUDBlkGlowingTextField(QRect(20, 30, 200, 22), &parent);
    auto *plate = static_cast<HUDBlkGlowingTextFieldBgView *>(field->backgroundView());
    // In bottom-left coordinates, around a field at (10, 10, 200, 22): 1 wider on the left and
    // right, starting 1 above the field's bottom and ending at 11 + 24 = 35, which is 3 above its
    // top at 32.
    QCOMPARE(plate->glowRect(), QRectF(9, 11, 202, 24));
    // A second child leaves it open which one the glow belongs to, and the rect becomes empty. The
    // plate below, without a child, gives the same result.
    new QWidget(plate);
    QCOMPARE(plate->glowRect(), QRectF());
    HUDBlkGlowingTextFieldBgView empty(QRect(0, 0, 50, 40));
    QCOMPARE(empty.glowRect(), QRectF());
    const QImage image = renderPlate(&empty, Qt::black);
    // With no glow rect, nothing may be painted, so the middle keeps the background's black.
    TL_COMPARE_PIXEL(image, 25, 20, QColor(Qt::black));
}

void HUDTextFieldsTest::comboPopUpOrderAndPreselection()
{
    // The titles cover a duplicate, two spellings that differ only in case, and a doubled
    // ampersand, which is how an action's text holds a single visible one.
    ComboFixture f({"beta", "Alpha", "alpha", "beta", "Tom && Jerry"});
    QVERIFY(f.active);
    f.field->setText(QStringLiteral("alpha"));
    QSignalSpy edited(f.field, &QLineEdit::textEdited);
    QStringList shown;
    QString preselected;
    bool focused = false;
    // Registered before the click, because the pop-up is opened, inspected and picked from while
    // mouseClick() is still running. The last argument is the text of the action to pick, in its
    // escaped form.
    whenPopUpOpens(
        [&](QMenu *popUp) {
            // The action's data carries the plain title, without the doubling that the menu text
            // needs.
            for (QAction *action : popUp->actions())
                shown << action->data().toString();
            preselected = popUp->activeAction() ? popUp->activeAction()->data().toString() : QString();
            focused = f.field->hasFocus();
        },
        QStringLiteral("Tom && Jerry"));
    QTest::mouseClick(f.plate, Qt::LeftButton, {}, f.arrowPoint());
    // Sorted by character code, so capitals come before small letters: A, T, a, b. "beta" is
    // listed once although the menu has it twice, and "Alpha" and "alpha" remain separate entries.
    QCOMPARE(shown, (QStringList{"Alpha", "Tom & Jerry", "alpha", "beta"}));
    QCOMPARE(preselected, QStringLiteral("alpha"));
    // Read while the pop-up was open: the click on the arrow had already moved the focus from the
    // other edit to the field.
    QVERIFY(focused);
    QCOMPARE(f.field->text(), QStringLiteral("Tom & Jerry"));
    QCOMPARE(f.field->cursorPosition(), int(f.field->text().size()));
    QVERIFY(!f.field->hasSelectedText());
    // QLineEdit does not send textEdited for setText(), so the combo has to announce a pick
    // itself, and exactly once, to make it look like typing.
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.front().front().toString(), QStringLiteral("Tom & Jerry"));
    // The menu itself is left as it was.
    QCOMPARE(f.menu.actions().size(), 5);
}

void HUDTextFieldsTest::comboPopUpOpensFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
}

void HUDTextFieldsTest::comboPopUpOpensFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ComboFixture f({"one", "two"});
    QVERIFY(f.active);
    f.field->setFocus();
    QSignalSpy edited(f.field, &QLineEdit::textEdited);
    bool opened = false;
    whenPopUpOpens([&](QMenu *) { opened = true; }, QStringLiteral("two"));
    // Turns the integers from the data columns back into Qt's key and modifier types. The event
    // goes to the field, not to the plate as in the mouse tests.
    QTest::keyClick(f.field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(opened);
    QCOMPARE(f.field->text(), QStringLiteral("two"));
    QCOMPARE(edited.count(), 1);
}

void HUDTextFieldsTest::comboPopUpDismissedChangesNothing()
{
    ComboFixture f({"one", "two"});
    QVERIFY(f.active);
    // One text is a title in the menu and the other is not, so both the preselected and the
    // unselected pop-up are dismissed.
    for (const QString &text : {QStringLiteral("two"), QStringLiteral("typed")}) {
        f.field->setText(text);
        QSignalSpy edited(f.field, &QLineEdit::textEdited);
        // A marker that neither expected value equals. If the pop-up never opened, the callback
        // would not run and the comparison below would fail instead of passing on an empty string.
        QString preselected = QStringLiteral("unset");
        whenPopUpOpens(
            [&](QMenu *popUp) {
                preselected = popUp->activeAction() ? popUp->activeAction()->text() : QString();
            },
            QString());
        QTest::mouseClick(f.plate, Qt::LeftButton, {}, f.arrowPoint());
        QCOMPARE(preselected, text == "two" ? text : QString());
        QCOMPARE(f.field->text(), text);
        QCOMPARE(edited.count(), 0); // nothing for the form to save
    }
}

void HUDTextFieldsTest::comboTitlesShowAndComeBackAsTheyStand_data()
{
    // Qt reads a lone ampersand in an action's text as a mnemonic mark: "&Leading" would be drawn
    // as "Leading". The rows place the character where a missing or doubled escape would change
    // the title.
    QTest::addColumn<QString>("title");
    QTest::newRow("inner") << QStringLiteral("Lufthansa Miles & More");
    QTest::newRow("doubled") << QStringLiteral("A && B");
    QTest::newRow("leading") << QStringLiteral("&Leading");
    QTest::newRow("trailing") << QStringLiteral("Trailing&");
    QTest::newRow("alone") << QStringLiteral("&");
}

void HUDTextFieldsTest::comboTitlesShowAndComeBackAsTheyStand()
{
    QFETCH(QString, title);
    // The menu starts out empty and is filled only after setMenu(), so the field must read its
    // titles when asked rather than when the menu is set.
    ComboFixture f({});
    QVERIFY(f.active);
    MenuItemText::addItem(f.menu, QStringLiteral("other"));
    MenuItemText::addItem(f.menu, title);
    QVERIFY(f.field->popUpTitles().contains(title));

    QStringList shown;
    whenPopUpOpens(
        [&](QMenu *popUp) {
            // iconText() is the text with Qt's mnemonic marks taken out: what the menu draws.
            for (QAction *action : popUp->actions())
                shown << action->iconText();
        },
        MenuItemText::escaped(title));
    QTest::mouseClick(f.plate, Qt::LeftButton, {}, f.arrowPoint());
    QVERIFY(shown.contains(title));
    QCOMPARE(f.field->text(), title);
    // Escaping and its reverse must cancel out for every row, independently of the menu and the
    // field.
    QCOMPARE(MenuItemText::shown(MenuItemText::escaped(title)), title);
}

void HUDTextFieldsTest::comboWithoutMenuIgnoresArrow()
{
    ComboFixture f({});
    QVERIFY(f.active);
    // The fixture always sets a menu, so it is taken away again here. The arrow itself has been
    // drawn, which means the click does hit it.
    f.field->setMenu(nullptr);
    QSignalSpy edited(f.field, &QLineEdit::textEdited);
    QTest::mouseClick(f.plate, Qt::LeftButton, {}, f.arrowPoint());
    QVERIFY(!f.field->hasFocus());
    QCOMPARE(edited.count(), 0);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void HUDTextFieldsTest::comboClicksOffTheArrow()
{
    ComboFixture f({"one"});
    QVERIFY(f.active);
    QSignalSpy edited(f.field, &QLineEdit::textEdited);
    // Left of the arrow, on the plate's margin: swallowed, nothing pops up.
    QTest::mouseClick(f.plate, Qt::LeftButton, {}, QPoint(f.plate->width() - kArrowWidth - 1, 1));
    QCOMPARE(edited.count(), 0);
    QVERIFY(!f.field->hasFocus());

    // Before its first draw the plate knows no arrow.
    QWidget window;
    window.resize(300, 100);
    // This window is never shown, rendered or grabbed, so the arrow's rect is still empty.
    auto *undrawn = new HUDBlkTextFieldCB(QRect(20, 30, 200, 22), &window);
    QMenu menu;
    menu.addAction(QStringLiteral("one"));
    undrawn->setMenu(&menu);
    auto *plate = static_cast<HUDBlkTextFieldCBBgView *>(undrawn->backgroundView());
    QCOMPARE(plate->arrowButtonRect(), QRectF());
    QSignalSpy undrawnEdited(undrawn, &QLineEdit::textEdited);
    // The other fixture's arrow point fits here because both plates are 202 wide: the click goes
    // where the arrow would be and still has no effect.
    QTest::mouseClick(plate, Qt::LeftButton, {}, f.arrowPoint());
    QCOMPARE(undrawnEdited.count(), 0);
}

void HUDTextFieldsTest::comboWithoutArrowImage()
{
    Image::setNamedImage(kArrow, QImage());
    Image::setNamedImage(kArrow, PixelFixtures::solid(0, 0, Qt::green)); // no such image
    QCOMPARE(HUDBlkTextFieldCBBgView::arrowBtnWidth(), 0u);
    QWidget window;
    window.resize(300, 100);
    auto *field = new HUDBlkTextFieldCB(QRect(20, 30, 200, 22), &window);
    // With an arrow width of 0 the combo is laid out like a plain field and keeps the full 200
    // pixels.
    QCOMPARE(field->geometry(), QRect(1, 3, 200, 20));
    auto *plate = static_cast<HUDBlkTextFieldCBBgView *>(field->backgroundView());
    QMenu menu;
    menu.addAction(QStringLiteral("one"));
    field->setMenu(&menu);
    // Drawn before the rect is read and the click is sent, so that the width of 0 comes from the
    // missing image and not from a plate that was never painted.
    const QImage image = renderPlate(plate, Qt::black);
    QCOMPARE(plate->arrowButtonRect().width(), 0.0);
    QSignalSpy edited(field, &QLineEdit::textEdited);
    QTest::mouseClick(plate, Qt::LeftButton, {}, QPoint(plate->width() - 1, 12));
    QCOMPARE(edited.count(), 0);
    // The translucent black fill over black stays black, so any noticeable green near the right
    // end would be an arrow.
    QVERIFY(qGreen(image.pixel(plate->width() - 3, 12)) < 10);
}

void HUDTextFieldsTest::deletingFieldOrPlate()
{
    QWidget window;
    window.resize(300, 200);
    auto *combo = new HUDBlkTextFieldCB(QRect(20, 30, 200, 22), &window);
    QMenu menu;
    menu.addAction(QStringLiteral("one"));
    combo->setMenu(&menu);
    auto *plate = static_cast<HUDBlkTextFieldCBBgView *>(combo->backgroundView());
    auto *glow = new HUDBlkGlowingTextField(QRect(20, 100, 200, 22), &window);
    QPointer<HUDBackgroundView> glowPlate = glow->backgroundView();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Makes the arrow's rect known. Without this draw the click below would be ignored for that
    // reason alone, and would say nothing about the deleted field.
    plate->grab();

    // The field alone: the plate stays, empty, and its arrow reaches nobody.
    delete combo;
    // The plate must drop its pointer to the field when the field is destroyed; the click that
    // follows would otherwise reach a deleted object.
    QCOMPARE(plate->delegate(), nullptr);
    QTest::mouseClick(plate, Qt::LeftButton, {}, QPoint(plate->width() - 2, 12));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    plate->resize(300, 30); // nothing left to lay out
    QVERIFY(plate->findChildren<QWidget *>().isEmpty());

    // The plate takes its field with it.
    QPointer<QWidget> field = glow;
    // The QPointer to the field is set before this, and it turns null once the plate has deleted
    // its child.
    delete glowPlate.data();
    QVERIFY(!field);
}

void HUDTextFieldsTest::lookSurvivesAWindowStyleSheet()
{
    // Windows style themselves with a sheet; the fields keep their transparent background and
    // their text colour under it.
    QWidget window;
    window.setObjectName(QStringLiteral("sheetWindow"));
    // Neither rule selects the fields, but a sheet on the window also puts its descendants under
    // Qt's style-sheet styling, which can affect their palettes.
    window.setStyleSheet(QStringLiteral("QWidget#sheetWindow { background-color: #1d1f23; }\n"
                                        "QLabel { color: red; }"));
    window.resize(300, 120);
    auto *plain = new HUDBlkTextField(QRect(20, 20, 200, 22), &window);
    auto *glowing = new HUDBlkGlowingTextField(QRect(20, 70, 200, 22), &window);
    plain->setText(QStringLiteral("MMMM"));
    glowing->setText(QStringLiteral("MMMM"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QColor background(200, 40, 10);
    // An invalid fill marks the glowing field, whose shade is checked against a limit instead of
    // an exact colour.
    struct Case { QWidget *plate; QColor fill; bool whiteText; };
    const Case cases[] = {
        {plain->backgroundView(), over(QColor::fromRgbF(0, 0, 0, 0.35f), background), true},
        {glowing->backgroundView(), QColor(), false},
    };
    for (const Case &c : cases) {
        const QImage image = renderPlate(c.plate, background);
        const int midY = c.plate->height() / 2;
        if (c.fill.isValid()) // right of the text: the plate's own colour, not a field's base
            TL_COMPARE_PIXEL(image, c.plate->width() - 10, midY, c.fill);
        else // the glow's grey, not an opaque white base
            QVERIFY(qGray(image.pixel(c.plate->width() - 20, midY)) < 235);
        // Looks for the strongest text pixel along the middle row, since single strokes may be
        // blurred by antialiasing. qGray weighs the channels 11, 16 and 5 out of 32, so the bare
        // background gives (2200 + 640 + 50) / 32 = 90. That lies between the limits of 200 and
        // 60, so the background alone meets neither.
        int lightest = 0, darkest = 255;
        for (int x = 10; x < 60; ++x) {
            lightest = std::max(lightest, qGray(image.pixel(x, midY)));
            darkest = std::min(darkest, qGray(image.pixel(x, midY)));
        }
        if (c.whiteText)
            QVERIFY(lightest > 200);
        else
            QVERIFY(darkest < 60);
    }
}

void HUDTextFieldsTest::platePixels()
{
    // A plate without a field or parent, so the sampled pixels show nothing but its own shape and
    // fill.
    HUDBlkTextFieldBgView plate(QRect(0, 0, 40, 24));
    const QColor background(200, 40, 10);
    const QImage image = renderPlate(&plate, background);
    const QColor fill = over(QColor::fromRgbF(0, 0, 0, 0.35f), background);
    TL_COMPARE_PIXEL(image, 20, 12, fill);
    TL_COMPARE_PIXEL(image, 0, 12, fill);   // straight sides run edge to edge
    TL_COMPARE_PIXEL(image, 20, 23, fill);
    TL_COMPARE_PIXEL(image, 0, 0, background); // rounded corners (radius 5)
    TL_COMPARE_PIXEL(image, 39, 23, background);
}

void HUDTextFieldsTest::comboPlatePixels()
{
    HUDBlkTextFieldCBBgView plate(QRect(0, 0, 60, 24));
    const QColor background(200, 40, 10);
    const QImage image = renderPlate(&plate, background);
    // The arrow at the right end, the plate's fill elsewhere.
    TL_COMPARE_PIXEL(image, 60 - kArrowWidth, 12, QColor(Qt::green));
    // The top right corner is green too: the arrow is drawn right into it, where a plain plate has
    // a rounded corner.
    TL_COMPARE_PIXEL(image, 59, 0, QColor(Qt::green));
    // The arrow starts at column 60 - 18 = 42, so column 41 is the last one with the plate's fill.
    // Together with the first sample this pins the boundary to the pixel.
    TL_COMPARE_PIXEL(image, 60 - kArrowWidth - 1, 12, over(QColor::fromRgbF(0, 0, 0, 0.35f), background));
    // Valid only after renderPlate(), because the rect is set during drawing.
    QCOMPARE(plate.arrowButtonRect(), QRectF(60 - kArrowWidth, 0, kArrowWidth, 24));
}

void HUDTextFieldsTest::glowPixels()
{
    QWidget parent;
    parent.resize(300, 100);
    auto *field = new HUDBlkGlowingTextField(QRect(20, 30, 200, 22), &parent);
    // An empty field, so that no letter covers the sampled column.
    field->setText(QString());
    HUDBackgroundView *plate = field->backgroundView();
    const QImage image = renderPlate(plate, Qt::black);
    // Inside the glow rect (Qt rows 7..30): white at 0.5 over the halo; a faint halo outside it,
    // fading towards the plate's edges.
    const int inside = qRed(image.pixel(110, 20));
    // White at 0.5 over black gives 128; the halo beneath can only add to that, and the upper
    // limit rules out a nearly opaque fill.
    QVERIFY(inside >= 128 && inside <= 200);
    const int near = qRed(image.pixel(110, 4)); // 3 pixels above the glow rect
    const int far = qRed(image.pixel(110, 0));
    QVERIFY(near > 0 && near < inside);
    QVERIFY(far < near);
    // The glow reaches 3 pixels above the field and stops 1 above its bottom: its first and
    // last rows are equally bright, and brighter than the halo just outside them.
    QCOMPARE(qRed(image.pixel(110, 7)), qRed(image.pixel(110, 30)));
    QVERIFY(qRed(image.pixel(110, 6)) < qRed(image.pixel(110, 7)));
    QVERIFY(qRed(image.pixel(110, 31)) < qRed(image.pixel(110, 30)));
}

void HUDTextFieldsTest::theGlowFadesOutInsideThePlate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("plate");
    QTest::newRow("glowing") << "glowing" << QSize(220, 42);
    QTest::newRow("secure") << "secure" << QSize(220, 42);
    // Resized from 220 by 42, the field inside becomes 236 by 31 at (10, 19), so the halo has to
    // fade within a field and plate of other proportions.
    QTest::newRow("secure, taller plate") << "secure" << QSize(260, 60);
}

void HUDTextFieldsTest::theGlowFadesOutInsideThePlate()
{
    QFETCH(QString, kind);
    QFETCH(QSize, plate);
    QWidget parent;
    parent.resize(400, 200);
    const auto made = makeField(kind, QRect(20, 30, 200, 22), &parent);
    HUDBackgroundView *view = plated(made.get())->backgroundView();
    // The plate is still hidden, so its resize event waits until the rendering below delivers it.
    // The field's geometry must therefore be read after renderPlate(), as is done further down.
    view->resize(plate);
    const QImage image = renderPlate(view, Qt::black);
    // The outermost rows and columns: the halo has faded out (no hard edge to the plate).
    int edge = 0;
    // Collects the brightest pixel of all four borders into one number, so that a failure message
    // can report it.
    for (int x = 0; x < image.width(); ++x)
        edge = std::max({edge, qRed(image.pixel(x, 0)), qRed(image.pixel(x, image.height() - 1))});
    for (int y = 0; y < image.height(); ++y)
        edge = std::max({edge, qRed(image.pixel(0, y)), qRed(image.pixel(image.width() - 1, y))});
    QVERIFY2(edge <= 2, qPrintable(QString("brightest edge pixel %1").arg(edge)));
    // ...while the halo still shows beside the field, and falls off without a step.
    const int midY = image.height() / 2;
    const QRect field = made->geometry();
    // Column 10 - 3 = 7, just left of the glow's edge at column 9. Without this check a plate that
    // painted no halo would pass the border test.
    QVERIFY(qRed(image.pixel(field.left() - 3, midY)) > 40);
    // Compares columns 1 to 8 with their left neighbours. Column 9 is left out because the
    // half-white glow begins there and the jump is intended.
    for (int x = 1; x < field.left() - 1; ++x) { // up to the glow's own edge
        const int inner = qRed(image.pixel(x, midY)), outer = qRed(image.pixel(x - 1, midY));
        QVERIFY2(inner >= outer && inner - outer <= 40,
                 qPrintable(QString("step of %1 at column %2").arg(inner - outer).arg(x)));
    }
}

void HUDTextFieldsTest::aFieldsMinimumSizeHoldsInALayout()
{
    // A field whose interface file gives it a minimum height keeps it in a crowded layout,
    // and its plate grows with it: the field keeps its margins inside the plate.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *glowing = new HUDBlkGlowingSecureTextField(&window);
    auto *plain = new HUDBlkTextField(&window);
    // The glowing plate adds 10 above and 10 below its field; the plain one adds 3 above and 1
    // below.
    const QList<QPair<QLineEdit *, int>> fields = {{glowing, 20}, {plain, 4}}; // plate - field
    for (const auto &[field, margin] : fields) {
        field->setMinimumHeight(30);
        layout->addWidget(field);
    }
    // The minimum heights are set before this pass, so the plates must pass them on to the layout:
    // 30 + 20 = 50 and 30 + 4 = 34.
    HUDPlatedControl::awakeAllFromNib(&window);
    // The two plates need 84 of the 90 pixels, which leaves too little room to hide a plate that
    // asks for less than its field and margins.
    window.setFixedSize(300, 90);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const auto &[field, margin] : fields) {
        QCOMPARE(field->height(), 30);
        QCOMPARE(plated(field)->backgroundView()->height() - field->height(), margin);
    }
}

// The moc output is included after this line because the Q_OBJECT class is declared in a source
// file, where its generated code has no header to include.
TL_QTEST_MAIN(HUDTextFieldsTest)
#include "HUDTextFields_test.moc"
