// Auto: where a picture starts, the subject found on transparency and on a
// plain or busy background, the frame, the outline, thin lines kept through
// the shrink, the threshold's meaning, and the other modes left alone.
#include <QtTest>

#include <cmath>
#include <functional>

#include <palvorn/core/Auto.h>
#include <palvorn/core/Scale.h>

using palvorn::Conversion;
using palvorn::ConvertMode;
using palvorn::GreyPicture;
using palvorn::PictureBox;

namespace {

constexpr auto kWhite = GreyPicture::kWhite;

// A width × height picture whose level at (x, y) is at(x, y).
GreyPicture drawn(int width, int height, const std::function<std::uint16_t(int, int)>& at)
{
    std::vector<std::uint16_t> levels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            levels.push_back(at(x, y));
    return GreyPicture(width, height, levels);
}

// A disc of radius r centred at (cx, cy).
bool inDisc(int x, int y, double cx, double cy, double r)
{
    return std::hypot(x + 0.5 - cx, y + 0.5 - cy) < r;
}

// A mid-grey disc, shaded left to right, in a 120 × 100 picture at
// (60, 50), radius 30; `background` is everything else.
GreyPicture discOn(const std::function<std::uint16_t(int, int)>& background)
{
    return drawn(120, 100, [&](int x, int y) {
        if (inDisc(x, y, 60, 50, 30))
            return std::uint16_t(kWhite * (0.35 + 0.3 * (x - 30) / 60.0));
        return background(x, y);
    });
}

int setCount(const palvorn::Sprite& sprite, const std::function<bool(int, int)>& where = {})
{
    int count = 0;
    for (int y = 0; y < sprite.height(); ++y)
        for (int x = 0; x < sprite.width(); ++x)
            count += sprite.pixel(x, y) && (!where || where(x, y));
    return count;
}

Conversion autoAt(int scale = 100, int threshold = palvorn::kDefaultThreshold)
{
    return {ConvertMode::Auto, threshold, scale};
}

}  // namespace

class TestAuto : public QObject {
    Q_OBJECT
private slots:
    void startsAtAutoUnlessTwoTone_data();
    void startsAtAutoUnlessTwoTone();
    void subjectFramedAndClearAround_data();
    void subjectFramedAndClearAround();
    void nothingToFind();
    void thinDarkLineSurvivesShrink();
    void lineArtOnTransparency();
    void thresholdDarkensInside();
    void darkSubjectLifted();
    void optionsOnlyCountForAuto();
    void keepBackgroundAndNoOutline();
    void fitWorksOnTheSubject();
};

void TestAuto::startsAtAutoUnlessTwoTone_data()
{
    QTest::addColumn<GreyPicture>("picture");
    QTest::addColumn<bool>("twoTone");
    const auto checker = [](std::uint16_t other) {
        return drawn(8, 8, [other](int x, int y) { return (x + y) % 2 ? GreyPicture::kBlack : other; });
    };
    QTest::newRow("black and white") << checker(kWhite) << true;
    QTest::newRow("black and transparent") << checker(GreyPicture::kTransparent) << true;
    QTest::newRow("all white") << checker(kWhite) << true;
    QTest::newRow("a grey among them") << checker(kWhite - 1) << false;
    QTest::newRow("near black, not pure") << checker(1) << false;
    QTest::newRow("faint edge") << checker(GreyPicture::kFaint) << false;
    QTest::newRow("empty picture") << GreyPicture() << true;
}

void TestAuto::startsAtAutoUnlessTwoTone()
{
    QFETCH(GreyPicture, picture);
    QFETCH(bool, twoTone);
    QCOMPARE(palvorn::plainTwoTone(picture), twoTone);
}

// On each background the sprite is the disc's box, clear outside the disc,
// outlined all round, and nearly the whole disc drawn.
void TestAuto::subjectFramedAndClearAround_data()
{
    QTest::addColumn<GreyPicture>("picture");
    QTest::addColumn<bool>("fromAlpha");
    QTest::newRow("transparent") << discOn([](int, int) { return GreyPicture::kTransparent; }) << true;
    QTest::newRow("white") << discOn([](int, int) { return kWhite; }) << false;
    QTest::newRow("dark colour") << discOn([](int, int) { return std::uint16_t(kWhite / 12); }) << false;
    // Gravel: light and dark specks in a fixed pattern, its own mean far from the disc's.
    QTest::newRow("textured") << discOn([](int x, int y) {
        const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
        return std::uint16_t(kWhite * (0.75 + 0.25 * double(h % 97) / 97.0));
    }) << false;
    QTest::newRow("gradient") << discOn([](int x, int y) { return std::uint16_t(kWhite * (0.6 + 0.0015 * (x + y))); })
                              << false;
}

void TestAuto::subjectFramedAndClearAround()
{
    QFETCH(GreyPicture, picture);
    QFETCH(bool, fromAlpha);
    const palvorn::SubjectMask subject = palvorn::findSubject(picture);
    QCOMPARE(subject.fromAlpha, fromAlpha);
    const PictureBox box = subject.box;
    QVERIFY2(std::abs(box.x - 30) <= 1 && std::abs(box.y - 20) <= 1 && std::abs(box.width - 60) <= 2 &&
                 std::abs(box.height - 60) <= 2,
             qPrintable(QStringLiteral("box %1 %2 %3 %4").arg(box.x).arg(box.y).arg(box.width).arg(box.height)));
    const palvorn::Converted out = palvorn::convert(picture, autoAt());
    QCOMPARE(out.sprite.width(), box.width);
    QCOMPARE(out.sprite.height(), box.height);
    const auto onDisc = [&](int x, int y, double grow) { return inDisc(x + box.x, y + box.y, 60, 50, 30 + grow); };
    QCOMPARE(setCount(out.sprite, [&](int x, int y) { return !onDisc(x, y, 1.5); }), 0);
    // The outline: each row's first and last set pixels are on the disc's edge.
    for (int y = 1; y + 1 < out.sprite.height(); ++y) {
        const double half = std::sqrt(std::max(0.0, 900.0 - std::pow(y + box.y + 0.5 - 50, 2)));
        int first = -1, last = -1;
        for (int x = 0; x < out.sprite.width(); ++x)
            if (out.sprite.pixel(x, y)) {
                last = x;
                first = first < 0 ? x : first;
            }
        QVERIFY2(std::abs(first + box.x - (60 - half)) <= 2 && std::abs(last + box.x + 1 - (60 + half)) <= 2,
                 qPrintable(QStringLiteral("row %1: %2..%3").arg(y).arg(first).arg(last)));
    }
    // Inside, the mid grey is drawn at about its own share, not left clear or filled.
    const int inner = setCount(out.sprite, [&](int x, int y) { return onDisc(x, y, -3); });
    const double area = M_PI * 27 * 27;
    QVERIFY2(inner > 0.3 * area && inner < 0.7 * area, qPrintable(QString::number(inner / area)));
}

void TestAuto::nothingToFind()
{
    // Fully transparent: no subject, all clear at the picture's size.
    const GreyPicture clear = drawn(30, 20, [](int, int) { return GreyPicture::kTransparent; });
    QVERIFY(palvorn::findSubject(clear).box.isEmpty());
    const palvorn::Converted out = palvorn::convert(clear, autoAt(50));
    QCOMPARE(out.sprite.width(), 15);
    QCOMPARE(out.sprite.height(), 10);
    QCOMPARE(setCount(out.sprite), 0);
    // Empty.
    QCOMPARE(palvorn::convert(GreyPicture(), autoAt()).sprite.width(), 0);
    // A photo filling its frame (nothing told apart from the border): all of it drawn.
    const GreyPicture busy =
        drawn(40, 40, [](int x, int y) { return std::uint16_t(kWhite * ((x * 7 + y * 13) % 23) / 23); });
    QCOMPARE(palvorn::autoFrame(busy, autoAt()), (PictureBox{0, 0, 40, 40}));
}

void TestAuto::thinDarkLineSurvivesShrink()
{
    // A light square with a one-pixel black line across it, shrunk to a
    // quarter: the area average makes the line a light grey that a dither
    // hardly sets, Auto keeps the line's row set.
    const GreyPicture picture = drawn(200, 200, [](int x, int y) {
        if (x < 20 || y < 20 || x >= 180 || y >= 180)
            return kWhite;
        return y == 101 ? std::uint16_t(0) : std::uint16_t(kWhite * 0.9);
    });
    const palvorn::Converted out = palvorn::convert(picture, autoAt(25));
    QCOMPARE(out.sprite.width(), 40);
    int lineRow = 0;
    for (int y = 0; y < out.sprite.height(); ++y)
        lineRow = std::max(lineRow, setCount(out.sprite, [y](int, int row) { return row == y; }));
    const int insideRow = setCount(out.sprite, [](int x, int y) { return y == 10 && x > 1 && x < 38; });
    QVERIFY2(lineRow >= 30, qPrintable(QString::number(lineRow)));
    QVERIFY2(insideRow <= 12, qPrintable(QString::number(insideRow)));
}

void TestAuto::lineArtOnTransparency()
{
    // One-pixel lines on a transparent ground, fitted: each sprite pixel is
    // mostly transparent, yet the drawing is the subject and is drawn.
    const GreyPicture picture = drawn(600, 600, [](int x, int y) {
        const bool frame = (x == 100 || x == 499 || y == 150 || y == 449) && x >= 100 && x < 500 && y >= 150 && y < 450;
        const bool cross = (x == y + 50 || x == 549 - y) && y >= 150 && y < 450;
        return frame || cross ? std::uint16_t(kWhite / 4) : GreyPicture::kTransparent;
    });
    const Conversion conversion = autoAt(palvorn::fitScaleFor(picture, autoAt()).value());
    const PictureBox frame = palvorn::autoFrame(picture, conversion);
    QVERIFY2(std::abs(frame.x - 100) <= 3 && std::abs(frame.width - 400) <= 6,
             qPrintable(QStringLiteral("%1 %2").arg(frame.x).arg(frame.width)));
    const palvorn::Sprite sprite = palvorn::convert(picture, conversion).sprite;
    QVERIFY2(setCount(sprite) > sprite.width() * 3, qPrintable(QString::number(setCount(sprite))));
}

void TestAuto::thresholdDarkensInside()
{
    const GreyPicture picture = discOn([](int, int) { return GreyPicture::kTransparent; });
    int previous = -1;
    for (int threshold : {10, 30, 50, 70, 90}) {
        const int count = setCount(palvorn::convert(picture, autoAt(100, threshold)).sprite);
        QVERIFY2(count > previous, qPrintable(QStringLiteral("threshold %1: %2").arg(threshold).arg(count)));
        previous = count;
    }
}

void TestAuto::darkSubjectLifted()
{
    // A dark disc with a slightly less dark band on white: its brightest
    // tone is brought up to mid grey, so the band shows (at its own tone a
    // 30 % grey would be drawn nearly solid), and the darker part stays darker.
    const GreyPicture picture = drawn(120, 100, [](int x, int y) {
        if (!inDisc(x, y, 60, 50, 30))
            return kWhite;
        return std::uint16_t(kWhite * (std::abs(y - 50) < 8 ? 0.25 : 0.08));
    });
    const palvorn::Converted out = palvorn::convert(picture, autoAt());
    const int band = setCount(out.sprite, [](int x, int y) { return std::abs(y + 20 - 50) < 6 && x > 8 && x < 52; });
    const int dark = setCount(out.sprite, [](int x, int y) { return std::abs(y + 20 - 35) < 4 && x > 16 && x < 44; });
    const double bandShare = band / (11.0 * 43), darkShare = dark / (7.0 * 27);
    QVERIFY2(bandShare > 0.35 && bandShare < 0.65 && darkShare > bandShare + 0.2,
             qPrintable(QStringLiteral("%1 %2").arg(bandShare).arg(darkShare)));
}

void TestAuto::optionsOnlyCountForAuto()
{
    const GreyPicture picture = discOn([](int x, int) { return std::uint16_t(x * 200); });
    for (ConvertMode mode : {ConvertMode::ExactBlack, ConvertMode::Threshold, ConvertMode::FloydSteinberg,
                             ConvertMode::Atkinson, ConvertMode::Ordered}) {
        Conversion plain{mode, 40, 50};
        Conversion options = plain;
        options.keepBackground = true;
        options.outline = false;
        const palvorn::Converted a = palvorn::convert(picture, plain);
        const palvorn::Converted b = palvorn::convert(picture, options);
        QCOMPARE(a.sprite, b.sprite);
        QCOMPARE(a.marked, b.marked);
        QCOMPARE(palvorn::fitScaleFor(picture, plain), palvorn::fitScale(picture.width(), picture.height()));
    }
}

void TestAuto::keepBackgroundAndNoOutline()
{
    // A white disc on white with a faint grey rim: without the outline
    // almost nothing is drawn, with it the rim is; keeping the background
    // draws the whole picture.
    const GreyPicture picture = drawn(120, 100, [](int x, int y) {
        if (inDisc(x, y, 60, 50, 29))
            return kWhite;
        return inDisc(x, y, 60, 50, 30) ? std::uint16_t(kWhite * 0.93) : kWhite;
    });
    Conversion conversion = autoAt();
    const int outlined = setCount(palvorn::convert(picture, conversion).sprite);
    conversion.outline = false;
    const int bare = setCount(palvorn::convert(picture, conversion).sprite);
    QVERIFY2(outlined > 150 && bare < outlined / 2, qPrintable(QStringLiteral("%1 %2").arg(outlined).arg(bare)));
    conversion.keepBackground = true;
    const palvorn::Converted kept = palvorn::convert(picture, conversion);
    QCOMPARE(kept.sprite.width(), 120);
    QCOMPARE(kept.sprite.height(), 100);
}

void TestAuto::fitWorksOnTheSubject()
{
    // A small subject in a large white picture: Fit scales its box, not the picture.
    const GreyPicture picture = drawn(240, 240, [](int x, int y) {
        return x >= 100 && x < 140 && y >= 200 && y < 240 ? std::uint16_t(kWhite / 2) : kWhite;
    });
    const std::optional<int> scale = palvorn::fitScaleFor(picture, autoAt());
    QCOMPARE(scale, std::optional<int>(100));
    Conversion kept = autoAt();
    kept.keepBackground = true;
    QCOMPARE(palvorn::fitScaleFor(picture, kept), palvorn::fitScale(240, 240));
    const palvorn::Converted out = palvorn::convert(picture, autoAt(*scale));
    QCOMPARE(out.sprite.width(), 40);
    QCOMPARE(out.sprite.height(), 40);
}

QTEST_APPLESS_MAIN(TestAuto)
#include "tst_auto.moc"
