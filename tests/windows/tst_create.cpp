// "Create" through the real windows: the whole road, what it writes and
// reads back, pictures taken in while the settings window is open, and a
// real build.
#include <QtTest>

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "Render.h"
#include "ScriptRunner.h"
#include "SpriteOf.h"
#include "Suites.h"
#include "WindowsFixture.h"

using road::readAll;
using road::valueFields;
using road::writeFile;

namespace {

// What copy i of the Sprites window shows.
QImage copyShown(const SpritesWindow* sprites, int i)
{
    const auto* copy = control<QLabel>(sprites, qPrintable(QStringLiteral("CopySprite%1").arg(i)));
    return copy->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture as packed, scaled as that copy scales it.
QImage asPacked(const std::array<palvorn::Sprite, 5>& poses, const SpritesWindow* sprites, int i)
{
    const auto* copy = control<QLabel>(sprites, qPrintable(QStringLiteral("CopySprite%1").arg(i)));
    // All five at the one scale that fits the widest and the tallest.
    QSize largest;
    for (const palvorn::Sprite& pose : poses)
        largest = largest.expandedTo(QSize(pose.width(), pose.height()));
    return render::renderSprite(poses[std::size_t(i - 1)], {}, render::scaleFor(largest, copy->size()));
}

// Every file and folder below root, relative to it.
QStringList tree(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(root).relativeFilePath(it.next()));
    found.sort();
    return found;
}

const QString kScript = QString::fromLatin1(palvorn::kBuildScript);

}  // namespace

class TestCreateRoad : public QObject, private WindowsFixture {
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

private:
    // A build script that appends its arguments and working folder to starts.log.
    void writeRecordingScript();
    // One entry per start: the arguments, then the working folder.
    QList<QStringList> recordedStarts() const;
    // The launcher seam: remembers each start instead of running anything.
    road::FakeLauncher& recordStarts();
    // The Slime pictures taken in, "Finish"; the settings window.
    SettingsWindow* openSettings(const std::array<QImage, 5>& pictures = slimePictures());
    // Then the Slime settings typed in.
    SettingsWindow* enterSlime();
    // The program's own script and wrapper copied into folder.
    void copyTools(const QString& folder);
    // The per-user folder, with the sandbox's home as the user's home.
    QString userFolder() const { return QDir(home_).filePath(QStringLiteral("Palvorn Enemies")); }
    QTemporaryDir sandbox_;
    QTemporaryDir homeBox_;  // holds the user's home, apart from the program's sandbox
    QString folder_;  // the program folder, in the sandbox
    QString home_;
    QString mounted_;
};

void TestCreateRoad::init()
{
    QVERIFY(sandbox_.isValid());
    folder_ = sandbox_.filePath(QStringLiteral("prog"));
    QVERIFY(QDir().mkpath(folder_));
    // The user's home and settings are the sandbox's, so that a per-user
    // folder never lands in the real home.
    QVERIFY(homeBox_.isValid());
    home_ = homeBox_.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home_));
    qputenv("HOME", QFile::encodeName(home_));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(sandbox_.filePath(QStringLiteral("config"))));
    // The build script runs unless a test records its starts.
    QVERIFY(setUpWindows(Builds::Run, folder_));
}

void TestCreateRoad::cleanup()
{
    QVERIFY(tearDownWindows());
    if (!mounted_.isEmpty()) {
        QProcess::execute(QStringLiteral("umount"), {mounted_});
        mounted_.clear();
    }
    for (const QString& folder : {folder_, userFolder()})
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& box : {sandbox_.path(), homeBox_.path()})
        for (const QFileInfo& entry : QDir(box).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QVERIFY(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
}

void TestCreateRoad::writeRecordingScript()
{
    const QString log = folderPath(QStringLiteral("starts.log"));
    const QByteArray script = "log='" + log.toUtf8() +
                              "'\n"
                              "{ printf 'start\\n'; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; "
                              "printf 'pwd=%s\\n' \"$(pwd)\"; printf 'end\\n'; } >> \"$log\"\n";
    QVERIFY(writeFile(folderPath(kScript), script));
}

QList<QStringList> TestCreateRoad::recordedStarts() const
{
    QList<QStringList> starts;
    for (const QByteArray& line : readAll(folderPath(QStringLiteral("starts.log"))).split('\n')) {
        if (line == "start")
            starts.append(QStringList());
        else if (!starts.isEmpty() && line != "end" && !line.isEmpty())
            starts.last().append(QString::fromUtf8(line));
    }
    return starts;
}

road::FakeLauncher& TestCreateRoad::recordStarts()
{
    return launcher_.emplace();
}

SettingsWindow* TestCreateRoad::openSettings(const std::array<QImage, 5>& pictures)
{
    SettingsWindow* settings = finishWizard(pictures);
    if (!settings)
        qFatal("Finish opened no settings window");
    return settings;
}

SettingsWindow* TestCreateRoad::enterSlime()
{
    SettingsWindow* settings = openSettings();
    road::enterSlime(settings);
    return settings;
}

void TestCreateRoad::copyTools(const QString& folder)
{
    QVERIFY(QDir().mkpath(folder));
    for (const char* tool : {"asm.sh", "palvorn-8xp"})
        QVERIFY2(QFile::copy(QDir(QStringLiteral(PALVORN_PROGRAM_DIR)).filePath(QLatin1String(tool)),
                             QDir(folder).filePath(QLatin1String(tool))),
                 tool);
}

void TestCreateRoad::wholeRoad()
{
    writeRecordingScript();
    const auto pictures = slimePictures();
    for (int step = 1; step <= 5; ++step) {
        road::takeFromClipboard(wizard_.get(), pictures[step - 1]);
        QCOMPARE(wizard_->model().spriteSize(step - 1), step == 1 ? 3 : 2);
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
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(copyShown(sprites, i), asPacked(wizard_->enemy().sprites, sprites, i));
    QCOMPARE(readAll(folderPath(QStringLiteral("Slime.asm"))), readAll(slimeGoldenPath()));
    const QStringList expected = {QStringLiteral("arg=Slime"), QStringLiteral("pwd=") + QDir(folder_).canonicalPath()};
    QTRY_COMPARE(recordedStarts(), QList<QStringList>{expected});
    // The recording script makes no program: the status it left says so.
    const QString noProgram = QStringLiteral("Build failed:\nthe build script ended without making a new Slime.8XP");
    QTRY_COMPARE(sprites->buildStatus(), noProgram);

    // Again: the file is written anew and the script runs once more.
    QVERIFY(QFile::remove(folderPath(QStringLiteral("Slime.asm"))));
    road::clickCreate(settings);
    QCOMPARE(settings->spritesWindow(), sprites);
    QCOMPARE(sprites->buildStatus(), QStringLiteral("Building Slime.8XP\u2026"));
    QCOMPARE(readAll(folderPath(QStringLiteral("Slime.asm"))), readAll(slimeGoldenPath()));
    QTRY_COMPARE(recordedStarts(), (QList<QStringList>{expected, expected}));
    QTRY_COMPARE(sprites->buildStatus(), noProgram);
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
    QVERIFY(QFile::remove(folderPath(QStringLiteral("Slime.asm"))));

    if (between.startsWith("close sprites")) {
        settings->spritesWindow()->close();
        road::returnToEventLoop();
    }
    if (between.endsWith("Cancel"))
        road::click(settings, "CancelBut");
    if (between == "close settings")
        settings->close();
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
    QVERIFY(expected.startsWith(';'));
    QVERIFY(expected != readAll(slimeGoldenPath()));

    SettingsWindow* settings = enterSlime();
    road::walk(wizard_.get(), step - 5);
    QCOMPARE(wizard_->currentPose(), step - 1);
    road::takeFromClipboard(wizard_.get(), picture);
    road::clickCreate(settings);

    QCOMPARE(warnings_->warnings.size(), 0);
    QCOMPARE(readAll(folderPath(QStringLiteral("Slime.asm"))), expected);
    QCOMPARE(copyShown(settings->spritesWindow(), step), asPacked(wizard_->enemy().sprites, settings->spritesWindow(), step));
}

void TestCreateRoad::realBuild()
{
    // The program folder's own script and wrapper, started by the real launcher.
    copyTools(folder_);
    SettingsWindow* settings = enterSlime();
    road::clickCreate(settings);
    QCOMPARE(warnings_->warnings.size(), 0);
    SpritesWindow* sprites = settings->spritesWindow();
    QVERIFY(sprites);
    QCOMPARE(sprites->buildStatus(), QStringLiteral("Building Slime.8XP\u2026"));

    QTRY_VERIFY2_WITH_TIMEOUT(sprites->buildStatus().startsWith(QStringLiteral("Built Slime.8XP (")),
                              qPrintable(sprites->buildStatus()), 20000);
    const QFileInfo program(folderPath(QStringLiteral("Slime.8XP")));
    QVERIFY(program.isFile());
    QCOMPARE(sprites->buildStatus(), QStringLiteral("Built Slime.8XP (%1 bytes) in %2")
                                         .arg(program.size())
                                         .arg(QDir::toNativeSeparators(QDir(folder_).absolutePath())));
    QVERIFY(readAll(program.filePath()).startsWith("**TI83F*"));
    QVERIFY(!QFile::exists(folderPath(QStringLiteral("Slime.log"))));
}

PALVORN_TEST_SUITE(TestCreateRoad)
#include "tst_create.moc"
