// Scaling a kept picture down before converting it: the sizes each scale
// gives, the scale Fit picks, area averaging with partial pixels and the
// codes that are no luminance, against ImageMagick's box filter on a small
// picture, and the scale as part of a conversion.
#include <QFile>
#include <QtTest>

#include <cmath>
#include <optional>

#include <palvorn/core/Convert.h>
#include <palvorn/core/Rules.h>
#include <palvorn/core/Scale.h>

using palvorn::GreyPicture;

// Registered so optional scales and level lists can be QTest data columns.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::vector<std::uint16_t>)

namespace {

constexpr auto kBlack = GreyPicture::kBlack;
constexpr auto kClear = GreyPicture::kTransparent;
constexpr auto kFaint = GreyPicture::kFaint;
constexpr auto kFaintDark = GreyPicture::kFaintDark;
constexpr auto kWhite = GreyPicture::kWhite;

// A binary PGM's size and grey bytes; width 0 when it cannot be read.
struct Pgm {
    int width = 0;
    int height = 0;
    QByteArray grey;
};

// Reads a header with no comment lines from the first 15 bytes: the magic "P5", a "W H" line and
// the maximum-value line. A file that cannot be opened, or has the wrong magic, gives a default
// Pgm with width 0.
Pgm readPgm(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> head = file.read(15).split('\n');  // "P5\nW H\n255\n" is short
    if (head.size() < 3 || head[0] != "P5")
        return {};
    const QList<QByteArray> size = head[1].split(' ');
    Pgm pgm{size.value(0).toInt(), size.value(1).toInt(), {}};
    // The grey bytes start after the three header lines and their three newlines; "P5", "23 17"
    // and "255" give 2 + 5 + 3 + 3 = 13.
    file.seek(head[0].size() + head[1].size() + head[2].size() + 3);
    pgm.grey = file.readAll();
    return pgm;
}

}  // namespace

class TestScale : public QObject {
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("scaledWidth");
        QTest::addColumn<int>("scaledHeight");
        // Each side is scaled and rounded to nearest with halves going up: 37 at 50 % is 18.5, so
        // 19, and 21 is 10.5, so 11. A nonzero side never drops below 1 (3 at 1 % is 0.03), while
        // 0 stays 0.
        QTest::newRow("whole") << 37 << 20 << 100 << 37 << 20;
        QTest::newRow("half rounds to nearest") << 37 << 21 << 50 << 19 << 11;
        QTest::newRow("never under one pixel") << 2000 << 3 << 1 << 20 << 1;
        QTest::newRow("empty stays empty") << 0 << 0 << 40 << 0 << 0;
    }
    void sizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, scale);
        QFETCH(int, scaledWidth);
        QFETCH(int, scaledHeight);
        QCOMPARE(palvorn::scaledSize(width, height, scale), (palvorn::PictureSize{scaledWidth, scaledHeight}));
    }

    void scaleOutOfRange()
    {
        const GreyPicture picture(4, 4, std::vector<std::uint16_t>(16, 0));
        // Scale 0 and 101 are out of range, both in scaledSize and in a conversion's third value.
        // areaScaled also refuses to grow 4 pixels wide into 5.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, palvorn::scaledSize(4, 4, 0));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 palvorn::convert(picture, {palvorn::ConvertMode::Threshold, 50, 101}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, palvorn::areaScaled(picture, 5, 4));
    }

    // Fit: the largest scale whose sprite packs into the limit.
    void fit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<std::optional<int>>("scale");
        // With the limit of 200, 41 x 41 at 98 % becomes 40 x 40, and 5 x 40 = 200; at 99 % it
        // stays 41 x 41, and 6 x 41 = 246. 1000 x 10 at 40 % is 400 x 4, and 50 x 4 = 200. 4096 x
        // 4096 at 1 % is still 41 x 41, so no scale fits.
        QTest::newRow("fits already") << 40 << 40 << std::optional<int>(100);
        QTest::newRow("one pixel over") << 41 << 41 << std::optional<int>(98);
        QTest::newRow("a 2000 x 2000 photo") << 2000 << 2000 << std::optional<int>(2);
        QTest::newRow("a wide strip keeps its proportions") << 1000 << 10 << std::optional<int>(40);
        QTest::newRow("too large even at 1 %") << 4096 << 4096 << std::optional<int>();
        QTest::newRow("empty") << 0 << 0 << std::optional<int>();
    }
    void fit()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(std::optional<int>, scale);
        QCOMPARE(palvorn::fitScale(width, height), scale);
        // The chosen scale must fit and, below kMaxScale, one percent more must not, which shows
        // it is the largest.
        if (!scale)
            return;
        const palvorn::PictureSize at = palvorn::scaledSize(width, height, *scale);
        QVERIFY(palvorn::packedSize(at.width, at.height) <= palvorn::kSizeLimit);
        if (*scale < palvorn::kMaxScale) {
            const palvorn::PictureSize over = palvorn::scaledSize(width, height, *scale + 1);
            QVERIFY(palvorn::packedSize(over.width, over.height) > palvorn::kSizeLimit);
        }
    }

    // Two by two pixels into one, or three into two across (half pixels).
    void averaging_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<std::vector<std::uint16_t>>("levels");
        QTest::addColumn<std::vector<std::uint16_t>>("expected");
        using L = std::vector<std::uint16_t>;
        // Three columns into two: each new pixel covers 1.5 source columns. The first takes column
        // 0 and half of column 1, (0 + 150) / 1.5 = 100; the second takes (150 + 600) / 1.5 = 500.
        QTest::newRow("partial pixels by their share") << 3 << L{0, 300, 600, 0, 300, 600} << L{100, 500};
        // (1000 + 2000 + 3000 + 4001) / 4 = 2500.25, which comes out 2500.
        QTest::newRow("greys") << 2 << L{1000, 2000, 3000, 4001} << L{2500};
        QTest::newRow("all pure black stays pure black") << 2 << L{kBlack, kBlack, kBlack, kBlack} << L{kBlack};
        // Black counts as luminance 0 when mixed with other levels, so one white in four gives
        // kWhite / 4.
        QTest::newRow("black and white is grey") << 2 << L{kBlack, kWhite, kBlack, kBlack} << L{kWhite / 4};
        QTest::newRow("black over a mostly opaque area") << 2 << L{kBlack, kClear, kBlack, kBlack} << L{kBlack};
        // Transparent and faint pixels are left out of the mean, so 1000 and 3000 average 2000.
        QTest::newRow("opaque half: mean of the opaque part") << 2 << L{1000, kClear, 3000, kFaint} << L{2000};
        // When three of the four are transparent or faint, the result is a code, not a grey: three
        // clear give kClear, and two of a faint code give that code.
        QTest::newRow("mostly transparent") << 2 << L{kBlack, kClear, kClear, kClear} << L{kClear};
        QTest::newRow("mostly faint and dark") << 2 << L{kFaintDark, kClear, kFaintDark, kWhite} << L{kFaintDark};
        QTest::newRow("mostly faint and light") << 2 << L{kFaint, kClear, kFaint, kBlack} << L{kFaint};
    }
    void averaging()
    {
        QFETCH(int, width);
        QFETCH(std::vector<std::uint16_t>, levels);
        QFETCH(std::vector<std::uint16_t>, expected);
        const GreyPicture picture(width, 2, levels);
        // The picture is two rows high in every row and is squeezed to one row of expected.size()
        // pixels.
        const int newWidth = int(expected.size());
        const GreyPicture scaled = palvorn::areaScaled(picture, newWidth, 1);
        QCOMPARE(scaled, GreyPicture(newWidth, 1, expected));
    }

    // The same small picture through ImageMagick's `-filter box -resize`
    // once (the golden file): at most 2 levels apart on average.
    void matchesBoxFilter()
    {
        const Pgm source = readPgm(QStringLiteral(PALVORN_TEST_DATA "/box-source.pgm"));
        const Pgm golden = readPgm(QStringLiteral(PALVORN_TEST_DATA "/box-golden-23x17.pgm"));
        QCOMPARE(source.grey.size(), qsizetype(source.width) * source.height);
        QCOMPARE(golden.grey.size(), qsizetype(golden.width) * golden.height);
        std::vector<std::uint16_t> levels;
        for (const char g : source.grey)
            levels.push_back(palvorn::greyLevel8(quint8(g), quint8(g), quint8(g), 255));
        const GreyPicture scaled =
            palvorn::areaScaled(GreyPicture(source.width, source.height, levels), golden.width, golden.height);
        double difference = 0;
        for (int y = 0; y < golden.height; ++y)
            for (int x = 0; x < golden.width; ++x) {
                // Pure black is a code, not a level, so it is compared as 0. A level is compared
                // as a hundred times an 8-bit grey, hence the division by 100.
                const int level = scaled.level(x, y) == kBlack ? 0 : scaled.level(x, y);
                difference += std::abs(level / 100.0 - quint8(golden.grey[y * golden.width + x]));
            }
        difference /= golden.width * golden.height;
        QVERIFY2(difference <= 2, qPrintable(QStringLiteral("%1 levels apart on average").arg(difference)));
    }

    // The scale is part of the conversion: the sprite comes at the scaled
    // size, converted from the picture each time, so going back to 100 %
    // gives the whole picture's sprite again.
    void conversionScales()
    {
        std::vector<std::uint16_t> levels(40 * 20, kWhite);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                levels[std::size_t(y * 40 + x)] = 1000;  // the left half dark
        const GreyPicture picture(40, 20, levels);
        // The third setting is the scale: 50 % gives a 20 x 10 sprite and marks of the same width,
        // with the dark half ending between columns 9 and 10.
        const palvorn::Converted half = palvorn::convert(picture, {palvorn::ConvertMode::Threshold, 50, 50});
        QCOMPARE(half.sprite.width(), 20);
        QCOMPARE(half.sprite.height(), 10);
        QCOMPARE(half.marked.width(), 20);
        QVERIFY(half.sprite.pixel(9, 5));
        QVERIFY(!half.sprite.pixel(10, 5));
        // A conversion given no scale gives the same sprite as one at 100 %.
        QCOMPARE(palvorn::convert(picture, {palvorn::ConvertMode::Threshold, 50, 100}).sprite,
                 palvorn::convert(picture, {palvorn::ConvertMode::Threshold, 50}).sprite);
    }
};

QTEST_APPLESS_MAIN(TestScale)
#include "tst_scale.moc"
