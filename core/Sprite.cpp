/*
 * Holds a one-bit sprite as packed rows, with each row padded to whole bytes and its padding kept
 * clear, and writes the sprite out as text lines of hex bytes. allocateRows and freeRows allocate
 * and release the row buffers and must agree on the byte count. The constructors check both sides
 * against kMaxSide. The packed-rows constructor also checks the buffer length and masks the
 * padding bits of each row. writeImageSize computes the exact text length that writeImage then
 * fills in place.
 */
#include <palvorn/core/Sprite.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <palvorn/core/FileLines.h>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace palvorn {

namespace {

// The huge page is 2 MiB (2 << 20 = 2,097,152 bytes), and the threshold is half of that.
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kLargeRows = kHugePage / 2;  // from here on, huge pages are worth asking for

}  // namespace

void* allocateRows(std::size_t bytes)
{
    if (bytes < kLargeRows)
        return ::operator new(bytes);
    // The size is rounded up to whole huge pages. For example, 3,000,000 bytes become 4,194,304.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = ::operator new(rounded, std::align_val_t(kHugePage));
#ifdef __linux__
    ::madvise(p, rounded, MADV_HUGEPAGE);  // a hint: refused, the pages are ordinary ones
#endif
    return p;
}

// This must be given the same byte count that was passed to allocateRows, because the count
// chooses between the plain and the aligned delete, and pairing them wrongly is undefined
// behaviour.
void freeRows(void* p, std::size_t bytes) noexcept
{
    if (bytes < kLargeRows)
        ::operator delete(p);
    else
        ::operator delete(p, std::align_val_t(kHugePage));
}

namespace {

void checkSides(int width, int height)
{
    // Zero is allowed on either side and gives an empty sprite.
    if (width < 0 || width > Sprite::kMaxSide || height < 0 || height > Sprite::kMaxSide)
        throw std::invalid_argument("sprite size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is outside 0.." + std::to_string(Sprite::kMaxSide));
}

}  // namespace

Sprite::Sprite(int width, int height)
{
    checkSides(width, height);
    width_ = width;
    height_ = height;
    bytes_.assign(static_cast<std::size_t>(bytesPerRow()) * static_cast<std::size_t>(height), 0);
}

Sprite::Sprite(int width, int height, PackedRows rows)
{
    checkSides(width, height);
    const auto size = static_cast<std::size_t>(palvorn::packedSize(width, height));
    if (rows.size() != size)
        throw std::invalid_argument("packed rows of " + std::to_string(rows.size()) + " bytes for a sprite " +
                                    std::to_string(width) + " x " + std::to_string(height) + " of " +
                                    std::to_string(size));
    width_ = width;
    height_ = height;
    bytes_ = std::move(rows);
    const auto perRow = static_cast<std::size_t>(bytesPerRow());
    // If the width is not a multiple of eight, the last byte of each row is ANDed with this mask,
    // so the padding bits are clear whatever the caller passed in.
    const std::uint8_t keep = pixelsBefore(width);
    if (keep != 0xFF)
        for (std::size_t last = perRow - 1; last < bytes_.size(); last += perRow)
            bytes_[last] &= keep;
}

bool Sprite::pixel(int x, int y) const
{
    // Reads outside the sprite return false instead of throwing. sheetParts relies on this when it
    // reads an empty mark sprite.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    return rowPixel(row(y), x);
}

void Sprite::setPixel(int x, int y, bool set)
{
    // Writes outside the sprite throw, unlike reads, so drawLine clips before calling this.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the sprite");
    std::uint8_t& byte = bytes_[static_cast<std::size_t>(y) * bytesPerRow() + byteOf(x)];
    byte = static_cast<std::uint8_t>(set ? (byte | pixelBit(x)) : (byte & ~pixelBit(x)));
}

const std::uint8_t* Sprite::row(int y) const
{
    return bytes_.data() + static_cast<std::size_t>(y) * bytesPerRow();
}

std::size_t writeImageSize(const Sprite& sprite)
{
    const auto perRow = static_cast<std::size_t>(sprite.bytesPerRow());
    // Each byte takes three characters ("$HH") plus a comma between bytes. For example, three
    // bytes give "$0A,$FF,$00", which is 11 = 4·3−1 characters. A zero-width row writes only kDb
    // and kEol.
    const std::size_t rowLine = kDb.size() + (perRow == 0 ? 0 : 4 * perRow - 1) + kEol.size();  // $HH,...
    return kDb.size() + std::to_string(sprite.packedSize()).size() + kEol.size() +
           rowLine * static_cast<std::size_t>(sprite.height());
}

void writeImage(std::string& out, const Sprite& sprite)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::size_t start = out.size();
    // writeImage writes through a raw pointer into exactly this much space, so what it puts and
    // writeImageSize must change together.
    out.resize(start + writeImageSize(sprite));
    // Filled through a pointer into the sized buffer: one growth per sprite,
    // none per byte, whatever the sprite's size.
    char* p = out.data() + start;
    const auto put = [&p](std::string_view text) {
        std::memcpy(p, text.data(), text.size());
        p += text.size();
    };
    put(kDb);
    // The first line holds the packed size in decimal.
    put(std::to_string(sprite.packedSize()));
    put(kEol);
    const int perRow = sprite.bytesPerRow();
    for (int y = 0; y < sprite.height(); ++y) {
        put(kDb);
        const std::uint8_t* bytes = sprite.row(y);
        for (int i = 0; i < perRow; ++i) {
            if (i > 0)
                *p++ = ',';
            *p++ = '$';
            *p++ = kHex[bytes[i] >> 4];
            *p++ = kHex[bytes[i] & 0xF];
        }
        put(kEol);
    }
}

}  // namespace palvorn
