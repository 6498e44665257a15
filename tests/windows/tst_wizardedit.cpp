// Converting a pose's kept picture again in the wizard: the conversion
// controls, a new picture at Exact black, a slider drag as one undo step,
// and the controls following undo and the steps.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>

#include "Suites.h"
#include "WizardEditFixture.h"

using palvorn::pictures::markedClearCount;
using palvorn::pictures::TakenPicture;
using palvorn::pictures::takePictureFile;

using palvorn::ConvertMode;
using palvorn::Sprite;

// The fixture provides the wizard and the helpers used here, such as find, box, click, undoName,
// checkUndoRedo, rampPicture, taken and shapeSprite.
class TestWizardConvert : public QObject, private WizardEditFixture {
    Q_OBJECT

private slots:
    // Each test function, and each of its rows, starts from a newly set-up wizard.
    void init();
    void cleanup();

    // The rows either change the mode or move the threshold by key; the name column is the
    // expected undo caption.
    void conversionControls_data();
    void conversionControls();
    void newPictureStartsAtExactBlack();
    void sliderDragIsOneStep();
    void controlsFollowUndoAndSteps();
};

void TestWizardConvert::init()
{
    setUpEdit();
}

void TestWizardConvert::cleanup()
{
    tearDownEdit();
}

void TestWizardConvert::conversionControls_data()
{
    QTest::addColumn<int>("mode");       // chosen in ConvertMode, or -1: left as it is
    QTest::addColumn<int>("threshold");  // set on ThresholdSlider, or 0: left
    QTest::addColumn<QString>("name");

    QTest::newRow("threshold mode") << int(ConvertMode::Threshold) << 0 << "Threshold for normal";
    QTest::newRow("Floyd-Steinberg") << int(ConvertMode::FloydSteinberg) << 0 << "Floyd-Steinberg dither for normal";
    QTest::newRow("Atkinson") << int(ConvertMode::Atkinson) << 0 << "Atkinson dither for normal";
    QTest::newRow("ordered") << int(ConvertMode::Ordered) << 0 << "Ordered dither for normal";
    // 51 is one step above the slider's starting 50, so it is reached with one Right key.
    QTest::newRow("threshold by key") << -1 << 51 << "Threshold 51% for normal";
    // 99 is reached with the End key, which moves the slider to its maximum.
    QTest::newRow("threshold to the top") << -1 << 99 << "Threshold 99% for normal";
}

// The conversion is applied to the kept picture. A pixel painted by hand is then dropped, the
// document is updated, and the change is one undo step with its own name.
void TestWizardConvert::conversionControls()
{
    QFETCH(int, mode);
    QFETCH(int, threshold);
    QFETCH(QString, name);

    const auto picture = rampPicture();
    wizard_->takeIn(taken(picture));
    auto* modes = find<QComboBox>("ConvertMode");
    auto* slider = find<QSlider>("ThresholdSlider");
    // The threshold rows switch to Threshold first so that the slider is enabled. This adds one
    // more history step, which is why the expected history size below is 4 instead of 3.
    if (mode < 0)
        modes->setCurrentIndex(int(ConvertMode::Threshold));
    // A pixel painted by hand, which converting again drops and undo brings back.
    QTest::mouseClick(box(), Qt::LeftButton, {}, box()->pointOf({14, 3}));
    QVERIFY(box()->sprite().pixel(14, 3));
    // The state before the conversion is taken after the hand paint, so undo must bring the
    // painted pixel back.
    const palvorn::EnemyDocument before = wizard_->document();

    // The expected conversion starts from the current one and changes only the field that the row
    // sets.
    palvorn::Conversion expected = before.sources[0].conversion;
    if (mode >= 0) {
        expected.mode = ConvertMode(mode);
        modes->setCurrentIndex(mode);
    } else {
        expected.threshold = threshold;
        slider->setFocus();
        // Right moves the slider by one; End moves it to its maximum.
        if (threshold == slider->value() + 1)
            QTest::keyClick(slider, Qt::Key_Right);
        else
            QTest::keyClick(slider, Qt::Key_End);
    }
    // A fresh conversion of the same picture is the reference: the wizard's sprite and marks must
    // match it exactly.
    const palvorn::Converted result = palvorn::convert(*picture, expected);
    QCOMPARE(wizard_->enemy().sprites[0], result.sprite);
    QCOMPARE(wizard_->document().marked[0], result.marked);
    QCOMPARE(wizard_->document().sources[0].conversion, expected);
    // The kept picture itself is unchanged by converting again.
    QCOMPARE(wizard_->document().sources[0].picture, picture);
    QCOMPARE(find<QLabel>("ThresholdLbl")->text(), QStringLiteral("Threshold: %1%").arg(expected.threshold));
    QVERIFY(slider->isEnabled());
    // The marks keep working: the picture's dark clear pixels are counted.
    const int dark = markedClearCount(result.sprite, result.marked);
    // The note is checked only for more than one dark pixel, the count that the plural sentence is
    // for.
    if (dark > 1)
        QVERIFY2(find<QLabel>("SpriteNote")->text().contains(QStringLiteral("%1 dark pixels will be clear.").arg(dark)),
                 qPrintable(find<QLabel>("SpriteNote")->text()));
    QCOMPARE(undoName(), "Undo: " + name);
    // The history holds the picture taken in, the paint and the conversion, plus the mode switch
    // for threshold rows.
    QCOMPARE(wizard_->history().size(), std::size_t(mode < 0 ? 4 : 3));
    // Undo must give back the painted state, and redo must give the converted state again.
    checkUndoRedo(before, wizard_->document());
}

// A new picture always starts at Exact black, but the threshold set earlier is kept.
void TestWizardConvert::newPictureStartsAtExactBlack()
{
    wizard_->takeIn(taken(rampPicture()));
    find<QComboBox>("ConvertMode")->setCurrentIndex(int(ConvertMode::Atkinson));
    find<QSlider>("ThresholdSlider")->setValue(70);
    // The threshold of 70 is stored even while Atkinson is the mode.
    QCOMPARE(wizard_->document().sources[0].conversion, (palvorn::Conversion{ConvertMode::Atkinson, 70}));

    const TakenPicture next = taken(rampPicture());
    wizard_->takeIn(next);
    // The mode is reset to Exact black, while the threshold stays at 70.
    QCOMPARE(wizard_->document().sources[0].conversion, (palvorn::Conversion{ConvertMode::ExactBlack, 70}));
    // At Exact black, the sprite is the one that came with the taken picture.
    QCOMPARE(wizard_->enemy().sprites[0], next.sprite);
    QCOMPARE(find<QComboBox>("ConvertMode")->currentIndex(), int(ConvertMode::ExactBlack));
    QCOMPARE(find<QSlider>("ThresholdSlider")->value(), 70);
    QCOMPARE(find<QLabel>("ThresholdLbl")->text(), QStringLiteral("Threshold: 70%"));
    // Exact black has no threshold to set.
    QVERIFY(find<QComboBox>("ConvertMode")->isEnabled());
    // The slider and its label are disabled, but they still show the kept threshold.
    QVERIFY(!find<QSlider>("ThresholdSlider")->isEnabled());
    QVERIFY(!find<QLabel>("ThresholdLbl")->isEnabled());
}

// While the handle is held down, every position converts again, but no history step is added.
// Releasing it adds one step, named by the final value.
void TestWizardConvert::sliderDragIsOneStep()
{
    const auto picture = rampPicture();
    wizard_->takeIn(taken(picture));
    find<QComboBox>("ConvertMode")->setCurrentIndex(int(ConvertMode::Threshold));
    // The document and the history size are recorded after the switch to Threshold, so the drag is
    // measured on its own.
    const palvorn::EnemyDocument before = wizard_->document();
    const std::size_t steps = wizard_->history().size();

    // What the slider does while its handle is dragged: pressed, moved, released.
    auto* slider = find<QSlider>("ThresholdSlider");
    // A slider that is held down reports its position changes as a drag.
    slider->setSliderDown(true);
    // The positions go down and back up. Only the last value, 30, names the step.
    for (int value : {40, 20, 10, 30}) {
        slider->setSliderPosition(value);
        // The sprite follows while dragging.
        const Sprite expected = palvorn::convert(*picture, {ConvertMode::Threshold, value}).sprite;
        QCOMPARE(box()->sprite(), expected);
        QCOMPARE(wizard_->enemy().sprites[0], expected);
        QCOMPARE(find<QLabel>("ThresholdLbl")->text(), QStringLiteral("Threshold: %1%").arg(value));
    }
    // No step is added during the drag.
    QCOMPARE(wizard_->history().size(), steps);
    slider->setSliderDown(false);
    // Releasing the handle adds exactly one step.
    QCOMPARE(wizard_->history().size(), steps + 1);
    QCOMPARE(undoName(), QStringLiteral("Undo: Threshold 30% for normal"));
    QCOMPARE(wizard_->document().sources[0].conversion, (palvorn::Conversion{ConvertMode::Threshold, 30}));
    checkUndoRedo(before, wizard_->document());
    // The slider stays at the position it was released at.
    QCOMPARE(slider->value(), 30);
    click("UndoBut");
    // Undo moves the slider back to 50, its value before the drag.
    QCOMPARE(slider->value(), 50);
}

// The conversion controls are enabled only for a pose whose sprite came from a picture, and they
// follow the current pose through Next, Back, Undo and Redo.
void TestWizardConvert::controlsFollowUndoAndSteps()
{
    auto* modes = find<QComboBox>("ConvertMode");
    auto* slider = find<QSlider>("ThresholdSlider");
    // All three conversion controls must agree with the state passed in.
    const auto allConversion = [&](bool enabled) {
        return modes->isEnabled() == enabled && slider->isEnabled() == enabled &&
               find<QLabel>("ThresholdLbl")->isEnabled() == enabled;
    };
    // Step 1 with nothing: nothing to convert, shape or save; the size boxes make a sprite.
    QVERIFY(allConversion(false));
    // The tooltip explains why the controls are disabled.
    QVERIFY(modes->toolTip().startsWith(QStringLiteral("No picture to convert")));
    for (const char* name : {"TrimBut", "FlipHBut", "FlipVBut", "InvertBut", "SavePoseBut"})
        QVERIFY2(!find<QPushButton>(name)->isEnabled(), name);
    QVERIFY(!find<QComboBox>("CopyFrom")->isEnabled());
    // Only the size boxes work on an empty step, because they create a new sprite.
    QVERIFY(find<QSpinBox>("SpriteWidth")->isEnabled());

    wizard_->takeIn(taken(rampPicture()));
    modes->setCurrentIndex(int(ConvertMode::Ordered));
    slider->setValue(30);
    // The Ordered mode and a threshold of 30 are left on step 1 for the checks on the way back.
    click("NextBut");
    // Step 2: a sprite without a picture, as Open gives.
    wizard_->takeIn(shapeSprite());
    QVERIFY(allConversion(false));
    // The slider shows the same reason as the mode box.
    QCOMPARE(slider->toolTip(), modes->toolTip());
    QVERIFY2(modes->toolTip().contains(QStringLiteral("opened, drawn here")), qPrintable(modes->toolTip()));
    for (const char* name : {"FlipHBut", "FlipVBut", "InvertBut", "SavePoseBut", "TrimBut"})
        QVERIFY2(find<QPushButton>(name)->isEnabled(), name);
    // The size boxes show the opened sprite's size, 8 x 5.
    QCOMPARE(find<QSpinBox>("SpriteWidth")->value(), 8);
    QCOMPARE(find<QSpinBox>("SpriteHeight")->value(), 5);

    click("BackBut");
    // Back at step 1, the kept picture enables the conversion controls again, with the values left
    // there.
    QVERIFY(allConversion(true));
    QCOMPARE(modes->currentIndex(), int(ConvertMode::Ordered));
    QCOMPARE(slider->value(), 30);
    QCOMPARE(find<QSpinBox>("SpriteWidth")->value(), 16);
    // An undo made from step 1 switches the wizard to step 2, where the undone change was made.
    click("UndoBut");  // the sprite into step 2: shown there, still without a picture
    QCOMPARE(wizard_->currentPose(), 1);
    QVERIFY(allConversion(false));
    // The next undo returns to step 1 and restores the threshold of 50 that was there before it
    // was set to 30.
    click("UndoBut");  // the threshold at step 1
    QCOMPARE(wizard_->currentPose(), 0);
    QCOMPARE(modes->currentIndex(), int(ConvertMode::Ordered));
    QCOMPARE(slider->value(), 50);
    // Undoing the mode change gives Exact black, which disables the slider.
    click("UndoBut");  // the mode
    QCOMPARE(modes->currentIndex(), int(ConvertMode::ExactBlack));
    QVERIFY(modes->isEnabled() && !slider->isEnabled());
    click("RedoBut");
    QCOMPARE(modes->currentIndex(), int(ConvertMode::Ordered));
    QVERIFY(slider->isEnabled());

    // Copy from lists the other four steps; only those with a sprite can be chosen.
    click("NextBut");
    auto* copy = find<QComboBox>("CopyFrom");
    QCOMPARE(copy->count(), 5);
    QCOMPARE(copy->itemText(0), QStringLiteral("Copy from\u2026"));
    // The list skips the current step, so low attack follows normal.
    QCOMPARE(copy->itemText(1), QStringLiteral("normal"));
    QCOMPARE(copy->itemText(2), QStringLiteral("low attack"));
    auto* items = qobject_cast<QStandardItemModel*>(copy->model());
    QVERIFY(items->item(1)->isEnabled());
    // Low attack has no sprite, so its entry is disabled, while normal can be chosen.
    QVERIFY(!items->item(2)->isEnabled());
}

PALVORN_TEST_SUITE(TestWizardConvert)
#include "tst_wizardedit.moc"
