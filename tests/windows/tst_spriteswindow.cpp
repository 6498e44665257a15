// The Sprites window: made by a successful Create, it shows the five sprites
// as written, where NAME.asm went and how the build of NAME.8XP ends; its
// "Ok" ends the enemy. The build script is played by a fake launcher that
// writes what a script leaves behind: the status file, NAME.8XP, NAME.log.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include <QSpinBox>

#include <palvorn/render/Export.h>
#include "FileBytes.h"
#include <palvorn/render/Render.h>
#include "SpriteOf.h"
#include "WindowsFixture.h"

namespace {

// The picture a copy shows, in a format that compares pixel by pixel.
QImage shown(const QLabel* copy)
{
    return copy->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class TestPicMatrix : public QObject, private WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createOpensIt();
    void copiesSizedAndArranged();
    void buildStatus_data();
    void buildStatus();
    void statusArrivesLater();
    void secondCreateFollowsItsOwnBuild();
    void enemyEnds_data();
    void enemyEnds();
    void titleBarCloseKeepsSettings();
    void exportWritesTheChosenFilter_data();
    void exportWritesTheChosenFilter();
    void exportErrorNamesTheFile();
    void openFolderChecksTheStarter_data();
    void openFolderChecksTheStarter();

private:
    // The wizard with these pictures, "Finish", the Slime settings typed in.
    void openSettings(const std::array<QImage, 5>& pictures = slimePictures());
    SpritesWindow* create();
    // Reads the status label of whatever Sprites window the settings window holds at that moment,
    // so after a second Create it reads the new one. There must be such a window.
    QString statusLine() const { return control<QLabel>(settings_->spritesWindow(), "BuildStatus")->text(); }

    // Set by openSettings and null until then.
    SettingsWindow* settings_ = nullptr;
};

void TestPicMatrix::init()
{
    // Inside init, QVERIFY fails the current test when the windows cannot be set up.
    QVERIFY(setUpWindows());
}

void TestPicMatrix::cleanup()
{
    QVERIFY(tearDownWindows());
}

void TestPicMatrix::openSettings(const std::array<QImage, 5>& pictures)
{
    // finishWizard leads the wizard to its settings window with the given pictures. enterSlime
    // then types in the Slime settings.
    settings_ = finishWizard(pictures);
    QVERIFY(settings_);
    road::enterSlime(settings_);
}

SpritesWindow* TestPicMatrix::create()
{
    // The result is null if the click made no Sprites window.
    road::clickCreate(settings_);
    return settings_->spritesWindow();
}

void TestPicMatrix::createOpensIt()
{
    openSettings();
    QVERIFY(!settings_->spritesWindow());
    QVERIFY(!harness::openWindow<SpritesWindow>());

    SpritesWindow* sprites = create();
    QCOMPARE(warnings_->warnings.size(), 0);
    QVERIFY(sprites);
    QCOMPARE(harness::openWindow<SpritesWindow>(), sprites);
    QCOMPARE(sprites->objectName(), QStringLiteral("PicMatrix"));
    QCOMPARE(sprites->windowTitle(), QStringLiteral("Sprites"));
    QVERIFY(!sprites->parentWidget());
    QCOMPARE(control<QPushButton>(sprites, "OkBut")->text(), QStringLiteral("Ok"));
    QVERIFY(control<QPushButton>(sprites, "OkBut")->isEnabled());
    // The written path is shown with native separators.
    QCOMPARE(control<QLabel>(sprites, "SourcePath")->text(),
             QStringLiteral("Wrote ") + QDir::toNativeSeparators(folderPath(QStringLiteral("Slime.asm"))));
    // The line starts as "Building" followed by a single ellipsis character.
    QCOMPARE(statusLine(), QStringLiteral("Building Slime.8XP\u2026"));
    QCOMPARE(sprites->buildStatus(), statusLine());

    // The script of the program folder, the name alone, the program folder,
    // and a status file of its own outside the program folder.
    QCOMPARE(launcher_->starts.size(), 1);
    const road::Start& start = launcher_->starts.first();
    // The script is kBuildScript inside the program folder, and its argument is the bare name with
    // no extension.
    QCOMPARE(start.script, folderPath(QString::fromLatin1(palvorn::kBuildScript)));
    QCOMPARE(start.argument, QStringLiteral("Slime"));
    QCOMPARE(start.folder, programFolder());
    QVERIFY(!start.statusFile.isEmpty());
    QVERIFY(QFileInfo(start.statusFile).dir().exists());
    // The status file's folder exists, but the file does not until the build writes it. It also
    // lies outside the program folder.
    QVERIFY(!QFile::exists(start.statusFile));
    QVERIFY(!start.statusFile.startsWith(programFolder()));
}

void TestPicMatrix::copiesSizedAndArranged()
{
    // The five pictures measure 12x2, 2x3, 1x1, 8x1 and 3x3.
    const std::array<QImage, 5> pictures = {pictureFromRows({"XXXXXXXXXXXX", "X..........X"}),
                                            pictureFromRows({"XX", ".X", "X."}), pictureFromRows({"X"}),
                                            pictureFromRows({"X.X.X.XX"}), pictureFromRows({"XXX", "X..", "..X"})};
    openSettings(pictures);
    SpritesWindow* sprites = create();
    QVERIFY(sprites);
    QVERIFY(QTest::qWaitForWindowExposed(sprites));

    // Each copy as packed, all at the one scale at which the widest and the
    // tallest fit, captioned with its pose and packed size.
    const QStringList captions = {"normal (4 bytes)", "high attack (3 bytes)", "low attack (1 byte)",
                                  "special attack (1 byte)", "hurt (3 bytes)"};
    // expandedTo keeps the larger width and the larger height separately, so these pictures give
    // 12x3, a size none of them has.
    QSize largest;
    for (const QImage& picture : pictures)
        largest = largest.expandedTo(picture.size());
    QLabel* copy[5];
    for (int i = 0; i < 5; ++i) {
        copy[i] = control<QLabel>(sprites, qPrintable(QStringLiteral("CopySprite%1").arg(i + 1)));
        const palvorn::Sprite sprite = spriteOf(pictures[i]);
        // Every copy uses the scale worked out from that shared 12x3 and its own label size. up >
        // 1 means each copy is drawn enlarged.
        const render::Scale scale = render::scaleFor(largest, copy[i]->size());
        QVERIFY(scale.up > 1);
        QCOMPARE(shown(copy[i]), render::renderSprite(sprite, {}, scale));
        QCOMPARE(control<QLabel>(sprites, qPrintable(QStringLiteral("CopyCaption%1").arg(i + 1)))->text(), captions[i]);
    }
    // The first four copies sit on one row, left to right, without overlapping.
    for (int i = 1; i < 4; ++i) {
        QCOMPARE(copy[i]->y(), copy[0]->y());
        QVERIFY(copy[i]->x() >= copy[i - 1]->x() + copy[i - 1]->width());
    }
    // The fifth copy starts a second row, under the first.
    QCOMPARE(copy[4]->x(), copy[0]->x());
    QVERIFY(copy[4]->y() >= copy[0]->y() + copy[0]->height());
    // The path and the build status lie below the sprites; "Ok" below
    // everything, at the bottom right, with "Open Folder" beside it.
    const int spritesBottom = qMax(copy[0]->geometry().bottom(), copy[4]->geometry().bottom());
    QVERIFY(control<QLabel>(sprites, "SourcePath")->y() > spritesBottom);
    auto* status = control<QLabel>(sprites, "BuildStatus");
    QVERIFY(status->y() > control<QLabel>(sprites, "SourcePath")->y());
    auto* ok = control<QPushButton>(sprites, "OkBut");
    QVERIFY(ok->y() >= status->geometry().bottom());
    // Ok's right edge lies within half a button width of the fourth copy's right edge, which
    // places it at the right.
    QVERIFY(ok->geometry().right() >= copy[3]->geometry().right() - ok->width() / 2);
    // Less than two button heights separate Ok from the bottom of the window.
    QVERIFY(sprites->rect().bottom() - ok->geometry().bottom() < 2 * ok->height());
    // "Open Folder" shares the bottom row, just left of "Ok".
    auto* openFolder = control<QPushButton>(sprites, "OpenFolderBut");
    QCOMPARE(openFolder->geometry().center().y(), ok->geometry().center().y());
    QVERIFY(openFolder->geometry().right() < ok->x());
    // The gap between the two buttons is less than one Ok width.
    QVERIFY(ok->x() - openFolder->geometry().right() < ok->width());
}

void TestPicMatrix::buildStatus_data()
{
    QTest::addColumn<QByteArray>("status");  // what the launcher writes to the status file
    QTest::addColumn<QString>("program");    // NAME.8XP: "none", "new" (1234 bytes), "old" (an hour old)
    QTest::addColumn<int>("logLines");       // NAME.log "line 1".."line N"; 0: none
    QTest::addColumn<QString>("expected");   // FOLDER stands for the program folder

    // FOLDER is replaced later by the program folder's absolute native path.
    const QString built = QStringLiteral("Built Slime.8XP (1234 bytes) in FOLDER");
    const QString noNewProgram = QStringLiteral("Build failed:\nthe build script ended without making a new Slime.8XP");
    // Status 0 with a freshly written program counts as built, and the size shown is the new
    // file's 1234 bytes.
    QTest::newRow("built") << QByteArray("0\n") << "new" << 0 << built;
    // A status line ending in CRLF is read the same as one ending in LF.
    QTest::newRow("built, status as cmd.exe writes it") << QByteArray("0\r\n") << "new" << 0 << built;
    QTest::newRow("built, a log lying about") << QByteArray("0\n") << "new" << 2 << built;
    // Status 0 is not enough on its own: without a program newer than the build, the build counts
    // as failed.
    QTest::newRow("status 0 without a program") << QByteArray("0\n") << "none" << 0 << noNewProgram;
    QTest::newRow("status 0 with only an older program") << QByteArray("0\n") << "old" << 0 << noNewProgram;
    // With a nonzero status, the log's lines follow "Build failed:".
    QTest::newRow("failed, short log") << QByteArray("1\n") << "none" << 3 << "Build failed:\nline 1\nline 2\nline 3";
    // A nine-line log is cut to its first six lines.
    QTest::newRow("failed, long log shows its first lines")
        << QByteArray("1\n") << "old" << 9 << "Build failed:\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6";
    // A failing status outweighs a new program.
    QTest::newRow("failed with a new program") << QByteArray("1\n") << "new" << 1 << "Build failed:\nline 1";
    // With no log, the message gives the status number and names the missing log.
    QTest::newRow("failed without a log")
        << QByteArray("2\n") << "none" << 0
        << "Build failed:\nthe build script ended with status 2 and left no Slime.log";
    // Status 143 is reported like any other nonzero status.
    QTest::newRow("killed by a signal")
        << QByteArray("143\n") << "old" << 0
        << "Build failed:\nthe build script ended with status 143 and left no Slime.log";
}

void TestPicMatrix::buildStatus()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, program);
    QFETCH(int, logLines);
    QFETCH(QString, expected);
    const QString programFile = folderPath(QStringLiteral("Slime.8XP"));
    // The old program is written before Create and dated an hour back, so it predates the build.
    if (program == "old") {
        QVERIFY(road::writeFile(programFile, QByteArray(99, 'o')));
        QFile old(programFile);
        // setFileTime works on an open file, hence the ReadWrite open.
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // The fake build runs at launch with the Start. It writes into start.folder and returns a
    // message if a write fails, or an empty string otherwise. It captures the row's values by
    // reference.
    launcher_->setBuild([&](const road::Start& start) {
        const QDir folder(start.folder);
        if (program == "new" && !road::writeFile(folder.filePath(QStringLiteral("Slime.8XP")), QByteArray(1234, 'p')))
            return QStringLiteral("fake build: cannot write the program");
        QByteArray log;
        for (int i = 1; i <= logLines; ++i)
            log += "line " + QByteArray::number(i) + "\n";
        if (logLines > 0 && !road::writeFile(folder.filePath(QStringLiteral("Slime.log")), log))
            return QStringLiteral("fake build: cannot write the log");
        // The status file is written last, so by then the program and the log are already in
        // place.
        if (!road::writeFile(start.statusFile, status))
            return QStringLiteral("fake build: cannot write the status");
        return QString();
    });
    openSettings();
    QVERIFY(create());
    QCOMPARE(warnings_->warnings.size(), 0);
    // Until the window has looked at the status file, the build is running.
    QCOMPARE(statusLine(), QStringLiteral("Building Slime.8XP\u2026"));
    // The placeholder in the row's text becomes the path the window shows.
    expected.replace(QStringLiteral("FOLDER"), QDir::toNativeSeparators(QDir(programFolder()).absolutePath()));
    // QTRY_COMPARE keeps the event loop running until the line matches or the wait times out.
    QTRY_COMPARE(statusLine(), expected);
    // Judged once: it stays.
    QTest::qWait(500);
    QCOMPARE(statusLine(), expected);
}

void TestPicMatrix::statusArrivesLater()
{
    QString statusFile;
    // This build writes nothing. It only records where the status file should go.
    launcher_->setBuild([&](const road::Start& start) {
        statusFile = start.statusFile;
        return QString();
    });
    openSettings();
    QVERIFY(create());
    // A build that has not ended is running, however long it takes.
    QTest::qWait(1000);
    QCOMPARE(statusLine(), QStringLiteral("Building Slime.8XP\u2026"));
    // The program is written before the status, in the same order the fake build uses.
    QVERIFY(road::writeFile(folderPath(QStringLiteral("Slime.8XP")), QByteArray(300, 'p')));
    QVERIFY(road::writeFile(statusFile, "0\n"));
    QTRY_COMPARE(statusLine(), QStringLiteral("Built Slime.8XP (300 bytes) in ") +
                                   QDir::toNativeSeparators(QDir(programFolder()).absolutePath()));
}

void TestPicMatrix::secondCreateFollowsItsOwnBuild()
{
    openSettings();
    QVERIFY(create());
    QCOMPARE(launcher_->starts.size(), 1);
    // The first build's status file is kept so it can be written after the second Create.
    const QString firstStatus = launcher_->starts[0].statusFile;
    // The wait lets the window watch the first build for a while before the second Create.
    QTest::qWait(300);

    // The second build writes status 3 at once and leaves no log.
    launcher_->setBuild([](const road::Start& start) {
        return road::writeFile(start.statusFile, "3\n") ? QString() : QStringLiteral("cannot write the status");
    });
    SpritesWindow* sprites = create();
    QCOMPARE(launcher_->starts.size(), 2);
    QCOMPARE(settings_->spritesWindow(), sprites);
    // Each Create gets a status file of its own.
    QVERIFY(launcher_->starts[1].statusFile != firstStatus);
    // The first build ending late, successfully, does not speak for the second.
    QVERIFY(road::writeFile(folderPath(QStringLiteral("Slime.8XP")), QByteArray(300, 'p')));
    // The first build now ends with status 0 and a fresh program, yet the line must report the
    // second build's status 3.
    road::writeFile(firstStatus, "0\n");
    QTRY_COMPARE(statusLine(),
                 QStringLiteral("Build failed:\nthe build script ended with status 3 and left no Slime.log"));
    // The open Sprites window is the one the second Create returned.
    QCOMPARE(harness::openWindow<SpritesWindow>(), sprites);
}

void TestPicMatrix::enemyEnds_data()
{
    QTest::addColumn<QString>("how");
    // There are two ways to end the enemy: Ok in the Sprites window or New in the wizard.
    QTest::newRow("Ok") << "Ok";
    QTest::newRow("wizard New") << "New";
}

void TestPicMatrix::enemyEnds()
{
    QFETCH(QString, how);
    openSettings();
    SpritesWindow* sprites = create();
    QVERIFY(sprites);
    // These QPointers turn null once their windows are deleted, which tells deletion apart from
    // hiding.
    const QPointer<SettingsWindow> settingsAlive(settings_);
    const QPointer<SpritesWindow> spritesAlive(sprites);

    // Each row picks its own widget and button: the Sprites window with OkBut, or the wizard with
    // NewBut.
    road::click(how == "Ok" ? static_cast<QWidget*>(sprites) : wizard_.get(), how == "Ok" ? "OkBut" : "NewBut");

    // Both windows stop being open at once, but they are only deleted after control returns to the
    // event loop.
    QVERIFY(!harness::openWindow<SpritesWindow>());
    QVERIFY(!harness::openWindow<SettingsWindow>());
    road::returnToEventLoop();
    QVERIFY(spritesAlive.isNull());
    QVERIFY(settingsAlive.isNull());
    // The wizard is back at its start: no settings window, still shown, pose 0, a default enemy,
    // every pose empty and "Size: 0".
    QVERIFY(!wizard_->settingsWindow());
    QVERIFY(wizard_->isVisible());
    QCOMPARE(wizard_->currentPose(), 0);
    QVERIFY(wizard_->enemy() == palvorn::Enemy{});
    for (int pose = 0; pose < 5; ++pose)
        QCOMPARE(wizard_->model().spriteSize(pose), 0);
    QCOMPARE(control<QLabel>(wizard_.get(), "SizeLbl")->text(), QStringLiteral("Size: 0"));
    // The written file stays where it was written.
    QCOMPARE(road::readAll(folderPath(QStringLiteral("Slime.asm"))), road::readAll(slimeGoldenPath()));
}

void TestPicMatrix::titleBarCloseKeepsSettings()
{
    openSettings();
    SpritesWindow* sprites = create();
    QVERIFY(sprites);
    const QPointer<SpritesWindow> old(sprites);
    // close() acts like the title bar's close button. It removes the Sprites window alone.
    sprites->close();
    road::returnToEventLoop();
    QVERIFY(old.isNull());
    QVERIFY(!settings_->spritesWindow());
    // The settings and the wizard go on as they were.
    QCOMPARE(harness::openWindow<SettingsWindow>(), settings_);
    QCOMPARE(control<QLineEdit>(settings_, "CharName")->text(), QStringLiteral("Slime"));
    QCOMPARE(wizard_->enemy().settings.name, std::string("Slime"));
    // The wizard stays on pose 4, and its sprites are kept.
    QCOMPARE(wizard_->currentPose(), 4);
    QCOMPARE(wizard_->model().spriteSize(0), 3);

    // A new Create makes a Sprites window again and a second launch.
    SpritesWindow* again = create();
    QVERIFY(again);
    QVERIFY(again->isVisible());
    QCOMPARE(launcher_->starts.size(), 2);
}

void TestPicMatrix::exportWritesTheChosenFilter_data()
{
    QTest::addColumn<int>("filter");     // the entry chosen in the dialog
    QTest::addColumn<QString>("typed");  // the name typed
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("scale");
    // Each row gives the chosen filter index, the typed name, the file actually written and the
    // scale. An extension is added only when the name has none, so "fight" becomes "fight.gif".
    // "odd.png" under the battle filter keeps its name but holds battle bytes.
    QTest::newRow("sheet") << 0 << "poses.png"
                           << "poses.png" << 2;
    QTest::newRow("battle, extension added") << 1 << "fight"
                                             << "fight.gif" << 3;
    QTest::newRow("screen at 1x") << 2 << "screen"
                                  << "screen.png" << 1;
    QTest::newRow("the filter decides, not the name") << 1 << "odd.png"
                                                      << "odd.png" << 1;
}

void TestPicMatrix::exportWritesTheChosenFilter()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(int, scale);
    openSettings();
    SpritesWindow* sprites = create();
    QVERIFY(sprites);
    // What Export gives out is the enemy as written, not as edited since.
    const palvorn::Enemy writtenEnemy = wizard_->enemy();
    road::click(wizard_.get(), "InvertBut");
    QVERIFY(wizard_->enemy() != writtenEnemy);
    QList<platform::SaveFileRequest> requests;
    platform::setSaveFileDialog([&](QWidget*, platform::SaveFileRequest& request) {
        requests << request;
        request.selectedFilter = request.filter.split(QStringLiteral(";;"))[filter];
        return folderPath(typed);
    });
    // The spin box sets the scale the export uses.
    control<QSpinBox>(sprites, "ExportScale")->setValue(scale);
    auto* exportBut = control<QPushButton>(sprites, "ExportBut");
    QCOMPARE(exportBut->text(), QStringLiteral("Export..."));
    QTest::mouseClick(exportBut, Qt::LeftButton);
    // An empty function puts the ordinary dialog back.
    platform::setSaveFileDialog({});

    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].filter,
             QStringLiteral("Pose sheet (*.png);;Battle animation (*.gif);;Calculator screen (*.png)"));
    QCOMPARE(warnings_->warnings.size(), 0);
    // The kinds follow the same order as the entries of the filter string.
    const exporting::Kind kinds[] = {exporting::Kind::Sheet, exporting::Kind::Battle, exporting::Kind::Screen};
    // The file's bytes must equal exportBytes for the chosen kind, the enemy as written and the
    // scale.
    QCOMPARE(readAll(folderPath(written)), exporting::exportBytes(kinds[filter], writtenEnemy, scale));
}

void TestPicMatrix::exportErrorNamesTheFile()
{
    openSettings();
    SpritesWindow* sprites = create();
    QVERIFY(sprites);
    // The file goes into the subfolder "gone", which does not exist, so writing it fails.
    const QString path = folderPath(QStringLiteral("gone/poses.png"));
    platform::setSaveFileDialog([&](QWidget*, platform::SaveFileRequest&) { return path; });
    QTest::mouseClick(control<QPushButton>(sprites, "ExportBut"), Qt::LeftButton);
    QCOMPARE(warnings_->warnings.size(), 1);
    // The warning starts with the quoted native path, and a failure prints the actual text.
    QVERIFY2(warnings_->warnings[0].text.startsWith(
                 QStringLiteral("The file \"%1\" could not be written: ").arg(QDir::toNativeSeparators(path))),
             qPrintable(warnings_->warnings[0].text));
    // Cancelled: nothing written, nothing said.
    platform::setSaveFileDialog([&](QWidget*, platform::SaveFileRequest&) { return QString(); });
    QTest::mouseClick(control<QPushButton>(sprites, "ExportBut"), Qt::LeftButton);
    platform::setSaveFileDialog({});
    // Still only the first warning.
    QCOMPARE(warnings_->warnings.size(), 1);
}

void TestPicMatrix::openFolderChecksTheStarter_data()
{
    QTest::addColumn<QByteArray>("opener");  // the xdg-open found on PATH; empty: none
    QTest::addColumn<bool>("said");

    QTest::newRow("opened") << QByteArray("#!/bin/sh\necho \"$1\" > \"${0%/*}/opened\"\n") << false;
    QTest::newRow("no method available") << QByteArray("#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n")
                                         << true;
    QTest::newRow("no xdg-open") << QByteArray() << true;
}

void TestPicMatrix::openFolderChecksTheStarter()
{
#if !defined(Q_OS_LINUX)
    // The test is skipped before any data is fetched.
    QSKIP("xdg-open is the starter on Linux only");
#endif
    QFETCH(QByteArray, opener);
    QFETCH(bool, said);
    openSettings();
    SpritesWindow* sprites = create();
    QVERIFY(sprites);
    // The temporary folder holds the fake xdg-open and is removed at the end of the test.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    if (!opener.isEmpty()) {
        const QString path = bin.filePath(QStringLiteral("xdg-open"));
        QVERIFY(writeFile(path, opener));
        // The script is made executable for its owner, so the system can run it.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray oldPath = qgetenv("PATH");
    // PATH holds only the temporary folder during the click, so only the fake can be found. The
    // old PATH is put back right after.
    qputenv("PATH", QFile::encodeName(bin.path()));
    QTest::mouseClick(control<QPushButton>(sprites, "OpenFolderBut"), Qt::LeftButton);
    qputenv("PATH", oldPath);

    // A failing starter gives exactly one warning, titled "Open Folder" and naming the folder. A
    // working one gives none.
    QCOMPARE(warnings_->warnings.size(), said ? 1 : 0);
    if (said) {
        QCOMPARE(warnings_->warnings[0].title, QStringLiteral("Open Folder"));
        QVERIFY2(warnings_->warnings[0].text.contains(QDir::toNativeSeparators(programFolder())),
                 qPrintable(warnings_->warnings[0].text));
    } else {
        // On success, the script received the file URL of the folder that holds Slime.asm.
        QCOMPARE(
            readAll(bin.filePath(QStringLiteral("opened"))).trimmed(),
            QUrl::fromLocalFile(QFileInfo(folderPath(QStringLiteral("Slime.asm"))).absolutePath()).toString().toUtf8());
    }
}

QTEST_MAIN(TestPicMatrix)
#include "tst_spriteswindow.moc"
