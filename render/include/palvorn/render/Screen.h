#pragma once
// The calculator screen preview as plain pixels, without Qt: the desktop's
// renderScreen and renderFrame wrap these in an image, and the web edition
// compiles this same file into its core, so both show the same screen.

#include <cstdint>
#include <span>

#include <palvorn/core/Rules.h>
#include <palvorn/core/Sprite.h>
#include <palvorn/pictures/AnimatedGif.h>

namespace render {

// A colour as 0xAARRGGBB, as QRgb and a Format_RGB32 image hold it.
using Argb = std::uint32_t;
constexpr Argb opaque(int red, int green, int blue)
{
    return 0xFF000000u | Argb(red) << 16 | Argb(green) << 8 | Argb(blue);
}

// The calculator screen, in the colours the battle animation is given out in.
inline constexpr Argb kScreenColour = opaque(palvorn::pictures::kScreenPaper.red, palvorn::pictures::kScreenPaper.green,
                                             palvorn::pictures::kScreenPaper.blue);
inline constexpr Argb kScreenInk =
    opaque(palvorn::pictures::kScreenInk.red, palvorn::pictures::kScreenInk.green, palvorn::pictures::kScreenInk.blue);
// The outline of where the enemy steps to when it attacks (RobotTo).
inline constexpr Argb kRobotToColour = opaque(160, 170, 126);

// Zooms the screen takes.
inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 16;

// Throws std::invalid_argument for a zoom outside kMinZoom..kMaxZoom.
void checkZoom(int zoom);

// How many pixels a screen at zoom has: (kScreenWidth × zoom) × (kScreenHeight × zoom).
constexpr std::size_t screenPixelCount(int zoom)
{
    return std::size_t(palvorn::kScreenWidth) * std::size_t(palvorn::kScreenHeight) * std::size_t(zoom) *
           std::size_t(zoom);
}

// The 96 × 64 screen scaled by zoom (kMinZoom..kMaxZoom, else
// std::invalid_argument), row by row into out, which holds exactly
// screenPixelCount(zoom) pixels (else std::invalid_argument): kScreenColour,
// the shown sprite's set pixels in kScreenInk with its top left at the
// normal sprite's (RobotX, RobotY), and the outline of the shown sprite's
// box at (RobotTo, RobotY) in kRobotToColour wherever no set pixel is.
// Whatever falls off the screen is cut off. While the normal sprite is
// empty, the shown sprite is placed as if it were the normal one.
void drawScreen(const palvorn::Sprite& shown, const palvorn::Sprite& normal, int zoom, std::span<Argb> out);

// A whole screen (96 × 64, else std::invalid_argument), a battle sketch
// frame, into out as drawScreen draws: kScreenColour with its set pixels in
// kScreenInk.
void drawFrame(const palvorn::Sprite& frame, int zoom, std::span<Argb> out);

}  // namespace render
