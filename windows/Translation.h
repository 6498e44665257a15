#pragma once
// The windows in the user's language: the program's translation and Qt's
// own for the standard dialogs, both built into the program.
#include <QStringList>

class QCoreApplication;

// Installs on app the translations for the first of uiLanguages (as
// QLocale::uiLanguages() lists them, preferred first) that has one. English,
// the texts' own language, ends the search, so a user who prefers English to
// French gets English; a list without a translated language installs none.
// Returns whether the program's translation was installed.
bool installTranslations(QCoreApplication& app, const QStringList& uiLanguages);
