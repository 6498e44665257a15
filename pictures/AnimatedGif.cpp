/*
 * Writes a looping two-colour animated GIF into a byte vector through giflib, and turns an enemy's
 * battle loop into one. The first frame is written whole; each later frame is compared with the
 * one before, and only the rectangle where they differ is written. The earlier frames are left in
 * place underneath. Every frame is scaled up by a whole factor and uses the same delay. The color
 * table holds paper at index 0 and ink at index 1, and each pixel's value is written as its colour
 * index.
 */
#include <palvorn/pictures/AnimatedGif.h>

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include <palvorn/core/Battle.h>

namespace palvorn::pictures {

namespace {

// giflib's output callback: `UserData` is the vector given to `EGifOpen`, and each piece giflib
// writes is appended to it, with the whole length reported as taken.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

void check(int result, const char* what)
{
    if (result != GIF_OK)
        throw std::runtime_error(std::string("the GIF writer failed at ") + what);
}

// The rectangle where two frames differ, as left, top, right, bottom
// (inclusive); left > right when they are the same.
struct Box {
    int left, top, right, bottom;
};
// The box starts inverted (left = width, right = -1), so frames that are the same leave left >
// right. Whole bytes are compared first, and only a differing byte is searched pixel by pixel. For
// example, if byte 2 of a row differs, x 16..23 are checked. The `x < width` test keeps pad bits
// past the last pixel out of left and right.
Box changed(const palvorn::Sprite& before, const palvorn::Sprite& after)
{
    Box box{after.width(), after.height(), -1, -1};
    for (int y = 0; y < after.height(); ++y) {
        const std::uint8_t* a = before.row(y);
        const std::uint8_t* b = after.row(y);
        for (int i = 0; i < after.bytesPerRow(); ++i) {
            if (a[i] == b[i])
                continue;
            box.top = std::min(box.top, y);
            box.bottom = y;
            for (int x = i * 8; x < i * 8 + 8 && x < after.width(); ++x)
                if (palvorn::rowPixel(a, x) != palvorn::rowPixel(b, x)) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                }
        }
    }
    return box;
}

}  // namespace

// Throws `invalid_argument` naming the allowed range when `scale` is outside
// kMinExportScale..kMaxExportScale.
void checkExportScale(int scale)
{
    if (scale < kMinExportScale || scale > kMaxExportScale)
        throw std::invalid_argument("The scale " + std::to_string(scale) + " is outside " +
                                    std::to_string(kMinExportScale) + " to " + std::to_string(kMaxExportScale) + ".");
}

std::vector<std::uint8_t> animatedGif(const std::vector<palvorn::Sprite>& frames, int scale, int delayCs, Rgb paper,
                                      Rgb ink)
{
    if (frames.empty() || frames[0].isEmpty())
        throw std::invalid_argument("an animation needs frames that hold pixels");
    if (scale < 1 || scale > kMaxAnimationScale)
        throw std::invalid_argument("scale " + std::to_string(scale) + " is outside 1.." +
                                    std::to_string(kMaxAnimationScale));
    if (delayCs < 0 || delayCs > 65535)
        throw std::invalid_argument("a frame's delay must fit 16 bits");
    const int width = frames[0].width();
    const int height = frames[0].height();
    for (const palvorn::Sprite& frame : frames)
        if (frame.width() != width || frame.height() != height)
            throw std::invalid_argument("the frames of an animation must be of one size");
    // A GIF's screen sides are 16-bit: 96 pixels at scale 8 give 768, well inside, and the 64-bit
    // product keeps the test itself from overflowing.
    if (std::int64_t(width) * scale > 65535 || std::int64_t(height) * scale > 65535)
        throw std::invalid_argument("a GIF's sides must fit 16 bits");

    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* opened = EGifOpen(&bytes, appendBytes, &error);
    if (!opened)
        throw std::runtime_error("the GIF writer could not start");
    const auto close = [](GifFileType* gif) {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
    };
    // From here on, any throw closes the writer and ignores its error, so the partial GIF is
    // dropped.
    std::unique_ptr<GifFileType, decltype(close)> gif(opened, close);
    // Asks for GIF89, which the loop and timing extensions below need.
    EGifSetGifVersion(gif.get(), true);

    GifColorType colours[2] = {{paper.red, paper.green, paper.blue}, {ink.red, ink.green, ink.blue}};
    const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(2, colours),
                                                                         GifFreeMapObject);
    if (!map)
        throw std::runtime_error("the GIF writer could not make its colour table");
    check(EGifPutScreenDesc(gif.get(), width * scale, height * scale, 1, 0, map.get()), "the screen");

    // Loop for ever: the application extension browsers and paint programs know.
    check(EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE), "the loop");
    check(EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0"), "the loop");
    // Sub-block 1 followed by a little-endian loop count of 0, which means no limit.
    const GifByteType loop[3] = {1, 0, 0};
    check(EGifPutExtensionBlock(gif.get(), 3, loop), "the loop");
    check(EGifPutExtensionTrailer(gif.get()), "the loop");

    GraphicsControlBlock control{};
    // Not disposing keeps each frame on screen, so a later frame that covers only its changed
    // rectangle shows over the rest.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    // The four extension bytes are made once and written before every frame, so all frames share
    // one delay.
    EGifGCBToExtension(&control, extension);

    std::vector<GifPixelType> line;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const palvorn::Sprite& frame = frames[f];
        Box box{0, 0, width - 1, height - 1};
        if (f > 0) {
            box = changed(frames[f - 1], frame);
            if (box.left > box.right)
                box = Box{0, 0, 0, 0};  // nothing changed: one pixel again, as a frame must hold one
        }
        check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension), "a frame's timing");
        // The box is scaled into GIF pixels. A change at x 3..5 with scale 4 becomes an image 12
        // wide placed at left 12.
        const int boxWidth = (box.right - box.left + 1) * scale;
        const int boxHeight = (box.bottom - box.top + 1) * scale;
        check(EGifPutImageDesc(gif.get(), box.left * scale, box.top * scale, boxWidth, boxHeight, false, nullptr),
              "a frame");
        line.assign(std::size_t(boxWidth), 0);
        for (int y = box.top; y <= box.bottom; ++y) {
            const std::uint8_t* row = frame.row(y);
            for (int x = box.left; x <= box.right; ++x)
                std::fill_n(line.begin() + (x - box.left) * scale, scale, GifPixelType(palvorn::rowPixel(row, x)));
            for (int k = 0; k < scale; ++k)
                check(EGifPutLine(gif.get(), line.data(), boxWidth), "a frame's pixels");
        }
    }
    // The writer is released from its guard, so this close is the only one and its error can be
    // reported; on success `bytes` holds the whole file.
    GifFileType* done = gif.release();
    if (EGifCloseFile(done, &error) != GIF_OK)
        throw std::runtime_error("the GIF writer failed at its end");
    return bytes;
}

std::vector<std::uint8_t> battleAnimation(const palvorn::Enemy& enemy, int scale)
{
    checkExportScale(scale);
    std::vector<palvorn::Sprite> frames;
    frames.reserve(std::size_t(palvorn::battleLoopFrames()));
    for (int frame = 0; frame < palvorn::battleLoopFrames(); ++frame)
        frames.push_back(palvorn::battleFrame(enemy, frame));
    // The frame time is given in milliseconds and the GIF delay in hundredths of a second, so 150
    // ms becomes 15. Integer division drops any remainder below 10 ms.
    return animatedGif(frames, scale, palvorn::kBattleFrameMs / 10, kScreenPaper, kScreenInk);
}

}  // namespace palvorn::pictures
