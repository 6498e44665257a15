#pragma once
// The English texts of the core, the pictures, the drawings and the
// calculator link, in the user's language. Those libraries serve the command
// line too, whose words stay English for the scripts that read them, so the
// windows translate what they show of them: a fixed text by itself, a text
// with names and numbers by the English pattern it was built from (the table
// in CoreText.cpp, context "core"), its names translated in turn.
#include <QString>

#include <string>
#include <string_view>

// english in the installed translation; english itself when the table has
// no pattern for it or no translation is installed.
QString coreText(const QString& english);
// The same for a text of the core, which is UTF-8.
QString coreText(std::string_view english);
inline QString coreText(const std::string& english)
{
    return coreText(std::string_view(english));
}
inline QString coreText(const char* english)
{
    return coreText(std::string_view(english));
}

// Every text of the table as it stands in the source (for the tests).
QStringList coreTexts();
