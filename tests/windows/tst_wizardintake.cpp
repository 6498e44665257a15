// Pictures entering the wizard from a bitmap file and from the clipboard, and
// how each is measured, placed and held against the size limit.

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include <palvorn/platform/Platform.h>
#include <palvorn/render/Render.h>
#include "ScreenPreview.h"
#include "SpriteView.h"
#include <palvorn/core/Rules.h>
#include "SpriteOf.h"
#include "WizardHarness.h"

using harness::control;

// The two routes takeIn can feed a picture through: saved as a BMP and picked in the file dialog,
// or put on the system clipboard and taken with the clipboard button. Q_DECLARE_METATYPE lets it
// serve as a QTest data column.
enum class Source { File, Clipboard };
Q_DECLARE_METATYPE(Source)

namespace {

// One call to the warning box hook installed by init, kept so that a test can count the warnings
// and check each one's parent window, title and text.
struct Warning {
    QWidget* parent;
    QString title;
    QString text;
};

// What an intake may change; a refused intake must leave all of it alone.
struct Seen {
    palvorn::Enemy enemy;
    palvorn::Sprite shown;
    QString sizeText;
    bool nextEnabled;
    bool backEnabled;

    // The defaulted equality compares every field, so the single comparison in
    // refusedIntakeChangesNothing catches a change to the enemy, the shown sprite, the size text
    // or either button.
    bool operator==(const Seen&) const = default;
};

}  // namespace

// Each test gets a freshly shown wizard from init, with the file dialog and the warning box
// replaced by lambdas that only record into the members below; cleanup removes the hooks again and
// checks that no window is left open.
class WizardIntake : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void measuring_data();
    void measuring();
    void overLimitThenWithin_data();
    void overLimitThenWithin();
    void refusedIntakeChangesNothing_data();
    void refusedIntakeChangesNothing();
    void largePictureLeavesControlsReachable();
    void otherWaysIn_data();
    void otherWaysIn();
    void dialogRemembersFolderAndNamesPose();
    void photoStartsAtAutoKeepingItsPicture_data();
    void photoStartsAtAutoKeepingItsPicture();

private:
    void click(const char* button);
    void takeIn(Source source, const QImage& picture);
    Seen seen() const;

    // Destroyed first in cleanup, before its hooks are removed, so that the closing check sees no
    // wizard left.
    std::unique_ptr<WizardWindow> wizard_;
    // A new temporary folder for each test; every picture and file the tests write goes here, and
    // resetting it deletes them.
    std::unique_ptr<QTemporaryDir> folder_;
    // An empty answer stands for a cancelled dialog, as dialogRemembersFolderAndNamesPose uses it.
    QString chosenFile_;   // what the file-open dialog answers
    QStringList filters_;  // what it was asked with
    QList<platform::OpenFileRequest> requests_;
    // takeIn pops its entry to check that the dialog was parented on the wizard.
    QList<QWidget*> dialogParents_;
    QList<Warning> warnings_;
};

// The recording lists are cleared here because the test object lives across all tests, and the
// hooks are set before the wizard is shown so that no dialog it opens bypasses them.
void WizardIntake::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    chosenFile_.clear();
    filters_.clear();
    dialogParents_.clear();
    warnings_.clear();
    requests_.clear();
    // The lambda reads chosenFile_ when the dialog is asked, so a test sets it before clicking
    // Browse.
    platform::setOpenFileDialog([this](QWidget* parent, const platform::OpenFileRequest& request) {
        requests_ << request;
        filters_ << request.filter;
        dialogParents_ << parent;
        return chosenFile_;
    });
    // The buttons argument is ignored and nothing is returned; a warning is only recorded.
    platform::setWarningBox([this](QWidget* parent, const QString& title, const QString& text, platform::Buttons) {
        warnings_ << Warning{parent, title, text};
    });
    wizard_ = harness::showWizard();
    QVERIFY(wizard_);
}

void WizardIntake::cleanup()
{
    wizard_.reset();
    platform::setOpenFileDialog({});
    platform::setWarningBox({});
    // Cleared so that a picture left on the clipboard cannot feed the clipboard button in the next
    // test.
    QGuiApplication::clipboard()->clear();
    folder_.reset();
    QVERIFY(harness::otherWindowsGone());
}

void WizardIntake::click(const char* button)
{
    auto* target = control<QPushButton>(wizard_.get(), button);
    // The button's object name is the failure message, so a missing control is reported by name.
    QVERIFY2(target, button);
    QTest::mouseClick(target, Qt::LeftButton);
}

void WizardIntake::takeIn(Source source, const QImage& picture)
{
    if (source == Source::Clipboard) {
        QGuiApplication::clipboard()->setImage(picture);
        click("ClipboardBut");
        return;
    }
    // The file is named from the picture's size, so a 41 x 40 picture becomes 41x40.bmp in the
    // test folder.
    chosenFile_ = folder_->filePath(QStringLiteral("%1x%2.bmp").arg(picture.width()).arg(picture.height()));
    QVERIFY(picture.save(chosenFile_, "BMP"));
    click("Browse");
    // This holds at exactly one only because each takeIn removes its entry with takeFirst just
    // below.
    QCOMPARE(filters_.size(), 1);
    QCOMPARE(dialogParents_.takeFirst(), wizard_.get());
    const QString filter = filters_.takeFirst();
    // Every picture format taken first, then the bitmaps entry the tool always had, then all files.
    QCOMPARE(filter.split(QStringLiteral(";;")), (QStringList{"Pictures (*.bmp *.png *.gif *.jpg *.jpeg *.webp)",
                                                              "Bitmaps (.bmp) (*.bmp)", "All files (*)"}));
}

// Gathers, in one value, everything a refused intake must leave alone, for comparison before and
// after.
Seen WizardIntake::seen() const
{
    return Seen{wizard_->enemy(), control<SpriteView>(wizard_.get(), "Sprite")->sprite(),
                control<QLabel>(wizard_.get(), "SizeLbl")->text(),
                control<QPushButton>(wizard_.get(), "NextBut")->isEnabled(),
                control<QPushButton>(wizard_.get(), "BackBut")->isEnabled()};
}

// The size column follows whole bytes per row times rows: 40 px is 5 bytes, times 40 rows gives
// 200; 41 px needs 6 bytes, giving 240; 12 px needs 2 bytes, so 12 x 10 gives 20; 100 px needs 13,
// so 100 x 10 gives 130. Only rows at or under 200 expect the buttons enabled.
void WizardIntake::measuring_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<int>("step");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<int>>("placement");  // RobotY, RobotX, RobotTo, from the normal sprite

    // Rows at step 2 first take in 24 x 32 at step 1; its placement must stay.
    const QList<int> stepOne{32, 72, 56};
    // Every case is added once per source, with the row name prefixed, as in "clipboard 41x40 over
    // the limit".
    for (const auto& [source, name] : {std::pair{Source::File, "file"}, std::pair{Source::Clipboard, "clipboard"}}) {
        QTest::addRow("%s 40x40 at the limit", name)
            << source << 1 << QSize(40, 40) << 200 << true << QList<int>{24, 56, 40};
        // The placement values in these rows are 64 minus the height, 96 minus the width, and that
        // less 16: for 41 x 40 that gives 24, 55 and 39.
        QTest::addRow("%s 41x40 over the limit", name)
            << source << 1 << QSize(41, 40) << 240 << false << QList<int>{24, 55, 39};
        QTest::addRow("%s 8x8 one byte a row", name)
            << source << 1 << QSize(8, 8) << 8 << true << QList<int>{56, 88, 72};
        QTest::addRow("%s 12x10 padded row", name)
            << source << 1 << QSize(12, 10) << 20 << true << QList<int>{54, 84, 68};
        QTest::addRow("%s 24x32 placement", name) << source << 1 << QSize(24, 32) << 96 << true << stepOne;
        QTest::addRow("%s 100x10 negative placement", name)
            << source << 1 << QSize(100, 10) << 130 << true << QList<int>{54, -4, -20};
        // Step-2 rows expect the step-1 placement, because placement is read from the normal
        // sprite alone.
        QTest::addRow("%s 100x10 at step 2", name) << source << 2 << QSize(100, 10) << 130 << true << stepOne;
        QTest::addRow("%s 41x40 at step 2", name) << source << 2 << QSize(41, 40) << 240 << false << stepOne;
    }
}

void WizardIntake::measuring()
{
    QFETCH(Source, source);
    QFETCH(int, step);
    QFETCH(QSize, pictureSize);
    QFETCH(int, size);
    QFETCH(bool, enabled);
    QFETCH(QList<int>, placement);

    // Step-2 rows first put the 24 x 32 picture into step 1 and move on, giving the normal sprite
    // the stepOne placement.
    if (step == 2) {
        takeIn(source, harness::testSprite(24, 32));
        click("NextBut");
    }
    QCOMPARE(wizard_->currentPose(), step - 1);
    auto* view = control<SpriteView>(wizard_.get(), "Sprite");
    auto* screen = control<ScreenPreview>(wizard_.get(), "ScreenPreview");
    // Taken before the intake, so that the check below proves the box did not move.
    const QRect place = view->geometry();

    const QImage picture = harness::testSprite(pictureSize.width(), pictureSize.height());
    takeIn(source, picture);

    QCOMPARE(wizard_->enemy().sprites[step - 1], spriteOf(picture));
    // The box shows the sprite as packed, in its own place; the screen shows
    // it where the normal sprite places it.
    QCOMPARE(view->sprite(), wizard_->enemy().sprites[step - 1]);
    QCOMPARE(view->geometry(), place);
    // The preview grab is converted to RGB32 so that the image comparison is not tripped by a
    // pixel format different from the one render::renderScreen returns.
    QCOMPARE(screen->grab().toImage().convertToFormat(QImage::Format_RGB32),
             render::renderScreen(wizard_->enemy().sprites[step - 1], wizard_->enemy().sprites[0], screen->zoom()));
    QCOMPARE(wizard_->model().spriteSize(step - 1), size);
    QCOMPARE(control<QLabel>(wizard_.get(), "SizeLbl")->text(), QStringLiteral("Size: %1").arg(size));
    QCOMPARE(control<QPushButton>(wizard_.get(), "NextBut")->isEnabled(), enabled);
    QCOMPARE(control<QPushButton>(wizard_.get(), "BackBut")->isEnabled(), enabled);
    const palvorn::Placement where = palvorn::placementOf(wizard_->enemy().sprites[0]);
    QCOMPARE((QList<int>{where.robotY, where.robotX, where.robotTo}), placement);
}

void WizardIntake::overLimitThenWithin_data()
{
    QTest::addColumn<Source>("source");
    QTest::newRow("file") << Source::File;
    QTest::newRow("clipboard") << Source::Clipboard;
}

// At step 2, a 41 x 40 picture holds both Next and Back, so the step stays at index 1; a 40 x 40
// picture, exactly 200 bytes, releases both.
void WizardIntake::overLimitThenWithin()
{
    QFETCH(Source, source);
    click("NextBut");

    takeIn(source, harness::testSprite(41, 40));
    click("NextBut");
    click("BackBut");
    QCOMPARE(wizard_->currentPose(), 1);  // held at the step

    takeIn(source, harness::testSprite(40, 40));
    QVERIFY(control<QPushButton>(wizard_.get(), "NextBut")->isEnabled());
    QVERIFY(control<QPushButton>(wizard_.get(), "BackBut")->isEnabled());
    click("NextBut");
    QCOMPARE(wizard_->currentPose(), 2);
    QCOMPARE(wizard_->model().spriteSize(1), 200);
}

// An empty reason always matches QString::contains, so rows that leave it empty rely on the
// clipboard text check or on no warning at all.
void WizardIntake::refusedIntakeChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<QString>("why");  // what the message must say besides the file

    QTest::newRow("empty clipboard") << "clipboard" << true << "";
    QTest::newRow("clipboard of plain text") << "text" << true << "";
    QTest::newRow("cancelled dialog") << "cancel" << false << "";
    QTest::newRow("garbage named .bmp") << "garbage" << true << "damaged or cut short";
    QTest::newRow("file gone") << "missing" << true << "could not be read";
    QTest::newRow("text named .png") << "text.png" << true
                                     << "is not a picture. Pictures can be BMP, PNG, GIF, JPEG or WebP";
    QTest::newRow("PNG cut short") << "cut.png" << true << "damaged or cut short";
    QTest::newRow("PNG over 4096 x 4096")
        << "large.png" << true << "5000 x 4000 pixels, larger than the limit of 4096 x 4096";
    QTest::newRow("JPEG cut short") << "cut.jpg" << true << "damaged or cut short";
}

// A picture over the limit is in place first, so that a refused intake that
// still measured something would show in the buttons as well as the size.
void WizardIntake::refusedIntakeChangesNothing()
{
    QFETCH(QString, action);
    QFETCH(bool, warns);
    QFETCH(QString, why);

    // The 41 x 40 picture packs into 240 bytes, over the limit, so the buttons start held and a
    // refused intake that re-measured anything would show.
    takeIn(Source::Clipboard, harness::testSprite(41, 40));
    const Seen before = seen();
    QVERIFY(!before.nextEnabled);

    if (action == QLatin1String("clipboard") || action == QLatin1String("text")) {
        QGuiApplication::clipboard()->clear();
        if (action == QLatin1String("text"))
            QGuiApplication::clipboard()->setText(QStringLiteral("not a picture"));
        click("ClipboardBut");
    } else {
        if (action == QLatin1String("cancel")) {
            chosenFile_.clear();
        } else if (action.contains(QLatin1Char('.'))) {
            chosenFile_ = folder_->filePath(action);
            QByteArray bytes;
            if (action == QLatin1String("text.png")) {
                bytes = "just some text\n";
            } else {
                QImage picture(action == QLatin1String("large.png") ? QSize(5000, 4000) : QSize(30, 30),
                               QImage::Format_RGB32);
                picture.fill(Qt::black);
                QBuffer buffer(&bytes);
                QVERIFY(buffer.open(QIODevice::WriteOnly));
                QVERIFY(picture.save(&buffer, action.endsWith(QLatin1String(".jpg")) ? "JPG" : "PNG"));
                if (action.startsWith(QLatin1String("cut.")))
                    bytes.chop(bytes.size() / 2);
            }
            QFile file(chosenFile_);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        } else {
            chosenFile_ = folder_->filePath(QStringLiteral("x.bmp"));
            if (action == QLatin1String("garbage")) {
                QFile file(chosenFile_);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("BM not really a bitmap \x01\x02\x03\xff\xfe");
            }
        }
        click("Browse");
        // The dialog is asked exactly once even when it is cancelled.
        QCOMPARE(filters_.size(), 1);
    }

    QVERIFY(seen() == before);
    QCOMPARE(wizard_->currentPose(), 0);
    QCOMPARE(warnings_.size(), warns ? 1 : 0);
    if (warns) {
        const Warning& warning = warnings_.first();
        QCOMPARE(warning.parent, wizard_.get());
        QVERIFY(!warning.title.isEmpty());
        if (action == QLatin1String("clipboard") || action == QLatin1String("text"))
            QCOMPARE(warning.text, QStringLiteral("The clipboard holds no picture."));
        else
            QVERIFY2(warning.text.contains(QDir::toNativeSeparators(chosenFile_)) && warning.text.contains(why),
                     qPrintable(warning.text));
    }
}

// The box grows with its picture; one larger than the window must not sit
// over the buttons the user needs to go on.
void WizardIntake::largePictureLeavesControlsReachable()
{
    click("NextBut");  // every button of the row shown
    takeIn(Source::Clipboard, harness::testSprite(600, 300));
    // 600 pixels is 75 bytes a row, times 300 rows gives 22500.
    QCOMPARE(wizard_->model().spriteSize(1), 75 * 300);
    QVERIFY(control<SpriteView>(wizard_.get(), "Sprite")->scale().down > 1);  // shrunk to fit its box
    for (const char* name : {"NewBut", "BackBut", "NextBut", "ClipboardBut", "Browse"}) {
        auto* button = control<QPushButton>(wizard_.get(), name);
        // childAt at the button's centre must return the button itself; anything laid over it,
        // such as the grown sprite box, would be returned instead.
        QCOMPARE(wizard_->childAt(button->geometry().center()), button);
    }
    auto* size = control<QLabel>(wizard_.get(), "SizeLbl");  // the editor's, in the window
    // The label sits inside the editor, so its centre is mapped into wizard coordinates before
    // asking childAt.
    QCOMPARE(wizard_->childAt(size->mapTo(wizard_.get(), size->rect().center())), size);
}

void WizardIntake::otherWaysIn_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Ctrl+V with a picture") << "paste";
    QTest::newRow("clipboard holding a file URL") << "url";
    QTest::newRow("clipboard holding a path as text") << "path";
    QTest::newRow("file dropped on the window") << "drop file";
    QTest::newRow("picture data dropped on the window") << "drop image";
}

// Every way in takes the picture into the current step as Browse would.
void WizardIntake::otherWaysIn()
{
    // Every way feeds the same 12 x 10 picture into step 2, so each must end with 2 bytes a row
    // times 10 rows, a size of 20, and no warning.
    QFETCH(QString, way);
    click("NextBut");
    const QImage picture = harness::testSprite(12, 10);
    const QString file = folder_->filePath(QStringLiteral("dropped.bmp"));
    QVERIFY(picture.save(file, "BMP"));

    auto* data = new QMimeData;  // owned by the clipboard, or freed below for a drop
    if (way == QLatin1String("paste") || way == QLatin1String("drop image"))
        data->setImageData(picture);
    else if (way == QLatin1String("path"))
        data->setText(QStringLiteral("  ") + file + QStringLiteral("\n"));
    else
        data->setUrls({QUrl::fromLocalFile(file)});

    // The drag-enter must be accepted before the drop, as a real drag requires; sendEvent returns
    // only after handling, so the data can be freed afterwards, while setMimeData below hands it
    // to the clipboard.
    if (way.startsWith(QLatin1String("drop"))) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wizard_.get(), &enter);
        QVERIFY(enter.isAccepted());  // the drop is shown as welcome
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wizard_.get(), &drop);
        QVERIFY(drop.isAccepted());
        delete data;
    } else {
        QGuiApplication::clipboard()->setMimeData(data);
        if (way == QLatin1String("paste"))
            QTest::keyClick(wizard_.get(), Qt::Key_V, Qt::ControlModifier);
        else
            click("ClipboardBut");
    }
    // On failure the first warning's text is printed, showing why the picture was refused.
    QVERIFY2(warnings_.isEmpty(), warnings_.isEmpty() ? "" : qPrintable(warnings_.first().text));
    QCOMPARE(wizard_->currentPose(), 1);
    QCOMPARE(wizard_->enemy().sprites[1], spriteOf(picture));
    QCOMPARE(control<QLabel>(wizard_.get(), "SizeLbl")->text(), QStringLiteral("Size: 20"));
}

// The first Browse picks a file in another folder; the second, at step 2 and cancelled, must open
// in that folder and name the high attack pose in its title. Comparing as QDir tolerates different
// spellings of the same path.
void WizardIntake::dialogRemembersFolderAndNamesPose()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    chosenFile_ = other.filePath(QStringLiteral("normal.bmp"));
    QVERIFY(harness::testSprite(8, 8).save(chosenFile_, "BMP"));
    click("Browse");
    click("NextBut");
    chosenFile_.clear();  // cancelled
    click("Browse");
    QCOMPARE(requests_.size(), 2);
    QCOMPARE(requests_[0].title, QStringLiteral("Select the normal sprite"));
    QCOMPARE(requests_[1].title, QStringLiteral("Select the high attack sprite"));
    QCOMPARE(QDir(requests_[1].folder), QDir(other.path()));
}

void WizardIntake::photoStartsAtAutoKeepingItsPicture_data()
{
    QTest::addColumn<Source>("source");
    QTest::newRow("file") << Source::File;
    QTest::newRow("clipboard") << Source::Clipboard;
}

// A picture with greys starts at Auto, framed to its subject, and the pose
// keeps the picture, so every conversion stays a click away.
void WizardIntake::photoStartsAtAutoKeepingItsPicture()
{
    QFETCH(Source, source);
    // A white 90 x 60 picture with a disc of radius 20 at its centre, shaded from 60 + x, so its
    // greys run roughly from 86 to 124 and it is not plain black and white.
    QImage photo(90, 60, QImage::Format_RGB32);
    photo.fill(Qt::white);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            if (std::hypot(x - 45.0, y - 30.0) < 20)
                photo.setPixel(x, y, qRgb(60 + x, 60 + x, 60 + x));
    takeIn(source, photo);
    // Index 0 because the picture went into step 1.
    const palvorn::PoseSource& kept = wizard_->document().sources[0];
    QVERIFY(kept.picture);
    QCOMPARE(kept.conversion.mode, palvorn::ConvertMode::Auto);
    // The sprite must be exactly what converting the kept picture with the kept settings produces,
    // so changing the mode later can reconvert from the same source.
    QCOMPARE(wizard_->enemy().sprites[0], palvorn::convert(*kept.picture, kept.conversion).sprite);
    // Under 50 because the sprite is framed to the disc, about 40 pixels across, rather than to
    // the 90-pixel picture.
    QVERIFY(wizard_->enemy().sprites[0].width() < 50);
    auto* modes = control<QComboBox>(wizard_.get(), "ConvertMode");
    QVERIFY(modes->isEnabled());
    // The combo's index must equal the enum's integer value for Auto.
    QCOMPARE(modes->currentIndex(), int(palvorn::ConvertMode::Auto));
}

QTEST_MAIN(WizardIntake)
#include "tst_wizardintake.moc"
