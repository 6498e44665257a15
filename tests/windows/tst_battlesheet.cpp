// The battle sketch beside the screen preview (Play, Stop, its pace, edits
// showing at once) and the sheet question of the picture intake: Yes takes
// the five poses as one undo step, No takes one sprite, and a picture that
// holds no five poses asks nothing.
#include <QtTest>

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <palvorn/core/Battle.h>
#include "BattlePlayer.h"
#include <palvorn/render/Render.h>
#include <palvorn/pictures/SaveAnimation.h>
#include "ScreenPreview.h"
#include "SettingsFixture.h"
#include "SheetQuestion.h"
#include "SlimePictures.h"
#include "SpriteOf.h"
#include "SpriteRows.h"
#include "WizardHarness.h"

using palvorn::pictures::animatedGif;

namespace {

// Grabs what the preview widget paints right now and converts it to RGB32, so every comparison
// with a rendered frame below compares pixels in one fixed format.
QImage shownOn(ScreenPreview* screen)
{
    return screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Five poses side by side on white, separated by white columns, with a
// margin all round.
const QStringList kSheetRows{"...........................", "..X.X...XXX..X.....X..XX...",
                             "..XXX...X.X..XX...XXX..XX..", "..X.X...XXX.......X.X......",
                             "..........................."};

}  // namespace

// Each test function gets a fresh wizard, question recorder and temporary folder from init, and
// cleanup releases them all again, so no pose, undo step or file carries from one test to the
// next.
class TestBattleSheet : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void playShowsTheLoopAndStopTheStill();
    void editWhilePlayingShowsAtOnce();
    void speedSetsThePace();
    void sheetAnsweredYes();
    void sheetAnsweredNo();
    void fiveFrameGifAsks();
    void noQuestionWithoutFivePoses_data();
    void noQuestionWithoutFivePoses();

private:
    void chooseFile(const QString& path);
    void browse(const QString& path);

    // Held in optionals so that init can build new ones for each test and cleanup can destroy them
    // before the check that no stray window is left.
    std::optional<WarningRecorder> recorder_;
    std::unique_ptr<WizardWindow> wizard_;
    std::optional<QTemporaryDir> dir_;
    // The path that the stubbed open-file dialog hands back; browse sets it just before clicking
    // Browse.
    QString chosen_;
};

// The dialog stub reads chosen_ when it is called, not when it is installed, so any later browse
// call changes what it returns; a failed QVERIFY here ends the test function before its body runs.
void TestBattleSheet::init()
{
    recorder_.emplace();
    dir_.emplace();
    platform::setOpenFileDialog([this](QWidget*, platform::OpenFileRequest&) { return chosen_; });
    wizard_ = harness::showWizard();
    QVERIFY(wizard_);
}

// The wizard goes first and the window check comes last, so that check runs only once the wizard,
// the dialog hook, the recorder and the temporary folder have all been released.
void TestBattleSheet::cleanup()
{
    wizard_.reset();
    platform::setOpenFileDialog({});
    recorder_.reset();
    dir_.reset();
    QVERIFY(harness::otherWindowsGone());
}

// The checks after each call run without waiting, so the picture intake, including any sheet
// question and its answer, is taken to finish inside the click.
void TestBattleSheet::browse(const QString& path)
{
    chosen_ = path;
    QTest::mouseClick(control<QPushButton>(wizard_.get(), "Browse"), Qt::LeftButton);
}

void TestBattleSheet::playShowsTheLoopAndStopTheStill()
{
    const auto pictures = slimePictures();
    // One slime picture for each step; Next is clicked after the first four only, so the wizard
    // ends on the fifth step, the one whose still preview is checked after Stop.
    for (int i = 0; i < 5; ++i) {
        wizard_->takeIn(spriteOf(pictures[i]));
        if (i < 4)
            QTest::mouseClick(control<QPushButton>(wizard_.get(), "NextBut"), Qt::LeftButton);
    }
    auto* play = control<QPushButton>(wizard_.get(), "PlayBut");
    auto* screen = control<ScreenPreview>(wizard_.get(), "ScreenPreview");
    auto* player = control<BattlePlayer>(wizard_.get(), "BattlePlayer");
    QCOMPARE(play->text(), QStringLiteral("Play"));
    QCOMPARE(control<QLabel>(wizard_.get(), "BattleNote")->text(),
             QStringLiteral("A sketch from the file's places, not the game itself."));
    // Beside the screen preview: right below it, as wide.
    QVERIFY(player->y() >= screen->geometry().bottom());
    // The player has to sit at or below the preview's bottom edge and match its width exactly.
    QCOMPARE(player->width(), screen->width());

    // The first click starts the loop and draws frame 0 at once, before any timer has fired.
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QStringLiteral("Stop"));
    QCOMPARE(shownOn(screen), render::renderFrame(palvorn::battleFrame(wizard_->enemy(), 0), screen->zoom()));
    // It moves on by itself, each frame the loop's.
    QTRY_VERIFY_WITH_TIMEOUT(player->frame() >= 12, 5000);
    // The frame number is read once and compared straight away; no events are handled in between,
    // so the player cannot move to another frame before the grab.
    const int frame = player->frame();
    QCOMPARE(shownOn(screen), render::renderFrame(palvorn::battleFrame(wizard_->enemy(), frame), screen->zoom()));

    // A second click on the same button stops the loop, and its text goes back to Play.
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->text(), QStringLiteral("Play"));
    QVERIFY(!player->isPlaying());
    // The step's still preview again: the hurt pose, where the normal one places it.
    QCOMPARE(shownOn(screen),
             render::renderScreen(wizard_->enemy().sprites[4], wizard_->enemy().sprites[0], screen->zoom()));
}

void TestBattleSheet::editWhilePlayingShowsAtOnce()
{
    const auto pictures = slimePictures();
    // Only the first step is filled, so both the larger picture and the undo below act on pose 0.
    wizard_->takeIn(spriteOf(pictures[0]));
    auto* screen = control<ScreenPreview>(wizard_.get(), "ScreenPreview");
    auto* player = control<BattlePlayer>(wizard_.get(), "BattlePlayer");
    QTest::mouseClick(control<QPushButton>(wizard_.get(), "PlayBut"), Qt::LeftButton);

    // A larger normal pose taken in: the frame on screen is drawn from it at
    // once (no event is handled in between, so no frame passes).
    const palvorn::Sprite larger = sprite(12, {"XXXXXXXXXXXX", "X..........X", "XXXXXXXXXXXX"});
    wizard_->takeIn(larger);
    QVERIFY(player->isPlaying());
    QCOMPARE(shownOn(screen),
             render::renderFrame(palvorn::battleFrame(wizard_->enemy(), player->frame()), screen->zoom()));
    // The larger picture has to replace the normal pose, not just be shown on screen.
    QCOMPARE(wizard_->enemy().sprites[0], larger);
    // Undo too.
    QTest::mouseClick(control<QPushButton>(wizard_.get(), "UndoBut"), Qt::LeftButton);
    // Undo while playing is drawn at once as well, and pose 0 is the first slime picture again.
    QCOMPARE(shownOn(screen),
             render::renderFrame(palvorn::battleFrame(wizard_->enemy(), player->frame()), screen->zoom()));
    QCOMPARE(wizard_->enemy().sprites[0], spriteOf(pictures[0]));
}

void TestBattleSheet::speedSetsThePace()
{
    auto* slider = control<QSlider>(wizard_.get(), "SpeedSlider");
    auto* player = control<BattlePlayer>(wizard_.get(), "BattlePlayer");
    // The slider's default gives the base frame time; its top halves that time and its bottom
    // makes it four times as long.
    QCOMPARE(slider->value(), BattlePlayer::kDefaultSpeed);
    QCOMPARE(player->frameMs(), palvorn::kBattleFrameMs);
    slider->setValue(BattlePlayer::kMaxSpeed);
    QCOMPARE(player->frameMs(), palvorn::kBattleFrameMs / 2);
    slider->setValue(BattlePlayer::kMinSpeed);
    QCOMPARE(player->frameMs(), palvorn::kBattleFrameMs * 4);
}

// The sheet is 27 columns wide and 5 rows high; each pose is cropped to its own box, so the third
// pose, which covers only columns 13 and 14 of rows 1 and 2, comes out as a 2 by 2 sprite.
void TestBattleSheet::sheetAnsweredYes()
{
    const QString path = dir_->filePath(QStringLiteral("poses.png"));
    QVERIFY(pictureFromRows(kSheetRows).save(path));
    QTest::mouseClick(control<QPushButton>(wizard_.get(), "NextBut"), Qt::LeftButton);  // asked at any step
    // A pose is set at step 2 before the sheet comes in, so the document that undo has to restore
    // is not an empty one.
    wizard_->takeIn(sprite(2, {"XX"}));
    const palvorn::EnemyDocument before = wizard_->document();
    recorder_->answer = true;
    browse(path);

    QCOMPARE(recorder_->questions.size(), 1);
    QCOMPARE(recorder_->questions[0].text, QString::fromLatin1(kSheetQuestion));
    QCOMPARE(recorder_->questions[0].accept, QStringLiteral("Yes"));
    QCOMPARE(recorder_->questions[0].reject, QStringLiteral("No"));
    const std::array<palvorn::Sprite, 5> expected{sprite(3, {"X.X", "XXX", "X.X"}), sprite(3, {"XXX", "X.X", "XXX"}),
                                                  sprite(2, {"X.", "XX"}), sprite(3, {".X.", "XXX", "X.X"}),
                                                  sprite(3, {"XX.", ".XX"})};
    QCOMPARE(wizard_->enemy().sprites, expected);
    // Taking in the sheet leaves the wizard on the step it was on (index 1, the second step).
    QCOMPARE(wizard_->currentPose(), 1);
    // The undo entry's name is made from the picture's file name.
    QCOMPARE(QString::fromStdString(wizard_->history().nextUndo()->name()),
             QStringLiteral("poses.png into the five poses"));

    // One undo step takes all five back.
    QTest::mouseClick(control<QPushButton>(wizard_.get(), "UndoBut"), Qt::LeftButton);
    // A single undo has to bring back the whole document as it was before browse, including the
    // pose set at step 2.
    QCOMPARE(wizard_->document(), before);
}

void TestBattleSheet::sheetAnsweredNo()
{
    const QString path = dir_->filePath(QStringLiteral("poses.png"));
    QVERIFY(pictureFromRows(kSheetRows).save(path));
    recorder_->answer = false;
    browse(path);
    QCOMPARE(recorder_->questions.size(), 1);
    // On No, the whole sheet becomes one sprite in the current step's pose (pose 0), and the other
    // four poses stay empty.
    QCOMPARE(wizard_->enemy().sprites[0], spriteOf(pictureFromRows(kSheetRows)));
    for (int i = 1; i < 5; ++i)
        QVERIFY(wizard_->enemy().sprites[i].isEmpty());
}

void TestBattleSheet::fiveFrameGifAsks()
{
    std::vector<palvorn::Sprite> frames;
    for (int i = 0; i < 5; ++i) {
        // Frame i has i + 1 pixels, pixel k at column k and row k mod 4; for example frame 4 holds
        // (0,0), (1,1), (2,2), (3,3) and (4,0), so no two frames are alike.
        palvorn::Sprite frame(6, 4);
        for (int k = 0; k <= i; ++k)
            frame.setPixel(k, k % 4, true);
        frames.push_back(frame);
    }
    const QString path = dir_->filePath(QStringLiteral("frames.gif"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(animatedGif(frames, 1, 20, qRgb(255, 255, 255), qRgb(0, 0, 0)));
    file.close();
    recorder_->answer = true;
    browse(path);
    // A GIF with five frames is asked about just like a sheet, and each frame becomes the pose
    // with its own index.
    QCOMPARE(recorder_->questions.size(), 1);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(wizard_->enemy().sprites[i], frames[i]);
}

void TestBattleSheet::noQuestionWithoutFivePoses_data()
{
    // Each row set is a picture that must be taken in as a single sprite without any question.
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("four parts") << QStringList{"X.X.X.X"};
    QTest::newRow("six parts") << QStringList{"X.X.X.X.X.X"};
    QTest::newRow("five shapes, two touching") << QStringList{"X.XX.X.X", "X.X..X.X"};
}

void TestBattleSheet::noQuestionWithoutFivePoses()
{
    QFETCH(QStringList, rows);
    const QString path = dir_->filePath(QStringLiteral("row.png"));
    QVERIFY(pictureFromRows(rows).save(path));
    browse(path);
    // Zero questions and the whole picture in pose 0: the picture goes straight into the current
    // step.
    QCOMPARE(recorder_->questions.size(), 0);
    QCOMPARE(wizard_->enemy().sprites[0], spriteOf(pictureFromRows(rows)));
}

QTEST_MAIN(TestBattleSheet)
#include "tst_battlesheet.moc"
