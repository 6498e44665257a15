/*
 * Adapts the byte-vector animatedGif overload for Qt callers: the paper and ink colours are
 * reduced to their red, green and blue parts, and the GIF bytes that come back are copied into a
 * QByteArray.
 */
#include <palvorn/pictures/SaveAnimation.h>

namespace palvorn::pictures {

namespace {

Rgb rgbOf(QRgb colour)
{
    return Rgb{std::uint8_t(qRed(colour)), std::uint8_t(qGreen(colour)), std::uint8_t(qBlue(colour))};
}

}  // namespace

QByteArray animatedGif(const std::vector<palvorn::Sprite>& frames, int scale, int delayCs, QRgb paper, QRgb ink)
{
    const std::vector<std::uint8_t> bytes = animatedGif(frames, scale, delayCs, rgbOf(paper), rgbOf(ink));
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

}  // namespace palvorn::pictures
