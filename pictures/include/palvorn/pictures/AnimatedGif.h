#pragma once
// Frames given out as an animated GIF, for a browser or a paint program.
// Qt-free, so that the web edition writes the same bytes as the desktop.

#include <cstdint>
#include <vector>

#include <palvorn/core/Enemy.h>
#include <palvorn/core/Sprite.h>

namespace palvorn::pictures {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// The calculator screen: a light LCD background with dark ink.
inline constexpr Rgb kScreenPaper{199, 207, 161};
inline constexpr Rgb kScreenInk{36, 44, 28};

// The largest enlargement an animation takes.
inline constexpr int kMaxAnimationScale = 4;

// The enlargements the battle animation and the calculator screen are
// given out at.
inline constexpr int kMinExportScale = 1;
inline constexpr int kMaxExportScale = 4;
// Throws std::invalid_argument with the user's message ("The scale 5 is
// outside 1 to 4.") for a scale outside kMinExportScale..kMaxExportScale.
void checkExportScale(int scale);

// The frames, all of one size, as a GIF that loops for ever: each pixel
// scale × scale screen pixels (1..kMaxAnimationScale), set pixels in `ink`
// and clear ones in `paper`, each frame standing delayCs hundredths of a
// second. After the first, a frame holds only the rectangle that changed,
// left on top of the one before. Throws std::invalid_argument for no
// frames, frames of different or no size, a scale or delay out of range,
// and std::runtime_error when the GIF writer fails.
std::vector<std::uint8_t> animatedGif(const std::vector<palvorn::Sprite>& frames, int scale, int delayCs, Rgb paper,
                                      Rgb ink);

// The whole battle loop (palvorn::battleFrame) at the normal pace, in the
// screen's colours at `scale`. Throws as checkExportScale does.
std::vector<std::uint8_t> battleAnimation(const palvorn::Enemy& enemy, int scale);

}  // namespace palvorn::pictures
