#pragma once
// What the Create tests share: a sandbox holding the program folder and the
// user's home, so that nothing lands in the real ones; the build script run
// unless a test records its starts; the road to the settings window; and
// reading what Create wrote and showed.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

#include <palvorn/render/Render.h>
#include <palvorn/script/ScriptRunner.h>
#include "WindowsFixture.h"

class CreateFixture : protected WindowsFixture {
protected:
    // Before each test: the sandbox's folders, the windows in them.
    void setUpCreate()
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

    // After each test: the windows gone, the sandbox emptied for the next.
    void tearDownCreate()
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

    // A build script that appends its arguments and working folder to starts.log.
    void writeRecordingScript()
    {
        const QString log = folderPath(QStringLiteral("starts.log"));
        const QByteArray script = "log='" + log.toUtf8() +
                                  "'\n"
                                  "{ printf 'start\\n'; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; "
                                  "printf 'pwd=%s\\n' \"$(pwd)\"; printf 'end\\n'; } >> \"$log\"\n";
        QVERIFY(road::writeFile(folderPath(kScript), script));
    }

    // One entry per start: the arguments, then the working folder.
    QList<QStringList> recordedStarts() const
    {
        QList<QStringList> starts;
        for (const QByteArray& line : road::readAll(folderPath(QStringLiteral("starts.log"))).split('\n')) {
            if (line == "start")
                starts.append(QStringList());
            else if (!starts.isEmpty() && line != "end" && !line.isEmpty())
                starts.last().append(QString::fromUtf8(line));
        }
        return starts;
    }

    // The launcher seam: remembers each start instead of running anything.
    road::FakeLauncher& recordStarts() { return launcher_.emplace(); }

    // The Slime pictures taken in, "Finish"; the settings window.
    SettingsWindow* openSettings(const std::array<QImage, 5>& pictures = slimePictures())
    {
        SettingsWindow* settings = finishWizard(pictures);
        if (!settings)
            qFatal("Finish opened no settings window");
        return settings;
    }

    // Then the Slime settings typed in.
    SettingsWindow* enterSlime()
    {
        SettingsWindow* settings = openSettings();
        road::enterSlime(settings);
        return settings;
    }

    // The program's own script and wrapper copied into folder.
    static void copyTools(const QString& folder)
    {
        QVERIFY(QDir().mkpath(folder));
        for (const char* tool : {"asm.sh", "palvorn-8xp"})
            QVERIFY2(QFile::copy(QDir(QStringLiteral(PALVORN_PROGRAM_DIR)).filePath(QLatin1String(tool)),
                                 QDir(folder).filePath(QLatin1String(tool))),
                     tool);
    }

    // An installed program: an executable's folder without the build script,
    // the script and wrapper in the package's library folder beside it. The
    // program folder is set to the executable's folder.
    void installLayout()
    {
        const QString program = sandbox_.filePath(QStringLiteral("usr/bin"));
        QVERIFY(QDir().mkpath(program));
        copyTools(sandbox_.filePath(QStringLiteral("usr/lib/palvorn-enemy-creator")));
        platform::setProgramFolder(program);
    }

    // The per-user folder, with the sandbox's home as the user's home.
    QString userFolder() const { return QDir(home_).filePath(QStringLiteral("Palvorn Enemies")); }

    // What copy i of the Sprites window shows.
    static QImage copyShown(const SpritesWindow* sprites, int i)
    {
        const auto* copy = control<QLabel>(sprites, qPrintable(QStringLiteral("CopySprite%1").arg(i)));
        return copy->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The picture as packed, scaled as that copy scales it.
    static QImage asPacked(const std::array<palvorn::Sprite, 5>& poses, const SpritesWindow* sprites, int i)
    {
        const auto* copy = control<QLabel>(sprites, qPrintable(QStringLiteral("CopySprite%1").arg(i)));
        // All five at the one scale that fits the widest and the tallest.
        QSize largest;
        for (const palvorn::Sprite& pose : poses)
            largest = largest.expandedTo(QSize(pose.width(), pose.height()));
        return render::renderSprite(poses[std::size_t(i - 1)], {}, render::scaleFor(largest, copy->size()));
    }

    // Every file and folder below root, relative to it.
    static QStringList tree(const QString& root)
    {
        QStringList found;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QDir(root).relativeFilePath(it.next()));
        found.sort();
        return found;
    }

    static QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

    // The value line of the golden Slime file with some fields replaced.
    static QList<QByteArray> slimeFieldsWith(const QMap<int, QByteArray>& changed)
    {
        QList<QByteArray> fields = road::valueFields(slimeGoldenPath());
        for (auto it = changed.begin(); it != changed.end(); ++it)
            fields[it.key()] = it.value();
        return fields;
    }

    static inline const QString kScript = QString::fromLatin1(palvorn::kBuildScript);

    // Value line positions.
    static constexpr int kMinHP = 0;
    static constexpr int kIncrement = 1;
    static constexpr int kItem = 9;
    static constexpr int kMoney = 10;
    static constexpr int kRobotY = 11;  // then RobotX and RobotTo

    QTemporaryDir sandbox_;
    QTemporaryDir homeBox_;  // holds the user's home, apart from the program's sandbox
    QString folder_;         // the program folder, in the sandbox
    QString home_;
    QString mounted_;  // a small file system mounted by a test, unmounted after it
};
