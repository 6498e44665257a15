/*
 * Draws the calculator screen into a caller-supplied span of ARGB pixels. Each picture is first
 * built in a 96 × 64 Screen array at the calculator's own resolution. widen then repeats every
 * pixel zoom × zoom times into the output. checkTarget rejects a bad zoom or a wrongly sized span
 * before anything is written. drawScreen places a sprite and its outline using
 * palvorn::placementFor, while drawFrame copies a screen-sized frame pixel for pixel.
 */
#include <palvorn/render/Screen.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace render {

namespace {

using palvorn::kScreenHeight;
using palvorn::kScreenWidth;
using palvorn::Sprite;

// The screen at its own resolution, row by row.
using Screen = std::array<std::array<Argb, kScreenWidth>, kScreenHeight>;

void checkTarget(int zoom, std::span<Argb> out)
{
    checkZoom(zoom);
    // At zoom 2 the span must hold 96 × 2 × 64 × 2 = 24576 pixels.
    if (out.size() != screenPixelCount(zoom))
        throw std::invalid_argument("a screen at zoom " + std::to_string(zoom) + " takes " +
                                    std::to_string(screenPixelCount(zoom)) + " pixels, not " +
                                    std::to_string(out.size()));
}

// Each screen row widened once into out and copied to the zoom - 1 lines
// below it.
void widen(const Screen& screen, int zoom, std::span<Argb> out)
{
    const auto width = std::size_t(kScreenWidth * zoom);
    for (int y = 0; y < kScreenHeight; ++y) {
        const auto line = out.subspan(std::size_t(y * zoom) * width, width);
        for (int x = 0; x < kScreenWidth; ++x)
            std::fill_n(line.begin() + x * zoom, zoom, screen[std::size_t(y)][std::size_t(x)]);
        for (int k = 1; k < zoom; ++k)
            std::copy(line.begin(), line.end(), out.begin() + static_cast<std::ptrdiff_t>((y * zoom + k) * width));
    }
}

}  // namespace

void checkZoom(int zoom)
{
    // A zoom of 0 gives "zoom 0 is outside 1..16".
    if (zoom < kMinZoom || zoom > kMaxZoom)
        throw std::invalid_argument("zoom " + std::to_string(zoom) + " is outside " + std::to_string(kMinZoom) + ".." +
                                    std::to_string(kMaxZoom));
}

void drawScreen(const Sprite& shown, const Sprite& normal, int zoom, std::span<Argb> out)
{
    checkTarget(zoom, out);
    // An empty shown sprite gives a blank screen, without an outline.
    if (shown.isEmpty()) {
        std::fill(out.begin(), out.end(), kScreenColour);
        return;
    }

    // Drawn first at screen resolution, then widened.
    Screen screen;
    for (auto& row : screen)
        row.fill(kScreenColour);
    const palvorn::Placement at = palvorn::placementFor(shown, normal);
    const int w = shown.width();
    const int h = shown.height();
    // put drops any point off the screen, so outline edges that fall outside are simply not drawn.
    auto put = [&screen](int x, int y, Argb colour) {
        if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
            screen[std::size_t(y)][std::size_t(x)] = colour;
    };
    // The outline first, so that the sprite's set pixels cover it.
    const int right = at.robotTo + w - 1;
    const int bottom = at.robotY + h - 1;
    // The loop is clamped to -1..kScreenWidth, so a box far off screen costs at most width + 2
    // steps; put drops those two off-screen ends. The outline starts at RobotTo, while the sprite
    // itself starts at RobotX.
    for (int x = std::max(at.robotTo, -1); x <= std::min(right, kScreenWidth); ++x) {
        put(x, at.robotY, kRobotToColour);
        put(x, bottom, kRobotToColour);
    }
    for (int y = std::max(at.robotY, -1); y <= std::min(bottom, kScreenHeight); ++y) {
        put(at.robotTo, y, kRobotToColour);
        put(right, y, kRobotToColour);
    }
    // These bounds keep only the sprite columns that land on screen. With RobotX -3 and w 10, x0
    // is 3 and x1 is 10, so columns 3..9 fill screen columns 0..6.
    const int x0 = std::max(0, -at.robotX);
    const int x1 = std::min(w, kScreenWidth - at.robotX);
    const int y0 = std::max(0, -at.robotY);
    const int y1 = std::min(h, kScreenHeight - at.robotY);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* set = shown.row(y);
        for (int x = x0; x < x1; ++x)
            if (palvorn::rowPixel(set, x))
                screen[std::size_t(at.robotY + y)][std::size_t(at.robotX + x)] = kScreenInk;
    }
    widen(screen, zoom, out);
}

void drawFrame(const Sprite& frame, int zoom, std::span<Argb> out)
{
    checkTarget(zoom, out);
    // The frame is copied without placement, so it must be exactly the screen's size.
    if (frame.width() != kScreenWidth || frame.height() != kScreenHeight)
        throw std::invalid_argument("a battle frame must be the screen's size");
    Screen screen;
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint8_t* set = frame.row(y);
        for (int x = 0; x < kScreenWidth; ++x)
            screen[std::size_t(y)][std::size_t(x)] = palvorn::rowPixel(set, x) ? kScreenInk : kScreenColour;
    }
    widen(screen, zoom, out);
}

}  // namespace render
