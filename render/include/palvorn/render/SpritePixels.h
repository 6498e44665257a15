#pragma once
// The sprite as the picture box shows it, as plain pixels without Qt: the
// desktop's renderSprite and renderBox wrap these in an image, and the web
// edition compiles this same file into its core, so both show the same
// sprite, thumbnails and copies.

#include <cstddef>
#include <span>

#include <palvorn/core/Sprite.h>
#include <palvorn/render/Screen.h>

namespace render {

// The picture box.
inline constexpr Argb kSetColour = opaque(0, 0, 0);          // packed as a set bit
inline constexpr Argb kClearColour = opaque(255, 255, 255);  // packed as a clear bit
inline constexpr Argb kMarkedColour = opaque(255, 96, 0);    // looks dark, packed clear
inline constexpr Argb kBoxColour = opaque(212, 212, 212);    // the box around the picture

// A picture's or a box's size in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// How a picture is shown in a box: `up` screen pixels per sprite pixel, or
// one shown pixel per `down` × `down` block of sprite pixels. At most one of
// them is above 1.
struct Scale {
    int up = 1;
    int down = 1;
    friend bool operator==(const Scale&, const Scale&) = default;
};

// Throws std::invalid_argument for a scale that is not a whole enlargement
// or a whole divisor.
void checkScale(Scale scale);
// The largest whole enlargement that fits the picture into the box, at least
// 1:1; a picture larger than the box is shrunk by the smallest whole divisor
// that fits it. An empty picture or an empty box gives 1:1.
Scale scaleFor(PixelSize picture, PixelSize box);
// The picture's size once scaled: up times it, or ceil(side / down); 0 × 0
// for an empty picture. Checks the scale.
PixelSize scaledSize(PixelSize picture, Scale scale);

// The enlargement from which the editing box shows a grid.
inline constexpr int kGridZoom = 8;
// A shown colour a sixth of the way to mid grey: a faint line on any pixel.
constexpr Argb gridColour(Argb colour)
{
    const auto toGrey = [](Argb c) { return int(c & 0xFF) + (128 - int(c & 0xFF)) / 6; };
    return opaque(toGrey(colour >> 16), toGrey(colour >> 8), toGrey(colour));
}

// The sprite as it will be packed, scaled: set pixels kSetColour, clear ones
// kClearColour, and clear pixels that `marked` flags (the picture had them
// dark) kMarkedColour. When shrinking, a shown pixel takes the darkest of its
// block (set, then marked, then clear), so no thin line vanishes from view.
// With grid, at an enlargement of kGridZoom or more, the top row and left
// column of each sprite pixel's square are gridColour() of its colour.
// Drawn into scaledSize(sprite, scale) pixels from `out` on, rows `stride`
// pixels apart (at least the scaled width). `marked` is empty (nothing
// flagged) or exactly the sprite's size, otherwise std::invalid_argument; an
// empty sprite draws nothing.
void drawSprite(const palvorn::Sprite& sprite, const palvorn::Sprite& marked, Scale scale, bool grid, Argb* out,
                std::size_t stride);

// The colour sprite pixel (x, y) is shown in at an enlargement, as
// drawSprite shows it; (x, y) must be inside the sprite, and marked empty or
// the sprite's size.
Argb shownColour(const palvorn::Sprite& sprite, const palvorn::Sprite& marked, int x, int y);

// A whole box of box.width × box.height pixels into out, which holds exactly
// that many (else std::invalid_argument): kBoxColour, with the sprite drawn
// at scale centred in it (left/top take the odd pixel). The sprite at that
// scale must fit the box, else std::invalid_argument. Same rules on marked.
void drawBox(const palvorn::Sprite& sprite, const palvorn::Sprite& marked, Scale scale, bool grid, PixelSize box,
             std::span<Argb> out);

}  // namespace render
