#pragma once
// The build-chain suite, one test class over two files: the program folder
// with copies of the script and wrapper, the reading of .db lines, and the
// class with its test functions grouped by behaviour (tst_asm.cpp: asm.sh
// building, failing and replacing; tst_asm_wrapper.cpp: palvorn-8xp's own
// limits, refusals and writer).
#include "ProgramFile.h"
#include "TiFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline const QString kProgramDir = QStringLiteral(PALVORN_PROGRAM_DIR);
inline const QString kGoldenSlime = QStringLiteral(PALVORN_GOLDEN_SLIME);
// palvorn-8xp with the writer of our own that the Windows build uses.
inline const QString kOwnWrapper = QStringLiteral(PALVORN_OWN_8XP);

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The bytes that the .db lines of an assembler source stand for, in order:
// quoted text gives its characters, $HH a hexadecimal byte, anything else a
// decimal byte. Other lines (comments, .end, END) give nothing.
inline QByteArray dbBytes(const QByteArray& source)
{
    QByteArray bytes;
    for (QByteArray line : source.split('\n')) {
        line = line.trimmed();
        if (!line.startsWith(".db "))
            continue;
        const QByteArray operands = line.mid(4);
        qsizetype i = 0;
        while (i < operands.size()) {
            if (operands[i] == '"') {
                const qsizetype close = operands.indexOf('"', i + 1);
                bytes += operands.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                qsizetype comma = operands.indexOf(',', i);
                if (comma < 0)
                    comma = operands.size();
                const QByteArray item = operands.mid(i, comma - i).trimmed();
                bool ok = false;
                const int value = item.startsWith('$') ? item.mid(1).toInt(&ok, 16) : item.toInt(&ok, 10);
                if (!ok || value < 0 || value > 255)
                    qFatal("unexpected .db operand %s", item.constData());
                bytes += char(value);
                i = comma;
            }
            if (i < operands.size() && operands[i] == ',')
                ++i;
        }
    }
    return bytes;
}

struct LibraryContent {
    LibraryContent() { tifiles_library_init(); }
    ~LibraryContent()
    {
        tifiles_content_delete_regular(content);
        tifiles_library_exit();
    }
    FileContent* content = tifiles_content_create_regular(CALC_NONE);
};

// A program folder with copies of the script and, unless left out, the wrapper.
struct Folder {
    QTemporaryDir dir;
    QTemporaryDir tmp;  // TMPDIR of the script
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    explicit Folder(bool withWrapper = true, const QString& wrapper = kProgramDir + "/palvorn-8xp")
    {
        QFile::copy(kProgramDir + "/asm.sh", path("asm.sh"));
        if (withWrapper)
            QFile::copy(wrapper, path("palvorn-8xp"));
        env.insert("TMPDIR", tmp.path());
    }
    QString path(const QString& file) const { return dir.filePath(file); }

    int run(const QString& name, QByteArray* output = nullptr)
    {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("/bin/sh", {"asm.sh", name});
        if (!p.waitForFinished(30000))
            return -1;
        if (output)
            *output = p.readAll();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Every file but the ones named, so stray temporaries show.
    QStringList othersThan(const QStringList& expected) const
    {
        QStringList found = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& e : expected)
            found.removeAll(e);
        return found;
    }
    QStringList tmpLeftovers() const
    {
        return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A PATH that finds every command of the real one except those named.
    void hideCommands(const QStringList& hidden)
    {
        const QString fake = tmp.path() + "/../" + QFileInfo(tmp.path()).fileName() + "-bin";
        QDir().mkpath(fake);
        fakeBin = QFileInfo(fake).canonicalFilePath();
        for (const QString& d : env.value("PATH").split(':', Qt::SkipEmptyParts)) {
            for (const QFileInfo& f : QDir(d).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
                if (!hidden.contains(f.fileName()) && !QFileInfo::exists(fakeBin + "/" + f.fileName()))
                    QFile::link(f.absoluteFilePath(), fakeBin + "/" + f.fileName());
            }
        }
        env.insert("PATH", fakeBin);
    }
    ~Folder()
    {
        if (!fakeBin.isEmpty())
            QDir(fakeBin).removeRecursively();
    }
    QString fakeBin;
};

class TestAsm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void slimeBuildsItsProgram();
    void nameBecomesVariableName_data();
    void nameBecomesVariableName();
    void failureKeepsOlderProgram_data();
    void failureKeepsOlderProgram();
    void successReplacesOlderProgram();
    void folderAtProgramFails();
    void wrapperSizeLimit_data();
    void wrapperSizeLimit();
    void wrapperRefusesBadInput_data();
    void wrapperRefusesBadInput();
    void ownWriterMatchesLibrary_data();
    void ownWriterMatchesLibrary();
};
