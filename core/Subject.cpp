/*
 * Finds the subject of a grey picture on a coarse grid and frames it. findSubject area-scales the
 * picture so its longer side has at most kSubjectGrid cells, then chooses between two methods. If
 * at least 1% of the cells are not opaque, the subject is the cells with a large enough share of
 * opaque pixels. Otherwise separate floods background-like pixels inward from the border, judged
 * against clusters of the border's tone and texture, and keeps what the flood does not reach. The
 * mask's bounding box is mapped back to picture pixels; autoFrame and fitScaleFor use it unless
 * keepBackground is set.
 */
#include <palvorn/core/Auto.h>

#include <palvorn/core/Scale.h>

#include "AutoThin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace palvorn {

namespace {

// Calls visit(n) for each of the four neighbours n of pixel i in a w x h
// picture, left, right, up, down, as both floods walk.
template <class Visit>
void eachNeighbour(std::size_t i, int w, int h, Visit visit)
{
    // Pixels are indexed row by row, so i = y·w + x.
    const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
    const std::array<std::array<int, 2>, 4> steps{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    for (auto [dx, dy] : steps) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < w && ny < h)
            visit(std::size_t(ny * w + nx));
    }
}

bool opaque(std::uint16_t level)
{
    // Levels up to kWhite, and kBlack, are opaque; every other level, including kTransparent, is
    // not.
    return level <= GreyPicture::kWhite || level == GreyPicture::kBlack;
}

float lightness(std::uint16_t level)
{
    // kBlack maps to 0, and every other opaque level maps to level/kWhite, which lies in 0..1.
    return level == GreyPicture::kBlack ? 0.0f : float(level) / float(GreyPicture::kWhite);
}

// Box means of radius r (clamped at the edges) of a grid of values.
std::vector<float> boxMean(const std::vector<float>& in, int w, int h, int r)
{
    // The mean is taken in two passes, across then down, so each pixel costs 2(2r+1) reads instead
    // of (2r+1)². Clamping repeats the edge values: with r = 1 at x = 0, in[0] is counted twice
    // along with in[1].
    std::vector<float> across(in.size()), out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int d = -r; d <= r; ++d)
                sum += in[std::size_t(y * w + std::clamp(x + d, 0, w - 1))];
            across[std::size_t(y * w + x)] = sum / float(2 * r + 1);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int d = -r; d <= r; ++d)
                sum += across[std::size_t(std::clamp(y + d, 0, h - 1) * w + x)];
            out[std::size_t(y * w + x)] = sum / float(2 * r + 1);
        }
    return out;
}

// What the background looks like: a few clusters of the border's tone and
// texture, each with its spread.
struct Feature {
    float tone = 0;
    float texture = 0;
};
float distance(Feature a, Feature b)
{
    // A plain square root: correctly rounded everywhere, unlike hypot.
    const float t = a.tone - b.tone, x = a.texture - b.texture;
    return std::sqrt(t * t + x * x);
}

struct Cluster {
    Feature centre;
    float spread = 0;
    int members = 0;
};

std::vector<Cluster> borderClusters(const std::vector<Feature>& seeds)
{
    // This is k-means with four clusters, run for a fixed eight rounds. The caller guarantees that
    // seeds is not empty.
    constexpr int kClusters = 4;
    std::vector<Feature> sorted = seeds;
    // A total order, so that every standard library sorts them alike.
    std::sort(sorted.begin(), sorted.end(),
              [](Feature a, Feature b) { return a.tone < b.tone || (a.tone == b.tone && a.texture < b.texture); });
    std::vector<Cluster> clusters(kClusters);
    for (int c = 0; c < kClusters; ++c)
        clusters[std::size_t(c)].centre = sorted[sorted.size() * std::size_t(2 * c + 1) / (2 * kClusters)];
    std::vector<int> of(seeds.size());
    for (int round = 0; round < 8; ++round) {
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            int best = 0;
            // The strict comparison sends ties to the lower-numbered cluster.
            for (int c = 1; c < kClusters; ++c)
                if (distance(seeds[i], clusters[std::size_t(c)].centre) <
                    distance(seeds[i], clusters[std::size_t(best)].centre))
                    best = c;
            of[i] = best;
        }
        std::vector<Feature> sums(kClusters);
        std::vector<int> counts(kClusters, 0);
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            sums[std::size_t(of[i])].tone += seeds[i].tone;
            sums[std::size_t(of[i])].texture += seeds[i].texture;
            ++counts[std::size_t(of[i])];
        }
        // A cluster that received no seeds keeps its previous centre.
        for (int c = 0; c < kClusters; ++c)
            if (counts[std::size_t(c)])
                clusters[std::size_t(c)].centre = {sums[std::size_t(c)].tone / float(counts[std::size_t(c)]),
                                                   sums[std::size_t(c)].texture / float(counts[std::size_t(c)])};
    }
    // The spread is the root-mean-square distance of each cluster's final members from its final
    // centre.
    std::vector<float> squares(kClusters, 0);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        Cluster& c = clusters[std::size_t(of[i])];
        const float d = distance(seeds[i], c.centre);
        squares[std::size_t(of[i])] += d * d;
        ++c.members;
    }
    // A cluster of a few border pixels is more likely the subject touching
    // the edge than background.
    std::vector<Cluster> kept;
    for (int c = 0; c < kClusters; ++c) {
        Cluster cluster = clusters[std::size_t(c)];
        // Clusters with fewer than a twelfth of the seeds are dropped. For example, 120 seeds need
        // 10 members. The result may be empty.
        if (cluster.members * 12 < int(seeds.size()))
            continue;
        cluster.spread = std::sqrt(squares[std::size_t(c)] / float(cluster.members));
        kept.push_back(cluster);
    }
    return kept;
}

// Drops the subject's parts far smaller than its largest (specks the flood
// did not reach).
void dropSpecks(std::vector<std::uint8_t>& inside, int w, int h)
{
    // Labels the 4-connected components with an explicit stack instead of recursion, recording
    // each component's size by its id.
    std::vector<int> label(inside.size(), -1);
    std::vector<int> sizes;
    std::vector<int> stack;
    for (std::size_t start = 0; start < inside.size(); ++start) {
        if (!inside[start] || label[start] >= 0)
            continue;
        const int id = int(sizes.size());
        int size = 0;
        stack.push_back(int(start));
        label[start] = id;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++size;
            eachNeighbour(std::size_t(i), w, h, [&](std::size_t n) {
                if (inside[n] && label[n] < 0) {
                    label[n] = id;
                    stack.push_back(int(n));
                }
            });
        }
        sizes.push_back(size);
    }
    if (sizes.empty())
        return;
    // Components smaller than 1/25 of the largest are cleared. For example, with a largest
    // component of 500, sizes up to 19 go (19·25 = 475 < 500) and 20 stays.
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    for (std::size_t i = 0; i < inside.size(); ++i)
        if (inside[i] && sizes[std::size_t(label[i])] * 25 < largest)
            inside[i] = 0;
}

// The subject of a picture without transparency: what a flood of
// background-like pixels from the border does not reach.
void separate(const GreyPicture& grid, std::vector<std::uint8_t>& inside)
{
    const int w = grid.width(), h = grid.height();
    const std::size_t n = std::size_t(w) * std::size_t(h);
    std::vector<float> tone(n), squares(n);
    std::vector<std::uint8_t> clear(n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint16_t v = grid.row(y)[x];
            const auto i = std::size_t(y * w + x);
            clear[i] = !opaque(v);
            // Pixels that are not opaque count as tone 1.0, the same as white, in the means.
            tone[i] = opaque(v) ? lightness(v) : 1.0f;
            squares[i] = tone[i] * tone[i];
        }
    const std::vector<float> mean = boxMean(tone, w, h, 1);
    const std::vector<float> wideMean = boxMean(tone, w, h, 2);
    const std::vector<float> wideSquares = boxMean(squares, w, h, 2);
    std::vector<Feature> features(n);
    // Each feature is the 3×3 mean tone plus 1.5 times the 5×5 standard deviation. The max with 0
    // guards against rounding that would make the variance negative.
    for (std::size_t i = 0; i < n; ++i)
        features[i] = {mean[i], 1.5f * std::sqrt(std::max(0.0f, wideSquares[i] - wideMean[i] * wideMean[i]))};

    // The border, two pixels deep.
    const int ring = std::min({2, w, h});
    const auto onBorder = [&](int x, int y) { return x < ring || y < ring || x >= w - ring || y >= h - ring; };
    std::vector<Feature> seeds;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (onBorder(x, y) && !clear[std::size_t(y * w + x)])
                seeds.push_back(features[std::size_t(y * w + x)]);
    std::vector<Cluster> clusters;
    if (!seeds.empty())
        clusters = borderClusters(seeds);
    const auto ownToneFits = [&](std::size_t i, const Cluster& c) {
        // The pixel's own tone must lie within 2.5 spreads plus the cluster's texture of the
        // centre tone, and the tolerance is never less than 0.04.
        return std::abs(tone[i] - c.centre.tone) < std::max(2.5f * c.spread + c.centre.texture, 0.04f);
    };
    const auto backgroundLike = [&](std::size_t i) {
        if (clear[i])
            return true;
        // The pixel's own tone too: a faint line one pixel wide vanishes in the means.
        for (const Cluster& c : clusters)
            if (distance(features[i], c.centre) < std::max(2.5f * c.spread, 0.04f) && ownToneFits(i, c))
                return true;
        return false;
    };
    // Slow changes (a gradient, an unevenly lit wall) carry the flood on
    // from a neighbour that is background already.
    const auto continues = [&](std::size_t from, std::size_t to) {
        // All three changes must be small for the flood to continue: the raw tone, the mean tone
        // and the texture.
        return std::abs(tone[to] - tone[from]) < 0.03f && std::abs(features[to].tone - features[from].tone) < 0.012f &&
               std::abs(features[to].texture - features[from].texture) < 0.02f;
    };
    std::vector<std::uint8_t> reached(n, 0);
    std::vector<std::size_t> queue;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto i = std::size_t(y * w + x);
            if (onBorder(x, y) && backgroundLike(i)) {
                reached[i] = 1;
                queue.push_back(i);
            }
        }
    // This is a breadth-first flood. The queue only grows, and head walks it, so each pixel is
    // queued at most once because of the reached flag.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::size_t i = queue[head];
        eachNeighbour(i, w, h, [&](std::size_t j) {
            if (!reached[j] && (backgroundLike(j) || continues(i, j))) {
                reached[j] = 1;
                queue.push_back(j);
            }
        });
    }
    // The features are means over a few pixels, so the flood stops short of
    // the subject's edge: a pixel whose own tone is that of the background
    // the flood reached next to it joins it, up to three pixels deep.
    std::vector<float> reference(n, -1.0f), allowance(n, 0.04f);
    // Reached opaque pixels carry their mean tone as a reference. The allowance starts at 0.04 and
    // is raised to min(2.5·spread + texture, 0.25) for each cluster whose centre lies within 0.1
    // of the pixel's feature.
    for (std::size_t i = 0; i < n; ++i)
        if (reached[i] && !clear[i]) {
            reference[i] = features[i].tone;
            for (const Cluster& c : clusters)
                allowance[i] = std::max(allowance[i], std::min(2.5f * c.spread + c.centre.texture, 0.25f) *
                                                          float(distance(features[i], c.centre) < 0.1f));
        }
    for (int round = 0; round < 3; ++round) {
        std::vector<std::size_t> joins;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto i = std::size_t(y * w + x);
                if (reached[i])
                    continue;
                for (auto [nx, ny] : {std::array{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const auto j = std::size_t(ny * w + nx);
                    if (reference[j] >= 0 && std::abs(tone[i] - reference[j]) < allowance[j]) {
                        reference[i] = reference[j];
                        allowance[i] = allowance[j];
                        joins.push_back(i);
                        break;
                    }
                }
            }
        // Joins are applied after the scan, so reached does not change while the round is
        // scanning.
        for (std::size_t i : joins)
            reached[i] = 1;
    }
    // The subject is every opaque pixel that neither the flood nor the joins reached.
    for (std::size_t i = 0; i < n; ++i)
        inside[i] = !reached[i] && !clear[i];
    dropSpecks(inside, w, h);
    const auto count = std::size_t(std::count(inside.begin(), inside.end(), std::uint8_t(1)));
    // Nothing told apart, or no background to speak of: the whole picture.
    if (count * 500 < n || count * 100 > n * 97)
        for (std::size_t i = 0; i < n; ++i)
            inside[i] = !clear[i];
}

// How much of each cell of a w × h grid over the picture is opaque, in
// eighths (0..8), counted on the picture itself: a thin line on a
// transparent ground, a minority of every cell it crosses, still counts.
std::vector<std::uint8_t> opaqueEighths(const GreyPicture& picture, int w, int h)
{
    std::vector<std::uint32_t> count(std::size_t(w) * std::size_t(h), 0);
    std::vector<int> cellOfX(std::size_t(picture.width()));
    for (int x = 0; x < picture.width(); ++x)
        cellOfX[std::size_t(x)] = int(std::int64_t(x) * w / picture.width());
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint16_t* row = picture.row(y);
        std::uint32_t* cells = count.data() + std::size_t(std::int64_t(y) * h / picture.height()) * std::size_t(w);
        for (int x = 0; x < picture.width(); ++x)
            cells[cellOfX[std::size_t(x)]] += opaque(row[x]);
    }
    std::vector<std::uint8_t> eighths(count.size());
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx) {
            // The span of a cell is the number of pixels that cellOfX maps to it. For example, a
            // width of 10 over 4 cells gives spans 3, 2, 3 and 2.
            const auto span = [](int c, int side, int cells) {
                return int((std::int64_t(c + 1) * side + cells - 1) / cells -
                           (std::int64_t(c) * side + cells - 1) / cells);
            };
            const std::uint64_t area =
                std::uint64_t(span(cx, picture.width(), w)) * std::uint64_t(span(cy, picture.height(), h));
            const auto i = std::size_t(cy) * std::size_t(w) + std::size_t(cx);
            // The share is count·8/area, capped at 8. An empty area gives 0.
            eighths[i] = area == 0 ? 0 : std::uint8_t(std::min<std::uint64_t>(8, count[i] * 8 / area));
        }
    return eighths;
}

}  // namespace

SubjectMask findSubject(const GreyPicture& picture)
{
    SubjectMask subject;
    if (picture.isEmpty())
        return subject;
    const int longer = std::max(picture.width(), picture.height());
    // When the longer side exceeds kSubjectGrid, both sides are scaled so the longer one becomes
    // kSubjectGrid, and the shorter stays at least 1. For example, a 2000 × 500 picture gives
    // kSubjectGrid × kSubjectGrid/4 cells.
    const int w = longer <= kSubjectGrid ? picture.width()
                                         : std::max(1, int(std::int64_t(picture.width()) * kSubjectGrid / longer));
    const int h = longer <= kSubjectGrid ? picture.height()
                                         : std::max(1, int(std::int64_t(picture.height()) * kSubjectGrid / longer));
    const GreyPicture grid = areaScaled(picture, w, h);
    subject.width = w;
    subject.height = h;
    subject.inside.assign(std::size_t(w) * std::size_t(h), 0);
    std::size_t notOpaque = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            notOpaque += !opaque(grid.row(y)[x]);
    // With 10,000 cells, 100 cells that are not opaque are enough to choose the transparency
    // method.
    subject.fromAlpha = notOpaque * 100 >= subject.inside.size();
    if (subject.fromAlpha) {
        const std::vector<std::uint8_t> share = opaqueEighths(picture, w, h);
        // A cell needs at least 4 eighths opaque, or 1 eighth when thinOnly(share) holds.
        const std::uint8_t least = thinOnly(share) ? 1 : 4;
        for (std::size_t i = 0; i < share.size(); ++i)
            subject.inside[i] = share[i] >= least;
    } else {
        separate(grid, subject.inside);
    }
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (subject.inside[std::size_t(y * w + x)]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // With no inside cell, the box keeps its default value, and autoFrame falls back to the whole
    // picture.
    if (x1 < 0)
        return subject;
    // Grid cells to picture pixels, each cell's whole span.
    const auto from = [](int cell, int side, int cells) { return int(std::int64_t(cell) * side / cells); };
    const auto to = [](int cell, int side, int cells) {
        return int((std::int64_t(cell + 1) * side + cells - 1) / cells);
    };
    subject.box.x = from(x0, picture.width(), w);
    subject.box.y = from(y0, picture.height(), h);
    subject.box.width = to(x1, picture.width(), w) - subject.box.x;
    subject.box.height = to(y1, picture.height(), h) - subject.box.y;
    return subject;
}

PictureBox autoFrame(const GreyPicture& picture, const SubjectMask& subject, const Conversion& conversion)
{
    // When the background is kept, or no subject was found, the frame is the whole picture.
    if (conversion.keepBackground || subject.box.isEmpty())
        return {0, 0, picture.width(), picture.height()};
    return subject.box;
}

PictureBox autoFrame(const GreyPicture& picture, const Conversion& conversion)
{
    // These cases return before findSubject, so no subject search is run for them.
    if (conversion.keepBackground || picture.isEmpty())
        return {0, 0, picture.width(), picture.height()};
    return autoFrame(picture, findSubject(picture), conversion);
}

std::optional<int> fitScaleFor(const GreyPicture& picture, const Conversion& conversion)
{
    // Modes other than Auto size the scale to the whole picture.
    if (conversion.mode != ConvertMode::Auto)
        return fitScale(picture.width(), picture.height());
    const PictureBox frame = autoFrame(picture, conversion);
    return fitScale(frame.width, frame.height);
}

bool plainTwoTone(const GreyPicture& picture)
{
    // Returns true for an empty picture. The bits are ORed across each row so that the test
    // returns at the first row holding any other level.
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint16_t* row = picture.row(y);
        unsigned other = 0;
        for (int x = 0; x < picture.width(); ++x)
            other |= unsigned(row[x] != GreyPicture::kBlack && row[x] != GreyPicture::kWhite &&
                              row[x] != GreyPicture::kTransparent);
        if (other)
            return false;
    }
    return true;
}

}  // namespace palvorn
