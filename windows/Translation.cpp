/*
 * Installs the program's translation, and Qt's for its standard dialogs, for the first listed UI
 * language that has a program translation in the resources. Returns whether a translation was
 * installed.
 */
#include "Translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

bool installTranslations(QCoreApplication& app, const QStringList& uiLanguages)
{
    const QString folder = QStringLiteral(":/translations");
    for (const QString& language : uiLanguages) {
        const QLocale wanted(language);
        // Reaching English stops the search, even when later languages have files, and the
        // untranslated text stays.
        if (wanted.language() == QLocale::English)
            return false;
        auto* own = new QTranslator(&app);
        if (!own->load(wanted, QStringLiteral("palvorn-enemy-creator"), QStringLiteral("_"), folder)) {
            // A language without the program's file is skipped for the next one.
            delete own;
            continue;
        }
        QCoreApplication::installTranslator(own);
        // Qt's words in the standard dialogs (file dialog, message boxes), in
        // the same language as the program's.
        auto* qt = new QTranslator(&app);
        if (qt->load(wanted, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
        return true;
    }
    return false;
}
