// A pose's size and shape in the wizard, copying another step's pose, and
// saving a pose as a picture; each one undo step that undo and redo take
// back and do again exactly.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <palvorn/core/SpriteOps.h>

#include "Suites.h"
#include "WizardEditFixture.h"

using palvorn::ConvertMode;
using palvorn::GreyPicture;
using palvorn::Sprite;
using palvorn::pictures::takePictureFile;

// Each test starts from setUpEdit's fixture and checks a pose operation's result, its undo text,
// and that undo and redo restore exactly the states before and after.
class TestWizardShape : public QObject, private WizardEditFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void operations_data();
    void operations();
    void sizeMakesASpriteToDrawOn();
    void tooLargeSizeChangesNothing();
    void savedPoseComesBackTheSame();
    void failedSaveNamesTheFile();
};

// Qt Test calls this before every test function, so each one starts on a fresh edit fixture.
void TestWizardShape::init()
{
    setUpEdit();
}

// Runs after every test function, including a failed one, so the next test starts clean.
void TestWizardShape::cleanup()
{
    tearDownEdit();
}

// An action is a size box entry such as "width 10", a button's object name ending in "But",
// "copy", or an arrow key's name; the expected sprite and marks are what step 1's pose must hold
// afterwards.
void TestWizardShape::operations_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("sprite");
    QTest::addColumn<QStringList>("marks");  // empty: dropped
    QTest::addColumn<QString>("name");

    // Widening from 8 to 10 adds clear columns on the right; the shape and its marks keep their
    // place.
    QTest::newRow("wider") << "width 10"
                           << QStringList{"..........", "..##......", "..#.......", "..###.....", ".........."}
                           << QStringList{"..........", "....#.....", "...#......", "..........", ".........."}
                           << "Size 10 x 5 for normal";
    // Width 3 keeps only columns 0 to 2, so the marks at columns 3 and 4 are cut away and the
    // marks are kept as an all-clear 3 x 5 sprite, not dropped.
    QTest::newRow("narrower") << "width 3" << QStringList{"...", "..#", "..#", "..#", "..."}
                              << QStringList{"...", "...", "...", "...", "..."} << "Size 3 x 5 for normal";
    QTest::newRow("lower") << "height 2" << QStringList{"........", "..##...."} << QStringList{"........", "....#..."}
                           << "Size 8 x 2 for normal";
    // Trim cuts to the set pixels' box, columns 2 to 4 and rows 1 to 3; the mark at (4,1) lands at
    // (2,0) and the one at (3,2) at (1,1).
    QTest::newRow("trim") << "TrimBut" << QStringList{"##.", "#..", "###"} << QStringList{"..#", ".#.", "..."}
                          << "Trim normal";
    QTest::newRow("flip left to right") << "FlipHBut"
                                        << QStringList{"........", "....##..", ".....#..", "...###..", "........"}
                                        << QStringList{"........", "...#....", "....#...", "........", "........"}
                                        << "Flip normal left to right";
    QTest::newRow("flip top to bottom") << "FlipVBut"
                                        << QStringList{"........", "..###...", "..#.....", "..##....", "........"}
                                        << QStringList{"........", "........", "...#....", "....#...", "........"}
                                        << "Flip normal top to bottom";
    // Marks flag dark pixels left clear; inverted, they mean nothing.
    QTest::newRow("invert") << "InvertBut" << QStringList{"########", "##..####", "##.#####", "##...###", "########"}
                            << QStringList{} << "Invert normal";
    // Each shift moves the shape and its marks by one pixel together.
    QTest::newRow("shift left wraps") << "Left"
                                      << QStringList{"........", ".##.....", ".#......", ".###....", "........"}
                                      << QStringList{"........", "...#....", "..#.....", "........", "........"}
                                      << "Shift normal left";
    QTest::newRow("shift up wraps") << "Up" << QStringList{"..##....", "..#.....", "..###...", "........", "........"}
                                    << QStringList{"....#...", "...#....", "........", "........", "........"}
                                    << "Shift normal up";
    QTest::newRow("shift right") << "Right" << QStringList{"........", "...##...", "...#....", "...###..", "........"}
                                 << QStringList{"........", ".....#..", "....#...", "........", "........"}
                                 << "Shift normal right";
    QTest::newRow("shift down") << "Down" << QStringList{"........", "........", "..##....", "..#.....", "..###..."}
                                << QStringList{"........", "........", "....#...", "...#....", "........"}
                                << "Shift normal down";
    // Step 5's picture is black, white, black over white, black, white, so black pixels become
    // set, "#.#" over ".#.", with no marks flagged.
    QTest::newRow("copy from") << "copy" << QStringList{"#.#", ".#."} << QStringList{"...", "..."}
                               << "Copy hurt into normal";
}

// History ends at 3 entries: the take-in at step 5, the take-in at step 1, and the operation under
// test.
void TestWizardShape::operations()
{
    QFETCH(QString, action);
    QFETCH(QStringList, sprite);
    QFETCH(QStringList, marks);
    QFETCH(QString, name);

    // Step 5 holds a sprite of its own, with a picture, to copy from.
    const auto picture = std::make_shared<const GreyPicture>(
        3, 2,
        std::vector<std::uint16_t>{GreyPicture::kBlack, GreyPicture::kWhite, GreyPicture::kBlack, GreyPicture::kWhite,
                                   GreyPicture::kBlack, GreyPicture::kWhite});
    // Walks to step 5 to give it a sprite of its own, then back so the operation lands on step 1's
    // pose.
    for (int step = 1; step < 5; ++step)
        click("NextBut");
    wizard_->takeIn(taken(picture));
    for (int step = 5; step > 1; --step)
        click("BackBut");
    wizard_->takeIn(shapeSprite(), shapeMarks());
    const palvorn::EnemyDocument before = wizard_->document();

    // Size entries go through a spin box, named actions through their button, copy through the
    // combo box, and the rest through arrow keys on the picture box.
    if (action.startsWith(QLatin1String("width")) || action.startsWith(QLatin1String("height"))) {
        auto* side = find<QSpinBox>(action.startsWith(QLatin1String("width")) ? "SpriteWidth" : "SpriteHeight");
        // Typed as a user types it: one change when confirmed, not one per digit.
        side->setFocus();
        side->selectAll();
        typeInto(side, action.section(QLatin1Char(' '), 1));
        // The typed digits alone must not change the document; only Return commits the size.
        QCOMPARE(wizard_->document(), before);
        QTest::keyClick(side, Qt::Key_Return);
    } else if (action.endsWith(QLatin1String("But"))) {
        click(action.toLatin1().constData());
    } else if (action == QLatin1String("copy")) {
        auto* copy = find<QComboBox>("CopyFrom");
        copy->setCurrentIndex(copy->findText(QStringLiteral("hurt")));
        // The combo works as a command: after picking "hurt" it is back at index 0.
        QCOMPARE(copy->currentIndex(), 0);  // a command: it reads "Copy from..." again
    } else {
        // A click at (1,1) hits the grey margin, so it only gives the box focus and draws nothing.
        QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(1, 1));  // focus, on the grey around the picture
        QVERIFY(box()->hasFocus());
        QTest::keyClick(box(), action == QLatin1String("Left")    ? Qt::Key_Left
                               : action == QLatin1String("Right") ? Qt::Key_Right
                               : action == QLatin1String("Up")    ? Qt::Key_Up
                                                                  : Qt::Key_Down);
    }

    QCOMPARE(wizard_->enemy().sprites[0], spriteFrom(sprite));
    // An empty marks column means the operation drops the marks, so an empty Sprite is expected.
    QCOMPARE(wizard_->document().marked[0], marks.isEmpty() ? Sprite{} : spriteFrom(marks));
    if (action == QLatin1String("copy"))
        QCOMPARE(wizard_->document().sources[0], wizard_->document().sources[4]);  // the whole pose
    QCOMPARE(wizard_->history().size(), std::size_t(3));
    QCOMPARE(undoName(), "Undo: " + name);
    // The size boxes, the size label and the screen follow.
    QCOMPARE(find<QSpinBox>("SpriteWidth")->value(), spriteFrom(sprite).width());
    QCOMPARE(find<QSpinBox>("SpriteHeight")->value(), spriteFrom(sprite).height());
    // The label shows the sprite's packed size in bytes.
    QCOMPARE(find<QLabel>("SizeLbl")->text(), QStringLiteral("Size: %1").arg(spriteFrom(sprite).packedSize()));
    checkUndoRedo(before, wizard_->document());
}

// With no sprite, the width box reads "-"; a typed width makes a blank square sprite, so height
// follows to 12.
void TestWizardShape::sizeMakesASpriteToDrawOn()
{
    auto* width = find<QSpinBox>("SpriteWidth");
    auto* height = find<QSpinBox>("SpriteHeight");
    QCOMPARE(width->text(), QStringLiteral("-"));
    width->setFocus();
    width->selectAll();
    typeInto(width, QStringLiteral("12"));
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(wizard_->enemy().sprites[0], Sprite(12, 12));
    QCOMPARE(height->value(), 12);
    // 24 bytes for 12 x 12 and 202 bytes for 12 x 101 both come to 2 bytes per row of 12 pixels.
    QCOMPARE(find<QLabel>("SizeLbl")->text(), QStringLiteral("Size: 24"));
    QVERIFY(find<QPushButton>("NextBut")->isEnabled());
    height->setValue(101);  // 202 bytes, over the limit: held, and said why
    QCOMPARE(wizard_->enemy().sprites[0], Sprite(12, 101));
    QVERIFY(!find<QPushButton>("NextBut")->isEnabled());
    // No picture to scale: Fit and the scale box are no way out.
    QCOMPARE(find<QLabel>("SpriteNote")->text(), QStringLiteral("Too large: this sprite packs into 202 bytes, over the "
                                                                "limit of 200. Take a smaller picture to go on."));
    height->setValue(5);
    QVERIFY(find<QPushButton>("NextBut")->isEnabled());
    // Three size changes are recorded: width 12, height 101 and height 5.
    QCOMPARE(wizard_->history().size(), std::size_t(3));

    // Drawn from nothing: a line on the blank sprite.
    QTest::mousePress(box(), Qt::LeftButton, {}, box()->pointOf({0, 0}));
    // Shift held only at release still draws a straight line from the press point to the release
    // point.
    QTest::mouseRelease(box(), Qt::LeftButton, Qt::ShiftModifier, box()->pointOf({11, 4}));
    Sprite line(12, 5);
    palvorn::drawLine(line, 0, 0, 11, 4, true);
    QCOMPARE(wizard_->enemy().sprites[0], line);
    // With no picture behind the sprite, there is nothing to convert.
    QCOMPARE(find<QComboBox>("ConvertMode")->isEnabled(), false);

    // Four undos take back the line and the three size changes, leaving the empty document.
    click("UndoBut");
    click("UndoBut");
    click("UndoBut");
    click("UndoBut");
    QCOMPARE(wizard_->document(), palvorn::EnemyDocument{});
    QCOMPARE(width->text(), QStringLiteral("-"));
    // The minimum is back to 0, where the box reads "-" again.
    QCOMPARE(width->minimum(), 0);
}

// A 4096 x 4097 sprite is refused: one warning naming that size, the document and the height box
// unchanged, and history holding only the take-in.
void TestWizardShape::tooLargeSizeChangesNothing()
{
    wizard_->takeIn(Sprite(4096, 8));
    const palvorn::EnemyDocument before = wizard_->document();
    find<QSpinBox>("SpriteHeight")->setValue(4097);
    QCOMPARE(recorder_->warnings.size(), 1);
    QVERIFY2(recorder_->warnings[0].text.contains(QStringLiteral("4096 x 4097")),
             qPrintable(recorder_->warnings[0].text));
    QCOMPARE(wizard_->document(), before);
    QCOMPARE(find<QSpinBox>("SpriteHeight")->value(), 8);
    QCOMPARE(wizard_->history().size(), std::size_t(1));
}

// Save is disabled while the step has no sprite; Next moves to the pose whose suggested file ends
// in "high-attack.png".
void TestWizardShape::savedPoseComesBackTheSame()
{
    QVERIFY(!find<QPushButton>("SavePoseBut")->isEnabled());
    QCOMPARE(find<QPushButton>("SavePoseBut")->text(), QStringLiteral("Save Picture..."));
    click("NextBut");
    // Odd sizes and set pixels at every edge: nothing may be cut or padded.
    const Sprite sprite = spriteFrom({"#.#.#.#.#.#", "...........", ".##...##..#", "#.........."});
    wizard_->takeIn(sprite);
    // The fake save dialog answers with this path.
    saveAnswer_ = QDir(folder_.path()).filePath(QStringLiteral("pose.png"));
    click("SavePoseBut");
    QCOMPARE(saveRequests_.size(), 1);
    QVERIFY(saveRequests_[0].suggested.endsWith(QStringLiteral("high-attack.png")));
    QCOMPARE(saveRequests_[0].suffix, QStringLiteral("png"));
    QVERIFY(recorder_->warnings.isEmpty());
    QCOMPARE(takePictureFile(saveAnswer_).sprite, sprite);

    // Taken back in through Browse, it gives the same sprite.
    platform::setOpenFileDialog([this](QWidget*, platform::OpenFileRequest&) { return saveAnswer_; });
    click("NextBut");
    click("Browse");
    platform::setOpenFileDialog({});
    QCOMPARE(wizard_->enemy().sprites[2], sprite);
    // A taken picture may bring marks, but markedClearCount must find none of them against the
    // sprite.
    QVERIFY(wizard_->document().marked[2].isEmpty() || markedClearCount(sprite, wizard_->document().marked[2]) == 0);
}

// The "missing" folder does not exist, so saving into it fails.
void TestWizardShape::failedSaveNamesTheFile()
{
    wizard_->takeIn(shapeSprite());
    const QString file = QDir(folder_.path()).filePath(QStringLiteral("missing/pose.png"));
    saveAnswer_ = file;
    const palvorn::EnemyDocument before = wizard_->document();
    click("SavePoseBut");
    QCOMPARE(recorder_->warnings.size(), 1);
    QVERIFY2(recorder_->warnings[0].text.startsWith(
                 QStringLiteral("The picture could not be saved to \"%1\": ").arg(QDir::toNativeSeparators(file))),
             qPrintable(recorder_->warnings[0].text));
    // A failed save leaves no file behind and leaves the document unchanged.
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(wizard_->document(), before);

    // Cancelled: nothing written, nothing said.
    saveAnswer_.clear();
    click("SavePoseBut");
    QCOMPARE(recorder_->warnings.size(), 1);
}

PALVORN_TEST_SUITE(TestWizardShape)
#include "wizardedit_shape.moc"
