// "Create" through the real windows: the whole road, what it writes and
// reads back, pictures taken in while the settings window is open, and a
// real build.
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "CreateFixture.h"
#include "Suites.h"

using road::readAll;
using road::valueFields;

// CreateFixture supplies the wizard, the warning recorder, the program folder and the helpers used
// here; init and cleanup hand all the setup and teardown to it.
class TestCreateRoad : public QObject, private CreateFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wholeRoad();
    void roundTrips_data();
    void roundTrips();
    void intakeWhileSettingsOpen_data();
    void intakeWhileSettingsOpen();
    void realBuild();
};

void TestCreateRoad::init()
{
    setUpCreate();
}

void TestCreateRoad::cleanup()
{
    tearDownCreate();
}

void TestCreateRoad::wholeRoad()
{
    // A build script that only records how it was started, so a Create can be checked without a
    // real build.
    writeRecordingScript();
    const auto pictures = slimePictures();
    for (int step = 1; step <= 5; ++step) {
        road::takeFromClipboard(wizard_.get(), pictures[step - 1]);
        // Checked right after each intake: the first slime picture comes out at size 3 and every
        // other one at 2.
        QCOMPARE(wizard_->model().spriteSize(step - 1), step == 1 ? 3 : 2);
        // Next on steps 1 to 4, Finish on step 5, which leaves the settings window open.
        road::click(wizard_.get(), step < 5 ? "NextBut" : "FinishBut");
    }
    SettingsWindow* settings = wizard_->settingsWindow();
    QVERIFY(settings && settings->isVisible());
    road::enterSlime(settings);
    road::clickCreate(settings);

    QCOMPARE(warnings_->warnings.size(), 0);
    SpritesWindow* sprites = settings->spritesWindow();
    QVERIFY(sprites && sprites->isVisible());
    QVERIFY(control<QPushButton>(sprites, "OkBut")->isEnabled());
    // Each of the five sprites shown in the Sprites window has to match the packed form of the
    // wizard's own sprite at that index.
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(copyShown(sprites, i), asPacked(wizard_->enemy().sprites, sprites, i));
    QCOMPARE(readAll(folderPath(QStringLiteral("Slime.asm"))), readAll(slimeGoldenPath()));
    const QStringList expected = {QStringLiteral("arg=Slime"), QStringLiteral("pwd=") + QDir(folder_).canonicalPath()};
    // The script runs on its own, so the test waits for its record: one start, with Slime as
    // argument and the program folder as working directory.
    QTRY_COMPARE(recordedStarts(), QList<QStringList>{expected});
    // The recording script makes no program: the status it left says so.
    const QString noProgram = QStringLiteral("Build failed:\nthe build script ended without making a new Slime.8XP");
    QTRY_COMPARE(sprites->buildStatus(), noProgram);

    // Again: the file is written anew and the script runs once more.
    QVERIFY(QFile::remove(folderPath(QStringLiteral("Slime.asm"))));
    // The second Create reuses the Sprites window that is already open, and it sets the status to
    // Building at once, before the script has finished.
    road::clickCreate(settings);
    QCOMPARE(settings->spritesWindow(), sprites);
    QCOMPARE(sprites->buildStatus(), QStringLiteral("Building Slime.8XP\u2026"));
    QCOMPARE(readAll(folderPath(QStringLiteral("Slime.asm"))), readAll(slimeGoldenPath()));
    QTRY_COMPARE(recordedStarts(), (QList<QStringList>{expected, expected}));
    QTRY_COMPARE(sprites->buildStatus(), noProgram);
    // After two builds the folder holds only the written file, the script and its start log, with
    // no program file and nothing else.
    QStringList expectedTree = {"Slime.asm", kScript, "starts.log"};
    expectedTree.sort();
    QCOMPARE(tree(folder_), expectedTree);
}

void TestCreateRoad::roundTrips_data()
{
    QTest::addColumn<QString>("between");
    // Once the second Create wrote empty placement values, increment and
    // money, an unbuildable file.
    QTest::newRow("Cancel, Finish again, fields filled") << "Cancel";
    QTest::newRow("settings closed by title bar, Finish again, fields filled") << "close settings";
    QTest::newRow("Sprites window closed by title bar") << "close sprites";
    QTest::newRow("Sprites window closed by title bar, then Cancel") << "close sprites, Cancel";
    QTest::newRow("nothing") << "";
}

void TestCreateRoad::roundTrips()
{
    QFETCH(QString, between);
    road::FakeLauncher& launcher = recordStarts();
    SettingsWindow* settings = enterSlime();
    road::clickCreate(settings);
    QCOMPARE(readAll(folderPath(QStringLiteral("Slime.asm"))), readAll(slimeGoldenPath()));
    // Removed so that the second Create has to write the file again; a file left from the first
    // one would pass the comparison below on its own.
    QVERIFY(QFile::remove(folderPath(QStringLiteral("Slime.asm"))));

    // The "close sprites, Cancel" row takes this branch and the Cancel branch; "nothing" takes
    // none of them.
    if (between.startsWith("close sprites")) {
        settings->spritesWindow()->close();
        road::returnToEventLoop();
    }
    if (between.endsWith("Cancel"))
        road::click(settings, "CancelBut");
    if (between == "close settings")
        settings->close();
    // Both Cancel and closing the title bar must drop the settings window, and Finish then opens a
    // new one filled from the first Create.
    if (between.endsWith("Cancel") || between == "close settings") {
        road::returnToEventLoop();
        QVERIFY(!wizard_->settingsWindow());
        settings = road::finish(wizard_.get());
        QVERIFY(settings);
        // What the first Create wrote comes back, not the fields' defaults.
        QCOMPARE(settings->enemy(), wizard_->enemy());
        QCOMPARE(control<QLineEdit>(settings, "CharName")->text(), QStringLiteral("Slime"));
    }
    road::clickCreate(settings);

    QCOMPARE(warnings_->warnings.size(), 0);
    // Two starts, one for each Create, whichever way the settings window was left in between.
    QCOMPARE(launcher.starts.size(), 2);
    QCOMPARE(valueFields(folderPath(QStringLiteral("Slime.asm"))), valueFields(slimeGoldenPath()));
    QCOMPARE(readAll(folderPath(QStringLiteral("Slime.asm"))), readAll(slimeGoldenPath()));
    QVERIFY(settings->spritesWindow() && settings->spritesWindow()->isVisible());
}

void TestCreateRoad::intakeWhileSettingsOpen_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QImage>("picture");

    // Once shown at once but written only after a new "Finish".
    QTest::newRow("hurt at step 5") << 5 << pictureFromRows({"XXXXXXXXXX", "X........X", "XXXXXXXXXX"});
    QTest::newRow("normal at step 1, placement follows") << 1 << harness::testSprite(16, 4);
    QTest::newRow("low attack at step 3") << 3 << pictureFromRows({"X"});
}

// The file that the main wizard has to write is produced first by a second wizard in its own
// program folder, which takes the picture in before Finish.
void TestCreateRoad::intakeWhileSettingsOpen()
{
    QFETCH(int, step);
    QFETCH(QImage, picture);
    recordStarts();
    auto pictures = slimePictures();
    pictures[step - 1] = picture;

    // What the file must be: the same enemy with the picture taken in before "Finish".
    QByteArray expected;
    {
        QTemporaryDir other;
        QVERIFY(other.isValid());
        // Create writes into the program folder, so the second wizard gets a folder of its own,
        // and folder_ is set back before the main wizard runs.
        platform::setProgramFolder(other.path());
        const auto wizard = harness::showWizard();
        road::takeInAll(wizard.get(), pictures);
        SettingsWindow* settings = road::finish(wizard.get());
        QVERIFY(settings);
        road::enterSlime(settings);
        road::clickCreate(settings);
        expected = readAll(QDir(other.path()).filePath(QStringLiteral("Slime.asm")));
        platform::setProgramFolder(folder_);
    }
    // The expected file has to look like a written enemy file and differ from the golden one, so
    // the new picture really changes what is written.
    QVERIFY(expected.startsWith(';'));
    QVERIFY(expected != readAll(slimeGoldenPath()));

    SettingsWindow* settings = enterSlime();
    // Finish left the wizard on step 5, so for example step 3 walks back by 2; the pose index is
    // one less than the step.
    road::walk(wizard_.get(), step - 5);
    QCOMPARE(wizard_->currentPose(), step - 1);
    // The picture is taken in while the settings window is already open, and the following Create
    // has to write it.
    road::takeFromClipboard(wizard_.get(), picture);
    road::clickCreate(settings);

    QCOMPARE(warnings_->warnings.size(), 0);
    QCOMPARE(readAll(folderPath(QStringLiteral("Slime.asm"))), expected);
    QCOMPARE(copyShown(settings->spritesWindow(), step),
             asPacked(wizard_->enemy().sprites, settings->spritesWindow(), step));
}

void TestCreateRoad::realBuild()
{
    // The program folder's own script and wrapper, started by the real launcher.
    copyTools(folder_);
    // Here copyTools provides the program folder's own script and wrapper in place of a recording
    // script, and they produce a real program.
    SettingsWindow* settings = enterSlime();
    road::clickCreate(settings);
    QCOMPARE(warnings_->warnings.size(), 0);
    SpritesWindow* sprites = settings->spritesWindow();
    QVERIFY(sprites);
    QCOMPARE(sprites->buildStatus(), QStringLiteral("Building Slime.8XP\u2026"));

    // A real build may take a while: up to 20 seconds are allowed, and on failure the message
    // shows the status as it was.
    QTRY_VERIFY2_WITH_TIMEOUT(sprites->buildStatus().startsWith(QStringLiteral("Built Slime.8XP (")),
                              qPrintable(sprites->buildStatus()), 20000);
    const QFileInfo program(folderPath(QStringLiteral("Slime.8XP")));
    QVERIFY(program.isFile());
    // The status gives the built file's size in bytes and the folder in native separators.
    QCOMPARE(sprites->buildStatus(), QStringLiteral("Built Slime.8XP (%1 bytes) in %2")
                                         .arg(program.size())
                                         .arg(QDir::toNativeSeparators(QDir(folder_).absolutePath())));
    // The built program file has to begin with the header bytes the test expects.
    QVERIFY(readAll(program.filePath()).startsWith("**TI83F*"));
    QVERIFY(!QFile::exists(folderPath(QStringLiteral("Slime.log"))));
}

PALVORN_TEST_SUITE(TestCreateRoad)
#include "tst_create.moc"
