/*
 * Translates English text from the libraries into the installed translation, in context "core". A
 * text equal to a fixed entry of kTexts is translated directly. Otherwise the entries holding
 * %1..%9 are compiled once into anchored regular expressions and tried in table order. The first
 * one that matches supplies its captures as arguments: quoted ones are kept as they are, the rest
 * are translated again as items, and the translated pattern is filled with them. An item that no
 * pattern matches is tried as a comma-and-"and" list; anything else comes back unchanged.
 */
#include "CoreText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// Each text as the libraries write it. %1.. stand for what varies: a name,
// a number, or another text of this table (a pose word, a caption, a
// subject); a list of them ("normal, high attack and hurt") is translated
// item by item.
constexpr const char* kTexts[] = {
    // The five poses, the conversions, the settings' captions and titles.
    QT_TRANSLATE_NOOP("core", "normal"),
    QT_TRANSLATE_NOOP("core", "high attack"),
    QT_TRANSLATE_NOOP("core", "low attack"),
    QT_TRANSLATE_NOOP("core", "special attack"),
    QT_TRANSLATE_NOOP("core", "hurt"),
    QT_TRANSLATE_NOOP("core", "Exact black"),
    QT_TRANSLATE_NOOP("core", "Threshold"),
    QT_TRANSLATE_NOOP("core", "Floyd-Steinberg dither"),
    QT_TRANSLATE_NOOP("core", "Atkinson dither"),
    QT_TRANSLATE_NOOP("core", "Ordered dither"),
    QT_TRANSLATE_NOOP("core", "Auto"),
    QT_TRANSLATE_NOOP("core", "Min HP"),
    QT_TRANSLATE_NOOP("core", "Max HP"),
    QT_TRANSLATE_NOOP("core", "High Defense"),
    QT_TRANSLATE_NOOP("core", "Low Defense"),
    QT_TRANSLATE_NOOP("core", "High Attack"),
    QT_TRANSLATE_NOOP("core", "Low Attack"),
    QT_TRANSLATE_NOOP("core", "Special Attack"),
    QT_TRANSLATE_NOOP("core", "Block Chance"),
    QT_TRANSLATE_NOOP("core", "Attacks"),
    QT_TRANSLATE_NOOP("core", "Item"),
    QT_TRANSLATE_NOOP("core", "Base Money"),
    QT_TRANSLATE_NOOP("core", "Robot Name"),
    QT_TRANSLATE_NOOP("core", "Fighting Values"),
    QT_TRANSLATE_NOOP("core", "Figuring HP"),
    QT_TRANSLATE_NOOP("core", "Select Item"),
    QT_TRANSLATE_NOOP("core", "Sprites"),
    QT_TRANSLATE_NOOP("core", "Create"),
    QT_TRANSLATE_NOOP("core", "Build Script"),
    QT_TRANSLATE_NOOP("core", "%1 byte"),
    QT_TRANSLATE_NOOP("core", "%1 bytes"),
    // Create's refusals and outcomes; the longer pattern first where one
    // text ends another.
    QT_TRANSLATE_NOOP("core", "%1\n\nThe build script was not started."),
    QT_TRANSLATE_NOOP("core", "%1 takes a whole number of at most %2 digits; \"%3\" is not one."),
    QT_TRANSLATE_NOOP("core", "%1 must be from %2 to %3; it is %4."),
    QT_TRANSLATE_NOOP("core", "The %1 sprite is missing; a pose sheet holds all five."),
    QT_TRANSLATE_NOOP("core", "The %1 sprite is missing."),
    QT_TRANSLATE_NOOP("core", "The %1 sprites are missing."),
    QT_TRANSLATE_NOOP("core", "The %1 sprite packs into %2 bytes; the limit is %3."),
    QT_TRANSLATE_NOOP("core", "The normal sprite is %1 x %2 pixels; its place on the screen fits the file only up "
                              "to %3 pixels wide and %4 high."),
    QT_TRANSLATE_NOOP("core", "You must select an item!"),
    QT_TRANSLATE_NOOP("core", "Max HP must be higher than Min HP!"),
    QT_TRANSLATE_NOOP("core", "Min HP can be at most %1, since the calculator keeps it in one byte; it is %2."),
    QT_TRANSLATE_NOOP("core", "The item number %1 names no item."),
    QT_TRANSLATE_NOOP("core", "You must enter a name!"),
    QT_TRANSLATE_NOOP("core", "The name \"%1\" cannot be used: a name is at most %2 printable ASCII characters "
                              "without / \\ or \"%3, with no space at either end."),
    QT_TRANSLATE_NOOP("core", " (nor : * ? < > | %)"),
    QT_TRANSLATE_NOOP("core", "The name \"%1\" gives no calculator program name: the calculator needs a name that "
                              "starts with a letter, and only letters and digits count."),
    QT_TRANSLATE_NOOP("core", "%1 in %2 holds another enemy; it was kept and nothing was written."),
    QT_TRANSLATE_NOOP("core", "The file %1 could not be written: %2"),
    QT_TRANSLATE_NOOP("core", "The source file could not be written: %1"),
    QT_TRANSLATE_NOOP("core", "The build script could not be started: %1\n\nThe source file %2 was written."),
    QT_TRANSLATE_NOOP("core", "The five sprites side by side are %1 pixels wide, more than a picture's %2."),
    // What the pictures say of a picture taken.
    QT_TRANSLATE_NOOP("core", "No pure black: Threshold %1 %"),
    QT_TRANSLATE_NOOP("core", "%1 picture: Threshold %2 %"),
    QT_TRANSLATE_NOOP("core", "1 dark pixel will be clear."),
    QT_TRANSLATE_NOOP("core", "%1 dark pixels will be clear."),
    QT_TRANSLATE_NOOP("core", "No pixel is pure black: this sprite will be blank."),
    QT_TRANSLATE_NOOP("core", "There is no picture to take."),
    QT_TRANSLATE_NOOP("core", "%1 is empty, not a picture. Pictures can be BMP, PNG, GIF, JPEG or WebP files."),
    QT_TRANSLATE_NOOP("core", "%1 is not a picture. Pictures can be BMP, PNG, GIF, JPEG or WebP files."),
    QT_TRANSLATE_NOOP("core", "%1 is %2, which cannot be read. Pictures can be BMP, PNG, GIF, JPEG or WebP files."),
    QT_TRANSLATE_NOOP("core", "%1 is damaged or cut short."),
    QT_TRANSLATE_NOOP("core", "%1 holds a picture of %2 x %3 pixels, longer than the limit of %4 pixels a side."),
    QT_TRANSLATE_NOOP("core", "%1 holds a picture of %2 x %3 pixels, larger than the limit of %4 x %4."),
    QT_TRANSLATE_NOOP("core", "%1 is %2 x %3 pixels, longer than the limit of %4 pixels a side."),
    QT_TRANSLATE_NOOP("core", "%1 is %2 x %3 pixels, larger than the limit of %4 x %4."),
    QT_TRANSLATE_NOOP("core", "%1 could not be read: %2."),
    QT_TRANSLATE_NOOP("core", "The picture"),
    QT_TRANSLATE_NOOP("core", "The file \"%1\""),
    QT_TRANSLATE_NOOP("core", "The picture \"%1\""),
    // The screen preview, the picture box and the export.
    QT_TRANSLATE_NOOP("core", "shown at %1:%2"),
    QT_TRANSLATE_NOOP("core", "Cut off: %1."),
    QT_TRANSLATE_NOOP("core", "wider than the %1-pixel screen"),
    QT_TRANSLATE_NOOP("core", "taller than the %1-pixel screen"),
    QT_TRANSLATE_NOOP("core", "1 pixel past the %1 edge"),
    QT_TRANSLATE_NOOP("core", "%1 pixels past the %2 edge"),
    QT_TRANSLATE_NOOP("core", "left"),
    QT_TRANSLATE_NOOP("core", "right"),
    QT_TRANSLATE_NOOP("core", "top"),
    QT_TRANSLATE_NOOP("core", "bottom"),
    QT_TRANSLATE_NOOP("core", "Pose sheet (*.png)"),
    QT_TRANSLATE_NOOP("core", "Battle animation (*.gif)"),
    QT_TRANSLATE_NOOP("core", "Calculator screen (*.png)"),
    QT_TRANSLATE_NOOP("core", "%1 was not written: %2"),
    QT_TRANSLATE_NOOP("core", "%1 could not be written: %2."),
    // How the build script went.
    QT_TRANSLATE_NOOP("core", "Built %1 (%2 bytes) in %3"),
    QT_TRANSLATE_NOOP("core", "Build failed:\n%1"),
    QT_TRANSLATE_NOOP("core", "the build script ended without making a new %1.8XP"),
    QT_TRANSLATE_NOOP("core", "the build script ended with status %1 and left no %2.log"),
    // Sending.
    QT_TRANSLATE_NOOP("core", "calculator"),
    QT_TRANSLATE_NOOP("core", "Sent %1 to the %2"),
    QT_TRANSLATE_NOOP("core", "No calculator found. Connect the cable, turn the calculator on at the home screen, and "
                              "try again."),
    QT_TRANSLATE_NOOP("core", "A %1 is connected, but it is not the calculator to send to: enemies go to a TI-83 "
                              "Plus, TI-84 Plus or TI-84 Plus CE."),
    QT_TRANSLATE_NOOP("core", "The cable could not be set up."),
    QT_TRANSLATE_NOOP("core", "Another transfer to a calculator is under way; wait for it to end."),
    QT_TRANSLATE_NOOP("core", "The %1 cannot be spoken to."),
    QT_TRANSLATE_NOOP("core", "A %1 is connected, but this account may not use it. The package libticables2-8 "
                              "installs the permission rule; unplug and replug the cable, and log in at the machine "
                              "itself."),
    QT_TRANSLATE_NOOP("core", "The %1 is in use by another program (a link program?); close it and try again."),
    QT_TRANSLATE_NOOP("core", "The calculator does not have enough free RAM for %1 (%2 bytes)."),
    QT_TRANSLATE_NOOP("core", "The calculator refused %1. A locked or archived program of that name may be in the "
                              "way: delete or unarchive it and try again."),
    QT_TRANSLATE_NOOP("core", "The calculator refused %1 (its error %2)."),
    QT_TRANSLATE_NOOP("core", "The transfer to the %1 failed (link error %2). Check the cable, turn the calculator "
                              "on at the home screen, and try again."),
    QT_TRANSLATE_NOOP("core", "The calculator did not answer."),
    QT_TRANSLATE_NOOP("core", "Sending was cancelled."),
    QT_TRANSLATE_NOOP("core", "The calculator is busy. Leave any menu or program, go to the home screen, and try "
                              "again."),
    QT_TRANSLATE_NOOP("core", "Sending to a calculator is not available in this build: it was made without the "
                              "calculator link library (libticalcs2). Send NAME.8XP with a separate link program."),
    QT_TRANSLATE_NOOP("core", "This program cannot send to a calculator on Windows. Send NAME.8XP with TI Connect CE, "
                              "TI's program, or from the web edition in Chrome or Edge once an administrator has "
                              "installed the WinUSB driver for the calculator."),
    // How a list of names is joined.
    QT_TRANSLATE_NOOP("core", "%1 and %2"),
};

// Must equal the table's list entry exactly. patterns() skips it so that no text is matched as a
// bare two-argument pattern, and translateList fills its translation to attach the last item of a
// list.
constexpr char kListPattern[] = "%1 and %2";

// A text with %1..: the English it matches, which argument each of its
// captures is, and which stand in quotes (a name or file, never translated).
struct Pattern {
    // The table entry itself, handed to translated() to fetch the translated pattern.
    const char* source;
    // Anchored with ^ and $ and built with DotMatchesEverythingOption, so a capture may span the
    // blank line in "%1\n\nThe build script was not started."
    QRegularExpression english;
    // For each capture group in order, the placeholder number it fills. A placeholder that repeats
    // gets no second group, so capture i+1 always belongs to entry i.
    std::vector<int> arguments;
    // Runs parallel to arguments. An entry is true when the placeholder sits directly between
    // double quotes in the English; such a capture is a name or file and goes in untranslated.
    std::vector<bool> quoted;
};

bool isPattern(const QString& text)
{
    // Only %1 to %9 count, so the "%" that ends "No pure black: Threshold %1 %" is not a
    // placeholder.
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    return text.contains(placeholder);
}

const std::vector<Pattern>& patterns()
{
    // Built on first use and kept for the program's life. The vector keeps the table's order, so
    // where one English text ends another, the longer entry listed first is tried first.
    static const std::vector<Pattern> made = [] {
        std::vector<Pattern> all;
        static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
        for (const char* source : kTexts) {
            const QString text = QString::fromUtf8(source);
            // Fixed texts are found by fixedText, and the list join is used only by translateList.
            if (!isPattern(text) || text == QLatin1String(kListPattern))
                continue;
            Pattern pattern{source, {}, {}, {}};
            QString expression = QStringLiteral("^");
            qsizetype at = 0;
            for (auto match = placeholder.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch m = match.next();
                // The literal text between placeholders is escaped, so characters such as . ? (
                // and " in the English match only themselves.
                expression += QRegularExpression::escape(text.mid(at, m.capturedStart() - at));
                const int argument = m.captured(1).toInt();
                // A placeholder met again (%4 x %4) must match the same text.
                const auto seen = std::find(pattern.arguments.begin(), pattern.arguments.end(), argument);
                if (seen == pattern.arguments.end()) {
                    // Lazy, but the ^ and $ anchors still make the whole text be consumed. Each
                    // capture ends at the first place where the rest can still match.
                    expression += QStringLiteral("(.*?)");
                    pattern.arguments.push_back(argument);
                    // For example, in "The name \"%1\" cannot be used…" the %1 has a quote on each
                    // side and is marked quoted; in "%1 is damaged or cut short." it is not.
                    pattern.quoted.push_back(m.capturedStart() > 0 && text[m.capturedStart() - 1] == u'"' &&
                                             m.capturedEnd() < text.size() && text[m.capturedEnd()] == u'"');
                } else {
                    // This is a backreference to the group of the first occurrence. For "…larger
                    // than the limit of %4 x %4." arguments is [1,2,3,4], so the second %4 becomes
                    // \4 and "512 x 600" cannot match there.
                    expression += QStringLiteral("\\%1").arg(seen - pattern.arguments.begin() + 1);
                }
                at = m.capturedEnd();
            }
            // The tail after the last placeholder is escaped and followed by $, so a shorter entry
            // cannot match only the start of a longer text.
            expression += QRegularExpression::escape(text.mid(at)) + QLatin1Char('$');
            pattern.english = QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption);
            all.push_back(std::move(pattern));
        }
        return all;
    }();
    return made;
}

// The table's fixed text that is english, or null.
const char* fixedText(const QString& english)
{
    // Only entries without placeholders count, so a text that equals a pattern's raw English, such
    // as "%1 and %2", is not taken as fixed.
    for (const char* source : kTexts)
        if (english == QLatin1String(source) && !isPattern(english))
            return source;
    return nullptr;
}

QString translated(const char* source)
{
    // QCoreApplication::translate gives back source itself when no installed translation has it.
    return QCoreApplication::translate("core", source);
}

// Puts each argument in place of its %N in one pass, so that an argument
// holding "%2" stays as it is.
QString filled(const QString& text, const std::vector<std::pair<int, QString>>& arguments)
{
    // For example, "%1 and %2" filled with {1,"50%2"} and {2,"hurt"} gives "50%2 and hurt", where
    // chained QString::arg calls would also have replaced the %2 inside the first argument. A %N
    // without an entry, or a % followed by anything but 1..9, is copied through. Only one digit is
    // read.
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const int argument = text[i + 1].digitValue();
            const auto it = std::find_if(arguments.begin(), arguments.end(),
                                         [argument](const auto& a) { return a.first == argument; });
            if (it != arguments.end()) {
                result += it->second;
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// Declared ahead because translate and translateList call each other. An unmatched item is split
// as a list, and each of its items is translated again.
QString translate(const QString& english, bool asItem);

// A text in a list ("normal, high attack and hurt"), item by item, when the
// table knows an item; otherwise as it is.
QString translateList(const QString& english)
{
    // For example, "normal, high attack and hurt" splits into ["normal", "high attack and hurt"].
    // The last " and " then cuts off "hurt", leaving ["normal", "high attack"] with last = "hurt".
    QStringList items = english.split(QStringLiteral(", "));
    const qsizetype lastAnd = items.last().lastIndexOf(QStringLiteral(" and "));
    QString last;
    if (lastAnd >= 0) {
        // 5 is the length of " and ".
        last = items.last().mid(lastAnd + 5);
        items.last().truncate(lastAnd);
    }
    // A single item with no " and " is no list and comes back as it is. This is also what ends the
    // recursion for an unknown item passed from translate.
    if (items.size() < 2 && last.isEmpty())
        return english;
    bool known = false;
    for (QString& item : items) {
        const QString done = translate(item, true);
        // An item counts as known when its translation differs or it is a fixed entry, whose
        // translation may equal the English. Only the items before the last are checked. With none
        // known, the input is returned unchanged, so plain English holding commas or " and " is
        // not rejoined with the translated connector.
        known = known || done != item || fixedText(item) != nullptr;
        item = done;
    }
    QString result = items.join(QStringLiteral(", "));
    if (!last.isEmpty())
        result = filled(translated(kListPattern), {{1, result}, {2, translate(last, true)}});
    return known ? result : english;
}

QString translate(const QString& english, bool asItem)
{
    // Fixed texts come first, then patterns in table order. The first pattern that matches
    // decides, even if a later one would match too.
    if (const char* source = fixedText(english))
        return translated(source);
    for (const Pattern& pattern : patterns()) {
        const QRegularExpressionMatch match = pattern.english.match(english);
        if (!match.hasMatch())
            continue;
        std::vector<std::pair<int, QString>> arguments;
        // Each unquoted capture is translated as an item. For example, "The normal and hurt
        // sprites are missing." captures "normal and hurt", which translateList splits into
        // "normal" and "hurt" and joins again through the list pattern.
        for (std::size_t i = 0; i < pattern.arguments.size(); ++i)
            arguments.emplace_back(pattern.arguments[i], pattern.quoted[i]
                                                             ? match.captured(int(i) + 1)
                                                             : translate(match.captured(int(i) + 1), true));
        return filled(translated(pattern.source), arguments);
    }
    // asItem is false only for the outer call from coreText. So a whole message that matches
    // nothing is returned as it is and never split as a list; only captured arguments are.
    return asItem ? translateList(english) : english;
}

}  // namespace

QString coreText(const QString& english)
{
    // Entry point for the windows: the text is treated as a whole message, not as a list item.
    return translate(english, false);
}

QString coreText(std::string_view english)
{
    // A string_view need not end in a null character, so its length is passed explicitly.
    return coreText(QString::fromUtf8(english.data(), qsizetype(english.size())));
}

QStringList coreTexts()
{
    // The raw English in table order, untranslated, including the list pattern.
    QStringList all;
    for (const char* source : kTexts)
        all << QString::fromUtf8(source);
    return all;
}
