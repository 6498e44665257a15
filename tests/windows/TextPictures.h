#pragma once
// Pictures written as text for the tests of what the windows draw: a
// sprite and its marks, the picture box's image, the calculator screen;
// and comparing images pixel for pixel, naming the first difference.

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <utility>

#include <palvorn/render/Render.h>
#include <palvorn/core/Sprite.h>

namespace textpictures {

using palvorn::Sprite;

// A picture as the intake gives it, written as text: 'X' set, 'm' clear but
// looking dark (marked), '*' both (set wins), anything else clear. The mask
// stays empty when nothing is marked.
struct Picture {
    Sprite sprite;
    Sprite marked;
};

inline Picture picture(const QStringList& rows)
{
    int width = 0;
    for (const QString& row : rows)
        width = std::max(width, int(row.size()));
    Picture p{Sprite(width, int(rows.size())), Sprite(width, int(rows.size()))};
    bool anyMarked = false;
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x) {
            const QChar c = rows[y][x];
            p.sprite.setPixel(x, y, c == 'X' || c == '*');
            p.marked.setPixel(x, y, c == 'm' || c == '*');
            anyMarked = anyMarked || c == 'm' || c == '*';
        }
    if (!anyMarked)
        p.marked = Sprite();
    return p;
}

// An image written as text, one colour per character.
inline QImage image(const QStringList& rows)
{
    const int width = rows.isEmpty() ? 0 : int(rows.first().size());
    QImage out(width, int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < width; ++x) {
            switch (rows[y][x].toLatin1()) {
            case 'X':
                out.setPixel(x, y, render::kSetColour);
                break;
            case 'm':
                out.setPixel(x, y, render::kMarkedColour);
                break;
            case '.':
                out.setPixel(x, y, render::kClearColour);
                break;
            case '_':
                out.setPixel(x, y, render::kBoxColour);
                break;
            default:
                out.setPixel(x, y, qRgb(1, 2, 3));  // a typo in a test shows as a mismatch
            }
        }
    return out;
}

// The 96 × 64 screen: background everywhere except the window at `origin`,
// written as text: '#' ink, 'o' RobotTo outline, anything else background.
inline QImage screen(QPoint origin, const QStringList& window)
{
    QImage out(96, 64, QImage::Format_RGB32);
    out.fill(render::kScreenColour);
    for (int y = 0; y < window.size(); ++y)
        for (int x = 0; x < window[y].size(); ++x) {
            const QChar c = window[y][x];
            if (c == '#' || c == 'o')
                out.setPixel(origin.x() + x, origin.y() + y, c == '#' ? render::kScreenInk : render::kRobotToColour);
        }
    return out;
}

inline QString colourName(QRgb c)
{
    c |= 0xff000000u;
    const std::pair<QRgb, const char*> names[] = {{render::kSetColour, "set"},        {render::kClearColour, "clear"},
                                                  {render::kMarkedColour, "marked"},  {render::kBoxColour, "box"},
                                                  {render::kScreenColour, "screen"},  {render::kScreenInk, "ink"},
                                                  {render::kRobotToColour, "robotTo"}};
    for (const auto& [colour, name] : names)
        if (colour == c)
            return QLatin1String(name);
    return QStringLiteral("#%1").arg(c & 0xffffffu, 6, 16, QLatin1Char('0'));
}

// Empty when both images hold the same pixels, else the first difference.
inline QString difference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1 x %2, expected %3 x %4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != e.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(colourName(a.pixel(x, y)), colourName(e.pixel(x, y)));
    return {};
}

#define COMPARE_IMAGES(actual, expected)                                                                               \
    do {                                                                                                               \
        const QString diff_ = textpictures::difference((actual), (expected));                                          \
        QVERIFY2(diff_.isEmpty(), qPrintable(diff_));                                                                  \
    } while (false)

inline int countColour(const QImage& img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == (colour | 0xff000000u);
    return n;
}

// A sprite of that size with no pixel set.
inline Sprite blank(QSize size)
{
    return Sprite(size.width(), size.height());
}

// A normal sprite whose outline and set pixels differ.
inline const QStringList kNormal4 = {"X..X", ".XX.", ".XX.", "X..X"};

}  // namespace textpictures
