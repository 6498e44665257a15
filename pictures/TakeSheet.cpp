// Five poses from one picture. A GIF's frames are drawn onto a screen of
// their own, as a viewer shows them, then each is taken as a decoded picture
// is, so the pixel rule and the kept picture are those of any other intake.

#include <palvorn/pictures/TakeSheet.h>

#include <gif_lib.h>

#include <QFile>
#include <QImage>
#include <cstring>
#include <memory>

#include "Decoders.h"
#include "Failure.h"
#include <palvorn/core/Sheet.h>

namespace palvorn::pictures {

namespace {

// The frames of a sheet hold at most kMaxPicturePixels; their LZW codes
// take at most 12 bits a pixel, and a file more than that is not one.
constexpr qint64 kMaxSheetFileBytes = kMaxPicturePixels * 3 / 2 + (qint64(1) << 20);

// An in-memory read position for giflib; it points at bytes it does not own, which must outlive
// the GIF handle.
struct Stream {
    const QByteArray* bytes;
    qint64 at = 0;
};

// Copies up to length bytes from the position and moves it on; near the end it returns fewer, for
// example 10 when 16 are asked for and 10 remain, and 0 at the end.
int readBytes(GifFileType* gif, GifByteType* out, int length)
{
    auto* stream = static_cast<Stream*>(gif->UserData);
    const qint64 n = std::min<qint64>(length, stream->bytes->size() - stream->at);
    std::memcpy(out, stream->bytes->constData() + stream->at, std::size_t(n));
    stream->at += n;
    return int(n);
}

// Draws each frame onto an ARGB screen the size of the logical screen, first applying the previous
// frame's disposal, then takes the whole screen as a decoded picture. When the file holds more
// than maxFrames images, it returns maxFrames + 1 entries with the last one empty, so callers can
// tell too many frames from exactly enough.
std::vector<TakenPicture> gifFrames(const QByteArray& bytes, int maxFrames)
{
    Stream stream{&bytes};
    int error = 0;
    const auto close = [](GifFileType* gif) {
        // Any error from closing is ignored, since nothing more is read by then.
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    };
    // DGifOpen reads the header and screen descriptor through readBytes and gives null on failure,
    // so the owner only ever closes an opened handle.
    const std::unique_ptr<GifFileType, decltype(close)> owner(DGifOpen(&stream, readBytes, &error), close);
    GifFileType* gif = owner.get();
    if (!gif)
        damaged();
    const auto check = [](int result) {
        if (result != GIF_OK)
            damaged();
    };
    // The screen size is bounded before the QImage is allocated; if allocation still fails, the
    // null image is reported as TooLarge.
    checkBound(gif->SWidth, gif->SHeight);
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    const qint64 framePixels = qint64(width) * height;

    QImage screen(width, height, QImage::Format_ARGB32);
    if (screen.isNull())
        fail(PictureError::Kind::TooLarge);
    screen.fill(Qt::transparent);
    QImage saved;  // the screen before a frame that asks to be undone afterwards
    std::vector<TakenPicture> frames;
    GraphicsControlBlock control{};
    // Without a graphic control extension no index is treated as transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    // The disposal asked for by the frame just drawn, carried over and applied before the next
    // frame is drawn.
    int disposal = DISPOSAL_UNSPECIFIED;
    QRect last;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        check(DGifGetRecordType(gif, &type));
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            check(DGifGetExtension(gif, &code, &block));
            // Only a four-byte graphic control block is read; the loop below consumes the
            // sub-blocks of every extension so that the next record lines up.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
                DGifExtensionToGCB(4, block + 1, &control);
            while (block)
                check(DGifGetExtensionNext(gif, &block));
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            damaged();
        check(DGifGetImageDesc(gif));
        // The limit is checked after the descriptor is read, so an extra frame is detected without
        // decoding its pixels.
        if (int(frames.size()) == maxFrames) {
            frames.emplace_back();  // one more than asked for
            return frames;
        }
        // Frames are bounded together: with a 1000 by 1000 screen, frame n + 1 is refused once (n
        // + 1) times 1000000 exceeds the bound, and the failure reports the height as 1000 times
        // (n + 1), as if the frames stood in a strip.
        if (qint64(frames.size() + 1) * framePixels > kMaxPicturePixels)
            throw Failure{PictureError::Kind::TooLarge, width, qint64(height) * qint64(frames.size() + 1), {}};

        // What the frame before asked for once shown.
        if (disposal == DISPOSE_BACKGROUND) {
            // The last frame's rectangle is cleared to transparent, clipped to the screen because
            // a frame may reach past it; QRect's bottom and right are inclusive.
            for (int y = std::max(0, last.top()); y <= std::min(height - 1, last.bottom()); ++y)
                for (int x = std::max(0, last.left()); x <= std::min(width - 1, last.right()); ++x)
                    screen.setPixel(x, y, 0);
        } else if (disposal == DISPOSE_PREVIOUS && !saved.isNull()) {
            screen = saved;
        }
        disposal = control.DisposalMode;
        // The copy is taken before this frame is drawn, so the screen can be restored to it before
        // the next frame.
        if (disposal == DISPOSE_PREVIOUS)
            saved = screen.copy();

        const GifImageDesc& frame = gif->Image;
        // Each frame's own size is bounded too, which bounds the line buffer below.
        checkBound(frame.Width, frame.Height);
        last = QRect(frame.Left, frame.Top, frame.Width, frame.Height);
        // A frame's local colour map takes precedence over the global one; with neither, no index
        // can be resolved.
        const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (!map || !map->Colors)
            damaged();
        std::vector<GifPixelType> line(std::size_t(frame.Width));
        std::vector<int> rows;
        for (int y = 0; y < frame.Height; ++y)
            rows.push_back(y);
        // Interlaced rows arrive in four passes: for a height of 5 the order is 0, 4, 2, 1, 3.
        if (frame.Interlace) {
            rows.clear();
            for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
                for (int y = start; y < frame.Height; y += step)
                    rows.push_back(y);
        }
        for (const int row : rows) {
            check(DGifGetLine(gif, line.data(), frame.Width));
            const int y = frame.Top + row;
            // Rows outside the screen are still read with DGifGetLine to keep the stream in step,
            // but are not drawn.
            if (y < 0 || y >= height)
                continue;
            auto* out = reinterpret_cast<QRgb*>(screen.scanLine(y));
            for (int i = 0; i < frame.Width; ++i) {
                const int x = frame.Left + i;
                const int index = line[std::size_t(i)];
                // Pixels beyond the right edge or of the transparent index leave the screen as the
                // earlier frames left it.
                if (x >= width || index == control.TransparentColor)
                    continue;
                if (index >= map->ColorCount)
                    damaged();
                const GifColorType& c = map->Colors[index];
                out[x] = qRgb(c.Red, c.Green, c.Blue);
            }
        }
        // Each frame is taken from the whole composed screen, so it includes what earlier frames
        // left behind.
        frames.push_back(decodeImage(screen));
        startConversion(frames.back(), nullptr);
        // Resetting the control block makes each graphic control extension apply only to the image
        // that follows it.
        control = GraphicsControlBlock{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    // A GIF that terminates before any image descriptor is reported as damaged.
    if (frames.empty())
        damaged();
    return frames;
}

}  // namespace
std::optional<PosePictures> sheetPoses(const TakenPicture& picture)
{
    // palvorn::sheetPoses gets the kept picture and its conversion along with the sprites; when it
    // gives nothing, there are no poses.
    auto states = palvorn::sheetPoses(picture.sprite, picture.marked, {picture.picture, picture.conversion});
    if (!states)
        return std::nullopt;
    PosePictures poses;
    for (std::size_t i = 0; i < poses.size(); ++i) {
        palvorn::PoseState& state = (*states)[i];
        // Each pose takes over its state's sprite, marked and source, and every pose carries the
        // original picture's note.
        poses[i] = TakenPicture(std::move(state.sprite), std::move(state.marked), std::move(state.source.picture),
                                state.source.conversion, picture.note);
    }
    return poses;
}

std::vector<TakenPicture> takeGifFrames(const QByteArray& bytes, const QString& nameForMessages, int maxFrames)
{
    // Whatever the one-picture intake refuses is refused in its words.
    takePictureData(bytes, nameForMessages);
    if (!bytes.startsWith("GIF8"))
        return {takePictureData(bytes, nameForMessages)};
    const QString subject = nameForMessages.isEmpty() ? QStringLiteral("The picture")
                                                      : QStringLiteral("The file \"%1\"").arg(nameForMessages);
    try {
        return pictures::gifFrames(bytes, maxFrames);
    } catch (const pictures::Failure& failure) {
        // Frame-limit failures get their own message naming the pixel bound; every other failure
        // is reported as damaged.
        if (failure.kind == PictureError::Kind::TooLarge)
            throw PictureError(failure.kind, subject + QStringLiteral(" holds more frames than can be taken: "
                                                                      "together over %1 pixels.")
                                                           .arg(kMaxPicturePixels));
        throw PictureError(PictureError::Kind::Damaged, subject + QStringLiteral(" is damaged or cut short."));
    }
}

std::optional<PosePictures> gifFramePoses(const QByteArray& bytes)
{
    if (!bytes.startsWith("GIF8"))
        return std::nullopt;
    std::vector<TakenPicture> frames;
    try {
        // gifFrames returns kPoses + 1 entries when there are more images, so only exactly kPoses
        // frames pass the size check below; any failure gives no poses and no message.
        frames = pictures::gifFrames(bytes, palvorn::kPoses);
    } catch (const pictures::Failure&) {
        return std::nullopt;
    }
    if (frames.size() != std::size_t(palvorn::kPoses))
        return std::nullopt;
    PosePictures poses;
    std::move(frames.begin(), frames.end(), poses.begin());
    return poses;
}

std::optional<PosePictures> gifFramePosesFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    char head[4] = {};
    // Reading the signature first rejects non-GIF files without reading the whole file.
    if (file.read(head, 4) != 4 || std::memcmp(head, "GIF8", 4) != 0)
        return std::nullopt;
    // A file larger than any five frames within the bound need be is no sheet.
    if (file.size() > pictures::kMaxSheetFileBytes)
        return std::nullopt;
    // The read position is rewound so that readAll returns the file from its signature onward.
    file.seek(0);
    return gifFramePoses(file.readAll());
}

}  // namespace palvorn::pictures
