#include <palvorn/core/Auto.h>

#include <palvorn/core/Scale.h>

#include "AutoThin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvorn {

namespace {

// What Auto knows of each new pixel, a byte each, so that a picture drawn
// at its full size costs one byte a pixel beside it.
enum Flag : std::uint8_t {
    kOpaque = 1,   // at least half its picture pixels opaque
    kDark = 2,     // looks dark, as the other modes judge it
    kSubject = 4,  // on the subject
    kDrawn = 8,    // drawn at all (the subject, or all with the background kept)
    kSet = 16,     // set in the sprite
    kFixed = 32,   // the outline: set, and left alone by the halftoning
    kSome = 64,    // at least a sixteenth of its picture pixels opaque
};

// The frame at the sprite's size: each new pixel's lightness in level units
// (0..kWhite), kept in `shrunk` when the frame is shrunk and read from the
// picture when it is not, and its flags.
struct Grid {
    int width = 0;
    int height = 0;
    const GreyPicture* picture = nullptr;
    PictureBox frame;
    std::vector<std::uint16_t> shrunk;  // empty: the picture's own levels
    std::vector<std::uint8_t> flags;

    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(width) + std::size_t(x); }
    std::uint16_t light(int x, int y) const
    {
        if (!shrunk.empty())
            return shrunk[index(x, y)];
        const std::uint16_t v = picture->row(frame.y + y)[frame.x + x];
        return v <= GreyPicture::kWhite ? v : v == GreyPicture::kBlack ? 0 : GreyPicture::kWhite;
    }
};

bool opaque(std::uint16_t v)
{
    return v <= GreyPicture::kWhite || v == GreyPicture::kBlack;
}

bool looksDark(std::uint16_t v)
{
    return v < GreyPicture::kDarkBelow || v == GreyPicture::kBlack || v == GreyPicture::kFaintDark;
}

// The first picture pixel of each new pixel along one side, and one past the last.
std::vector<int> cellEdges(int first, int span, int cells)
{
    std::vector<int> edges(std::size_t(cells) + 1);
    for (int c = 0; c <= cells; ++c)
        edges[std::size_t(c)] = first + int(std::int64_t(c) * span / cells);
    return edges;
}

// The frame shrunk to width × height, weighing each picture pixel by how far
// it stands out from the area means around its new pixel, so a thin line or
// a small eye keeps its tone instead of fading into the average.
Grid gridOf(const GreyPicture& picture, const PictureBox& frame, int width, int height)
{
    Grid grid;
    grid.width = width;
    grid.height = height;
    grid.picture = &picture;
    grid.frame = frame;
    const auto n = std::size_t(width) * std::size_t(height);
    grid.flags.assign(n, 0);
    if (frame.width == width && frame.height == height) {
        for (int y = 0; y < height; ++y) {
            const std::uint16_t* row = picture.row(frame.y + y) + frame.x;
            for (int x = 0; x < width; ++x)
                grid.flags[grid.index(x, y)] =
                    std::uint8_t((opaque(row[x]) ? kOpaque | kSome : 0) | (looksDark(row[x]) ? kDark : 0));
        }
        return grid;
    }
    const std::vector<int> xs = cellEdges(frame.x, frame.width, width);
    const std::vector<int> ys = cellEdges(frame.y, frame.height, height);
    // First the plain area means (and which new pixels are mostly opaque and
    // look dark), in whole numbers, then the sums again, weighted. Each row
    // is summed a new pixel's span at a time, so the sums stay in registers.
    std::vector<std::uint32_t> sum(n, 0), count(n, 0), dark(n, 0);
    for (int cy = 0; cy < height; ++cy)
        for (int y = ys[std::size_t(cy)]; y < ys[std::size_t(cy) + 1]; ++y) {
            const std::uint16_t* row = picture.row(y);
            const std::size_t base = grid.index(0, cy);
            for (int cx = 0; cx < width; ++cx) {
                std::uint32_t s = 0, c = 0, d = 0;
                for (int x = xs[std::size_t(cx)]; x < xs[std::size_t(cx) + 1]; ++x) {
                    const std::uint16_t v = row[x];
                    s += v <= GreyPicture::kWhite ? v : 0u;  // kBlack adds 0
                    c += opaque(v);
                    d += looksDark(v);
                }
                sum[base + std::size_t(cx)] += s;
                count[base + std::size_t(cx)] += c;
                dark[base + std::size_t(cx)] += d;
            }
        }
    grid.shrunk.resize(n);
    for (int cy = 0; cy < height; ++cy)
        for (int cx = 0; cx < width; ++cx) {
            const std::size_t i = grid.index(cx, cy);
            const auto area = std::uint32_t(xs[std::size_t(cx) + 1] - xs[std::size_t(cx)]) *
                              std::uint32_t(ys[std::size_t(cy) + 1] - ys[std::size_t(cy)]);
            grid.shrunk[i] =
                count[i] > 0 ? std::uint16_t(std::lround(double(sum[i]) / double(count[i]))) : GreyPicture::kWhite;
            grid.flags[i] = std::uint8_t((count[i] * 2 >= area ? kOpaque : 0) | (count[i] * 16 >= area ? kSome : 0) |
                                         (dark[i] * 2 >= area ? kDark : 0));
        }
    std::vector<std::uint32_t>().swap(sum);
    std::vector<std::uint32_t>().swap(dark);
    // The guide: the area means smoothed over the neighbouring new pixels.
    std::vector<float> guide(n);
    for (int cy = 0; cy < height; ++cy)
        for (int cx = 0; cx < width; ++cx) {
            float s = 0, weights = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = cx + dx, y = cy + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height || count[grid.index(x, y)] == 0)
                        continue;
                    const float k = (dx == 0 ? 2.0f : 1.0f) * (dy == 0 ? 2.0f : 1.0f);
                    s += k * float(grid.shrunk[grid.index(x, y)]);
                    weights += k;
                }
            guide[grid.index(cx, cy)] = weights > 0 ? s / weights : float(GreyPicture::kWhite);
        }
    std::vector<std::uint32_t>().swap(count);
    std::vector<float> weighted(n, 0), weights(n, 0);
    constexpr float kEven = 0.02f * float(GreyPicture::kWhite);  // keeps a flat area its plain mean
    for (int cy = 0; cy < height; ++cy)
        for (int y = ys[std::size_t(cy)]; y < ys[std::size_t(cy) + 1]; ++y) {
            const std::uint16_t* row = picture.row(y);
            const std::size_t base = grid.index(0, cy);
            for (int cx = 0; cx < width; ++cx) {
                const float g = guide[base + std::size_t(cx)];
                float wl = 0, ws = 0;
                for (int x = xs[std::size_t(cx)]; x < xs[std::size_t(cx) + 1]; ++x) {
                    const std::uint16_t v = row[x];
                    if (!opaque(v))
                        continue;
                    const float l = v == GreyPicture::kBlack ? 0.0f : float(v);
                    const float w = std::abs(l - g) + kEven;
                    wl += w * l;
                    ws += w;
                }
                weighted[base + std::size_t(cx)] += wl;
                weights[base + std::size_t(cx)] += ws;
            }
        }
    for (std::size_t i = 0; i < n; ++i)
        if (weights[i] > 0)
            grid.shrunk[i] = std::uint16_t(std::min(float(GreyPicture::kWhite), std::round(weighted[i] / weights[i])));
    return grid;
}

// Marks the new pixels on the subject: mostly opaque (or, for line art on
// a transparent ground, a sixteenth), and the subject grid, read between its
// cells, at least half there.
void markSubject(Grid& grid, const SubjectMask& subject, const GreyPicture& picture)
{
    const PictureBox& frame = grid.frame;
    std::uint8_t enough = kOpaque;
    if (subject.fromAlpha) {
        std::vector<std::uint8_t> eighths(grid.flags.size());
        for (std::size_t i = 0; i < eighths.size(); ++i)
            eighths[i] = std::uint8_t((grid.flags[i] & kSome ? 1 : 0) + (grid.flags[i] & kOpaque ? 3 : 0));
        if (thinOnly(eighths))
            enough = kSome;
    }
    for (int cy = 0; cy < grid.height; ++cy)
        for (int cx = 0; cx < grid.width; ++cx) {
            std::uint8_t& f = grid.flags[grid.index(cx, cy)];
            if (!(f & enough))
                continue;
            if (subject.fromAlpha) {
                f |= kSubject;
                continue;
            }
            const double px = frame.x + (cx + 0.5) * frame.width / grid.width;
            const double py = frame.y + (cy + 0.5) * frame.height / grid.height;
            const double gx = std::clamp(px * subject.width / picture.width() - 0.5, 0.0, subject.width - 1.0);
            const double gy = std::clamp(py * subject.height / picture.height() - 0.5, 0.0, subject.height - 1.0);
            const int x0 = int(gx), y0 = int(gy);
            const int x1 = std::min(x0 + 1, subject.width - 1), y1 = std::min(y0 + 1, subject.height - 1);
            const double fx = gx - x0, fy = gy - y0;
            const auto at = [&](int x, int y) { return double(subject.inside[std::size_t(y * subject.width + x)]); };
            const double share =
                (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) + fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1));
            if (share >= 0.5)
                f |= kSubject;
        }
}

// Sets the subject pixels next to the background, fixed. Past the sprite's
// edge is background unless that edge is the picture's own.
void markOutline(Grid& grid, const GreyPicture& picture)
{
    const PictureBox& frame = grid.frame;
    const bool open[4] = {frame.x > 0, frame.x + frame.width<picture.width(), frame.y> 0,
                          frame.y + frame.height < picture.height()};
    const int w = grid.width, h = grid.height;
    const auto on = [&](int x, int y) { return (grid.flags[grid.index(x, y)] & kSubject) != 0; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!on(x, y))
                continue;
            const bool left = x == 0 ? open[0] : !on(x - 1, y);
            const bool right = x == w - 1 ? open[1] : !on(x + 1, y);
            const bool up = y == 0 ? open[2] : !on(x, y - 1);
            const bool down = y == h - 1 ? open[3] : !on(x, y + 1);
            if (left || right || up || down)
                grid.flags[grid.index(x, y)] |= kSet | kFixed;
        }
}

// The tone each drawn pixel aims at, as darkness 0..1 per level: its own
// tone, lifted when the subject is dark (its brightest tones, the 99th
// percentile, under mid grey: they are brought up to mid grey, at most 2.5
// times lighter), so a dark illustration shows its features; bent by the
// threshold so that a higher one darkens. Any other subject keeps its tones.
constexpr float kMidGrey = 0.5f;
constexpr float kMostLift = 2.5f;

std::vector<float> darknessByLevel(const Grid& grid, int threshold)
{
    std::vector<std::uint32_t> histogram(std::size_t(GreyPicture::kWhite) + 1, 0);
    std::uint64_t total = 0;
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            if (grid.flags[grid.index(x, y)] & kSubject) {
                ++histogram[grid.light(x, y)];
                ++total;
            }
    // The level below which `share` of the subject lies.
    const auto quantile = [&](std::uint64_t rank) {
        std::uint64_t seen = 0;
        for (std::size_t level = 0; level < histogram.size(); ++level) {
            seen += histogram[level];
            if (seen > rank)
                return float(level) / float(GreyPicture::kWhite);
        }
        return 1.0f;
    };
    const float brightest = total > 0 ? quantile(total - 1 - total / 100) : 1.0f;
    const float lift = brightest >= kMidGrey ? 1.0f : kMidGrey / std::max(brightest, kMidGrey / kMostLift);
    // The middle tone goes to 1 - T: a curve of two straight pieces, plain
    // arithmetic only, so that every edition computes the same floats.
    const float middle = 1.0f - float(threshold) / 100.0f;
    std::vector<float> dark(histogram.size());
    for (std::size_t level = 0; level < dark.size(); ++level) {
        const float l = std::min(float(level) / float(GreyPicture::kWhite) * lift, 1.0f);
        const float bent = l < 0.5f ? 2.0f * l * middle : middle + (2.0f * l - 1.0f) * (1.0f - middle);
        dark[level] = 1.0f - bent;
    }
    return dark;
}

// Floyd-Steinberg on serpentine rows over the drawn pixels that are not
// fixed; fixed and undrawn pixels pass no error on. Two rows of error.
void diffuse(Grid& grid, const std::vector<float>& darkOf)
{
    const int w = grid.width;
    std::vector<float> current(std::size_t(w) + 2, 0), below(std::size_t(w) + 2, 0);
    const auto movable = [&](int x, int y) { return (grid.flags[grid.index(x, y)] & (kDrawn | kFixed)) == kDrawn; };
    for (int y = 0; y < grid.height; ++y) {
        const bool rightward = y % 2 == 0;
        const int ahead = rightward ? 1 : -1;
        for (int k = 0; k < w; ++k) {
            const int x = rightward ? k : w - 1 - k;
            if (!movable(x, y))
                continue;
            const float value = darkOf[grid.light(x, y)] + current[std::size_t(x) + 1];
            const bool set = value >= 0.5f;
            if (set)
                grid.flags[grid.index(x, y)] |= kSet;
            const float e = value - (set ? 1.0f : 0.0f);
            const auto spread = [&](std::vector<float>& row, int dx, int dy, float share) {
                const int nx = x + dx;
                if (nx >= 0 && nx < w && y + dy < grid.height && movable(nx, y + dy))
                    row[std::size_t(nx) + 1] += e * share;
            };
            spread(current, ahead, 0, 7.0f / 16);
            spread(below, -ahead, 1, 3.0f / 16);
            spread(below, 0, 1, 5.0f / 16);
            spread(below, ahead, 1, 1.0f / 16);
        }
        std::swap(current, below);
        std::fill(below.begin(), below.end(), 0.0f);
    }
}

void refineBySearch(const std::vector<float>& dark, const std::vector<std::uint8_t>& movable,
                    std::vector<std::uint8_t>& set, int w, int h)
{
    constexpr int kReach = 4;
    constexpr int kSide = 2 * kReach + 1;
    // The Gaussian's autocorrelation: a Gaussian of sigma 1 × sqrt 2.
    // exp(-d / 4) for a squared distance d, written out so that every
    // edition's library gives the same floats.
    static constexpr std::array<float, 2 * kReach * kReach + 1> kByDistance{
        1.0f,           0.778800783f,    0.60653066f,    0.472366553f,   0.367879441f,    0.286504797f,
        0.22313016f,    0.173773943f,    0.135335283f,   0.105399225f,   0.0820849986f,   0.0639278612f,
        0.0497870684f,  0.0387742078f,   0.0301973834f,  0.0235177459f,  0.0183156389f,   0.0142642339f,
        0.0111089965f,  0.0086516952f,   0.006737947f,   0.0052475184f,  0.00408677144f,  0.0031827808f,
        0.00247875218f, 0.00193045414f,  0.00150343919f, 0.00117087962f, 0.000911881966f, 0.000710174389f,
        0.00055308437f, 0.000430742541f, 0.000335462628f};
    std::array<float, kSide * kSide> corr{};
    for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx)
            corr[std::size_t((dy + kReach) * kSide + dx + kReach)] = kByDistance[std::size_t(dx * dx + dy * dy)];
    const auto c = [&](int dx, int dy) {
        return std::abs(dx) > kReach || std::abs(dy) > kReach ? 0.0f
                                                              : corr[std::size_t((dy + kReach) * kSide + dx + kReach)];
    };
    // cross[i]: the error's correlation with the kernel at i.
    std::vector<float> cross(dark.size(), 0);
    const auto add = [&](int x, int y, float amount) {
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h)
                    cross[std::size_t(ny * w + nx)] += amount * c(dx, dy);
            }
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto i = std::size_t(y * w + x);
            const float e = float(set[i]) - dark[i];
            if (e != 0)
                add(x, y, e);
        }
    const float self = c(0, 0);
    for (int pass = 0; pass < 8; ++pass) {
        int changes = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto i = std::size_t(y * w + x);
                if (!movable[i])
                    continue;
                const float a = set[i] ? -1.0f : 1.0f;
                float best = 2 * a * cross[i] + self;
                int bx = 0, by = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        const auto j = std::size_t(ny * w + nx);
                        if (!movable[j] || set[j] == set[i])
                            continue;
                        const float b = -a;
                        const float change = 2 * a * cross[i] + 2 * b * cross[j] + 2 * self + 2 * a * b * c(dx, dy);
                        if (change < best) {
                            best = change;
                            bx = dx;
                            by = dy;
                        }
                    }
                if (best >= -1e-6f)
                    continue;
                set[i] = !set[i];
                add(x, y, a);
                if (bx || by) {
                    const auto j = std::size_t((y + by) * w + x + bx);
                    set[j] = !set[j];
                    add(x + bx, y + by, -a);
                }
                ++changes;
            }
        if (changes == 0)
            break;
    }
}

// The search runs on sprites up to this many pixels (a fitted sprite has at
// most 1600); a larger one keeps its error diffusion.
constexpr std::size_t kSearchedPixels = 128 * 128;

}  // namespace

Converted autoConverted(const GreyPicture& picture, const Conversion& conversion)
{
    if (conversion.threshold < kMinThreshold || conversion.threshold > kMaxThreshold)
        throw std::invalid_argument("threshold " + std::to_string(conversion.threshold) + " is outside " +
                                    std::to_string(kMinThreshold) + ".." + std::to_string(kMaxThreshold));
    const PictureSize whole = scaledSize(picture.width(), picture.height(), conversion.scale);
    if (picture.isEmpty())
        return {Sprite(whole.width, whole.height), Sprite(whole.width, whole.height)};
    const SubjectMask subject = findSubject(picture);
    const PictureBox frame = autoFrame(picture, subject, conversion);
    const PictureSize size = scaledSize(frame.width, frame.height, conversion.scale);
    const int w = size.width, h = size.height;
    Grid grid = gridOf(picture, frame, w, h);
    if (!subject.box.isEmpty())
        markSubject(grid, subject, picture);
    for (std::uint8_t& f : grid.flags)
        if ((f & kSubject) || (conversion.keepBackground && (f & kOpaque)))
            f |= kDrawn;
    if (conversion.outline)
        markOutline(grid, picture);
    const std::vector<float> darkOf = darknessByLevel(grid, conversion.threshold);
    diffuse(grid, darkOf);
    if (grid.flags.size() <= kSearchedPixels) {
        std::vector<float> dark(grid.flags.size(), 0);
        std::vector<std::uint8_t> movable(grid.flags.size()), set(grid.flags.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = grid.index(x, y);
                const std::uint8_t f = grid.flags[i];
                dark[i] = (f & kDrawn) ? darkOf[grid.light(x, y)] : 0.0f;
                movable[i] = (f & (kDrawn | kFixed)) == kDrawn;
                set[i] = (f & kSet) != 0;
            }
        refineBySearch(dark, movable, set, w, h);
        for (std::size_t i = 0; i < set.size(); ++i)
            grid.flags[i] = std::uint8_t((grid.flags[i] & ~kSet) | (set[i] ? kSet : 0));
    }

    const auto perRow = std::size_t(bytesPerRow(w));
    PackedRows bits(perRow * std::size_t(h), 0), marks(perRow * std::size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t f = grid.flags[grid.index(x, y)];
            const auto bit = std::uint8_t(0x80u >> (x % 8));
            if (f & kSet)
                bits[std::size_t(y) * perRow + std::size_t(x / 8)] |= bit;
            else if ((f & kDrawn) && (f & kDark))
                marks[std::size_t(y) * perRow + std::size_t(x / 8)] |= bit;
        }
    return {Sprite(w, h, std::move(bits)), Sprite(w, h, std::move(marks))};
}

}  // namespace palvorn
