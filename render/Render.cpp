/*
 * Wraps the Qt-free pixel drawing in Qt images. Each function allocates a Format_RGB32 QImage and
 * hands its pixel buffer to drawSprite, drawBox, drawScreen or drawFrame, which fill it directly.
 * Those calls rely on pixelsOf treating the image as one unpadded run of pixels. redrawBoxPart
 * repaints only some squares of a box that renderBox already drew, and it has to match
 * drawSprite's layout and grid exactly. renderPoses picks one scale that all poses share.
 */
#include <palvorn/render/Render.h>

#include <algorithm>
#include <span>

#include <palvorn/core/PictureRules.h>
#include <palvorn/core/Rules.h>

using palvorn::checkMarked;

namespace render {

namespace {

using palvorn::Sprite;

// An image of the screen's size at zoom.
QImage screenImage(int zoom)
{
    // An out-of-range zoom throws here, before any image is allocated.
    checkZoom(zoom);
    return QImage(palvorn::kScreenWidth * zoom, palvorn::kScreenHeight * zoom, QImage::Format_RGB32);
}

// A Format_RGB32 image's pixels, row after row: its lines hold whole 32-bit
// pixels, so they follow one another without padding.
std::span<Argb> pixelsOf(QImage& image)
{
    return {reinterpret_cast<Argb*>(image.bits()), std::size_t(image.width()) * std::size_t(image.height())};
}

}  // namespace

Scale scaleFor(QSize picture, QSize box)
{
    return scaleFor(PixelSize{picture.width(), picture.height()}, PixelSize{box.width(), box.height()});
}

QSize scaledSize(QSize picture, Scale scale)
{
    const PixelSize size = scaledSize(PixelSize{picture.width(), picture.height()}, scale);
    return {size.width, size.height};
}

QString scaleText(Scale scale)
{
    checkScale(scale);
    // Scale{4, 1} gives "shown at 4:1"; an invalid scale throws first.
    return QString::fromLatin1(kScaleText).arg(scale.up).arg(scale.down);
}

QImage renderSprite(const Sprite& sprite, const Sprite& marked, Scale scale)
{
    checkMarked(sprite, marked);
    // scaledSize checks the scale, so a bad scale throws even for an empty sprite.
    const QSize size = scaledSize(QSize(sprite.width(), sprite.height()), scale);
    if (sprite.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    // A size too large to allocate gives a null image instead of drawing into nothing.
    if (image.isNull())
        return {};
    // The stride is the scaled width, because a Format_RGB32 image's rows follow one another with
    // no gap.
    drawSprite(sprite, marked, scale, false, pixelsOf(image).data(), std::size_t(size.width()));
    return image;
}

QImage renderBox(const Sprite& sprite, const Sprite& marked, QSize box, bool grid)
{
    checkMarked(sprite, marked);
    if (box.isEmpty())
        return {};
    QImage image(box, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // scaleFor always returns a scale that fits the box, so drawBox's check that the picture fits
    // does not throw.
    drawBox(sprite, marked, scaleFor(QSize(sprite.width(), sprite.height()), box), grid, {box.width(), box.height()},
            pixelsOf(image));
    return image;
}

QRect redrawBoxPart(QImage& box, const Sprite& sprite, const Sprite& marked, const palvorn::PixelRect& part, bool grid)
{
    checkMarked(sprite, marked);
    const QSize size(sprite.width(), sprite.height());
    // The part is clipped to the sprite, so squares outside it are never drawn: a part at (-2, 0)
    // of 5 × 1 on an 8-wide sprite keeps columns 0..2.
    const QRect pixels = QRect(part.left, part.top, part.width, part.height) & QRect(QPoint(0, 0), size);
    const Scale scale = scaleFor(size, box.size());
    // When the picture is shrunk, one shown pixel mixes several sprite pixels. An empty rectangle
    // then tells the caller to redraw the box whole.
    if (box.isNull() || pixels.isEmpty() || scale.down > 1 || box.format() != QImage::Format_RGB32)
        return {};
    const int up = scale.up;
    const QSize shown = scaledSize(size, scale);
    // This uses the same centring as drawBox so the squares land on the same pixels. For example,
    // a 100-wide box holding a 12-wide sprite at 8:1 shows 96 pixels, so the origin x is 2.
    const QPoint origin((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2);
    // Grid lines appear only from kGridZoom (8) up, as drawSprite draws them.
    const bool lines = grid && up >= kGridZoom;
    // Each pixel's square as renderBox draws it, grid line on its top row and left column.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QRgb colour = shownColour(sprite, marked, x, y);
            for (int k = 0; k < up; ++k) {
                auto* line = reinterpret_cast<QRgb*>(box.scanLine(origin.y() + y * up + k)) + origin.x() + x * up;
                // The square's first line is all grid colour; its other lines get grid colour only
                // in column 0, the same as drawSprite's copies.
                std::fill_n(line, up, lines && k == 0 ? gridColour(colour) : colour);
                if (lines)
                    line[0] = gridColour(colour);
            }
        }
    }
    // The result is in box pixels: with origin (2, 2), up 8 and pixels at (3, 1) sized 2 × 1, it
    // is (26, 10) sized 16 × 8.
    return {origin + pixels.topLeft() * up, pixels.size() * up};
}

QImage renderScreen(const Sprite& shown, const Sprite& normal, int zoom)
{
    QImage image = screenImage(zoom);
    drawScreen(shown, normal, zoom, pixelsOf(image));
    return image;
}

QImage renderFrame(const Sprite& frame, int zoom)
{
    QImage image = screenImage(zoom);
    drawFrame(frame, zoom, pixelsOf(image));
    return image;
}

QString screenNote(const Sprite& shown, const Sprite& normal)
{
    // The note's std::string is read as UTF-8.
    return QString::fromStdString(palvorn::screenNoteText(shown, normal));
}

std::array<QImage, palvorn::kPoses> renderPoses(const std::array<Sprite, palvorn::kPoses>& sprites, QSize box)
{
    // One zoom for all, so poses compare by size: the one that fits the
    // widest and the tallest pose together.
    QSize largest;
    // largest takes the maximum width and height separately: poses of 20 × 10 and 12 × 30 give 20
    // × 30.
    for (const Sprite& s : sprites)
        largest = largest.expandedTo(QSize(s.width(), s.height()));
    const Scale scale = scaleFor(largest, box);
    std::array<QImage, palvorn::kPoses> images;
    for (int i = 0; i < palvorn::kPoses; ++i)
        images[static_cast<std::size_t>(i)] = renderSprite(sprites[static_cast<std::size_t>(i)], {}, scale);
    return images;
}

}  // namespace render
