// The picture box, pixel for pixel: its scale, the sprite's pixels and the
// marked ones, centring, its note and refusals, the grid, what is redrawn.
#include <QtTest>

#include <QImage>
#include <array>
#include <random>
#include <stdexcept>
#include <palvorn/core/Sprite.h>

#include <palvorn/render/Render.h>
#include "ScreenPreview.h"
#include "SpriteOf.h"
#include "SpriteView.h"
#include "Suites.h"
#include "TextPictures.h"

using namespace textpictures;

using palvorn::pictures::markedClearCount;
using palvorn::pictures::pictureNote;

// Checks the picture box rendering: the scale chosen for a box, how set, marked and clear pixels
// are drawn at each scale, centring, the note under the box, refused arguments, the grid, and
// redrawing a changed part.
class TestRenderBox : public QObject {
    Q_OBJECT

private slots:
    void scaleForABox_data();
    void scaleForABox();
    void spritePixels_data();
    void spritePixels();
    void darkButClearFromTheRealPixelRule();
    void boxCentresThePicture_data();
    void boxCentresThePicture();
    void pictureNote_data();
    void pictureNote();
    void refusals();
    void gridFromZoomEight_data();
    void gridFromZoomEight();
    void redrawnPartIsTheWholeBox_data();
    void redrawnPartIsTheWholeBox();
};

void TestRenderBox::scaleForABox_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QString>("text");

    // Every row below but the last uses a 192x128 box; worked: 40x40 gives 192/40 = 4 and 128/40 =
    // 3, the smaller, 3, so 120x120.
    const QSize box(192, 128);
    QTest::newRow("40x40 enlarged by the narrower side")
        << QSize(40, 40) << box << 3 << 1 << QSize(120, 120) << "shown at 3:1";
    // 8x200: 200 is above 128, so 1:2 gives 4x100, which fits.
    QTest::newRow("8x200 too tall: halved") << QSize(8, 200) << box << 1 << 2 << QSize(4, 100) << "shown at 1:2";
    QTest::newRow("96x64 screen at 2:1") << QSize(96, 64) << box << 2 << 1 << QSize(192, 128) << "shown at 2:1";
    // 4096/32 = 128, exactly the box height, so 1:32 is the first step that fits.
    QTest::newRow("4096x4096 shrunk by the taller side")
        << QSize(4096, 4096) << box << 1 << 32 << QSize(128, 128) << "shown at 1:32";
    QTest::newRow("1x1 fills the short side") << QSize(1, 1) << box << 128 << 1 << QSize(128, 128) << "shown at 128:1";
    QTest::newRow("0x0 nothing to scale") << QSize(0, 0) << box << 1 << 1 << QSize(0, 0) << "shown at 1:1";
    QTest::newRow("exact fit 1:1") << QSize(192, 128) << box << 1 << 1 << QSize(192, 128) << "shown at 1:1";
    // 1:2 rounds up: 193/2 gives 97 and 128/2 gives 64.
    QTest::newRow("one pixel too wide: halved, rounded up")
        << QSize(193, 128) << box << 1 << 2 << QSize(97, 64) << "shown at 1:2";
    // 1:2 would give 193 wide, one over 192, so 1:3 gives 385/3 rounded up = 129, and 10/3 rounded
    // up = 4.
    QTest::newRow("twice and a pixel too wide: 1:3")
        << QSize(385, 10) << box << 1 << 3 << QSize(129, 4) << "shown at 1:3";
    // With no box to fit, the picture is left at 1:1.
    QTest::newRow("empty box") << QSize(40, 40) << QSize(0, 0) << 1 << 1 << QSize(40, 40) << "shown at 1:1";
}

void TestRenderBox::scaleForABox()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(int, up);
    QFETCH(int, down);
    QFETCH(QSize, shown);
    QFETCH(QString, text);

    const render::Scale scale = render::scaleFor(picture, box);
    QCOMPARE(scale.up, up);
    QCOMPARE(scale.down, down);
    QCOMPARE(render::scaledSize(picture, scale), shown);
    QCOMPARE(render::scaleText(scale), text);
    // A real picture in a real box always fits, and the next whole step would not.
    if (!picture.isEmpty() && !box.isEmpty()) {
        QVERIFY(shown.width() <= box.width() && shown.height() <= box.height());
        // The next bigger step: for 1:3 it is 1:2, for 3:1 it is 4:1; e.g. 40x40 at 4:1 is 160
        // tall, over 128.
        const render::Scale next = scale.down > 1 ? render::Scale{1, scale.down - 1} : render::Scale{scale.up + 1, 1};
        const QSize bigger = render::scaledSize(picture, next);
        QVERIFY(bigger.width() > box.width() || bigger.height() > box.height());
    }
}

void TestRenderBox::spritePixels_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::addColumn<QStringList>("expected");

    // In these rows X is set, m marked, . clear, and * both set and marked; the expected image
    // uses the same letters.
    QTest::newRow("1:1 set, marked, clear") << QStringList{"X.m", ".Xm"} << 1 << 1 << QStringList{"X.m", ".Xm"};
    QTest::newRow("1:1 without a mask") << QStringList{"X..", "..X"} << 1 << 1 << QStringList{"X..", "..X"};
    QTest::newRow("set wins over marked") << QStringList{"*m"} << 1 << 1 << QStringList{"Xm"};
    QTest::newRow("2:1 doubles each pixel")
        << QStringList{"Xm", ".X"} << 2 << 1 << QStringList{"XXmm", "XXmm", "..XX", "..XX"};
    QTest::newRow("9 wide across a byte at 1:1")
        << QStringList{"........X", "X........"} << 1 << 1 << QStringList{"........X", "X........"};
    // 1:2 on 5x3 gives 3x2 with blocks of columns 0-1, 2-3, 4 and rows 0-1, 2; a block shows set
    // if any pixel is set, else marked if any is marked: X in the first, m at column 4 row 0 in
    // the third, m at column 2 row 2.
    QTest::newRow("1:2 darkest of each block, short blocks at the edges")
        << QStringList{"X...m", ".....", "..m.."} << 1 << 2 << QStringList{"X.m", ".m."};
    QTest::newRow("1:2 set beats marked in a block") << QStringList{"mX", "m."} << 1 << 2 << QStringList{"X"};
    // At 1:3 the nine columns form blocks 0-2, 3-5, 6-8, so the X in column 8 lands in the third
    // block.
    QTest::newRow("1:3 set pixel in a block across a byte boundary")
        << QStringList{"........X", "........."} << 1 << 3 << QStringList{"..X"};
    QTest::newRow("1:3 marked pixel in a block across a byte boundary")
        << QStringList{".........", "......m.."} << 1 << 3 << QStringList{"..m"};
    // 6x4 at 1:3 gives 2x2; the X at column 4, row 2 falls in block column 1, block row 0.
    QTest::newRow("1:3 a one-pixel line stays visible")
        << QStringList{"......", "......", "....X.", "......"} << 1 << 3 << QStringList{".X", ".."};
}

void TestRenderBox::spritePixels()
{
    QFETCH(QStringList, rows);
    QFETCH(int, up);
    QFETCH(int, down);
    QFETCH(QStringList, expected);

    const Picture p = picture(rows);
    COMPARE_IMAGES(render::renderSprite(p.sprite, p.marked, {up, down}), image(expected));
}

void TestRenderBox::darkButClearFromTheRealPixelRule()
{
    // Pure black, near black, transparent black, white: under Exact black
    // (the near black makes it more than two-tone art, which would start at
    // Auto) only the first packs as set. The intake flags the two
    // dark-looking ones in the mask.
    QImage source(4, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(0, 0, 0, 255));
    source.setPixel(1, 0, qRgba(8, 8, 8, 255));
    source.setPixel(2, 0, qRgba(0, 0, 0, 0));
    source.setPixel(3, 0, qRgba(255, 255, 255, 255));
    // Converted with default settings; per the comment above only the pure black pixel comes out
    // set.
    const Sprite sprite = palvorn::convert(*palvorn::pictures::takeImage(source).picture, {}).sprite;
    // The mask is built by hand to match what the intake would flag: pixels 1 and 2.
    Sprite marked(4, 1);
    marked.setPixel(1, 0, true);
    marked.setPixel(2, 0, true);

    COMPARE_IMAGES(render::renderSprite(sprite, marked), image({"Xmm."}));
    // Both marked pixels are clear in the sprite, so both count.
    QCOMPARE(markedClearCount(sprite, marked), 2);
    QCOMPARE(palvorn::pictures::pictureNote(sprite, marked), QStringLiteral("2 dark pixels will be clear."));
}

void TestRenderBox::boxCentresThePicture_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QStringList>("expected");

    // 3x2 in 11x8 scales by min(11/3, 8/2) = 3 to 9x6, leaving one border pixel on each side,
    // drawn as _.
    QTest::newRow("3:1 centred, odd pixel left and top")
        << QStringList{"X.m", ".X."} << QSize(11, 8)
        << QStringList{"___________", "_XXX...mmm_", "_XXX...mmm_", "_XXX...mmm_",
                       "_...XXX..._", "_...XXX..._", "_...XXX..._", "___________"};
    // 5x3 in 2x2 needs 1:3, giving 2x1; the one spare row goes below, since the top margin is (2 -
    // 1)/2 = 0.
    QTest::newRow("larger than the box: shrunk 1:3")
        << QStringList{"X....", ".....", "...m."} << QSize(2, 2) << QStringList{"Xm", "__"};
    QTest::newRow("empty sprite: empty box") << QStringList{} << QSize(3, 2) << QStringList{"___", "___"};
    // A box with no width yields a null image, not an empty one.
    QTest::newRow("empty box: no image") << QStringList{"X"} << QSize(0, 5) << QStringList{};
}

void TestRenderBox::boxCentresThePicture()
{
    QFETCH(QStringList, rows);
    QFETCH(QSize, box);
    QFETCH(QStringList, expected);

    const Picture p = picture(rows);
    const QImage shown = render::renderBox(p.sprite, p.marked, box);
    if (expected.isEmpty())
        QVERIFY(shown.isNull());
    else
        COMPARE_IMAGES(shown, image(expected));
}

void TestRenderBox::pictureNote_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("note");

    QTest::newRow("nothing marked") << QStringList{"X.."} << QString();
    QTest::newRow("one dark pixel") << QStringList{"Xm."} << "1 dark pixel will be clear.";
    // Twelve marked pixels over clear ones, all in one row, each counted once.
    QTest::newRow("twelve across a byte boundary")
        << QStringList{"mmmmmmmmmmmm", "X..........."} << "12 dark pixels will be clear.";
    // The two marked pixels under set ones are not counted, leaving one.
    QTest::newRow("marked under set pixels do not count") << QStringList{"**m"} << "1 dark pixel will be clear.";
    QTest::newRow("no set pixel") << QStringList{"...", "..."} << "No pixel is pure black: this sprite will be blank.";
    // Both sentences appear, the count first, when there are dark pixels but none set.
    QTest::newRow("no set pixel, but dark ones")
        << QStringList{".m.", "m.."}
        << "2 dark pixels will be clear. No pixel is pure black: this sprite will be blank.";
    // An empty sprite gets no note at all, not the blank-sprite warning.
    QTest::newRow("no picture") << QStringList{} << QString();
}

void TestRenderBox::pictureNote()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, note);

    const Picture p = picture(rows);
    QCOMPARE(palvorn::pictures::pictureNote(p.sprite, p.marked), note);
}

void TestRenderBox::refusals()
{
    const Sprite sprite(4, 3);
    // Same pixel count, swapped width and height: the mask must match the sprite's size, not just
    // its area.
    const Sprite wrongMask(3, 4);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, render::renderSprite(sprite, wrongMask));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, render::renderBox(sprite, wrongMask, {10, 10}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, markedClearCount(sprite, wrongMask));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, palvorn::pictures::pictureNote(Sprite(), wrongMask));
    // Rejected scales: a zero on either side, and both sides above 1.
    for (const render::Scale bad : {render::Scale{0, 1}, render::Scale{1, 0}, render::Scale{2, 2}})
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, render::renderSprite(sprite, {}, bad));
    for (const int zoom : {0, render::kMaxZoom + 1})
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, render::renderScreen(sprite, sprite, zoom));

    // A refused mask leaves the box as it was.
    SpriteView view;
    const Picture before = picture({"Xm"});
    view.setSprite(before.sprite, before.marked);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, view.setSprite(sprite, wrongMask));
    QCOMPARE(view.sprite(), before.sprite);
    QCOMPARE(view.marked(), before.marked);
    QCOMPARE(view.note(), QStringLiteral("1 dark pixel will be clear."));
}

void TestRenderBox::gridFromZoomEight_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("grid");

    // A 2x2 sprite: 14x15 gives 7:1, 16x17 gives 8:1, and 21x19 gives min(10, 9) = 9:1 with a
    // one-pixel left margin.
    QTest::newRow("7:1, no grid") << QSize(14, 15) << false;
    QTest::newRow("8:1, grid") << QSize(16, 17) << true;
    QTest::newRow("9:1 centred in a larger box") << QSize(21, 19) << true;
}

void TestRenderBox::gridFromZoomEight()
{
    QFETCH(QSize, box);
    QFETCH(bool, grid);

    const Picture p = picture({"Xm", ".X"});
    const int up = render::scaleFor({2, 2}, box).up;
    const QImage plain = render::renderBox(p.sprite, p.marked, box);
    const QImage shown = render::renderBox(p.sprite, p.marked, box, true);
    // Matches the centring rule: margins are halved with integer division, so an odd spare pixel
    // goes right or below.
    const QPoint origin((box.width() - 2 * up) / 2, (box.height() - 2 * up) / 2);
    int lined = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            const QPoint at = QPoint(x, y) - origin;
            const bool inside = at.x() >= 0 && at.y() >= 0 && at.x() < 2 * up && at.y() < 2 * up;
            // The top row and left column of each pixel's square.
            const bool line = grid && inside && (at.x() % up == 0 || at.y() % up == 0);
            const QRgb expected = line ? render::gridColour(plain.pixel(x, y)) : plain.pixel(x, y);
            QCOMPARE(shown.pixel(x, y), expected);
            lined += line;
        }
    // Pixels on a line in a 2up square are all but those on neither: (2up)^2 - (2up-2)^2 =
    // 4(2up-1), e.g. 60 at 8:1.
    QCOMPARE(lined, grid ? 4 * (2 * up - 1) : 0);
    // Faint, and seen on every colour.
    for (const QRgb colour : {render::kSetColour, render::kClearColour, render::kMarkedColour}) {
        QVERIFY(render::gridColour(colour) != colour);
        QVERIFY(std::abs(qGray(render::gridColour(colour)) - qGray(colour)) <= 30);
    }
}

void TestRenderBox::redrawnPartIsTheWholeBox_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("grid");

    // A 13x10 sprite in 40x33 gets 3:1, 39x30, leaving margins of 1 and 3, which split unevenly.
    QTest::newRow("3:1, odd margins") << QSize(40, 33) << false;
    // At 3:1 no grid is drawn even when asked, since the grid starts at 8:1.
    QTest::newRow("3:1 asked for a grid, too small for one") << QSize(40, 33) << true;
    QTest::newRow("10:1 with a grid") << QSize(131, 100) << true;
    QTest::newRow("1:1") << QSize(13, 10) << true;
}

void TestRenderBox::redrawnPartIsTheWholeBox()
{
    QFETCH(QSize, box);
    QFETCH(bool, grid);

    // Random pixels and marks, then random parts of them changed, as strokes do.
    std::mt19937 random(17u);
    const auto randomSprite = [&random] {
        Sprite s(13, 10);
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                s.setPixel(x, y, random() % 3 == 0);
        return s;
    };
    Sprite sprite = randomSprite();
    Sprite marks = randomSprite();
    QImage shown = render::renderBox(sprite, marks, box, grid);
    for (int round = 0; round < 40; ++round) {
        const int left = int(random() % 13), top = int(random() % 10);
        // The part always lies within the 13x10 sprite: left up to 12, width from 1 to 13 - left,
        // and likewise for rows.
        const palvorn::PixelRect part{left, top, 1 + int(random() % (13 - left)), 1 + int(random() % (10 - top))};
        const Sprite fresh = randomSprite();
        for (int y = part.top; y < part.top + part.height; ++y)
            for (int x = part.left; x < part.left + part.width; ++x) {
                sprite.setPixel(x, y, fresh.pixel(x, y));
                // Marks are only placed where the fresh pixel is clear.
                marks.setPixel(x, y, !fresh.pixel(x, y) && random() % 2);
            }
        // Redraws only the changed part in the existing image; the returned rectangle is that part
        // at the box's scale, and the whole image must then equal a fresh render.
        const QRect redrawn = render::redrawBoxPart(shown, sprite, marks, part, grid);
        const int up = render::scaleFor({13, 10}, box).up;
        QCOMPARE(redrawn.size(), QSize(part.width * up, part.height * up));
        COMPARE_IMAGES(shown, render::renderBox(sprite, marks, box, grid));
    }

    // Shrunk, a shown pixel stands for several: nothing is drawn.
    QImage small = render::renderBox(sprite, marks, {6, 5});
    const QImage before = small;
    QVERIFY(render::redrawBoxPart(small, sprite, marks, {0, 0, 2, 2}).isEmpty());
    QCOMPARE(small, before);
}

PALVORN_TEST_SUITE(TestRenderBox)
#include "tst_render.moc"
