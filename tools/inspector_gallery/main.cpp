// Writes pictures of the item inspector to the folder named on the command line (default
// "inspector_gallery"): the window with each form filled in, the card form for each card type,
// the date pop-up and the generator pop-up open, and a contact sheet of the inspector's
// artwork. Runs on a throwaway vault in a temporary home folder.
#include "inspector/TLCreditCardFormController.h"
#include "inspector/TLDateFormControllers.h"
#include "inspector/TLEditRecordColors.h"
#include "inspector/TLEditRecordController.h"
#include "inspector/TLPasswordFormController.h"
#include "inspector/TLWindowFader.h"
#include "platform/gui/Image.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Fills a new vault with sample records, then steps the one shared inspector window through them
// and saves a picture of each. addRecord answers row ids, and main loads the records again by
// these ids from the same open database. Layout, focus and painting happen only as events are
// processed, so settle() has to run between a change to the window and the grab that shows it. The
// pop-ups come last, because each needs a particular record loaded first.
void settle()
{
    // Ten rounds and not one, since handling an event can post others or start a timer. The sleeps
    // leave at least 100 ms in all for such timers to fire.
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// Sets what all the samples share, lets `fill` add the fields that belong to the type, and answers
// the row id under which the inspector finds the record.
qint64 addRecord(VaultDatabase &db, std::int32_t type, const QString &title, int color,
                 const std::function<void(VaultRecord &)> &fill)
{
    auto record = VaultRecord::initNewRecordWithDatabase(&db, type);
    record->setTitle(title);
    record->setColor(color);
    record->setNote(QStringLiteral("Kept in the drawer at home.\nCall before travelling."));
    fill(*record);
    // Comes after `fill`, so that the type's own fields are written along with the title, color
    // and note.
    record->flush();
    return record->rowID();
}

// A failed write is reported but does not stop the run or change the exit code, so the other
// pictures are still made.
void save(const QImage &image, const QString &path)
{
    if (!image.save(path))
        std::fprintf(stderr, "inspector_gallery: cannot write %s\n", qPrintable(path));
}

// Places the small images at three times their size and below them the card pictures at 0.6 of
// theirs, both from left to right with a break at the right edge.
QImage contactSheet()
{
    QStringList small;
    for (const auto &item : TLEditRecordColors::colorMenuItems())
        small << QString::fromLatin1(item.swatchImageName);
    for (const auto &bullet : TLEditRecordColors::categoryColors())
        small << QString::fromLatin1(bullet.bulletImageName);
    small << "inspectorTrash.png" << "inspectorPrint.png" << "inspectorGenPassword.png"
          << "inspectorGoURL.png" << "inspectorCalendar.png" << "ccExpiryPickerLeft.png"
          << "ccExpiryPickerMid.png" << "ccExpiryPickerJoin.png" << "ccExpiryPickerRight.png"
          << "blkPopUpButtonLeft.png" << "blkPopUpButtonRight.png";
    QImage sheet(1000, 760, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(29, 31, 35));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int x = 10, y = 10;
    for (const QString &name : small) {
        const QImage image = Image::named(name).qImage();
        const QSize s = image.size() * 3;
        // The break comes before the drawing. At x = 900 an image 40 wide is drawn 120 wide and
        // would end at 1020, so it moves to x = 10 on the next row. Rows are a fixed 80 apart,
        // which leaves room for images up to 26 high (78 when drawn).
        if (x + s.width() > 990) {
            x = 10;
            y += 80;
        }
        p.drawImage(QRect(QPoint(x, y), s), image);
        x += s.width() + 12;
    }
    // Moves past the row still being filled, so the cards start below it however many rows there
    // were.
    y += 90;
    x = 10;
    for (const auto &card : TLCreditCardFormController::creditCards()) {
        const QImage image = Image::named(QString::fromLatin1(card.imageName)).qImage();
        const QSize s = image.size() * 0.6;
        if (x + s.width() > 990) {
            x = 10;
            // The step is the height of the card that opens the new row, not of the row above,
            // which works as long as the cards are about equally high.
            y += s.height() + 12;
        }
        p.drawImage(QRect(QPoint(x, y), s), image);
        x += s.width() + 12;
    }
    return sheet;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before anything asks for a path, since Qt derives its standard folders from these
    // variables. `home` is declared first and so is removed last, after the application object is
    // gone.
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toLocal8Bit());
    // A platform chosen by the caller is kept, for example to watch the windows on a screen.
    // QApplication reads the variable in its constructor, so this cannot move below it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A blinking text cursor or a window caught in mid-fade would make the pictures depend on the
    // moment of the grab.
    QApplication::setCursorFlashTime(0);
    TLWindowFader::setDefaultDuration(0);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("inspector_gallery");
    QDir().mkpath(out);
    save(contactSheet(), out + "/artwork.png");

    VaultDatabase &db = *VaultDatabase::getInstance();
    VaultDatabase::createDirectoryForDatabaseIfNotExist();
    // Any result but 0 ends the run, as the records below need an open vault.
    if (db.openDatabase(VaultDatabase::pathForDatabaseFile(), QStringLiteral("gallery"),
                        VaultDatabase::OpenMode::CreateIfMissing) != 0) {
        std::fprintf(stderr, "inspector_gallery: cannot make a vault\n");
        return 1;
    }
    struct Shot
    {
        // Not owned: points to a string literal or into the static `names` array below.
        const char *file;
        qint64 row;
    };
    // The number that starts each file name is the record type, not the position in this list:
    // type 2 stands at index 1. The pop-up pictures further down pick shots[0] and shots[2] by
    // position, so these must stay a password record and a record whose form has a date.
    std::vector<Shot> shots = {
        {"0-password.png", addRecord(db, 0, "Mail", 7, [](VaultRecord &r) {
             r.setPasswdUsername("jane.doe");
             r.setPasswdPassword("correct horse battery");
             r.setPasswdURL("mail.example.org");
         })},
        {"2-calling-card.png", addRecord(db, 2, "Long distance", 4, [](VaultRecord &r) {
             r.setCallingCardAccessPhoneNumber("+1 800 555 0199");
             r.setCallingCardPIN("4411");
         })},
        {"3-frequent-flyer.png", addRecord(db, 3, "Air miles", 6, [](VaultRecord &r) {
             r.setFreqFlyerProgramName("Flying Blue");
             r.setFreqFlyerName("Jane Doe");
             r.setFreqFlyerNumber("FB 1234 5678");
             r.setFreqFlyerExpiry("12/31/2029");
         })},
        {"4-insurance.png", addRecord(db, 4, "Health insurance", 3, [](VaultRecord &r) {
             r.setInsurancePolicyNumber("HX-220-118");
             r.setInsuranceGroupNumber("G-77");
             r.setInsuranceInsured("Jane Doe");
             r.setInsurancePhoneNumber("+1 800 555 0123");
             r.setInsuranceExpiry("06/30/2027");
         })},
        {"5-bank-account.png", addRecord(db, 5, "Savings", 0, [](VaultRecord &r) {
             r.setBankAcctNumber("0012 3456 7890");
             r.setBankAcctPIN("9021");
             r.setBankAcctName("Jane Doe");
             r.setBankAcctBranch("Main Street");
             r.setBankAcctPhoneNumber("+1 555 0100");
         })},
        {"6-secure-note.png", addRecord(db, 6, "Door codes", 5, [](VaultRecord &) {})},
        {"7-safe-deposit-box.png", addRecord(db, 7, "Papers", 0, [](VaultRecord &) {})},
        {"8-serial-number.png", addRecord(db, 8, "Photo editor", 8, [](VaultRecord &r) {
             r.setSerialNumProductName("Photo Editor 5");
             r.setSerialNumOwnerName("Jane Doe");
             r.setSerialNumEmail("jane@example.org");
             r.setSerialNumOrganization("Doe & Co.");
             r.setSerialNumSerial("PE5-1111-2222-3333");
         })},
        {"9-wireless-key.png", addRecord(db, 9, "Home Wi-Fi", 9, [](VaultRecord &r) {
             r.setWirelessKeySecurity("WPA2 Personal");
             r.setWirelessKeySSID("doe-home");
             r.setWirelessKeyKey("purple-otter-42");
         })},
    };
    for (int type = 0; type < 5; ++type) {
        const qint64 row = addRecord(db, 1, QStringLiteral("Card %1").arg(type), 3, [type](VaultRecord &r) {
            r.setCreditCardType(type);
            r.setCreditCardNumber("4111 1111 1111 1111");
            r.setCreditCardMemberSince("2011");
            r.setCreditCardName("JANE DOE");
            r.setCreditCardPIN("123");
            r.setCreditCardExpiryMonth(9);
            r.setCreditCardExpiryYear(2029);
            r.setCreditCardCustServicePhoneNumber("+1 800 555 0142");
            r.setCreditCardCustServiceIntlPhoneNumber("+1 302 555 0142");
            r.setCreditCardBank("Main Street Bank");
        });
        // Shot keeps a bare pointer, so the bytes must outlive the loop; a local QByteArray would
        // free them at the end of each pass. Each slot is filled once, before its pointer is
        // taken.
        static QByteArray names[5];
        names[type] = QStringLiteral("1-credit-card-%1.png").arg(type).toLatin1();
        shots.push_back({names[type].constData(), row});
    }

    TLEditRecordController &inspector = TLEditRecordController::defaultController();
    inspector.showHUDWindow();
    settle();
    // Taken before the first load, while the inspector has no record to show.
    save(inspector.window()->grab().toImage(), out + "/no-record.png");
    for (const Shot &shot : shots) {
        inspector.loadRecordWithDatabase(&db, shot.row);
        settle();
        // The form is asked for after the load, since it depends on the record. Not every form
        // needs to name a widget to focus, hence the test.
        if (QWidget *first = inspector.form()->firstResponder())
            first->setFocus();
        settle();
        save(inspector.window()->grab().toImage(), out + "/" + shot.file);
    }

    // The pop-ups, each open beside its button.
    inspector.loadRecordWithDatabase(&db, shots[0].row);
    settle();
    // The cast relies on shots[0] being a password record, which gives the inspector this kind of
    // form.
    auto *password = dynamic_cast<TLPasswordFormController *>(inspector.form());
    password->generatePassword();
    settle();
    save(password->passwordGenerator().window()->grab().toImage(), out + "/generator.png");
    // Hidden before the next record is loaded, so that the generator does not stay open beside
    // another form.
    password->passwordGenerator().hideWindow();
    inspector.loadRecordWithDatabase(&db, shots[2].row);
    settle();
    // shots[2] is the frequent flyer record, whose form has an expiry date to pick.
    auto *dates = dynamic_cast<TLDateFormController *>(inspector.form());
    dates->showDatePicker();
    settle();
    save(dates->datePicker().window()->grab().toImage(), out + "/date-picker.png");
    dates->datePicker().hide();
    // Comes before closeDatabase(), so that the inspector is not left on a record of a closed
    // database.
    inspector.loadNoRecord();
    db.closeDatabase();
    std::printf("inspector_gallery: pictures in %s\n", qPrintable(out));
    return 0;
}
