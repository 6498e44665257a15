#include <palvorn/render/SpritePixels.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <palvorn/core/PictureRules.h>

namespace render {

namespace {

using palvorn::Sprite;

int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

// Shown pixel colour of sprite pixel x on one row; marked may be null.
Argb colourAt(const std::uint8_t* set, const std::uint8_t* marked, int x)
{
    if (palvorn::rowPixel(set, x))
        return kSetColour;
    return marked && palvorn::rowPixel(marked, x) ? kMarkedColour : kClearColour;
}

// Whether any pixel of columns [x0, x1) is set in this packed row; whole
// bytes at a time, since a shrunk picture reads every pixel it has.
bool anyBit(const std::uint8_t* row, int x0, int x1)
{
    const int first = palvorn::byteOf(x0);
    const int last = palvorn::byteOf(x1 - 1);
    const std::uint8_t head = palvorn::pixelsFrom(x0);
    const std::uint8_t tail = palvorn::pixelsBefore(x1);
    if (first == last)
        return row[first] & head & tail;
    if (row[first] & head)
        return true;
    for (int b = first + 1; b < last; ++b)
        if (row[b])
            return true;
    return row[last] & tail;
}

// Rows [y0, y1) of a sprite ORed into one packed row: a pixel of it is set
// when that column has a set pixel anywhere in those rows. Whole bytes, so a
// shrunk picture reads each of its bytes once.
void orRows(const Sprite& sprite, int y0, int y1, std::vector<std::uint8_t>& out)
{
    const auto perRow = static_cast<std::size_t>(sprite.bytesPerRow());
    out.assign(perRow, 0);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = sprite.row(y);
        for (std::size_t i = 0; i < perRow; ++i)
            out[i] |= row[i];
    }
}

// Each block shows its darkest pixel: set over marked over clear.
void drawShrunk(const Sprite& sprite, const Sprite* mask, int d, PixelSize size, Argb* out, std::size_t stride)
{
    std::vector<std::uint8_t> set;
    std::vector<std::uint8_t> mark;
    for (int oy = 0; oy < size.height; ++oy) {
        Argb* line = out + std::size_t(oy) * stride;
        const int y0 = oy * d;
        const int y1 = std::min(y0 + d, sprite.height());
        orRows(sprite, y0, y1, set);
        if (mask)
            orRows(*mask, y0, y1, mark);
        for (int ox = 0; ox < size.width; ++ox) {
            const int x0 = ox * d;
            const int x1 = std::min(x0 + d, sprite.width());
            line[ox] = anyBit(set.data(), x0, x1)            ? kSetColour
                       : mask && anyBit(mark.data(), x0, x1) ? kMarkedColour
                                                             : kClearColour;
        }
    }
}

}  // namespace

void checkScale(Scale scale)
{
    if (scale.up < 1 || scale.down < 1 || (scale.up > 1 && scale.down > 1))
        throw std::invalid_argument("scale " + std::to_string(scale.up) + ":" + std::to_string(scale.down) +
                                    " is not a whole enlargement or a whole divisor");
}

Scale scaleFor(PixelSize picture, PixelSize box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    if (picture.width <= box.width && picture.height <= box.height)
        return {std::min(box.width / picture.width, box.height / picture.height), 1};
    // ceil(side / down) <= box side holds exactly when down >= ceil(side / box side).
    return {1, std::max(ceilDiv(picture.width, box.width), ceilDiv(picture.height, box.height))};
}

PixelSize scaledSize(PixelSize picture, Scale scale)
{
    checkScale(scale);
    if (picture.isEmpty())
        return {};
    return {ceilDiv(picture.width, scale.down) * scale.up, ceilDiv(picture.height, scale.down) * scale.up};
}

void drawSprite(const Sprite& sprite, const Sprite& marked, Scale scale, bool grid, Argb* out, std::size_t stride)
{
    palvorn::checkMarked(sprite, marked);
    const PixelSize size = scaledSize({sprite.width(), sprite.height()}, scale);
    if (sprite.isEmpty())
        return;
    const Sprite* mask = marked.isEmpty() ? nullptr : &marked;
    if (scale.down > 1) {
        drawShrunk(sprite, mask, scale.down, size, out, stride);
        return;
    }

    // Each sprite row is drawn once and copied to the up - 1 lines below
    // it; with grid lines, the copies take the left column's line, the
    // first line the whole row's.
    const int up = scale.up;
    const bool lines = grid && up >= kGridZoom;
    const auto width = std::size_t(size.width);
    for (int y = 0; y < sprite.height(); ++y) {
        Argb* line = out + std::size_t(y * up) * stride;
        const std::uint8_t* set = sprite.row(y);
        const std::uint8_t* mark = mask ? mask->row(y) : nullptr;
        for (int x = 0; x < sprite.width(); ++x)
            std::fill_n(line + x * up, up, colourAt(set, mark, x));
        for (int k = 1; k < up; ++k) {
            Argb* copy = line + std::size_t(k) * stride;
            std::copy_n(line, width, copy);
            if (lines)
                for (std::size_t x = 0; x < width; x += std::size_t(up))
                    copy[x] = gridColour(copy[x]);
        }
        if (lines)
            std::transform(line, line + width, line, gridColour);
    }
}

Argb shownColour(const Sprite& sprite, const Sprite& marked, int x, int y)
{
    return colourAt(sprite.row(y), marked.isEmpty() ? nullptr : marked.row(y), x);
}

void drawBox(const Sprite& sprite, const Sprite& marked, Scale scale, bool grid, PixelSize box, std::span<Argb> out)
{
    palvorn::checkMarked(sprite, marked);
    if (box.isEmpty() || out.size() != std::size_t(box.width) * std::size_t(box.height))
        throw std::invalid_argument("a box of " + std::to_string(box.width) + " x " + std::to_string(box.height) +
                                    " takes as many pixels, not " + std::to_string(out.size()));
    std::fill(out.begin(), out.end(), kBoxColour);
    const PixelSize picture = scaledSize({sprite.width(), sprite.height()}, scale);
    // The drawing below writes raw memory: the picture must be inside the box.
    if (picture.width > box.width || picture.height > box.height)
        throw std::invalid_argument("scaled picture larger than its box");
    if (picture.isEmpty())
        return;
    const int left = (box.width - picture.width) / 2;
    const int top = (box.height - picture.height) / 2;
    drawSprite(sprite, marked, scale, grid, out.data() + std::size_t(top) * std::size_t(box.width) + std::size_t(left),
               std::size_t(box.width));
}

}  // namespace render
