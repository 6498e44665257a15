#include "Translation.h"

#include <QCoreApplication>
#include <QTranslator>

bool installTranslations(QCoreApplication& app, const QLocale& locale)
{
    auto* own = new QTranslator(&app);
    if (!own->load(locale, QStringLiteral("palvorn-enemy-creator"), QStringLiteral("_"),
                   QStringLiteral(":/translations"))) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    // Qt's words in the standard dialogs (file dialog, message boxes), in
    // the same language as the program's.
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/translations")))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return true;
}
