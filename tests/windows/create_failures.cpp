// Create when writing fails or a name would lead out of the folder:
// nothing is lost, and nothing lands anywhere else.
#include <QtTest>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <unistd.h>

#include "CreateFixture.h"
#include "Suites.h"

using road::readAll;
using road::writeFile;

// Qt Test runs init before each data row of every slot and cleanup after it, so each row starts
// from a fresh setUpCreate and leaves nothing for the next one.
class TestCreateFailures : public QObject, private CreateFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writeFailureLosesNothing_data();
    void writeFailureLosesNothing();
    void namesCannotEscape_data();
    void namesCannotEscape();
};

void TestCreateFailures::init()
{
    setUpCreate();
}

void TestCreateFailures::cleanup()
{
    tearDownCreate();
}

// Each row pairs a way of making the write of the enemy file fail with the errno whose system
// text, from systemReason, the warning must contain.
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

// Makes writing fail in the row's way, records every file under the sandbox and the home, then
// clicks Create. It checks for one warning naming the target, the reason and that no build
// started, for no launch, for an unchanged tree, and that an older file keeps its bytes.
void TestCreateFailures::writeFailureLosesNothing()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    road::FakeLauncher& launcher = recordStarts();
    const QByteArray older = "older file\r\nkept as it was\r\n";
    // By default the target is Slime.asm in the program folder; the rows that use installLayout
    // point it into the per-user folder instead.
    QString target = folderPath(QStringLiteral("Slime.asm"));
    if (kind == "directory") {
        // A directory standing at Slime.asm makes opening that path as a file fail with EISDIR.
        QVERIFY(QDir(folder_).mkdir(QStringLiteral("Slime.asm")));
    } else if (kind == "under file") {
        // The home is a regular file, so no folder can be made in it.
        installLayout();
        const QString plain = sandbox_.filePath(QStringLiteral("plain"));
        QVERIFY(writeFile(plain, "a file\n"));
        // With HOME set to a regular file, no per-user folder can be made below it, so the target
        // the warning must name is that folder's own path.
        qputenv("HOME", QFile::encodeName(plain));
        target = QDir(plain).filePath(QStringLiteral("Palvorn Enemies"));
    } else if (kind == "read-only") {
        // Root ignores permission bits, so this row could not fail for root and is skipped.
        if (::geteuid() == 0)
            QSKIP("permissions do not stop root");
        installLayout();
        QVERIFY(QDir().mkpath(userFolder()));
        target = QDir(userFolder()).filePath(QStringLiteral("Slime.asm"));
        QVERIFY(writeFile(target, older));
        // The older file is written first, then the owner keeps only read and execute on the
        // folder, so nothing in it can be created or replaced.
        QVERIFY(QFile::setPermissions(userFolder(), QFile::ReadOwner | QFile::ExeOwner));
    } else if (kind == "read-only mount") {
        // Permissions do not stop root; a file system mounted read-only does.
        installLayout();
        QVERIFY(QDir().mkpath(userFolder()));
        // Mounting needs root, so the row is skipped for anyone else or when the mount fails;
        // mounted_ is set only after a mount has worked.
        if (::geteuid() != 0 ||
            QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", userFolder()}) != 0)
            QSKIP("a small file system cannot be mounted here");
        mounted_ = userFolder();
        target = QDir(userFolder()).filePath(QStringLiteral("Slime.asm"));
        QVERIFY(writeFile(target, older));
        // The remount to read-only comes after the older file is written, so the target holds
        // known bytes and a write fails with EROFS even for root.
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", userFolder()}), 0);
    } else if (kind == "full") {
        // A 64k tmpfs over the program folder itself gives a disk that can be filled quickly.
        if (::geteuid() != 0 ||
            QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder_}) != 0)
            QSKIP("a small file system cannot be mounted here");
        mounted_ = folder_;
        QVERIFY(writeFile(target, older));
        // Fill it: the writes stop when no block is left.
        QFile filler(folderPath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // At most 64 blocks of 4096 bytes, 262144 in all, is more than the 64k mount holds, so the
        // loop stops at the first short write or failed flush; the condition does all the work.
        for (int i = 0; i < 64 && filler.write(block) == block.size() && filler.flush(); ++i) {
        }
        filler.close();
    }
    // Both trees are taken before Create so the later comparison proves that no file or folder
    // appeared or vanished anywhere.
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
    // For "directory" and "under file" no older file exists at the target, so only the other rows
    // can compare its bytes.
    if (kind != "directory" && kind != "under file")
        QCOMPARE(readAll(target), older);
    // Nothing was written, so there is nothing to show and "Ok" cannot end the enemy.
    QVERIFY(!settings->spritesWindow());
    QVERIFY(!harness::openWindow<SpritesWindow>());
    QCOMPARE(harness::openWindow<SettingsWindow>(), settings);

    // Clearing the directory lets Create write and open the Sprites window showing "Wrote".
    // Putting the directory back makes the next Create fail, and that same window must then say
    // nothing was written, show the second warning as its build status and disable Send.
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
    // Removing the filler frees the space, so the same settings now write the golden Slime.asm and
    // start the script exactly once.
    if (kind == "full") {
        // Room again: the same Create now succeeds.
        QVERIFY(QFile::remove(folderPath(QStringLiteral("filler"))));
        road::clickCreate(settings);
        QCOMPARE(readAll(target), readAll(slimeGoldenPath()));
        QCOMPARE(launcher.starts.size(), 1);
        QVERIFY(settings->spritesWindow() && settings->spritesWindow()->isVisible());
    }
}

// Every listed input is tried both typed and pasted. Row names percent-encode it so tabs, newlines
// and non-ASCII stay readable. The "set" rows go through setText, past whatever the field checks
// on entry.
void TestCreateFailures::namesCannotEscape_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("how");  // typed, pasted or set (past the field's checks)

    // The inputs cover parent steps, absolute paths, backslashes, quotes, control characters,
    // non-ASCII letters, a 12-character name, shell signs, a tilde, a lone dot and DEL.
    const QStringList hostile = {"../../x",
                                 "..",
                                 "/etc/pw",
                                 "a\\..\\b",
                                 "\"q\"",
                                 "a\tb",
                                 "a\nb",
                                 "a\rb",
                                 QStringLiteral("\u00E9\u03A9x"),
                                 "123456789abc",
                                 "$(>p);*",
                                 "~/x",
                                 ".",
                                 "a\x7f"};
    for (const char* how : {"typed", "pasted"})
        for (const QString& input : hostile)
            QTest::addRow("%s %s", how, qPrintable(input.toUtf8().toPercentEncoding()))
                << input << QString::fromLatin1(how);
    for (const QString& input : {QStringLiteral("../esc"), QStringLiteral("/tmp/esc"), QStringLiteral("a\u03A9"),
                                 QStringLiteral("b\u00E9"), QStringLiteral("..")})
        QTest::addRow("set %s", qPrintable(input.toUtf8().toPercentEncoding())) << input << "set";
}

// Whatever the field keeps, Create must either write exactly one file named from it in the program
// folder and start the script with it, or write nothing and warn under "Robot Name".
void TestCreateFailures::namesCannotEscape()
{
    QFETCH(QString, input);
    QFETCH(QString, how);
    road::FakeLauncher& launcher = recordStarts();
    SettingsWindow* settings = enterSlime();
    auto* name = control<QLineEdit>(settings, "CharName");
    // The field is emptied first so typing or pasting does not add to the name already there.
    replaceText(name, QString());
    if (how == "typed") {
        typeInto(name, input);
    } else if (how == "pasted") {
        QGuiApplication::clipboard()->setText(input);
        // Ctrl+V goes through the line edit's own paste, so the same limits apply as for a paste
        // by hand.
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    } else {
        name->setText(input);
    }
    // The checks below use what the field kept, which may differ from the input; for example, an
    // input of 12 characters is cut.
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
    // tree lists "prog" and what lies below it, so two entries mean the folder plus one file; for
    // a kept name "x" that is {"prog", "prog/x.asm"}.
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
