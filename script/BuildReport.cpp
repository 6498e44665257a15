#include <palvorn/script/BuildReport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
#endif

namespace {

constexpr int kLogLinesShown = 6;  // of NAME.log, after "Build failed:"

// A line of NAME.log. asm.bat's lines are written by cmd, which writes in
// the console's (OEM) code page, not the ANSI one fromLocal8Bit reads: a
// folder named with accents came out garbled. asm.sh writes in the locale's.
QString logLine(const QByteArray& bytes)
{
#ifdef Q_OS_WIN
    const int length = MultiByteToWideChar(CP_OEMCP, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_OEMCP, 0, bytes.constData(), int(bytes.size()), wide.data(), length);
    return QString::fromStdWString(wide);
#else
    return QString::fromLocal8Bit(bytes);
#endif
}

}  // namespace

BuildReport judgeBuild(const QString& folder, const QString& name, const QDateTime& started, int exitStatus)
{
    const QDir dir(folder);
    const QFileInfo program(dir.filePath(name + QStringLiteral(".8XP")));
    // File times may be kept to the second only: a program from the second
    // the build started counts as new, and the exit status must agree too.
    const QDateTime since = started.addMSecs(-started.time().msec());
    if (exitStatus == 0 && program.isFile() && program.lastModified() >= since) {
        return {true, QStringLiteral("Built %1 (%2 bytes) in %3")
                          .arg(program.fileName())
                          .arg(program.size())
                          .arg(QDir::toNativeSeparators(dir.absolutePath()))};
    }
    QStringList lines;
    QFile log(dir.filePath(name + QStringLiteral(".log")));
    if (log.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!log.atEnd() && lines.size() < kLogLinesShown)
            lines << logLine(log.readLine()).trimmed();
    }
    if (lines.isEmpty()) {
        lines << (exitStatus == 0 ? QStringLiteral("the build script ended without making a new %1.8XP").arg(name)
                                  : QStringLiteral("the build script ended with status %1 and left no %2.log")
                                        .arg(exitStatus)
                                        .arg(name));
    }
    return {false, QStringLiteral("Build failed:\n") + lines.join(QLatin1Char('\n'))};
}
