#pragma once
// The command line suite, one test class over several files: the helpers
// that run the program as a process, and the class with its test functions
// grouped by behaviour (tst_commandline.cpp: create, build, show and the
// arguments; tst_commandline_pictures.cpp: pictures, steps and sheets;
// tst_commandline_export.cpp: export).

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <palvorn/core/Convert.h>
#include "FileBytes.h"
#include <palvorn/pictures/SavePicture.h>
#include <palvorn/core/Scale.h>
#include "SlimePictures.h"
#include <palvorn/core/SpriteOps.h>
#include <palvorn/pictures/TakePicture.h>

using palvorn::pictures::spritePng;
using palvorn::pictures::takeImage;
using palvorn::pictures::TakenPicture;

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The program as a user runs it from a shell without any display: neither
// DISPLAY nor WAYLAND_DISPLAY nor a chosen platform plugin.
// With display set, a platform plugin is there for windows to open on.
inline Run run(const QStringList& args, const QString& folder, const QString& pathFirst = {}, bool display = false)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    if (display)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!pathFirst.isEmpty())
        env.insert(QStringLiteral("PATH"), pathFirst + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(PALVORN_EXECUTABLE), args);
    Run result;
    if (!process.waitForFinished(60000))
        return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

inline const QStringList kSlimeValues{
    "--name",       "Slime",     "--min-hp",         "20", "--max-hp",       "65", "--money",       "15",
    "--item",       "heal LEAF", "--high-defense",   "5",  "--low-defense",  "4",  "--high-attack", "6",
    "--low-attack", "3",         "--special-attack", "7",  "--block-chance", "3",  "--attacks",     "5"};
inline const QStringList kPictures{"normal.bmp", "high.bmp", "low.bmp", "special.png", "hurt.bmp"};

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void createWritesWhatTheWindowsWrite();
    void defaults();
    void refusals_data();
    void refusals();
    void unwritableFolder();
    void build_data();
    void build();
    void show();
    void helpAndVersion();
    void strictArguments_data();
    void strictArguments();
    void fileOpensTheWindows();
    void replacing_data();
    void replacing();
    void pictureNotes();
    void notesFollowTheConversion();
    void pictureSteps_data();
    void pictureSteps();
    void scaleFitAndConversion_data();
    void scaleFitAndConversion();
    void sheetGivesWhatFivePicturesGive_data();
    void sheetGivesWhatFivePicturesGive();
    void sheetRefusals_data();
    void sheetRefusals();
    void exportWrites();
    void exportRefusals_data();
    void exportRefusals();
    void messages_data();
    void messages();
    void showStatesRowWidths();
    void exportAddsTheExtension_data();
    void exportAddsTheExtension();

private:
    QStringList slimeArgs(const QStringList& changes = {}) const;
    std::unique_ptr<QTemporaryDir> dir_;
};
