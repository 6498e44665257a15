/*
 * Turns an enemy into the bytes of one of three export files and writes them to disk, reporting
 * failure as text for the user. One table, indexed by the kind's enum value, gives each kind its
 * dialog filter, command-line word and file suffix. Exceptions from building or writing are caught
 * and become messages that name the file, so callers only check for an empty string.
 */
#include <palvorn/render/Export.h>

#include <QDir>
#include <QImage>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <palvorn/core/EnemySource.h>
#include <palvorn/render/Render.h>
#include <palvorn/pictures/AnimatedGif.h>
#include <palvorn/pictures/SavePicture.h>
#include <palvorn/core/Sheet.h>

using palvorn::pictures::pngBytes;
using palvorn::pictures::spritePng;

namespace exporting {

namespace {

// Each kind's names, in the order of kKinds.
struct Names {
    const char* filter;
    const char* word;
    const char* suffix;
};
constexpr std::array<Names, kKinds.size()> kNames{{
    {"Pose sheet (*.png)", "sheet", "png"},
    {"Battle animation (*.gif)", "battle", "gif"},
    {"Calculator screen (*.png)", "screen", "png"},
}};

const Names& namesOf(Kind kind)
{
    // The index is the enumerator's value (Sheet 0, Battle 1, Screen 2), so the rows of kNames
    // must stay in the enum's order.
    return kNames[std::size_t(kind)];
}

}  // namespace

QString filterText(Kind kind)
{
    return QString::fromLatin1(namesOf(kind).filter);
}

QString word(Kind kind)
{
    return QString::fromLatin1(namesOf(kind).word);
}

std::optional<Kind> kindOfWord(const QString& word)
{
    // The word must match exactly, case included: "Sheet" gives nullopt.
    for (const Kind kind : kKinds)
        if (word == QLatin1String(namesOf(kind).word))
            return kind;
    return std::nullopt;
}

QString suffix(Kind kind)
{
    return QString::fromLatin1(namesOf(kind).suffix);
}

QByteArray exportBytes(Kind kind, const palvorn::Enemy& enemy, int scale)
{
    // The scale is checked before the switch, so a sheet export also fails on an out-of-range
    // scale even though it never uses it.
    palvorn::pictures::checkExportScale(scale);
    switch (kind) {
    case Kind::Sheet:
        return spritePng(palvorn::sheetOf(enemy.sprites));
    case Kind::Battle: {
        const std::vector<std::uint8_t> gif = palvorn::pictures::battleAnimation(enemy, scale);
        return QByteArray(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size()));
    }
    case Kind::Screen: {
        // Pose 0 is passed as both the shown and the placing sprite, so it stands where it would
        // stand itself.
        return pngBytes(render::renderScreen(enemy.sprites[0], enemy.sprites[0], scale), "the screen");
    }
    }
    return {};
}

QString writeExport(Kind kind, const palvorn::Enemy& enemy, int scale, const QString& path)
{
    const QString subject = QStringLiteral("The file \"%1\"").arg(QDir::toNativeSeparators(path));
    QByteArray bytes;
    try {
        // Only std::invalid_argument becomes a message; any other exception passes to the caller.
        bytes = exportBytes(kind, enemy, scale);
    } catch (const std::invalid_argument& e) {
        return subject + QStringLiteral(" was not written: ") + QString::fromUtf8(e.what());
    }
    if (const QString error = saveWhole(path, bytes); !error.isEmpty())
        return subject + QStringLiteral(" could not be written: %1.").arg(error);
    return {};
}

QString saveWhole(const QString& path, const QByteArray& bytes)
{
    try {
        // The path goes through UTF-16 so that names outside Latin-1 reach std::filesystem intact.
        palvorn::writeWhole(std::filesystem::path(path.toStdU16String()),
                            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const palvorn::WriteError& e) {
        return QString::fromStdString(e.reason());
    }
    return {};
}

}  // namespace exporting
