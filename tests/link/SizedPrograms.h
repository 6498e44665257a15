#pragma once
// Program files of chosen sizes, wrapped by the built palvorn-8xp as the
// build script wraps an assembled enemy, and Slime.8XP built by asm.sh from
// the golden Slime.asm. The sizes sit on and around every multiple of the
// USB buffers (250 for the TI-84 Plus, 1018 for the CE, the first packet
// 6 bytes less) and of the SilverLink's pieces (32 and 128 bytes, the
// packet 6 bytes more than its data), up to near the 64 KiB a program
// holds. A size is the variable's: the program's length word and body.

#include <QProcess>
#include <QVector>

#include "BuiltPrograms.h"
#include "FileBytes.h"

struct SizedPrograms {
    BuiltPrograms built;

    static QVector<int> sizes()
    {
        return {3,   26,  53,  58,  121,  122,  123,  243,  244,  245,  493,  494,  495,  634,
                635, 743, 744, 745, 1011, 1012, 1013, 1071, 2029, 2030, 2031, 5000, 65000};
    }
    static QString nameFor(int size) { return "S" + QString::number(size); }

    QString path(const QString& name) const { return built.path(name + ".8XP"); }

    // Builds Slime.8XP and every size; an empty string when all were built.
    QString buildAll() const
    {
        if (const QString slime = built.build("Slime", BuiltPrograms::golden()); !slime.isEmpty())
            return slime;
        for (const int size : sizes()) {
            QByteArray body(size - 2, '\0');
            for (int i = 0; i < body.size(); ++i)
                body[i] = char((i * 7 + size) & 0xFF);
            const QString name = nameFor(size);
            if (!writeFile(built.path(name + ".bin"), body))
                return "cannot write " + name + ".bin";
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QStringLiteral(PALVORN_PROGRAM_DIR "/palvorn-8xp"), {name, built.path(name + ".bin"), path(name)});
            if (!p.waitForFinished(30000) || p.exitCode() != 0)
                return "palvorn-8xp " + name + ": " + QString::fromLocal8Bit(p.readAll());
        }
        return {};
    }
};
