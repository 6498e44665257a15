// Where Create writes and how it starts the build script: the per-user
// folder, the name as one argument, a script that cannot start.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <unistd.h>

#include "CreateFixture.h"
#include <palvorn/script/ScriptRunner.h>
#include "Suites.h"

using road::readAll;

// Qt Test runs init before each data row and cleanup after it, so each row gets its own fixture
// state.
class TestCreateScript : public QObject, private CreateFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void perUserFolder_data();
    void perUserFolder();
    void nameIsOneArgument_data();
    void nameIsOneArgument();
    void scriptNotStartable_data();
    void scriptNotStartable();
    void batchArgument_data();
    void batchArgument();
};

void TestCreateScript::init()
{
    setUpCreate();
}

void TestCreateScript::cleanup()
{
    tearDownCreate();
}

// The expected folder is home/Documents/Palvorn Enemies when the home has Documents, and
// home/Palvorn Enemies otherwise.
void TestCreateScript::perUserFolder_data()
{
    QTest::addColumn<QString>("program");  // "installed" or "read-only" (script and wrapper beside it)
    QTest::addColumn<bool>("documents");   // the home has a documents folder
    QTest::newRow("installed, home with documents") << "installed" << true;
    QTest::newRow("installed, home without documents") << "installed" << false;
    QTest::newRow("read-only program folder") << "read-only" << false;
}

// Checks that with the program folder unwritable, Create names the per-user folder beforehand,
// then makes it, writes there and builds there. It also checks that Open Folder passes that folder
// on, that a failed build logs there, and that the program folder is left as it was.
void TestCreateScript::perUserFolder()
{
    QFETCH(QString, program);
    QFETCH(bool, documents);
    if (program == "installed") {
        installLayout();
    } else if (::geteuid() != 0) {
        copyTools(folder_);
        QVERIFY(QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        // Permissions do not stop root; a file system mounted read-only does.
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=4m", "tmpfs", folder_}) != 0)
            QSKIP("a small file system cannot be mounted here");
        mounted_ = folder_;
        copyTools(folder_);
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", folder_}), 0);
    }
    if (documents)
        QVERIFY(QDir(home_).mkdir(QStringLiteral("Documents")));
    const QString expected =
        QDir(documents ? QDir(home_).filePath(QStringLiteral("Documents")) : home_).filePath("Palvorn Enemies");
    const QString programFolder = platform::programFolder();
    // This snapshot, compared at the end, shows that neither the writing nor the build left
    // anything beside the program.
    const QStringList programBefore = tree(programFolder);

    // Named before the first Create, made by it.
    SettingsWindow* settings = enterSlime();
    QCOMPARE(control<QLabel>(settings, "EnemyFolder")->text(), QStringLiteral("Enemies go to: ") + expected);
    // The label names the folder while it does not exist yet, so only Create can have made it.
    QVERIFY(!QFileInfo::exists(expected));
    road::clickCreate(settings);
    QCOMPARE(warnings_->warnings.size(), 0);
    const QDir folder(expected);
    QCOMPARE(readAll(folder.filePath(QStringLiteral("Slime.asm"))), readAll(slimeGoldenPath()));
    SpritesWindow* sprites = settings->spritesWindow();
    QVERIFY(sprites);
    QCOMPARE(control<QLabel>(sprites, "SourcePath")->text(),
             QStringLiteral("Wrote ") + folder.filePath(QStringLiteral("Slime.asm")));
    // The installed script runs in the per-user folder and leaves NAME.8XP there.
    QTRY_VERIFY2_WITH_TIMEOUT(sprites->buildStatus().startsWith(QStringLiteral("Built Slime.8XP (")),
                              qPrintable(sprites->buildStatus()), 20000);
    // The status must name the file's real size on disk and the per-user folder; the wait before
    // it allows up to 20 seconds for the script to finish.
    QCOMPARE(sprites->buildStatus(), QStringLiteral("Built Slime.8XP (%1 bytes) in %2")
                                         .arg(QFileInfo(folder.filePath(QStringLiteral("Slime.8XP"))).size())
                                         .arg(expected));
    QVERIFY(readAll(folder.filePath(QStringLiteral("Slime.8XP"))).startsWith("**TI83F*"));

    // "Open Folder" hands that folder to the file manager; a refusal is said.
    QStringList opened;
    bool opens = true;
    // The hook captures opened and opens by reference. It is reset before the warning checks,
    // because a failing QCOMPARE returns at once and would otherwise leave a hook pointing at dead
    // locals.
    platform::setFolderOpener([&](const QString& path) {
        opened.append(path);
        return opens;
    });
    road::click(sprites, "OpenFolderBut");
    QCOMPARE(opened, QStringList{expected});
    QCOMPARE(warnings_->warnings.size(), 0);
    // Making the hook refuse must produce exactly one "Open Folder" warning that names the folder.
    opens = false;
    road::click(sprites, "OpenFolderBut");
    platform::setFolderOpener({});
    QCOMPARE(warnings_->warnings.size(), 1);
    QCOMPARE(warnings_->warnings[0].title, QStringLiteral("Open Folder"));
    QVERIFY2(warnings_->warnings[0].text.contains(expected), qPrintable(warnings_->warnings[0].text));

    // A failed build leaves its NAME.log there too.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("Slime.8XP"))));
    // A directory named Slime.8XP blocks the build's output, so the build fails and its log must
    // give that reason.
    QVERIFY(folder.mkdir(QStringLiteral("Slime.8XP")));
    road::clickCreate(settings);
    QTRY_VERIFY2_WITH_TIMEOUT(sprites->buildStatus().startsWith(QStringLiteral("Build failed:")),
                              qPrintable(sprites->buildStatus()), 20000);
    QVERIFY(readAll(folder.filePath(QStringLiteral("Slime.log"))).contains("a folder of that name is in the way"));

    // Nothing was written beside the program.
    QCOMPARE(tree(programFolder), programBefore);
}

void TestCreateScript::nameIsOneArgument_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("space") << "Big Bat";
    QTest::newRow("two spaces") << "a  b";
    QTest::newRow("quote, semicolon, star") << "a'b;c*";
    QTest::newRow("command substitution") << "x$(y)";
    QTest::newRow("redirection after semicolon") << ";>pwn";
    QTest::newRow("redirection in substitution") << "$(>p)";
    QTest::newRow("backquotes") << "`>q`";
    QTest::newRow("looks like an option") << "-n";
}

// The recording script logs each start. One start must arrive with the whole name as its single
// argument and the program folder as its working directory.
void TestCreateScript::nameIsOneArgument()
{
    QFETCH(QString, name);
    writeRecordingScript();
    SettingsWindow* settings = enterSlime();
    replaceText(control<QLineEdit>(settings, "CharName"), name);
    QCOMPARE(control<QLineEdit>(settings, "CharName")->text(), name);
    road::clickCreate(settings);
    QCOMPARE(warnings_->warnings.size(), 0);
    // The canonical path is used so a folder reached through a symbolic link still compares equal
    // to what the script reports.
    const QStringList expected = {"arg=" + name, QStringLiteral("pwd=") + QDir(folder_).canonicalPath()};
    QTRY_COMPARE(recordedStarts(), QList<QStringList>{expected});
    // The status of the run came back under the same name.
    QTRY_COMPARE(settings->spritesWindow()->buildStatus(),
                 "Build failed:\nthe build script ended without making a new " + name + ".8XP");
    // Nothing ran that could leave a file behind.
    QStringList expectedTree = {"prog", "prog/" + name + ".asm", "prog/" + kScript, "prog/starts.log"};
    // The expected list is sorted so it compares in the same order as the tree listing. Any extra
    // entry, such as a file made by a redirection in the name, would fail the comparison.
    expectedTree.sort();
    QCOMPARE(tree(sandbox_.path()), expectedTree);
}

void TestCreateScript::scriptNotStartable_data()
{
    QTest::addColumn<bool>("directoryInstead");
    QTest::addColumn<QString>("reason");
    QTest::newRow("script missing") << false << "does not exist";
    QTest::newRow("directory in place of the script") << true << "is not a file";
}

void TestCreateScript::scriptNotStartable()
{
    QFETCH(bool, directoryInstead);
    QFETCH(QString, reason);
    if (directoryInstead)
        QVERIFY(QDir(folder_).mkdir(kScript));
    SettingsWindow* settings = enterSlime();
    road::clickCreate(settings);
    QCOMPARE(warnings_->warnings.size(), 1);
    const Warning& warning = warnings_->warnings[0];
    const QString script = folderPath(kScript);
    QCOMPARE(warning.title, QStringLiteral("Build Script"));
    QVERIFY2(warning.text.contains(script + ' ' + reason), qPrintable(warning.text));
    QVERIFY2(warning.text.contains(QStringLiteral("was written")), qPrintable(warning.text));
    QCOMPARE(readAll(folderPath(QStringLiteral("Slime.asm"))), readAll(slimeGoldenPath()));
    // The file was written, so the Sprites window shows it, and why no build follows.
    SpritesWindow* sprites = settings->spritesWindow();
    QVERIFY(sprites && sprites->isVisible());
    // The file was written, so Ok stays enabled even though no build follows.
    QVERIFY(control<QPushButton>(sprites, "OkBut")->isEnabled());
    QCOMPARE(sprites->buildStatus(),
             QStringLiteral("Build failed:\nthe build script could not be started: ") + script + ' ' + reason);
    // After half a second the status must still say the start failed, so no later report has
    // replaced it.
    QTest::qWait(500);
    QVERIFY(sprites->buildStatus().startsWith(QStringLiteral("Build failed:\nthe build script could not")));
}

// Plain names pass through as they are. An empty name becomes "" so %1 still receives an argument.
// A space, a tab or any of the listed signs wraps the whole name in double quotes; for example,
// a,b becomes "a,b".
void TestCreateScript::batchArgument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("argument");  // as cmd.exe must see it for asm.bat's %1

    QTest::newRow("plain") << "Slime"
                           << "Slime";
    QTest::newRow("digits and dots") << "Bat.2"
                                     << "Bat.2";
    QTest::newRow("shell signs cmd.exe leaves alone") << "a$b#c@d"
                                                      << "a$b#c@d";
    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("space") << "Big Bat"
                           << "\"Big Bat\"";
    QTest::newRow("tab") << "a\tb"
                         << "\"a\tb\"";
    // The loop adds one row for each character in the string, named after that character.
    for (const QChar special : QStringLiteral(",;=&|<>()^!'`+[]{}~"))
        QTest::addRow("%s", qPrintable(QStringLiteral("special %1").arg(special)))
            << QStringLiteral("a%1b").arg(special) << QStringLiteral("\"a%1b\"").arg(special);
}

// batchArgument is compared directly, without windows or a script.
void TestCreateScript::batchArgument()
{
    QFETCH(QString, name);
    QFETCH(QString, argument);
    QCOMPARE(buildscript::batchArgument(name), argument);
}

PALVORN_TEST_SUITE(TestCreateScript)
#include "create_script.moc"
