/*
 * Text rules for the settings window: its instruction line, slider captions, and which names the
 * field takes.
 */
#include "SettingsRules.h"

#include <QCoreApplication>

#include <palvorn/core/Create.h>
#include <palvorn/core/Rules.h>

QString instructionLine(const QString& name)
{
    return QCoreApplication::translate("SettingsWindow", "This program will create the files %1.8XP.").arg(name);
}

QString sliderCaption(const QString& prefix, int value)
{
    return prefix + QLatin1Char(' ') + QString::number(value);
}

bool nameFieldTakes(const QString& name)
{
    for (const QChar c : name)
        if (c.unicode() > 0x7F || !palvorn::nameCharAllowed(char(c.unicode()), palvorn::kWindowsFileNames))
            return false;
    return true;
}
