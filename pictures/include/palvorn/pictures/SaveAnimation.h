#pragma once
// Frames given out as an animated GIF, in Qt's types (AnimatedGif.h writes it).

#include <QByteArray>
#include <QtGui/qrgb.h>
#include <vector>

#include <palvorn/core/Sprite.h>
#include <palvorn/pictures/AnimatedGif.h>

namespace palvorn::pictures {

// animatedGif of AnimatedGif.h, its colours and bytes as Qt has them.
QByteArray animatedGif(const std::vector<palvorn::Sprite>& frames, int scale, int delayCs, QRgb paper, QRgb ink);

}  // namespace palvorn::pictures
