// The quality bench: every corpus subject given as it is (alpha), on white,
// on a dark colour and on photo textures, so the true subject is known;
// each taken as the program takes a picture and converted as Fit would,
// beside ImageMagick's Floyd-Steinberg and ordered dithers at the same size.
// Per conversion and background it reports the share of the background left
// clear, the overlap (IoU) of the sprite's filled silhouette with the true
// subject, an eye-model error inside the subject, empty sprites and the time
// per pose; it writes the table (Markdown) and a contact sheet PNG.
//
// bench_quality CORPUS OUTDIR [BACKGROUND]   (bench/quality/setup.sh
// installs the corpus; BACKGROUND is alpha, white, dark or textured)

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <palvorn/core/Auto.h>
#include <palvorn/core/PictureRules.h>
#include <palvorn/core/Scale.h>
#include <palvorn/pictures/TakePicture.h>

namespace {

// Measures how well each conversion turns a picture into a sprite. main reads the CORPUS file,
// places each subject on a transparent canvas with placed, builds one Variant per background with
// a truth mask from that canvas's alpha, takes each composite as the program takes a picture, and
// runs every mode in turn: the program's own conversions at their fit scale, or ImageMagick's
// convert at the whole picture's fit size. score compares each Outcome with the truth through the
// frame it covers. Results gather per mode and background in sums, and a choice of rows is kept
// for the contact sheet, both written after the last subject.
const QString kSubjects = QStringLiteral("/usr/share/openclipart/png/");
const QString kTextures = QStringLiteral("/usr/share/gimp/2.0/patterns/");
// placed shrinks a subject's longest side to 600 and adds a quarter, so a 2000 x 1000 subject
// becomes 600 x 300 and then a 750 x 375 canvas.
constexpr int kLongest = 800;  // composites are at most this long a side

// A GIMP pattern (.pat): a big-endian header, then the pixels.
QImage readPattern(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a null image, which main reports as a missing texture.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Reads four bytes at offset i as one unsigned number, most significant byte first, cast to
    // int.
    const auto word = [&](int i) {
        return int(quint32(quint8(bytes[i])) << 24 | quint32(quint8(bytes[i + 1])) << 16 |
                   quint32(quint8(bytes[i + 2])) << 8 | quint8(bytes[i + 3]));
    };
    // The words read below sit at offsets 0, 8, 12 and 16, all inside the first 24 bytes.
    if (bytes.size() < 24)
        return {};
    // header is the byte offset where the pixels start and depth the bytes per pixel.
    const int header = word(0), w = word(8), h = word(12), depth = word(16);
    // Refuses a file whose pixel block would run past its end.
    if (bytes.size() < header + w * h * depth)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels are stored row by row, depth bytes each, from the header offset on.
            const auto* p = reinterpret_cast<const quint8*>(bytes.constData()) + header + (y * w + x) * depth;
            // With three or more bytes the first three are taken as red, green and blue and any
            // further byte is ignored; with fewer the first byte is used as grey.
            image.setPixel(x, y, depth >= 3 ? qRgb(p[0], p[1], p[2]) : qRgb(p[0], p[0], p[0]));
        }
    return image;
}

// One background version of a subject, with the mask that scoring treats as the true subject.
struct Variant {
    QString background;
    QImage composite;                 // ARGB32
    // Every background of one subject shares the placed canvas's size, so one mask layout serves
    // all of them.
    std::vector<std::uint8_t> truth;  // 1 on the subject, the composite's size
};

// The subject placed with a margin of an eighth of its size on each side.
QImage placed(const QImage& subject)
{
    QImage scaled = subject.convertToFormat(QImage::Format_ARGB32);
    // Only pictures whose longest side exceeds 600 are shrunk; smaller ones keep their size.
    if (std::max(scaled.width(), scaled.height()) > kLongest * 3 / 4)
        scaled = scaled.scaled(kLongest * 3 / 4, kLongest * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A 600 x 300 subject gets a 750 x 375 canvas and is drawn at (75, 37), leaving the clear
    // margin that scoring counts as background.
    QImage canvas(scaled.width() * 5 / 4, scaled.height() * 5 / 4, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter(&canvas).drawImage(scaled.width() / 8, scaled.height() / 8, scaled);
    return canvas;
}

QImage onBackground(const QImage& placedSubject, const QImage& texture, QColor colour)
{
    QImage out(placedSubject.size(), QImage::Format_ARGB32);
    QPainter painter(&out);
    // Without a texture the canvas is one colour; with one, the texture is enlarged three times
    // and tiled across it.
    if (texture.isNull())
        out.fill(colour);
    else
        painter.fillRect(out.rect(),
                         QBrush(texture.scaled(texture.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    // The subject is drawn over the background so its transparent margin shows the background.
    painter.drawImage(0, 0, placedSubject);
    return out;
}

// What one conversion gave one variant.
struct Outcome {
    palvorn::Sprite sprite;
    palvorn::PictureBox frame;  // the part of the picture the sprite covers
    double ms = 0;
};

// The sprite with its enclosed clear areas filled: the silhouette a viewer sees.
std::vector<std::uint8_t> filled(const palvorn::Sprite& s)
{
    // A four-way flood fill from every clear border pixel marks what a viewer sees as outside;
    // what it never reaches, set pixels and clear holes they enclose, is the silhouette.
    const int w = s.width(), h = s.height();
    std::vector<std::uint8_t> outside(std::size_t(w) * std::size_t(h), 0);
    std::vector<int> stack;
    const auto push = [&](int x, int y) {
        const auto i = std::size_t(y * w + x);
        if (x < 0 || y < 0 || x >= w || y >= h || outside[i] || s.pixel(x, y))
            return;
        outside[i] = 1;
        stack.push_back(int(i));
    };
    // Seeds the fill from all four edges so that clear pixels touching any edge count as outside.
    for (int x = 0; x < w; ++x) {
        push(x, 0);
        push(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        push(0, y);
        push(w - 1, y);
    }
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % w, y = i / w;
        push(x - 1, y);
        push(x + 1, y);
        push(x, y - 1);
        push(x, y + 1);
    }
    // Inverts the outside marks, so 1 now means inside the silhouette.
    for (auto& v : outside)
        v = !v;
    return outside;
}

struct Scores {
    double clear = 0, iou = 0, eye = 0;
    bool empty = false;
};

// Scores in the picture's pixels (clear share, IoU) and at the sprite's own
// (eye-model error: the sprite through a Gaussian of sigma 1 against the
// subject's own darkness, over the sprite pixels inside the subject, whose
// eight neighbours are on it too).
Scores score(const Variant& v, const Outcome& o)
{
    Scores s;
    const palvorn::Sprite& sprite = o.sprite;
    // A sprite with no pixel set is counted as empty.
    s.empty = !palvorn::anySet(sprite);
    const int pictureWidth = v.composite.width(), pictureHeight = v.composite.height();
    const std::vector<std::uint8_t> silhouette = filled(sprite);
    // Maps a picture pixel to its sprite cell in proportion within the frame, false outside it;
    // with a 750-wide frame and a 96-wide sprite, x = 400 gives 400 * 96 / 750 = 51. The 64-bit
    // product keeps large frames from overflowing.
    const auto cellOf = [&](int x, int y, int& cx, int& cy) {
        if (x < o.frame.x || y < o.frame.y || x >= o.frame.x + o.frame.width || y >= o.frame.y + o.frame.height)
            return false;
        cx = int(std::int64_t(x - o.frame.x) * sprite.width() / o.frame.width);
        cy = int(std::int64_t(y - o.frame.y) * sprite.height() / o.frame.height);
        return true;
    };
    double bg = 0, bgClear = 0, both = 0, either = 0;
    // Samples every second pixel in each direction, a quarter of the picture, for the clear share
    // and IoU.
    for (int y = 0; y < pictureHeight; y += 2)
        for (int x = 0; x < pictureWidth; x += 2) {
            int cx = 0, cy = 0;
            const bool in = cellOf(x, y, cx, cy);
            const bool set = in && sprite.pixel(cx, cy);
            const bool shape = in && silhouette[std::size_t(cy * sprite.width() + cx)];
            const bool truth = v.truth[std::size_t(y * pictureWidth + x)];
            // The clear share counts only background samples; a sample outside the frame has no
            // sprite pixel, so it counts as clear.
            if (!truth) {
                ++bg;
                bgClear += !set;
            }
            // IoU uses the filled silhouette, so holes the sprite leaves inside the subject are
            // not counted against it.
            both += truth && shape;
            either += truth || shape;
        }
    // With no background or no union at all, the score is taken as a perfect 1.
    s.clear = bg > 0 ? bgClear / bg : 1;
    s.iou = either > 0 ? both / either : 1;
    // The subject's darkness and share per sprite pixel.
    const int w = sprite.width(), h = sprite.height();
    // Per sprite cell: how many picture pixels fall in it, how many of those are on the subject,
    // and their summed darkness, 1 minus grey over 255.
    std::vector<double> dark(std::size_t(w) * std::size_t(h), 0), share(dark.size(), 0), count(dark.size(), 0);
    // Unlike the sampled pass above, this walks every pixel of the frame.
    for (int y = o.frame.y; y < o.frame.y + o.frame.height; ++y)
        for (int x = o.frame.x; x < o.frame.x + o.frame.width; ++x) {
            int cx = 0, cy = 0;
            cellOf(x, y, cx, cy);
            const auto i = std::size_t(cy * w + cx);
            count[i] += 1;
            if (v.truth[std::size_t(y * pictureWidth + x)]) {
                share[i] += 1;
                dark[i] += 1.0 - qGray(v.composite.pixel(x, y)) / 255.0;
            }
        }
    double error = 0, cells = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto i = std::size_t(y * w + x);
            // Inside: this sprite pixel and its eight neighbours mostly on the subject.
            bool inside = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    const auto j = std::size_t(ny * w + nx);
                    inside = inside && nx >= 0 && ny >= 0 && nx < w && ny < h && share[j] * 2 >= count[j];
                }
            if (!inside)
                continue;
            double seen = 0, weights = 0;
            // A 7 x 7 window with weights exp(-r²/2), a Gaussian of sigma 1, clipped at the
            // sprite's edges and normalised by the weights used; the centre weighs 1, a direct
            // neighbour about 0.61.
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const double g = std::exp(-(dx * dx + dy * dy) / 2.0);
                    seen += g * sprite.pixel(nx, ny);
                    weights += g;
                }
            // Blurred ink coverage against the mean darkness of the subject's pixels in that cell.
            error += std::abs(seen / weights - dark[i] / share[i]);
            cells += 1;
        }
    // With no inside cell the eye error is 0.
    s.eye = cells > 0 ? error / cells : 0;
    return s;
}

// ImageMagick's dither of the composite (flattened on white, as a viewer
// shows it) at the sprite's size.
palvorn::Sprite magick(const QString& input, const QString& dir, int w, int h, const QStringList& dither)
{
    // Every call writes the same file in the scratch folder, replacing the previous result.
    const QString out = dir + QStringLiteral("/out.pbm");
    QStringList args{input,
                     QStringLiteral("-background"),
                     QStringLiteral("white"),
                     QStringLiteral("-flatten"),
                     QStringLiteral("-resize"),
                     QStringLiteral("%1x%2!").arg(w).arg(h),
                     QStringLiteral("-colorspace"),
                     QStringLiteral("Gray")};
    args << dither << out;
    // The exit status is not checked; if no readable image results, the sprite stays blank.
    QProcess::execute(QStringLiteral("convert"), args);
    QImage image(out);
    palvorn::Sprite sprite(w, h);
    if (image.isNull())
        return sprite;
    image = image.convertToFormat(QImage::Format_Grayscale8);
    // Only the overlap of the asked size and the image's size is copied; a pixel darker than grey
    // 128 is set.
    for (int y = 0; y < std::min(h, image.height()); ++y)
        for (int x = 0; x < std::min(w, image.width()); ++x)
            sprite.setPixel(x, y, qGray(image.pixel(x, y)) < 128);
    return sprite;
}

// The old start: Exact black with any pure black or no dark pixel, else Threshold 50.
palvorn::Conversion formerStart(const palvorn::pictures::TakenPicture& taken)
{
    // Returning {} keeps the default conversion; otherwise Threshold at kMaxScale, though main
    // replaces the scale with the fit scale for it anyway.
    const palvorn::Converted exact = palvorn::convert(*taken.picture, {});
    if (palvorn::anySet(exact.sprite) || !palvorn::anySet(exact.marked))
        return {};
    return {palvorn::ConvertMode::Threshold, palvorn::kDefaultThreshold, palvorn::kMaxScale};
}

QImage spriteImage(const palvorn::Sprite& s, int zoom)
{
    QImage image(s.width() * zoom, s.height() * zoom, QImage::Format_RGB32);
    image.fill(QColor(0xc8, 0xd0, 0xb8));  // the calculator's screen
    QPainter p(&image);
    // Each set pixel becomes a zoom x zoom black square on the screen colour.
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y))
                p.fillRect(x * zoom, y * zoom, zoom, zoom, Qt::black);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // Text on the contact sheet needs fonts, so a GUI application, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // QGuiApplication has already taken its own options out of argc and argv, so only the bench's
    // arguments are counted here.
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_quality CORPUS OUTDIR [BACKGROUND]\n");
        return 2;
    }
    QFile corpus(QString::fromLocal8Bit(argv[1]));
    if (!corpus.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 2;
    }
    QStringList subjects;
    std::vector<QImage> textures;
    QStringList textureNames;
    // Only lines beginning "subject " or "texture " are used; mid(8) drops that eight-character
    // word and its space, and any other line is ignored.
    for (const QString& line : QString::fromUtf8(corpus.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("subject ")))
            subjects << kSubjects + line.mid(8).trimmed();
        if (line.startsWith(QLatin1String("texture "))) {
            textures.push_back(readPattern(kTextures + line.mid(8).trimmed()));
            textureNames << line.mid(8).trimmed();
            // A texture that cannot be read ends the run with status 2 before any subject is
            // converted.
            if (textures.back().isNull()) {
                std::fprintf(stderr, "%s: missing (run bench/quality/setup.sh)\n", qPrintable(textureNames.back()));
                return 2;
            }
        }
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    // The scratch folder holds in.png and out.pbm, reused by every variant and mode.
    QTemporaryDir temp;

    const QStringList modes{
        QStringLiteral("start before"),       QStringLiteral("start now"),  QStringLiteral("threshold"),
        QStringLiteral("floyd-steinberg"),    QStringLiteral("ordered"),    QStringLiteral("atkinson"),
        QStringLiteral("IM floyd-steinberg"), QStringLiteral("IM ordered"), QStringLiteral("auto")};
    // argv[3] is taken as given; a name other than alpha, white or dark falls to the textured
    // branch below.
    QStringList backgrounds{QStringLiteral("alpha"), QStringLiteral("white"), QStringLiteral("dark"),
                            QStringLiteral("textured")};
    if (argc == 4)  // one background only, for a quicker look
        backgrounds = QStringList{QString::fromLocal8Bit(argv[3])};
    // Running totals for one mode and background; the averages divide by n and the times give the
    // median.
    struct Sum {
        double clear = 0, iou = 0, eye = 0, ms = 0;
        int empty = 0, n = 0;
        std::vector<double> times;
    };
    std::map<std::pair<QString, QString>, Sum> sums;
    // The contact sheet: a row per variant shown, a column per conversion.
    const QStringList shown{QStringLiteral("start before"), QStringLiteral("floyd-steinberg"),
                            QStringLiteral("IM floyd-steinberg"), QStringLiteral("IM ordered"), QStringLiteral("auto")};
    // kCell bounds each thumbnail on the sheet; kZoom is the pixel size of the sprite images.
    constexpr int kCell = 150, kZoom = 2;
    std::vector<std::vector<QImage>> sheetRows;

    int index = 0;
    for (const QString& path : subjects) {
        const QImage subject(path);
        if (subject.isNull()) {
            std::fprintf(stderr, "%s: missing (run bench/quality/setup.sh)\n", qPrintable(path));
            return 2;
        }
        const QImage place = placed(subject);
        std::vector<Variant> variants;
        // Subjects take the textures in turn by their index in the corpus.
        const QImage& texture = textures[std::size_t(index) % textures.size()];
        for (const QString& background : backgrounds) {
            Variant v;
            v.background = background;
            if (background == QLatin1String("alpha"))
                v.composite = place;
            else if (background == QLatin1String("white"))
                v.composite = onBackground(place, {}, Qt::white);
            else if (background == QLatin1String("dark"))
                v.composite = onBackground(place, {}, QColor(28, 30, 40));
            else
                v.composite = onBackground(place, texture, {});
            // The truth comes from the placed canvas's alpha, not from the composite, whose
            // backgrounds have filled in the alpha.
            v.truth.resize(std::size_t(place.width()) * std::size_t(place.height()));
            for (int y = 0; y < place.height(); ++y)
                for (int x = 0; x < place.width(); ++x)
                    v.truth[std::size_t(y * place.width() + x)] = qAlpha(place.pixel(x, y)) >= 128;
            variants.push_back(std::move(v));
        }
        for (const Variant& v : variants) {
            // The picture is taken once per variant, before any timer starts, so the times cover
            // conversion only.
            const palvorn::pictures::TakenPicture taken = palvorn::pictures::takeImage(v.composite);
            const palvorn::GreyPicture& picture = *taken.picture;
            const QString input = temp.path() + QStringLiteral("/in.png");
            // The composite is saved once per variant for the ImageMagick modes; that write is
            // outside their timing too.
            v.composite.save(input);
            const palvorn::PictureBox whole{0, 0, picture.width(), picture.height()};
            // The ImageMagick modes resize to this size, the program's fit for the whole picture.
            const int wholeScale = palvorn::fitScale(picture.width(), picture.height()).value_or(1);
            const palvorn::PictureSize wholeSize = palvorn::scaledSize(picture.width(), picture.height(), wholeScale);
            // Each sheet row starts with a thumbnail of the composite.
            std::vector<QImage> row{v.composite.scaled(kCell, kCell, Qt::KeepAspectRatio, Qt::SmoothTransformation)};
            for (const QString& mode : modes) {
                Outcome o;
                QElapsedTimer timer;
                timer.start();
                if (mode.startsWith(QLatin1String("IM "))) {
                    const QStringList dither =
                        mode == QLatin1String("IM ordered")
                            ? QStringList{QStringLiteral("-ordered-dither"), QStringLiteral("o4x4"),
                                          QStringLiteral("-monochrome")}
                            : QStringList{QStringLiteral("-dither"), QStringLiteral("FloydSteinberg"),
                                          QStringLiteral("-monochrome")};
                    o.sprite = magick(input, temp.path(), wholeSize.width, wholeSize.height, dither);
                    // ImageMagick's sprites always cover the whole picture.
                    o.frame = whole;
                } else {
                    palvorn::Conversion c;
                    if (mode == QLatin1String("start before"))
                        c = formerStart(taken);
                    else if (mode == QLatin1String("start now"))
                        c = palvorn::startingConversionOf(picture);
                    else
                        c.mode = *palvorn::convertModeFromWord(mode.toStdString());
                    // The scale is fitted to the chosen conversion, replacing any scale the start
                    // modes set.
                    c.scale = palvorn::fitScaleFor(picture, c).value_or(1);
                    o.sprite = palvorn::convert(picture, c).sprite;
                    // Only Auto gets a cropped frame; every other conversion is scored over the
                    // whole picture.
                    o.frame = c.mode == palvorn::ConvertMode::Auto ? palvorn::autoFrame(picture, c) : whole;
                }
                // The time stops before scoring, so it covers only the conversion or the convert
                // process.
                o.ms = double(timer.nsecsElapsed()) / 1e6;
                const Scores s = score(v, o);
                // Setting BENCH_QUALITY_EACH prints each variant's Auto scores and frame, for a
                // closer look.
                if (qEnvironmentVariableIsSet("BENCH_QUALITY_EACH") && mode == QLatin1String("auto"))
                    std::fprintf(stderr, "%s %s: clear %.2f IoU %.2f eye %.3f frame %d %d %d %d of %d x %d\n",
                                 qPrintable(path.mid(kSubjects.size())), qPrintable(v.background), s.clear, s.iou,
                                 s.eye, o.frame.x, o.frame.y, o.frame.width, o.frame.height, picture.width(),
                                 picture.height());
                Sum& sum = sums[{mode, v.background}];
                sum.clear += s.clear;
                sum.iou += s.iou;
                sum.eye += s.eye;
                sum.empty += s.empty;
                sum.times.push_back(o.ms);
                ++sum.n;
                // shown lists its modes in the same order as modes, so each sprite image lands
                // under its heading.
                if (shown.contains(mode))
                    row.push_back(spriteImage(o.sprite, kZoom));
            }
            // Rows are kept for every background of every third subject, plus every textured
            // variant.
            if (index % 3 == 0 || v.background == QLatin1String("textured"))
                sheetRows.push_back(std::move(row));
        }
        ++index;
        // The carriage return rewrites the progress count on one line.
        std::fprintf(stderr, "%d/%d\r", index, int(subjects.size()));
    }

    // The table.
    QString table;
    QTextStream t(&table);
    t << "| conversion | background | background clear | silhouette IoU | eye-model error | empty | ms per pose "
         "(median) |\n|---|---|---|---|---|---|---|\n";
    for (const QString& mode : modes)
        for (const QString& background : backgrounds) {
            Sum& s = sums[{mode, background}];
            // Sorted so the middle entry is the median; with an even count it takes the upper
            // middle, index 2 of 4.
            std::sort(s.times.begin(), s.times.end());
            t << "| " << mode << " | " << background << " | " << QString::number(s.clear / s.n, 'f', 2) << " | "
              << QString::number(s.iou / s.n, 'f', 2) << " | " << QString::number(s.eye / s.n, 'f', 3) << " | "
              << s.empty << " of " << s.n << " | " << QString::number(s.times[s.times.size() / 2], 'f', 1) << " |\n";
        }
    t.flush();
    std::printf("%s", qPrintable(table));
    QFile tableFile(outDir + QStringLiteral("/quality.md"));
    if (tableFile.open(QIODevice::WriteOnly))
        tableFile.write(table.toUtf8());

    // The contact sheet.
    const int columns = int(shown.size()) + 1;
    // One column for the picture plus one per shown mode, each kCell plus an 8-pixel gap, under a
    // 28-pixel strip of headings.
    QImage sheet(columns * (kCell + 8) + 8, int(sheetRows.size()) * (kCell + 8) + 28, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.drawText(8, 18, QStringLiteral("picture"));
    for (int c = 0; c < int(shown.size()); ++c)
        p.drawText(8 + (c + 1) * (kCell + 8), 18, shown[c]);
    for (int r = 0; r < int(sheetRows.size()); ++r)
        for (int c = 0; c < int(sheetRows[std::size_t(r)].size()); ++c) {
            QImage cell = sheetRows[std::size_t(r)][std::size_t(c)];
            // Thumbnails already fit; a sprite image larger than a cell, such as a 96-wide sprite
            // at zoom 2, 192 pixels, is shrunk with a fast transform that keeps its pixels
            // hard-edged.
            if (cell.width() > kCell || cell.height() > kCell)
                cell = cell.scaled(kCell, kCell, Qt::KeepAspectRatio, Qt::FastTransformation);
            p.drawImage(8 + c * (kCell + 8), 28 + r * (kCell + 8), cell);
        }
    p.end();
    sheet.save(outDir + QStringLiteral("/contact-sheet.png"));
    std::printf("contact sheet: %s\n", qPrintable(outDir + QStringLiteral("/contact-sheet.png")));
    return 0;
}
