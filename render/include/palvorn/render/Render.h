#pragma once
// What the user sees of the enemy model, as plain functions from sprites to
// images: the picture box (the sprite as it will be packed) and the calculator
// screen preview. The widgets SpriteView and ScreenPreview only show these
// images, so the pictures are tested here pixel for pixel.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGui/qrgb.h>
#include <array>

#include <palvorn/core/Enemy.h>
#include <palvorn/core/Sprite.h>
#include <palvorn/core/SpriteOps.h>
#include <palvorn/pictures/AnimatedGif.h>
#include <palvorn/render/Screen.h>
#include <palvorn/render/SpritePixels.h>

namespace render {

// The texts the widgets show.
inline constexpr char kScaleText[] = "shown at %1:%2";

// The screen preview widget starts at kDefaultZoom (kMinZoom..kMaxZoom, Screen.h).
inline constexpr int kDefaultZoom = 2;
inline constexpr int kMinWidgetZoom = 2;

// scaleFor and scaledSize (SpritePixels.h) for Qt's sizes.
Scale scaleFor(QSize picture, QSize box);
QSize scaledSize(QSize picture, Scale scale);
// "shown at 4:1", "shown at 1:1", "shown at 1:3".
QString scaleText(Scale scale);

// The sprite as it will be packed, scaled, as drawSprite (SpritePixels.h)
// draws it without grid; an empty sprite gives a null image.
QImage renderSprite(const palvorn::Sprite& sprite, const palvorn::Sprite& marked = {}, Scale scale = {});

// The whole picture box, the sprite scaled by scaleFor(box), as drawBox
// (SpritePixels.h) draws it. An empty box gives a null image.
QImage renderBox(const palvorn::Sprite& sprite, const palvorn::Sprite& marked, QSize box, bool grid = false);

// Draws again the sprite pixels `part` of a box that renderBox drew (same
// size, same grid) for a sprite of this one's size, from sprite and marked:
// the box then is what renderBox gives for them, where only those pixels
// changed. Returns the rectangle of the box drawn again. Draws nothing and
// returns an empty rectangle when the picture is shrunk in the box (a shown
// pixel stands for several: draw the box whole). Same rules on `marked`.
QRect redrawBoxPart(QImage& box, const palvorn::Sprite& sprite, const palvorn::Sprite& marked,
                    const palvorn::PixelRect& part, bool grid = false);

// The 96 × 64 screen scaled by zoom as drawScreen (Screen.h) draws it: the
// shown sprite where the normal one stands, with the RobotTo outline.
QImage renderScreen(const palvorn::Sprite& shown, const palvorn::Sprite& normal, int zoom);

// A whole screen, a battle sketch frame, scaled by zoom as drawFrame
// (Screen.h) draws it.
QImage renderFrame(const palvorn::Sprite& screen, int zoom);

// What renderScreen cut off of the shown sprite: palvorn::screenNoteText.
QString screenNote(const palvorn::Sprite& shown, const palvorn::Sprite& normal);

// The five poses for the Sprites window, all at one scale: the one at which
// the widest and the tallest pose fit the box (scaleFor of their largest
// width and height), so a larger pose never looks smaller. An empty sprite
// gives a null image.
std::array<QImage, palvorn::kPoses> renderPoses(const std::array<palvorn::Sprite, palvorn::kPoses>& sprites, QSize box);

}  // namespace render
