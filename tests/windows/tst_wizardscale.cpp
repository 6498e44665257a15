// Scaling a pose's kept picture in the wizard: the scale box, Fit, giving
// one conversion to every pose, Auto's options and its Fit on the subject, the note on a picture without pure black,
// and the size boxes and Trim at their edges; each through the real
// controls, each one undo step.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <palvorn/core/Auto.h>
#include <palvorn/core/Rules.h>
#include <palvorn/core/Scale.h>
#include "SettingsFixture.h"
#include "WizardHarness.h"

using palvorn::pictures::TakenPicture;

using palvorn::Conversion;
using palvorn::ConvertMode;
using palvorn::GreyPicture;
using palvorn::Sprite;

// ConvertMode is registered so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(ConvertMode)

namespace {

// A w × h anti-aliased disc on white, with no pure black pixel: grey from
// 30 at its middle to white outside.
std::shared_ptr<const GreyPicture> discPicture(int w, int h)
{
    // One grey level is stored for each pixel, row by row, w times h in all.
    std::vector<std::uint16_t> levels;
    levels.reserve(std::size_t(w) * std::size_t(h));
    // The disc's radius is 0.4 of the shorter side. For 90 x 60 that is r = 24, a disc 48 pixels
    // across.
    const double r = std::min(w, h) * 0.4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // d is the distance from the picture's centre measured in radii. Pixels with d of 1 or
            // more lie outside the disc.
            const double d = std::hypot(x - w / 2.0, y - h / 2.0) / r;
            // Inside the disc the grey rises as d squared, from 30 at the centre to nearly 255 at
            // the rim. For example, d = 0.5 gives 30 + 56.25, truncated to 86. The darkest pixel
            // is 30, so nothing is pure black.
            const unsigned grey = d >= 1 ? 255 : unsigned(30 + 225 * d * d);
            // Each grey is passed as equal red, green and blue with full alpha.
            levels.push_back(palvorn::greyLevel8(grey, grey, grey, 255));
        }
    return std::make_shared<const GreyPicture>(w, h, std::move(levels));
}

// A picture taken in at conversion, as the intake gives it.
TakenPicture taken(std::shared_ptr<const GreyPicture> picture, Conversion conversion = {})
{
    // The picture is converted once, as the intake would do, giving the sprite and its marked
    // pixels.
    palvorn::Converted converted = palvorn::convert(*picture, conversion);
    // The picture is moved in only after convert has finished reading it through the dereference
    // above.
    return {converted.sprite, converted.marked, std::move(picture), conversion};
}

}  // namespace

class TestWizardScale : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scaleReconverts_data();
    void scaleReconverts();
    void heldKeyIsOneStep();
    void wheelTurnIsOneStep();
    void scaleNeedsAPicture();
    void fit_data();
    void fit();
    void useForAllPoses();
    void noPureBlackNote();
    void sizeBoxesShowOne();
    void trimToOnePixel();
    void autoOptions();

private:
    // find looks up a named child of the wizard through the shared control helper.
    template <class T>
    T* find(const char* name) const
    {
        return control<T>(wizard_.get(), name);
    }
    QSpinBox* scaleBox() const { return find<QSpinBox>("ScaleBox"); }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // The Undo button's tooltip names the latest step, which is how each action's undo text is
    // checked.
    QString undoName() const { return find<QPushButton>("UndoBut")->toolTip(); }
    // sprite reads a pose's sprite from the wizard's current enemy.
    const palvorn::Sprite& sprite(int pose) const { return wizard_->enemy().sprites[std::size_t(pose)]; }

    std::unique_ptr<WizardWindow> wizard_;
    // The recorder is optional so that init makes a fresh one for each test and cleanup drops it
    // after the wizard is gone.
    std::optional<WarningRecorder> recorder_;
};

void TestWizardScale::init()
{
    recorder_.emplace();
    wizard_ = harness::showWizard();
    QVERIFY(wizard_);
}

void TestWizardScale::cleanup()
{
    // The wizard is destroyed before checking that no other window is left, and the recorder is
    // reset only after that.
    wizard_.reset();
    QVERIFY(harness::otherWindowsGone());
    recorder_.reset();
}

void TestWizardScale::scaleReconverts_data()
{
    QTest::addColumn<ConvertMode>("mode");
    QTest::addColumn<QList<int>>("scales");  // set one after another, each from the picture
    // Halving 90 x 60 at Threshold gives a smaller sprite converted from the kept picture.
    QTest::newRow("threshold halved") << ConvertMode::Threshold << QList<int>{50};
    // The 100 step reconverts from the kept picture, not from the 10 % sprite, so it must match a
    // fresh conversion at 100 %.
    QTest::newRow("down and back up loses nothing") << ConvertMode::Threshold << QList<int>{10, 100};
    QTest::newRow("dither, smallest") << ConvertMode::FloydSteinberg << QList<int>{1};
    // ExactBlack on a disc that has no pure black pixel gives a sprite with nothing set.
    QTest::newRow("exact black, no black left") << ConvertMode::ExactBlack << QList<int>{37};
}

void TestWizardScale::scaleReconverts()
{
    QFETCH(ConvertMode, mode);
    QFETCH(QList<int>, scales);
    const auto picture = discPicture(90, 60);
    // The intake keeps the pose's threshold (50) and the picture's mode.
    wizard_->takeIn(taken(picture, {mode}));
    for (int scale : scales) {
        // Snapshots taken before each change are what undo must bring back.
        const palvorn::EnemyDocument before = wizard_->document();
        const std::size_t steps = wizard_->history().size();
        // Setting the box's value from code must add exactly one history step.
        scaleBox()->setValue(scale);
        QCOMPARE(wizard_->history().size(), steps + 1);
        QCOMPARE(undoName(), QStringLiteral("Undo: Scale %1 % for normal").arg(scale));
        // The pose's conversion keeps its mode and the default threshold and takes the new scale.
        const Conversion conversion{mode, palvorn::kDefaultThreshold, scale};
        QCOMPARE(wizard_->document().sources[0].conversion, conversion);
        QCOMPARE(sprite(0), palvorn::convert(*picture, conversion).sprite);
        // Only the width is compared against scaledSize. The full sprite equality above covers the
        // rest.
        const palvorn::PictureSize size = palvorn::scaledSize(90, 60, scale);
        QCOMPARE(sprite(0).width(), size.width);
        QCOMPARE(scaleBox()->text(), QStringLiteral("Scale: %1 %").arg(scale));
        const palvorn::EnemyDocument after = wizard_->document();
        // Undo restores the document and moves the box back to the previous scale, and Redo brings
        // the changed document back.
        click("UndoBut");
        QCOMPARE(wizard_->document(), before);
        QCOMPARE(scaleBox()->value(), before.sources[0].conversion.scale);
        click("RedoBut");
        QCOMPARE(wizard_->document(), after);
    }
}

void TestWizardScale::heldKeyIsOneStep()
{
    const auto picture = discPicture(80, 80);
    wizard_->takeIn(taken(picture, {ConvertMode::Threshold}));
    const palvorn::EnemyDocument before = wizard_->document();
    const std::size_t steps = wizard_->history().size();
    QSpinBox* box = scaleBox();
    box->setFocus();
    // Down held: the first press, then the key repeating; the sprite follows.
    int last = box->value();
    for (int i = 0; i < 5; ++i) {
        // The last argument marks every press after the first as autorepeat, as a held key
        // produces.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
        QApplication::sendEvent(box, &press);
        QVERIFY(box->value() < last);  // a repeat may step more than one
        last = box->value();
        // The sprite follows each value while the key is held, always converted at threshold 50.
        QCOMPARE(sprite(0), palvorn::convert(*picture, {ConvertMode::Threshold, 50, last}).sprite);
        // No history step is added while the key is still down.
        QCOMPARE(wizard_->history().size(), steps);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    // Releasing the key commits the whole hold as one step, named after the last value reached.
    QCOMPARE(wizard_->history().size(), steps + 1);
    QCOMPARE(undoName(), QStringLiteral("Undo: Scale %1 % for normal").arg(last));
    click("UndoBut");
    QCOMPARE(wizard_->document(), before);
    // Undo goes back to 100, the scale the intake gave with its default conversion.
    QCOMPARE(box->value(), 100);
}

void TestWizardScale::wheelTurnIsOneStep()
{
    const auto picture = discPicture(80, 80);
    wizard_->takeIn(taken(picture, {ConvertMode::Threshold}));
    const std::size_t steps = wizard_->history().size();
    QSpinBox* box = scaleBox();
    box->setFocus();
    // The wheel events are aimed at the centre of the box, in both local and global coordinates.
    const QPoint at = box->rect().center();
    for (int notch = 0; notch < 3; ++notch) {
        // -120 is one wheel notch downwards. Three notches step the box from 100 to 97, one each.
        QWheelEvent wheel(at, box->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(box, &wheel);
    }
    QCOMPARE(box->value(), 97);
    QCOMPARE(sprite(0), palvorn::convert(*picture, {ConvertMode::Threshold, 50, 97}).sprite);
    // The sprite already shows 97, but nothing is recorded until the turn ends.
    QCOMPARE(wizard_->history().size(), steps);
    // The turn ends when the wheel rests.
    QTRY_COMPARE(wizard_->history().size(), steps + 1);
    QCOMPARE(undoName(), QStringLiteral("Undo: Scale 97 % for normal"));
}

void TestWizardScale::scaleNeedsAPicture()
{
    // Nothing yet, then a sprite without a picture (as Open gives): nothing to scale.
    for (int round = 0; round < 2; ++round) {
        // The first round checks the wizard before any intake. The second checks it after a bare
        // Sprite, which has no picture to reconvert.
        for (const char* name : {"FitBut", "ApplyAllBut"})
            QVERIFY2(!find<QPushButton>(name)->isEnabled(), name);
        QVERIFY(!scaleBox()->isEnabled());
        // The tooltip explains why the scale box is disabled.
        QVERIFY2(scaleBox()->toolTip().startsWith(QStringLiteral("No picture")), qPrintable(scaleBox()->toolTip()));
        wizard_->takeIn(Sprite(8, 8));
    }
}

void TestWizardScale::fit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fit");  // the scale Fit gives; 0: none, said in a message
    // 40 x 30 already fits at full scale, so the expected fit is 100 and the button stays off.
    QTest::newRow("fits whole") << 40 << 30 << 0 + 100;
    // The expected scale comes from fitScale itself. The test then checks that this value is the
    // largest one that fits.
    QTest::newRow("face 300 x 300") << 300 << 300 << palvorn::fitScale(300, 300).value();
    QTest::newRow("wide photo 2000 x 1000") << 2000 << 1000 << palvorn::fitScale(2000, 1000).value();
    QTest::newRow("tall 7 x 900") << 7 << 900 << palvorn::fitScale(7, 900).value();
    // 4096 x 4096 is over the limit even at 1 %, so Fit can only warn.
    QTest::newRow("too large even at 1 %") << 4096 << 4096 << 0;
}

void TestWizardScale::fit()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fit);
    const auto picture = discPicture(width, height);
    wizard_->takeIn(taken(picture, {ConvertMode::Threshold}));
    auto* fitBut = find<QPushButton>("FitBut");
    const std::size_t steps = wizard_->history().size();
    // When the fit is 100, Fit is disabled and its tooltip says the picture is already at its fit.
    if (fit == 100) {
        QVERIFY(!fitBut->isEnabled());
        QVERIFY2(fitBut->toolTip().contains(QStringLiteral("at its fit")), qPrintable(fitBut->toolTip()));
        return;
    }
    QVERIFY(fitBut->isEnabled());
    click("FitBut");
    // The impossible case must leave history untouched and give exactly one "too large to fit"
    // warning.
    if (fit == 0) {
        QCOMPARE(wizard_->history().size(), steps);
        QCOMPARE(recorder_->warnings.size(), 1);
        QVERIFY(recorder_->warnings[0].text.contains(QStringLiteral("too large to fit")));
        return;
    }
    QCOMPARE(wizard_->history().size(), steps + 1);
    QCOMPARE(scaleBox()->value(), fit);
    // The largest that fits: within the limit, and the next scale up is over it.
    QVERIFY(sprite(0).packedSize() <= palvorn::kSizeLimit);
    QCOMPARE(sprite(0), palvorn::convert(*picture, {ConvertMode::Threshold, 50, fit}).sprite);
    // One percent more must already exceed the size limit, so fit is the largest scale that works.
    const palvorn::PictureSize larger = palvorn::scaledSize(width, height, fit + 1);
    QVERIFY(palvorn::packedSize(larger.width, larger.height) > palvorn::kSizeLimit);
    // Proportions kept, to the rounding of a pixel.
    QVERIFY(std::abs(double(sprite(0).width()) / sprite(0).height() - double(width) / height) <
            double(width) / height / std::min(sprite(0).width(), sprite(0).height()) + 0.01);
    // Once the picture is at its fit, the button turns off.
    QVERIFY(!fitBut->isEnabled());
    click("UndoBut");
    // Undo brings the scale back to the intake's 100.
    QCOMPARE(scaleBox()->value(), 100);
}

void TestWizardScale::useForAllPoses()
{
    // Poses 1 and 4 with pictures at other conversions, 2 a sprite without
    // a picture, 3 empty; pose 0 gets the conversion to give.
    // Each small enough to go on from at full scale.
    const auto face = discPicture(40, 40);
    // The wide picture goes to pose 1 with Ordered mode and a threshold of 20, so its conversion
    // differs from pose 0's.
    const auto wide = discPicture(48, 20);
    const Sprite drawn = Sprite(5, 5);
    wizard_->takeIn(taken(face));
    click("NextBut");
    wizard_->takeIn(taken(wide, {ConvertMode::Ordered, 20}));
    click("NextBut");
    // Pose 2 gets a drawn sprite with no picture, which a conversion cannot touch.
    wizard_->takeIn(drawn);
    click("NextBut");
    // Pose 3 is passed without an intake and stays empty.
    click("NextBut");
    // Pose 4 reuses the face picture at Threshold.
    wizard_->takeIn(taken(face, {ConvertMode::Threshold}));
    // Four Back clicks return from pose 4 to pose 0.
    for (int i = 0; i < 4; ++i)
        click("BackBut");
    QCOMPARE(wizard_->currentPose(), 0);
    // Mode, threshold and scale are changed on pose 0 as three separate edits, so together they
    // form the conversion to share.
    find<QComboBox>("ConvertMode")->setCurrentIndex(int(ConvertMode::Atkinson));
    find<QSlider>("ThresholdSlider")->setValue(60);
    scaleBox()->setValue(40);
    const Conversion conversion{ConvertMode::Atkinson, 60, 40};
    const palvorn::EnemyDocument before = wizard_->document();
    const std::size_t steps = wizard_->history().size();
    QVERIFY(find<QPushButton>("ApplyAllBut")->isEnabled());

    // A single click adds a single history step covering every pose that has a picture.
    click("ApplyAllBut");
    QCOMPARE(wizard_->history().size(), steps + 1);
    QCOMPARE(undoName(), QStringLiteral("Undo: Atkinson dither for all poses"));
    // Each pose with a picture is reconverted from its own picture: pose 1 from the wide one,
    // poses 0 and 4 from the face.
    for (int pose : {0, 1, 4}) {
        QCOMPARE(wizard_->document().sources[std::size_t(pose)].conversion, conversion);
        QCOMPARE(sprite(pose), palvorn::convert(pose == 1 ? *wide : *face, conversion).sprite);
    }
    // The drawn sprite and the empty pose are left unchanged.
    QCOMPARE(sprite(2), drawn);
    QVERIFY(sprite(3).isEmpty());
    // Once every picture already has this conversion, the button turns off and its tooltip says
    // so.
    QVERIFY(!find<QPushButton>("ApplyAllBut")->isEnabled());
    QVERIFY(find<QPushButton>("ApplyAllBut")->toolTip().contains(QStringLiteral("already")));
    click("UndoBut");
    QCOMPARE(wizard_->document(), before);
    // Undo restores the differing conversions, so the button is available again.
    QVERIFY(find<QPushButton>("ApplyAllBut")->isEnabled());
}

void TestWizardScale::noPureBlackNote()
{
    // A 40 x 40 disc at Threshold has no pure black, so the note names the mode and the 50 %
    // threshold in use.
    const QString note = QStringLiteral("No pure black: Threshold 50 %");
    auto* spriteNote = find<QLabel>("SpriteNote");
    wizard_->takeIn(taken(discPicture(40, 40), {ConvertMode::Threshold}));
    QVERIFY2(spriteNote->text().contains(note), qPrintable(spriteNote->text()));
    // Still said on coming back to the step.
    click("NextBut");
    // Pose 1 has no picture, so its note does not carry the text.
    QVERIFY(!spriteNote->text().contains(note));
    click("BackBut");
    QVERIFY(spriteNote->text().contains(note));
    // Exact black is one choice and one step away.
    const std::size_t steps = wizard_->history().size();
    // Switching the mode to Exact black is one history step and removes the note.
    find<QComboBox>("ConvertMode")->setCurrentIndex(int(ConvertMode::ExactBlack));
    QCOMPARE(wizard_->history().size(), steps + 1);
    QVERIFY(!spriteNote->text().contains(QStringLiteral("No pure black:")));
    // A picture with pure black at Threshold has no such note.
    std::vector<std::uint16_t> levels(16, GreyPicture::kBlack);
    wizard_->takeIn(taken(std::make_shared<const GreyPicture>(4, 4, levels), {ConvertMode::Threshold}));
    QVERIFY(!spriteNote->text().contains(QStringLiteral("No pure black:")));
}

void TestWizardScale::sizeBoxesShowOne()
{
    auto* width = find<QSpinBox>("SpriteWidth");
    auto* height = find<QSpinBox>("SpriteHeight");
    QCOMPARE(width->text(), QStringLiteral("-"));  // no sprite yet
    // A 3 x 1 sprite with its middle pixel set shows its real size in both boxes.
    Sprite line(3, 1);
    line.setPixel(1, 0, true);
    wizard_->takeIn(line);
    QCOMPARE(width->text(), QStringLiteral("3"));
    QCOMPARE(height->text(), QStringLiteral("1"));
    // A 1 x 1 sprite shows 1, not the "-" used when there is no sprite.
    wizard_->takeIn(Sprite(1, 1));
    QCOMPARE(width->text(), QStringLiteral("1"));
}

void TestWizardScale::trimToOnePixel()
{
    // A 4096 x 4096 sprite with one set pixel at (2000, 3000) trims down to a 1 x 1 sprite around
    // that pixel.
    Sprite big(4096, 4096);
    big.setPixel(2000, 3000, true);
    wizard_->takeIn(big);
    auto* trim = find<QPushButton>("TrimBut");
    QVERIFY(trim->isEnabled());
    click("TrimBut");
    QCOMPARE(sprite(0).width(), 1);
    QCOMPARE(sprite(0).height(), 1);
    QCOMPARE(find<QSpinBox>("SpriteWidth")->text(), QStringLiteral("1"));
    QCOMPARE(find<QSpinBox>("SpriteHeight")->text(), QStringLiteral("1"));
    QVERIFY(!trim->isEnabled());  // nothing left to trim
    click("UndoBut");
    // After Undo the large sprite is back, so trimming is possible again.
    QVERIFY(trim->isEnabled());
}

void TestWizardScale::autoOptions()
{
    // A disc in a wide picture: Auto frames the disc, Fit fits the disc's
    // box, keeping the background draws the whole picture; each option one
    // undo step, and the options only open under Auto.
    const auto picture = discPicture(300, 200);
    wizard_->takeIn(taken(picture, {ConvertMode::Threshold}));
    auto* keep = find<QCheckBox>("KeepBackgroundBox");
    auto* outline = find<QCheckBox>("OutlineBox");
    // With Threshold mode both check boxes are disabled.
    QVERIFY(!keep->isEnabled() && !outline->isEnabled());
    find<QComboBox>("ConvertMode")->setCurrentIndex(int(ConvertMode::Auto));
    // Choosing Auto enables them, starting with keep background off and outline on.
    QVERIFY(keep->isEnabled() && outline->isEnabled() && !keep->isChecked() && outline->isChecked());
    Conversion conversion{ConvertMode::Auto};
    QCOMPARE(sprite(0), palvorn::convert(*picture, conversion).sprite);
    // In 300 x 200 the disc is 160 pixels across (r = 80), so framing the disc gives a sprite
    // narrower than 200.
    QVERIFY2(sprite(0).width() < 200, qPrintable(QString::number(sprite(0).width())));
    click("FitBut");
    // Fit on Auto uses fitScaleFor, which takes the framed subject into account.
    conversion.scale = palvorn::fitScaleFor(*picture, conversion).value();
    QCOMPARE(scaleBox()->value(), conversion.scale);
    // The subject is smaller than the whole picture, so its fit is larger than fitScale for 300 x
    // 200.
    QVERIFY(conversion.scale > palvorn::fitScale(300, 200).value());
    QCOMPARE(sprite(0), palvorn::convert(*picture, conversion).sprite);

    const palvorn::EnemyDocument before = wizard_->document();
    // Checking keep background is one step. The sprite then covers the whole scaled picture width
    // rather than the disc.
    keep->click();
    QCOMPARE(undoName(), QStringLiteral("Undo: Keep background for normal"));
    conversion.keepBackground = true;
    QCOMPARE(wizard_->document().sources[0].conversion, conversion);
    QCOMPARE(sprite(0).width(), palvorn::scaledSize(300, 200, conversion.scale).width);
    // Unchecking outline is a separate step and reconverts with outline off.
    outline->click();
    QCOMPARE(undoName(), QStringLiteral("Undo: No outline for normal"));
    conversion.outline = false;
    QCOMPARE(sprite(0), palvorn::convert(*picture, conversion).sprite);
    // Two undos take both options back, and the check boxes follow the restored conversion.
    click("UndoBut");
    click("UndoBut");
    QCOMPARE(wizard_->document(), before);
    QVERIFY(!keep->isChecked() && outline->isChecked());
}

QTEST_MAIN(TestWizardScale)
#include "tst_wizardscale.moc"
