// Create when writing fails or a name would lead out of the folder:
// nothing is lost, and nothing lands anywhere else.
#include <QtTest>

#include <QDirIterator>
#include <QGuiApplication>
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
using road::writeFile;

namespace {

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

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

const QString kScript = QString::fromLatin1(palvorn::kBuildScript);

}  // namespace

class TestCreateFailures : public QObject, private WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writeFailureLosesNothing_data();
    void writeFailureLosesNothing();
    void namesCannotEscape_data();
    void namesCannotEscape();

private:
    // The launcher seam: remembers each start instead of running anything.
    road::FakeLauncher& recordStarts();
    // The Slime pictures taken in, "Finish"; the settings window.
    SettingsWindow* openSettings(const std::array<QImage, 5>& pictures = slimePictures());
    // Then the Slime settings typed in.
    SettingsWindow* enterSlime();
    // The program's own script and wrapper copied into folder.
    void copyTools(const QString& folder);
    // An installed program: an executable's folder without the build script,
    // the script and wrapper in the package's library folder beside it. The
    // program folder is set to the executable's folder.
    void installLayout();
    // The per-user folder, with the sandbox's home as the user's home.
    QString userFolder() const { return QDir(home_).filePath(QStringLiteral("Palvorn Enemies")); }
    QTemporaryDir sandbox_;
    QTemporaryDir homeBox_;  // holds the user's home, apart from the program's sandbox
    QString folder_;  // the program folder, in the sandbox
    QString home_;
    QString mounted_;
};

void TestCreateFailures::init()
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

void TestCreateFailures::cleanup()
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

road::FakeLauncher& TestCreateFailures::recordStarts()
{
    return launcher_.emplace();
}

SettingsWindow* TestCreateFailures::openSettings(const std::array<QImage, 5>& pictures)
{
    SettingsWindow* settings = finishWizard(pictures);
    if (!settings)
        qFatal("Finish opened no settings window");
    return settings;
}

SettingsWindow* TestCreateFailures::enterSlime()
{
    SettingsWindow* settings = openSettings();
    road::enterSlime(settings);
    return settings;
}

void TestCreateFailures::copyTools(const QString& folder)
{
    QVERIFY(QDir().mkpath(folder));
    for (const char* tool : {"asm.sh", "palvorn-8xp"})
        QVERIFY2(QFile::copy(QDir(QStringLiteral(PALVORN_PROGRAM_DIR)).filePath(QLatin1String(tool)),
                             QDir(folder).filePath(QLatin1String(tool))),
                 tool);
}

void TestCreateFailures::installLayout()
{
    const QString program = sandbox_.filePath(QStringLiteral("usr/bin"));
    QVERIFY(QDir().mkpath(program));
    copyTools(sandbox_.filePath(QStringLiteral("usr/lib/palvorn-enemy-creator")));
    platform::setProgramFolder(program);
}

void TestCreateFailures::writeFailureLosesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("directory standing at NAME.asm") << "directory" << EISDIR;
    // An installed program writes into the per-user folder, which may fail too.
    QTest::newRow("per-user folder below a regular file") << "under file" << ENOTDIR;
    QTest::newRow("read-only per-user folder") << "read-only" << EACCES;
    QTest::newRow("read-only file system") << "read-only mount" << EROFS;
    QTest::newRow("disk full") << "full" << ENOSPC;
}

void TestCreateFailures::writeFailureLosesNothing()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    road::FakeLauncher& launcher = recordStarts();
    const QByteArray older = "older file\r\nkept as it was\r\n";
    QString target = folderPath(QStringLiteral("Slime.asm"));
    if (kind == "directory") {
        QVERIFY(QDir(folder_).mkdir(QStringLiteral("Slime.asm")));
    } else if (kind == "under file") {
        // The home is a regular file, so no folder can be made in it.
        installLayout();
        const QString plain = sandbox_.filePath(QStringLiteral("plain"));
        QVERIFY(writeFile(plain, "a file\n"));
        qputenv("HOME", QFile::encodeName(plain));
        target = QDir(plain).filePath(QStringLiteral("Palvorn Enemies"));
    } else if (kind == "read-only") {
        if (::geteuid() == 0)
            QSKIP("permissions do not stop root");
        installLayout();
        QVERIFY(QDir().mkpath(userFolder()));
        target = QDir(userFolder()).filePath(QStringLiteral("Slime.asm"));
        QVERIFY(writeFile(target, older));
        QVERIFY(QFile::setPermissions(userFolder(), QFile::ReadOwner | QFile::ExeOwner));
    } else if (kind == "read-only mount") {
        // Permissions do not stop root; a file system mounted read-only does.
        installLayout();
        QVERIFY(QDir().mkpath(userFolder()));
        if (::geteuid() != 0 ||
            QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", userFolder()}) != 0)
            QSKIP("a small file system cannot be mounted here");
        mounted_ = userFolder();
        target = QDir(userFolder()).filePath(QStringLiteral("Slime.asm"));
        QVERIFY(writeFile(target, older));
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", userFolder()}), 0);
    } else if (kind == "full") {
        if (::geteuid() != 0 ||
            QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder_}) != 0)
            QSKIP("a small file system cannot be mounted here");
        mounted_ = folder_;
        QVERIFY(writeFile(target, older));
        // Fill it: the writes stop when no block is left.
        QFile filler(folderPath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        for (int i = 0; i < 64 && filler.write(block) == block.size() && filler.flush(); ++i) {
        }
        filler.close();
    }
    const QStringList before = tree(sandbox_.path()) + tree(homeBox_.path());

    SettingsWindow* settings = enterSlime();
    road::clickCreate(settings);

    QCOMPARE(warnings_->warnings.size(), 1);
    QCOMPARE(warnings_->warnings[0].title, QStringLiteral("Create"));
    const QString text = warnings_->warnings[0].text;
    QVERIFY2(text.contains(target), qPrintable(text));
    QVERIFY2(text.contains(systemReason(error)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("The build script was not started.")), qPrintable(text));
    QCOMPARE(launcher.starts.size(), 0);
    QCOMPARE(tree(sandbox_.path()) + tree(homeBox_.path()), before);
    if (kind != "directory" && kind != "under file")
        QCOMPARE(readAll(target), older);
    // Nothing was written, so there is nothing to show and "Ok" cannot end the enemy.
    QVERIFY(!settings->spritesWindow());
    QVERIFY(!harness::openWindow<SpritesWindow>());
    QCOMPARE(harness::openWindow<SettingsWindow>(), settings);

    if (kind == "directory") {
        // After a Create that wrote, one that writes nothing takes the old
        // lines away and shows why instead.
        QVERIFY(QDir(folder_).rmdir(QStringLiteral("Slime.asm")));
        road::clickCreate(settings);
        SpritesWindow* sprites = settings->spritesWindow();
        QVERIFY(sprites && sprites->isVisible());
        QVERIFY(control<QLabel>(sprites, "SourcePath")->text().startsWith(QStringLiteral("Wrote ")));
        QVERIFY(QFile::remove(target));
        QVERIFY(QDir(folder_).mkdir(QStringLiteral("Slime.asm")));
        road::clickCreate(settings);
        QCOMPARE(warnings_->warnings.size(), 2);
        QCOMPARE(control<QLabel>(sprites, "SourcePath")->text(), QStringLiteral("Nothing was written."));
        QCOMPARE(sprites->buildStatus(), warnings_->warnings[1].text);
        QVERIFY(!control<QPushButton>(sprites, "SendBut")->isEnabled());
    }
    if (kind == "full") {
        // Room again: the same Create now succeeds.
        QVERIFY(QFile::remove(folderPath(QStringLiteral("filler"))));
        road::clickCreate(settings);
        QCOMPARE(readAll(target), readAll(slimeGoldenPath()));
        QCOMPARE(launcher.starts.size(), 1);
        QVERIFY(settings->spritesWindow() && settings->spritesWindow()->isVisible());
    }
}

void TestCreateFailures::namesCannotEscape_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("how");  // typed, pasted or set (past the field's checks)

    const QStringList hostile = {"../../x", "..", "/etc/pw", "a\\..\\b", "\"q\"", "a\tb", "a\nb", "a\rb",
                                 QStringLiteral("\u00E9\u03A9x"), "123456789abc", "$(>p);*", "~/x", ".", "a\x7f"};
    for (const char* how : {"typed", "pasted"})
        for (const QString& input : hostile)
            QTest::addRow("%s %s", how, qPrintable(input.toUtf8().toPercentEncoding()))
                << input << QString::fromLatin1(how);
    for (const QString& input : {QStringLiteral("../esc"), QStringLiteral("/tmp/esc"), QStringLiteral("a\u03A9"),
                                 QStringLiteral("b\u00E9"), QStringLiteral("..")})
        QTest::addRow("set %s", qPrintable(input.toUtf8().toPercentEncoding())) << input << "set";
}

void TestCreateFailures::namesCannotEscape()
{
    QFETCH(QString, input);
    QFETCH(QString, how);
    road::FakeLauncher& launcher = recordStarts();
    SettingsWindow* settings = enterSlime();
    auto* name = control<QLineEdit>(settings, "CharName");
    replaceText(name, QString());
    if (how == "typed") {
        typeInto(name, input);
    } else if (how == "pasted") {
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    } else {
        name->setText(input);
    }
    const QString held = name->text();
    if (how != "set")
        QVERIFY(held.size() <= 8);
    road::clickCreate(settings);

    // Nothing where the typed path would have led outside the folder.
    if (held.contains(QLatin1Char('/')) || held.contains(QLatin1Char('\\'))) {
        QVERIFY(!QFile::exists(QDir::cleanPath(folder_ + '/' + held + ".asm")) ||
                QDir::cleanPath(folder_ + '/' + held).startsWith(folder_ + '/'));
        QVERIFY(!QFile::exists(held + ".asm"));
    }
    const QStringList written = tree(sandbox_.path());
    if (written.size() == 2) {
        // Written: one file, directly in the program folder, named as the field reads.
        QCOMPARE(written, (QStringList{"prog", "prog/" + held + ".asm"}));
        QCOMPARE(launcher.starts.size(), 1);
        QCOMPARE(launcher.starts[0].script, folderPath(kScript));
        QCOMPARE(launcher.starts[0].argument, held);
        QCOMPARE(launcher.starts[0].folder, folder_);
    } else {
        QCOMPARE(written, QStringList{"prog"});
        QCOMPARE(launcher.starts.size(), 0);
        QCOMPARE(warnings_->warnings.size(), 1);
        QCOMPARE(warnings_->warnings[0].title, QStringLiteral("Robot Name"));
    }
}

PALVORN_TEST_SUITE(TestCreateFailures)
#include "create_failures.moc"
