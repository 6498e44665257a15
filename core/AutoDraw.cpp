#include <palvorn/core/Auto.h>

#include <palvorn/core/Scale.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvorn {

namespace {

// The frame shrunk: per new pixel its lightness (0 black .. 1 white, over
// its opaque picture pixels), the share of those that are opaque, and
// whether it looks dark as the other modes judge it.
struct Cells {
    int width = 0;
    int height = 0;
    std::vector<float> light;
    std::vector<float> opaqueShare;
    std::vector<std::uint8_t> looksDark;
};

// The first picture pixel of each new pixel along one side, and one past the last.
std::vector<int> cellEdges(int first, int span, int cells)
{
    std::vector<int> edges(std::size_t(cells) + 1);
    for (int c = 0; c <= cells; ++c)
        edges[std::size_t(c)] = first + int(std::int64_t(c) * span / cells);
    return edges;
}

// Shrinks by weighing each picture pixel by how far it stands out from the
// area mean around its new pixel, so a thin line or a small eye keeps its
// tone instead of fading into the average.
Cells detailScaled(const GreyPicture& picture, const PictureBox& frame, int width, int height)
{
    Cells cells;
    cells.width = width;
    cells.height = height;
    const auto n = std::size_t(width) * std::size_t(height);
    std::vector<float> sum(n, 0), opaqueCount(n, 0), total(n, 0);
    const std::vector<int> xs = cellEdges(frame.x, frame.width, width);
    const std::vector<int> ys = cellEdges(frame.y, frame.height, height);
    std::vector<int> cellOfX(std::size_t(frame.width));
    for (int c = 0; c < width; ++c)
        for (int x = xs[std::size_t(c)]; x < xs[std::size_t(c) + 1]; ++x)
            cellOfX[std::size_t(x - frame.x)] = c;
    for (int cy = 0; cy < height; ++cy)
        for (int y = ys[std::size_t(cy)]; y < ys[std::size_t(cy) + 1]; ++y) {
            const std::uint16_t* row = picture.row(y) + frame.x;
            const std::size_t base = std::size_t(cy) * std::size_t(width);
            for (int x = 0; x < frame.width; ++x) {
                const std::uint16_t v = row[x];
                const std::size_t c = base + std::size_t(cellOfX[std::size_t(x)]);
                const bool isOpaque = v <= GreyPicture::kWhite || v == GreyPicture::kBlack;
                total[c] += 1;
                if (isOpaque) {
                    opaqueCount[c] += 1;
                    sum[c] += v == GreyPicture::kBlack ? 0.0f : float(v);
                }
            }
        }
    std::vector<float> mean(n);
    for (std::size_t i = 0; i < n; ++i)
        mean[i] = opaqueCount[i] > 0 ? sum[i] / opaqueCount[i] : float(GreyPicture::kWhite);
    cells.light.resize(n);
    cells.opaqueShare.resize(n);
    cells.looksDark.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        cells.opaqueShare[i] = opaqueCount[i] / std::max(1.0f, total[i]);
        cells.looksDark[i] = opaqueCount[i] * 2 >= total[i] && mean[i] < float(GreyPicture::kDarkBelow);
    }
    const bool shrinks = frame.width > width || frame.height > height;
    if (!shrinks) {
        for (std::size_t i = 0; i < n; ++i)
            cells.light[i] = mean[i] / float(GreyPicture::kWhite);
        return cells;
    }
    // The guide: the area means smoothed over the neighbouring new pixels.
    std::vector<float> guide(n);
    for (int cy = 0; cy < height; ++cy)
        for (int cx = 0; cx < width; ++cx) {
            float s = 0, wsum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = cx + dx, y = cy + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height)
                        continue;
                    const auto j = std::size_t(y) * std::size_t(width) + std::size_t(x);
                    if (opaqueCount[j] == 0)
                        continue;
                    const float k = (dx == 0 ? 2.0f : 1.0f) * (dy == 0 ? 2.0f : 1.0f);
                    s += k * mean[j];
                    wsum += k;
                }
            guide[std::size_t(cy) * std::size_t(width) + std::size_t(cx)] =
                wsum > 0 ? s / wsum : float(GreyPicture::kWhite);
        }
    std::vector<float> weighted(n, 0), weights(n, 0);
    constexpr float kEven = 0.02f * float(GreyPicture::kWhite);  // keeps a flat area its plain mean
    for (int cy = 0; cy < height; ++cy)
        for (int y = ys[std::size_t(cy)]; y < ys[std::size_t(cy) + 1]; ++y) {
            const std::uint16_t* row = picture.row(y) + frame.x;
            const std::size_t base = std::size_t(cy) * std::size_t(width);
            for (int x = 0; x < frame.width; ++x) {
                const std::uint16_t v = row[x];
                if (!(v <= GreyPicture::kWhite || v == GreyPicture::kBlack))
                    continue;
                const std::size_t c = base + std::size_t(cellOfX[std::size_t(x)]);
                const float l = v == GreyPicture::kBlack ? 0.0f : float(v);
                const float w = std::abs(l - guide[c]) + kEven;
                weighted[c] += w * l;
                weights[c] += w;
            }
        }
    for (std::size_t i = 0; i < n; ++i)
        cells.light[i] = weights[i] > 0 ? weighted[i] / weights[i] / float(GreyPicture::kWhite) : 1.0f;
    return cells;
}

// Where the subject is on the new pixels: enough of it opaque, and the
// subject grid, read between its cells, at least half there.
std::vector<std::uint8_t> subjectCells(const Cells& cells, const SubjectMask& subject, const PictureBox& frame,
                                       const GreyPicture& picture)
{
    std::vector<std::uint8_t> on(cells.light.size(), 0);
    for (int cy = 0; cy < cells.height; ++cy)
        for (int cx = 0; cx < cells.width; ++cx) {
            const auto i = std::size_t(cy) * std::size_t(cells.width) + std::size_t(cx);
            if (cells.opaqueShare[i] < 0.5f)
                continue;
            if (subject.fromAlpha) {
                on[i] = 1;
                continue;
            }
            const double px = frame.x + (cx + 0.5) * frame.width / cells.width;
            const double py = frame.y + (cy + 0.5) * frame.height / cells.height;
            const double gx = std::clamp(px * subject.width / picture.width() - 0.5, 0.0, subject.width - 1.0);
            const double gy = std::clamp(py * subject.height / picture.height() - 0.5, 0.0, subject.height - 1.0);
            const int x0 = int(gx), y0 = int(gy);
            const int x1 = std::min(x0 + 1, subject.width - 1), y1 = std::min(y0 + 1, subject.height - 1);
            const double fx = gx - x0, fy = gy - y0;
            const auto at = [&](int x, int y) { return double(subject.inside[std::size_t(y * subject.width + x)]); };
            const double share =
                (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) + fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1));
            on[i] = share >= 0.5;
        }
    return on;
}

// The subject pixels next to the background. Past the sprite's edge is
// background unless that edge is the picture's own.
std::vector<std::uint8_t> outlineOf(const std::vector<std::uint8_t>& on, int w, int h, const PictureBox& frame,
                                    const GreyPicture& picture)
{
    const bool open[4] = {frame.x > 0, frame.x + frame.width<picture.width(), frame.y> 0,
                          frame.y + frame.height < picture.height()};
    std::vector<std::uint8_t> edge(on.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto i = std::size_t(y * w + x);
            if (!on[i])
                continue;
            const bool left = x == 0 ? open[0] : !on[i - 1];
            const bool right = x == w - 1 ? open[1] : !on[i + 1];
            const bool up = y == 0 ? open[2] : !on[i - std::size_t(w)];
            const bool down = y == h - 1 ? open[3] : !on[i + std::size_t(w)];
            edge[i] = left || right || up || down;
        }
    return edge;
}

// The tone each drawn pixel aims at, as darkness 0..1: lightness stretched
// over the subject's own range (its 1st to 99th percentile, at least half
// the scale wide, so subtle shading is not blown up into black) and bent by the threshold so that a higher one darkens.
constexpr float kNarrowest = 0.5f;

std::vector<float> targetDarkness(const Cells& cells, const std::vector<std::uint8_t>& onSubject,
                                  const std::vector<std::uint8_t>& drawn, int threshold)
{
    std::vector<float> tones;
    for (std::size_t i = 0; i < cells.light.size(); ++i)
        if (onSubject[i])
            tones.push_back(cells.light[i]);
    float lo = 0, hi = 1;
    if (!tones.empty()) {
        const auto at = [&](std::size_t k) {
            std::nth_element(tones.begin(), tones.begin() + std::ptrdiff_t(k), tones.end());
            return tones[k];
        };
        lo = at(tones.size() / 100);
        hi = at(tones.size() - 1 - tones.size() / 100);
        if (hi - lo < kNarrowest) {
            // Widened about the middle tone, inside 0..1.
            const float middle = at(tones.size() / 2);
            lo = std::clamp(middle - kNarrowest / 2, 0.0f, 1.0f - kNarrowest);
            hi = lo + kNarrowest;
        }
    }
    const float gamma = std::log(1.0f - float(threshold) / 100.0f) / std::log(0.5f);
    std::vector<float> dark(cells.light.size(), 0);
    for (std::size_t i = 0; i < dark.size(); ++i)
        if (drawn[i])
            dark[i] = 1.0f - std::pow(std::clamp((cells.light[i] - lo) / (hi - lo), 0.0f, 1.0f), gamma);
    return dark;
}

// Floyd-Steinberg on serpentine rows over the movable pixels; fixed pixels
// keep their value and pass no error on.
void diffuseFree(const std::vector<float>& dark, const std::vector<std::uint8_t>& movable,
                 std::vector<std::uint8_t>& set, int w, int h)
{
    std::vector<float> error(dark.size(), 0);
    for (int y = 0; y < h; ++y) {
        const bool rightward = y % 2 == 0;
        for (int k = 0; k < w; ++k) {
            const int x = rightward ? k : w - 1 - k;
            const auto i = std::size_t(y * w + x);
            if (!movable[i])
                continue;
            const float value = dark[i] + error[i];
            set[i] = value >= 0.5f;
            const float e = value - (set[i] ? 1.0f : 0.0f);
            const int ahead = rightward ? 1 : -1;
            const auto spread = [&](int dx, int dy, float share) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && nx < w && ny < h && movable[std::size_t(ny * w + nx)])
                    error[std::size_t(ny * w + nx)] += e * share;
            };
            spread(ahead, 0, 7.0f / 16);
            spread(-ahead, 1, 3.0f / 16);
            spread(0, 1, 5.0f / 16);
            spread(ahead, 1, 1.0f / 16);
        }
    }
}

// Direct binary search: flips and swaps of movable pixels kept while they lower
// the squared difference between the sprite and the target seen through a
// Gaussian of about one pixel (the eye at the sprite's size).
void refineBySearch(const std::vector<float>& dark, const std::vector<std::uint8_t>& movable,
                    std::vector<std::uint8_t>& set, int w, int h)
{
    constexpr int kReach = 4;
    constexpr int kSide = 2 * kReach + 1;
    // The Gaussian's autocorrelation: a Gaussian of sigma 1 × sqrt 2.
    std::array<float, kSide * kSide> corr{};
    for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx)
            corr[std::size_t((dy + kReach) * kSide + dx + kReach)] = std::exp(-float(dx * dx + dy * dy) / 4.0f);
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

// The search runs on sprites up to this many pixels; a larger one (a
// picture converted at its full size) keeps its error diffusion.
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
    const Cells cells = detailScaled(picture, frame, w, h);
    std::vector<std::uint8_t> onSubject(cells.light.size(), 0);
    if (!subject.box.isEmpty())
        onSubject = subjectCells(cells, subject, frame, picture);
    std::vector<std::uint8_t> drawn = onSubject;
    if (conversion.keepBackground)
        for (std::size_t i = 0; i < drawn.size(); ++i)
            drawn[i] = cells.opaqueShare[i] >= 0.5f;
    std::vector<std::uint8_t> set(drawn.size(), 0);
    std::vector<std::uint8_t> movable = drawn;
    if (conversion.outline) {
        const std::vector<std::uint8_t> edge = outlineOf(onSubject, w, h, frame, picture);
        for (std::size_t i = 0; i < set.size(); ++i)
            if (edge[i]) {
                set[i] = 1;
                movable[i] = 0;
            }
    }
    const std::vector<float> dark = targetDarkness(cells, onSubject, drawn, conversion.threshold);
    diffuseFree(dark, movable, set, w, h);
    if (set.size() <= kSearchedPixels)
        refineBySearch(dark, movable, set, w, h);

    const auto perRow = std::size_t(bytesPerRow(w));
    PackedRows bits(perRow * std::size_t(h), 0), marks(perRow * std::size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto i = std::size_t(y * w + x);
            const std::uint8_t bit = std::uint8_t(0x80u >> (x % 8));
            if (set[i])
                bits[std::size_t(y) * perRow + std::size_t(x / 8)] |= bit;
            else if (drawn[i] && cells.looksDark[i])
                marks[std::size_t(y) * perRow + std::size_t(x / 8)] |= bit;
        }
    return {Sprite(w, h, std::move(bits)), Sprite(w, h, std::move(marks))};
}

}  // namespace palvorn
