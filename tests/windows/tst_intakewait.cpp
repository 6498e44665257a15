// A picture read off the GUI thread: the busy note while it is read, a newer
// intake replacing an older one, a result dropped when its pose changed
// meanwhile, and a window closed while a picture is read.

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <palvorn/platform/Platform.h>
#include "WizardHarness.h"

using harness::control;

// Drives the wizard's Browse button against pictures written to a temporary folder, with the file
// dialog and warning box replaced by stubs, and checks what the window shows while a picture is
// read and what it keeps afterwards.
class IntakeWait : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void busyNoteAppearsAndGoes_data();
    void busyNoteAppearsAndGoes();
    void newerIntakeReplacesOlder();
    void resultForChangedPoseDropped_data();
    void resultForChangedPoseDropped();
    void closingWhileReading();

private:
    // Clicks Browse with the dialog answering the picture saved as name;
    // returns at once, the picture still being read.
    void browse(const QString& name, const QImage& picture);
    // The intake object is looked up as a child of the wizard on every call, so it is always the
    // current window's.
    PictureIntake* intake() const { return wizard_->findChild<PictureIntake*>(); }
    QString note() const { return control<QLabel>(wizard_.get(), "SpriteNote")->text(); }

    std::unique_ptr<WizardWindow> wizard_;
    std::unique_ptr<QTemporaryDir> folder_;
    // Set by browse before each click; the stubbed open dialog returns it, so each Browse opens
    // the file just written.
    QString chosenFile_;
    // Texts of warning boxes, collected instead of shown, so a refused file can be counted and its
    // message checked.
    QStringList warnings_;
};

void IntakeWait::init()
{
    // Intakes run without being waited for here, so a test can look at the window mid-read;
    // cleanup turns waiting back on.
    PictureIntake::setWaitForEachIntake(false);
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    warnings_.clear();
    platform::setOpenFileDialog([this](QWidget*, const platform::OpenFileRequest&) { return chosenFile_; });
    platform::setWarningBox(
        [this](QWidget*, const QString&, const QString& text, platform::Buttons) { warnings_ << text; });
    wizard_ = harness::showWizard();
    QVERIFY(wizard_);
}

void IntakeWait::cleanup()
{
    // The window goes first: resetting it waits for any worker still reading, so this comes before
    // the folder holding that picture is removed.
    wizard_.reset();
    PictureIntake::setWaitForEachIntake(true);
    platform::setOpenFileDialog({});
    platform::setWarningBox({});
    folder_.reset();
    // Checks that no window opened during the test outlives it.
    QVERIFY(harness::otherWindowsGone());
}

void IntakeWait::browse(const QString& name, const QImage& picture)
{
    chosenFile_ = folder_->filePath(name);
    // A null image stands for a file the intake must refuse, as in the "refused file" row, so
    // plain text is written in place of a picture.
    if (picture.isNull()) {
        QFile file(chosenFile_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all\n");
    } else {
        QVERIFY(picture.save(chosenFile_, "PNG"));
    }
    // Returns right after the click; the test decides when to wait with waitForIdle.
    QTest::mouseClick(control<QPushButton>(wizard_.get(), "Browse"), Qt::LeftButton);
}

void IntakeWait::busyNoteAppearsAndGoes_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<bool>("refused");
    QTest::newRow("picture") << harness::testSprite(9, 7) << false;
    QTest::newRow("refused file") << QImage() << true;
}

void IntakeWait::busyNoteAppearsAndGoes()
{
    QFETCH(QImage, picture);
    QFETCH(bool, refused);
    // Snapshot taken before Browse, used to show that nothing is applied until the read ends, and
    // nothing at all when the file is refused.
    const palvorn::EnemyDocument before = wizard_->document();
    browse(QStringLiteral("face.png"), picture);
    // Nothing is applied before the event loop runs, however fast the worker.
    QVERIFY(intake()->busy());
    QCOMPARE(note(), QStringLiteral("Reading face.png…"));
    QCOMPARE(wizard_->cursor().shape(), Qt::BusyCursor);
    QVERIFY(wizard_->document() == before);

    intake()->waitForIdle();
    QVERIFY(!intake()->busy());
    QVERIFY(!note().startsWith(QStringLiteral("Reading")));
    QVERIFY(wizard_->cursor().shape() != Qt::BusyCursor);
    // A refused file gives exactly one warning naming the file and adds no undo step; a picture
    // adds exactly one step, its width 9 from the row.
    if (refused) {
        QCOMPARE(warnings_.size(), 1);
        QVERIFY2(warnings_[0].contains(QStringLiteral("face.png")), qPrintable(warnings_[0]));
        QVERIFY(wizard_->document() == before);
        QCOMPARE(wizard_->history().size(), std::size_t{0});
    } else {
        QVERIFY(warnings_.isEmpty());
        QCOMPARE(wizard_->enemy().sprites[0].width(), 9);
        QCOMPARE(wizard_->history().size(), std::size_t{1});
    }
}

void IntakeWait::newerIntakeReplacesOlder()
{
    browse(QStringLiteral("older.png"), harness::testSprite(12, 5));
    // The second Browse comes while the first read may still be going; the note already names the
    // newer file.
    browse(QStringLiteral("newer.png"), harness::testSprite(6, 8));
    QCOMPARE(note(), QStringLiteral("Reading newer.png…"));
    intake()->waitForIdle();
    // The older one's result is dropped whichever ended first: one change, the newer picture.
    QCOMPARE(wizard_->history().size(), std::size_t{1});
    // Only one step exists and it is the newer file's, so the older result never reached the
    // history.
    QCOMPARE(QString::fromStdString(wizard_->history().nextUndo()->name()), QStringLiteral("newer.png into normal"));
    QCOMPARE(wizard_->enemy().sprites[0].width(), 6);
    QCOMPARE(wizard_->enemy().sprites[0].height(), 8);
    QVERIFY(!intake()->busy());
}

void IntakeWait::resultForChangedPoseDropped_data()
{
    QTest::addColumn<bool>("undo");
    QTest::newRow("undone meanwhile") << true;
    QTest::newRow("changed meanwhile") << false;
}

void IntakeWait::resultForChangedPoseDropped()
{
    QFETCH(bool, undo);
    // The pose gets a picture first, so undo and a second takeIn both have something to change
    // while late.png is read.
    wizard_->takeIn(palvorn::Sprite(4, 4));
    browse(QStringLiteral("late.png"), harness::testSprite(10, 10));
    if (undo)
        QTest::mouseClick(control<QPushButton>(wizard_.get(), "UndoBut"), Qt::LeftButton);
    else
        wizard_->takeIn(palvorn::Sprite(3, 5));
    // Taken after the change; the late result must leave this document, the step count and the
    // warnings untouched.
    const palvorn::EnemyDocument meanwhile = wizard_->document();
    const std::size_t steps = wizard_->history().size();

    intake()->waitForIdle();
    QVERIFY(wizard_->document() == meanwhile);
    QCOMPARE(wizard_->history().size(), steps);
    QVERIFY(!note().startsWith(QStringLiteral("Reading")));
    QVERIFY(warnings_.isEmpty());
}

void IntakeWait::closingWhileReading()
{
    // A 600x600 picture, and busy() is checked, so the window really closes mid-read.
    browse(QStringLiteral("big.png"), harness::testSprite(600, 600));
    QVERIFY(intake()->busy());
    wizard_.reset();  // waits for the worker; its result goes with the window
    // Delivers anything still queued after the window is gone; none of it may raise a warning.
    QCoreApplication::processEvents();
    QVERIFY(warnings_.isEmpty());
}

QTEST_MAIN(IntakeWait)
#include "tst_intakewait.moc"
