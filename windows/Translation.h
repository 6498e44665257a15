#pragma once
// The windows in the user's language: the program's translation and Qt's
// own for the standard dialogs, both built into the program.
#include <QLocale>

class QCoreApplication;

// Installs on app the translations for locale's languages, the first of
// them that has one; English, the texts' own language, and a language with
// no translation install none, so the windows stay English. Returns whether
// the program's translation was installed.
bool installTranslations(QCoreApplication& app, const QLocale& locale);
