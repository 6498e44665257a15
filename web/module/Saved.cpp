/*
 * Packs an EnemyDocument into a byte string and reads it back under strict checks. Writer appends
 * little-endian bytes and words, length-prefixed text, raw packed sprite rows and run-coded grey
 * levels. Reader takes the same fields in the same order through a moving offset, and throws
 * NotSavedWork as soon as fewer bytes remain than a field needs. serialiseDocument and
 * restoreDocument fix the order: magic, current enemy, file name, optional saved enemy, the
 * distinct kept pictures, then per pose its marks, picture index and conversion. The two must
 * always change together.
 */
#include "Saved.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <palvorn/core/PictureRules.h>

namespace web {

namespace {

// A pose's conversion mode word: the mode, and Auto's options above it.
constexpr int kKeepBackgroundBit = 1 << 8;
// Mode values must stay below bit 8 for these bits to be told apart; restoreDocument masks both
// off and checks the rest against kConvertModes.
constexpr int kNoOutlineBit = 1 << 9;

// restoreDocument compares exactly kMagic.size() leading bytes, the last of them the version, so
// changing that byte refuses every other layout.
constexpr std::string_view kMagic = "PALVWIP\x01";
// A run's count word: its top bit marks one level repeated.
constexpr std::uint32_t kRepeat = 0x80000000u;
// The largest count below kRepeat's bit, so a count never spills into the repeat flag.
constexpr std::size_t kMaxRun = 0x7FFFFFFF;
// A shorter repeat costs no less as a run (a word and a level) than inside
// the levels around it, which it would split.
constexpr std::size_t kWorthARun = 6;

// True when a repeat worth a run starts at at: at least kWorthARun levels remain and the next five
// equal levels[at]. Six equal levels cost a 4-byte word plus one 2-byte level as a run, 6 bytes,
// against 12 bytes inline.
bool runAt(const std::uint16_t* levels, std::size_t at, std::size_t n)
{
    if (n - at < kWorthARun)
        return false;
    return std::all_of(levels + at + 1, levels + at + kWorthARun, [&](std::uint16_t v) { return v == levels[at]; });
}

class Writer {
public:
    // Only the low byte of v is kept.
    void u8(unsigned v) { out_ += char(v & 0xFF); }
    // Lowest byte first, taking only the low 32 bits; the 64-bit parameter lets size_t counts pass
    // in, so 0x01020304 is written as 04 03 02 01.
    void u32(std::uint64_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(unsigned(v >> (8 * i)));
    }
    // A negative int goes out as its 32-bit two's-complement pattern, which Reader::i32 turns
    // back.
    void i32(int v) { u32(std::uint32_t(v)); }
    // A 4-byte length, then the raw bytes with no terminator.
    void text(std::string_view s)
    {
        u32(s.size());
        out_ += s;
    }
    // Sides, then height rows of bytesPerRow bytes each; Reader::sprite reads back packedSize(w,
    // h) bytes, so the two must agree on the packed length.
    void sprite(const palvorn::Sprite& s)
    {
        i32(s.width());
        i32(s.height());
        for (int y = 0; y < s.height(); ++y)
            out_.append(reinterpret_cast<const char*>(s.row(y)), std::size_t(s.bytesPerRow()));
    }
    // Reader::settings reads these fields in exactly this order. item is written, but
    // Session::restore derives it again from itemText.
    void settings(const palvorn::EnemySettings& s)
    {
        text(s.name);
        text(s.itemText);
        i32(s.item);
        text(s.minHP);
        text(s.maxHP);
        text(s.money);
        for (int v :
             {s.highDefense, s.lowDefense, s.highAttack, s.lowAttack, s.specialAttack, s.blockChance, s.attacks})
            i32(v);
    }
    // All of e.sprites are written, and Reader::enemy reads back the same array's count.
    void enemy(const palvorn::Enemy& e)
    {
        settings(e.settings);
        for (const palvorn::Sprite& s : e.sprites)
            sprite(s);
    }
    // Levels in runs, as PackBits packs bytes: a count word, its top bit
    // set for one level repeated, clear for that many levels as they are.
    // A drawing's levels mostly repeat, a photo's rarely; neither grows.
    void picture(const palvorn::GreyPicture& p)
    {
        i32(p.width());
        i32(p.height());
        // The count is taken in size_t so width times height cannot overflow; an empty picture
        // leaves levels null, and the loop below never runs.
        const std::size_t n = std::size_t(p.width()) * std::size_t(p.height());
        const std::uint16_t* levels = n ? p.row(0) : nullptr;
        // Two bytes per level, low byte first.
        const auto level = [&](std::uint16_t v) {
            u8(v & 0xFF);
            u8(v >> 8);
        };
        // Levels 7 7 7 7 7 7 7 3 4 become the run word 0x80000007 with the level 7, then the
        // literal word 2 with 3 and 4; both kinds of count stop at kMaxRun.
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            while (j < n && j - i < kMaxRun && levels[j] == levels[i])
                ++j;
            if (j - i >= kWorthARun) {
                u32(kRepeat | (j - i));
                level(levels[i]);
                i = j;
                continue;
            }
            // Levels as they are, up to the next run worth its own word.
            j = i;
            // The literal stops where runAt sees a run worth its own word, which the next pass
            // then writes; a repeat shorter than kWorthARun stays inside the literal.
            while (j < n && j - i < kMaxRun && !runAt(levels, j, n))
                ++j;
            u32(j - i);
            for (; i < j; ++i)
                level(levels[i]);
        }
    }
    // Moves the bytes out, leaving out_ moved-from.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Reads Writer's fields through at_, an offset into in_, whose bytes must outlive the Reader.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    void need(std::size_t n) const
    {
        // Written as bytes left against n: at_ never passes in_.size(), because every advance
        // follows a need, so a huge n read from the bytes cannot wrap the check.
        if (in_.size() - at_ < n)
            throw NotSavedWork("the saved work is cut short");
    }
    unsigned u8()
    {
        need(1);
        // The cast to unsigned char keeps bytes above 0x7F from sign-extending.
        return static_cast<unsigned char>(in_[at_++]);
    }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(u8()) << (8 * i);
        return v;
    }
    int i32() { return static_cast<int>(u32()); }
    std::string text()
    {
        const std::uint32_t n = u32();
        // The length is checked against the bytes left before the string is built, so a damaged
        // length throws instead of allocating.
        need(n);
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    palvorn::Sprite sprite()
    {
        const int w = i32();
        const int h = i32();
        // The sides are bounded before packedSize uses them; zero sides pass here.
        if (w < 0 || h < 0 || w > palvorn::Sprite::kMaxSide || h > palvorn::Sprite::kMaxSide)
            throw NotSavedWork("a sprite's size is out of range");
        const std::size_t n = std::size_t(palvorn::packedSize(w, h));
        need(n);
        palvorn::PackedRows rows(in_.data() + at_, in_.data() + at_ + n);
        at_ += n;
        return palvorn::Sprite(w, h, std::move(rows));
    }
    palvorn::EnemySettings settings()
    {
        palvorn::EnemySettings s;
        s.name = text();
        s.itemText = text();
        s.item = i32();
        s.minHP = text();
        s.maxHP = text();
        s.money = text();
        for (int* v :
             {&s.highDefense, &s.lowDefense, &s.highAttack, &s.lowAttack, &s.specialAttack, &s.blockChance, &s.attacks})
            *v = i32();
        return s;
    }
    palvorn::Enemy enemy()
    {
        palvorn::Enemy e;
        e.settings = settings();
        // Sprites are read in array order into a default Enemy, as many as Writer::enemy wrote.
        for (palvorn::Sprite& s : e.sprites)
            s = sprite();
        return e;
    }
    std::shared_ptr<const palvorn::GreyPicture> picture()
    {
        const int w = i32();
        const int h = i32();
        // Unlike a sprite, a kept picture needs both sides positive, and pictureWithinBound caps
        // them before the levels vector is allocated.
        if (w <= 0 || h <= 0 || !palvorn::pictureWithinBound(w, h))
            throw NotSavedWork("a kept picture's size is out of range");
        const std::size_t n = std::size_t(w) * std::size_t(h);
        palvorn::GreyPicture::Levels levels(n);
        const auto level = [&] {
            // Each level is checked with isLevel as it is read, so a damaged value throws before
            // it reaches the picture.
            const std::uint16_t v = std::uint16_t(u8() | u8() << 8);
            if (!palvorn::GreyPicture::isLevel(v))
                throw NotSavedWork("a kept picture's levels are damaged");
            return v;
        };
        for (std::size_t i = 0; i < n;) {
            const std::uint32_t word = u32();
            const std::size_t count = word & ~kRepeat;
            // A zero count would never advance i, and one larger than the levels left would write
            // past the vector, so both throw: with n = 10 and i = 7, a count of 4 is refused.
            if (count == 0 || count > n - i)
                throw NotSavedWork("a kept picture's levels are damaged");
            // A run reads its one level once and fills count places; a literal first checks that 2
            // * count bytes remain, so a long damaged literal throws before any level is read.
            if (word & kRepeat) {
                std::fill_n(levels.begin() + std::ptrdiff_t(i), count, level());
            } else {
                need(2 * count);
                for (std::size_t k = 0; k < count; ++k)
                    levels[i + k] = level();
            }
            i += count;
        }
        // A shared_ptr, so that the poses pointing to one index can share the one picture.
        return std::make_shared<const palvorn::GreyPicture>(w, h, std::move(levels), palvorn::GreyPicture::Checked{});
    }
    // restoreDocument uses this to refuse bytes left over after the last pose.
    bool atEnd() const { return at_ == in_.size(); }

private:
    std::string_view in_;
    std::size_t at_ = 0;
};

}  // namespace

std::string serialiseDocument(const palvorn::EnemyDocument& document)
{
    Writer w;
    // Each char of kMagic goes out through u8, the version byte included.
    for (char c : kMagic)
        w.u8(static_cast<unsigned char>(c));
    w.enemy(document.enemy);
    w.text(document.file.generic_string());
    // A flag byte, 1 or 0, says whether the saved enemy follows.
    w.u8(document.saved ? 1 : 0);
    if (document.saved)
        w.enemy(*document.saved);
    // Poses that share one picture object write it only once. index maps each distinct pointer to
    // its place in the order first seen, and pictures keeps that order: poses 0 and 2 on picture A
    // and pose 1 on B give A index 0 and B index 1.
    std::map<const palvorn::GreyPicture*, int> index;
    std::vector<const palvorn::GreyPicture*> pictures;
    for (const palvorn::PoseSource& source : document.sources)
        if (source.picture && index.emplace(source.picture.get(), int(pictures.size())).second)
            pictures.push_back(source.picture.get());
    // At most kPoses, which restoreDocument requires.
    w.u32(pictures.size());
    for (const palvorn::GreyPicture* p : pictures)
        w.picture(*p);
    for (int pose = 0; pose < palvorn::kPoses; ++pose) {
        const palvorn::PoseSource& source = document.sources[std::size_t(pose)];
        w.sprite(document.marked[std::size_t(pose)]);
        // -1 means the pose keeps no picture.
        w.i32(source.picture ? index.at(source.picture.get()) : -1);
        // Auto's options ride in the mode's higher bits, so saved work from
        // before them reads with their defaults.
        w.i32(static_cast<int>(source.conversion.mode) | (source.conversion.keepBackground ? kKeepBackgroundBit : 0) |
              (source.conversion.outline ? 0 : kNoOutlineBit));
        w.i32(source.conversion.threshold);
        w.i32(source.conversion.scale);
    }
    return w.take();
}

palvorn::EnemyDocument restoreDocument(std::string_view bytes)
{
    // Checked before the try and before any parsing; input shorter than the magic fails here too,
    // since substr then returns fewer bytes.
    if (bytes.substr(0, kMagic.size()) != kMagic)
        throw NotSavedWork("these bytes are not saved work of this version");
    Reader r(bytes.substr(kMagic.size()));
    palvorn::EnemyDocument document;
    // Any std::invalid_argument from the calls inside becomes NotSavedWork carrying its message; a
    // NotSavedWork passes through as it is.
    try {
        document.enemy = r.enemy();
        document.file = r.text();
        if (r.u8())
            document.saved = r.enemy();
        // Each pose keeps at most one picture, so a larger count is damage; this bounds the loop
        // before any picture is read.
        const std::uint32_t count = r.u32();
        if (count > std::uint32_t(palvorn::kPoses))
            throw NotSavedWork("more kept pictures than poses");
        std::vector<std::shared_ptr<const palvorn::GreyPicture>> pictures;
        for (std::uint32_t i = 0; i < count; ++i)
            pictures.push_back(r.picture());
        for (int pose = 0; pose < palvorn::kPoses; ++pose) {
            palvorn::Sprite marked = r.sprite();
            // The marks are checked against the pose's sprite from the enemy already read, so the
            // enemy must come before the poses.
            const palvorn::Sprite& sprite = document.enemy.sprites[std::size_t(pose)];
            palvorn::checkMarked(sprite, marked);
            const int picture = r.i32();
            palvorn::Conversion conversion;
            const int word = r.i32();
            // Only the two option bits are stripped; any other high bit leaves a mode that is
            // negative or at least kConvertModes, and that is refused below.
            const int mode = word & ~(kKeepBackgroundBit | kNoOutlineBit);
            conversion.keepBackground = (word & kKeepBackgroundBit) != 0;
            conversion.outline = (word & kNoOutlineBit) == 0;
            conversion.threshold = r.i32();
            conversion.scale = r.i32();
            // Nothing of a pose is stored until every field passes; a picture of -1 is allowed and
            // means none.
            if (picture < -1 || picture >= int(pictures.size()) || mode < 0 || mode >= palvorn::kConvertModes ||
                conversion.threshold < palvorn::kMinThreshold || conversion.threshold > palvorn::kMaxThreshold ||
                conversion.scale < palvorn::kMinScale || conversion.scale > palvorn::kMaxScale)
                throw NotSavedWork("a pose's conversion is out of range");
            conversion.mode = static_cast<palvorn::ConvertMode>(mode);
            document.marked[std::size_t(pose)] = std::move(marked);
            // Poses that name the same index share one shared_ptr again, as they did when written.
            document.sources[std::size_t(pose)] = {picture < 0 ? nullptr : pictures[std::size_t(picture)], conversion};
        }
    } catch (const std::invalid_argument& e) {
        throw NotSavedWork(std::string("the saved work is damaged: ") + e.what());
    }
    // Bytes after the last pose mean the layout does not match.
    if (!r.atEnd())
        throw NotSavedWork("the saved work has bytes past its end");
    return document;
}

}  // namespace web
