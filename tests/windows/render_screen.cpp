// The calculator screen, pixel for pixel: its pixels, clipping, note and
// zoom, the poses scaled as the box scales them, and the two widgets
// against the functions that draw them.
#include <QtTest>

#include <QImage>
#include <QSignalSpy>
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

// Each slot ending in _data fills a table for the slot of the same name, which QtTest then runs
// once per row, reading the columns with QFETCH.
class TestRenderScreen : public QObject {
    Q_OBJECT

private slots:
    void screenPixels_data();
    void screenPixels();
    void screenClipsWithoutWrapping();
    void screenNote_data();
    void screenNote();
    void screenZoom_data();
    void screenZoom();
    void posesScaledLikeTheBox_data();
    void posesScaledLikeTheBox();
    void spriteViewShowsTheBox();
    void screenPreviewShowsTheScreen();
};

void TestRenderScreen::screenPixels_data()
{
    // In each row, shown is the pose drawn and normal is the pose whose size decides the place;
    // the expected screen is the window text laid onto the bare screen at origin.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("normal");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QStringList>("window");

    // The 4 × 4 normal sits in the corner at (96 − 4, 64 − 4) = (92, 60), and its outline, drawn
    // as 'o', starts 16 pixels further left at x = 76, the origin of the window.
    QTest::newRow("normal at the bottom right, RobotTo 16 to the left")
        << kNormal4 << kNormal4 << QPoint(76, 60)
        << QStringList{"oooo............#..#", "o..o.............##.", "o..o.............##.", "oooo............#..#"};
    // The 20 × 2 normal stands at x = 76 and its outline at x = 60 reaches x = 79, so it overlaps
    // the pose's first four columns; on the top row the set pixels there stay '#'.
    QTest::newRow("outline never over a set pixel")
        << QStringList{"XXXXXXXXXXXXXXXXXXXX", "X..................X"}
        << QStringList{"XXXXXXXXXXXXXXXXXXXX", "X..................X"} << QPoint(60, 62)
        << QStringList{"oooooooooooooooo####################", "oooooooooooooooo#ooo...............#"};
    // The 3 × 3 pose takes the 2 × 2 normal's corner (94, 62), so its third column and third row
    // fall off the screen; the outline keeps the shown pose's size, at x = 78 to 80.
    QTest::newRow("another pose stands where the normal one does, cut off")
        << QStringList{"X.X", ".X.", "XXX"} << QStringList{"XX", "XX"} << QPoint(78, 62)
        << QStringList{"ooo.............#.", "o.o..............#"};
    // With an empty normal, the 2 × 1 pose is placed by its own size at (94, 63), with its outline
    // at x = 78.
    QTest::newRow("no normal sprite yet: placed as its own")
        << QStringList{"XX"} << QStringList{} << QPoint(78, 63) << QStringList{"oo..............##"};
    // With an empty shown sprite, the window is empty and the origin plays no part; the normal
    // alone draws nothing.
    QTest::newRow("no sprite: the bare screen") << QStringList{} << kNormal4 << QPoint(0, 0) << QStringList{};
}

void TestRenderScreen::screenPixels()
{
    QFETCH(QStringList, shown);
    QFETCH(QStringList, normal);
    QFETCH(QPoint, origin);
    QFETCH(QStringList, window);

    // A zoom of 1 gives one image pixel per screen pixel, so the render can be compared with the
    // text picture directly.
    COMPARE_IMAGES(render::renderScreen(picture(shown).sprite, picture(normal).sprite, 1), screen(origin, window));
}

void TestRenderScreen::screenClipsWithoutWrapping()
{
    // 100 × 70 stands at (-4, -6), RobotTo at -20: only its lower right part
    // shows, and the outline's right and bottom edges.
    Sprite big(100, 70);
    big.setPixel(4, 6, true);    // screen (0, 0)
    big.setPixel(99, 69, true);  // screen (95, 63)
    big.setPixel(83, 6, true);   // screen (79, 0), on the outline
    big.setPixel(3, 6, true);    // off the screen to the left
    big.setPixel(4, 5, true);    // off the screen at the top
    big.setPixel(99, 5, true);   // off the screen at the top, right column
    // The same sprite as shown and normal places it by its own size: 96 − 100 = −4 and 64 − 70 =
    // −6.
    const QImage shown = render::renderScreen(big, big, 1);

    // Only the three pixels inside the screen may be ink; the three that land at x = −1 or y = −1
    // must not show anywhere, for instance at the opposite edge.
    QCOMPARE(countColour(shown, render::kScreenInk), 3);
    QCOMPARE(colourName(shown.pixel(0, 0)), QStringLiteral("ink"));
    QCOMPARE(colourName(shown.pixel(95, 63)), QStringLiteral("ink"));
    QCOMPARE(colourName(shown.pixel(79, 0)), QStringLiteral("ink"));
    // The right edge (x = 79, 64 rows) and the bottom edge (y = 63, 80
    // columns) share a corner, and (79, 0) is ink.
    QCOMPARE(countColour(shown, render::kRobotToColour), 64 + 80 - 1 - 1);
    // The outline spans x = −20 to −20 + 99 = 79 and y = −6 to −6 + 69 = 63, so only its right and
    // bottom edges are on the screen.
    QCOMPARE(colourName(shown.pixel(79, 1)), QStringLiteral("robotTo"));
    QCOMPARE(colourName(shown.pixel(0, 63)), QStringLiteral("robotTo"));
    // One column right of the outline's right edge, the bare screen colour shows.
    QCOMPARE(colourName(shown.pixel(80, 63)), QStringLiteral("screen"));
    // When both overflows happen, they are joined in one sentence, width first.
    QCOMPARE(render::screenNote(big, big),
             QStringLiteral("Cut off: wider than the 96-pixel screen, taller than the 64-pixel screen."));
}

void TestRenderScreen::screenNote_data()
{
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QSize>("normal");
    QTest::addColumn<QString>("note");

    QTest::newRow("fits at its place") << QSize(40, 40) << QSize(40, 40) << QString();
    // A pose of exactly 96 × 64 fills the screen and needs no note, so the limits are inclusive.
    QTest::newRow("the whole screen") << QSize(96, 64) << QSize(96, 64) << QString();
    QTest::newRow("wider") << QSize(97, 10) << QSize(97, 10) << "Cut off: wider than the 96-pixel screen.";
    QTest::newRow("taller") << QSize(10, 65) << QSize(10, 65) << "Cut off: taller than the 64-pixel screen.";
    // The pose is wider than the screen itself, so that is reported rather than how far it runs
    // past the right edge from the normal's place.
    QTest::newRow("wider than the screen at another pose's place")
        << QSize(100, 10) << QSize(10, 10) << "Cut off: wider than the 96-pixel screen.";
    // The 20-wide normal puts x at 76, and 76 + 30 = 106 is 10 past the 96-pixel edge.
    QTest::newRow("wider pose past the right edge")
        << QSize(30, 20) << QSize(20, 20) << "Cut off: 10 pixels past the right edge.";
    // The normal puts y at 44, and 44 + 21 = 65 runs one row past; a count of one takes "pixel"
    // without the s.
    QTest::newRow("one pixel past the bottom")
        << QSize(20, 21) << QSize(20, 20) << "Cut off: 1 pixel past the bottom edge.";
    // A 97-wide normal puts the place at x = 96 − 97 = −1, so even a small pose starts one pixel
    // past the left edge.
    QTest::newRow("after a normal one pixel too wide: past the left edge")
        << QSize(10, 10) << QSize(97, 64) << "Cut off: 1 pixel past the left edge.";
    // The 70-tall normal gives y = 64 − 70 = −6.
    QTest::newRow("after a tall normal: past the top edge")
        << QSize(10, 10) << QSize(10, 70) << "Cut off: 6 pixels past the top edge.";
    // At (76, 44), the 22 × 23 pose reaches 98 and 67; the right edge is listed before the bottom.
    QTest::newRow("past the right and the bottom")
        << QSize(22, 23) << QSize(20, 20) << "Cut off: 2 pixels past the right edge, 3 pixels past the bottom edge.";
    // With no normal, the 90 × 60 pose is placed by its own size and so fits.
    QTest::newRow("no normal yet") << QSize(90, 60) << QSize(0, 0) << QString();
    // An empty shown sprite gets no note, however large the normal is.
    QTest::newRow("no sprite") << QSize(0, 0) << QSize(200, 200) << QString();
}

void TestRenderScreen::screenNote()
{
    QFETCH(QSize, shown);
    QFETCH(QSize, normal);
    QFETCH(QString, note);

    QCOMPARE(render::screenNote(blank(shown), blank(normal)), note);
}

void TestRenderScreen::screenZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("largest") << render::kMaxZoom;
}

void TestRenderScreen::screenZoom()
{
    QFETCH(int, zoom);

    const Sprite normal = picture(kNormal4).sprite;
    // The zoom-1 render is the reference that each zoomed image must repeat, pixel by pixel.
    const QImage one = render::renderScreen(normal, normal, 1);
    const QImage zoomed = render::renderScreen(normal, normal, zoom);
    QCOMPARE(zoomed.size(), QSize(96 * zoom, 64 * zoom));
    QImage expected(zoomed.size(), QImage::Format_RGB32);
    // Each reference pixel fills a zoom × zoom block: at zoom 3, x = 0 to 2 all read column 0, and
    // x = 3 reads column 1.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            expected.setPixel(x, y, one.pixel(x / zoom, y / zoom));
    COMPARE_IMAGES(zoomed, expected);
}

void TestRenderScreen::posesScaledLikeTheBox_data()
{
    QTest::addColumn<QList<QSize>>("sizes");
    // All poses share one scale, and sizes are divided by it and rounded up: at 1:3, 200 becomes
    // 67, 8 becomes 3, 40 becomes 14 and 64 becomes 22.
    QTest::addColumn<QList<QSize>>("shown");

    // The tallest pose sets 1:3 for all, even the 1 × 1 dot.
    QTest::newRow("shrunk by the tallest") << QList<QSize>{{40, 40}, {8, 200}, {96, 64}, {0, 0}, {1, 1}}
                                           << QList<QSize>{{14, 14}, {3, 67}, {32, 22}, {0, 0}, {1, 1}};
    // The 37 × 37 pose fits 1:1 at most, so the 20 × 20 one is not shown larger.
    QTest::newRow("largest fits 1:1") << QList<QSize>{{20, 20}, {37, 37}, {20, 20}, {20, 20}, {20, 20}}
                                      << QList<QSize>{{20, 20}, {37, 37}, {20, 20}, {20, 20}, {20, 20}};
    // The widest pose sets 3:1, because 24 × 3 = 72 fits the 73-pixel box and 24 × 4 = 96 does
    // not; the 1 × 1 dot becomes 3 × 3.
    QTest::newRow("enlarged by the widest") << QList<QSize>{{10, 2}, {24, 5}, {0, 0}, {3, 3}, {1, 1}}
                                            << QList<QSize>{{30, 6}, {72, 15}, {0, 0}, {9, 9}, {3, 3}};
}

void TestRenderScreen::posesScaledLikeTheBox()
{
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<QSize>, shown);

    std::array<Sprite, palvorn::kPoses> poses;
    for (int i = 0; i < palvorn::kPoses; ++i) {
        // Empty sizes give a default Sprite, so the renderer receives truly empty poses. The
        // others get their top-left pixel set, to count how large one pixel is drawn.
        Sprite s = sizes[i].isEmpty() ? Sprite() : blank(sizes[i]);
        if (!s.isEmpty())
            s.setPixel(0, 0, true);
        poses[static_cast<std::size_t>(i)] = s;
    }
    // The box is 73 × 73 for every row, and the scales worked above assume it.
    const auto images = render::renderPoses(poses, {73, 73});
    for (int i = 0; i < palvorn::kPoses; ++i) {
        const QImage& image = images[static_cast<std::size_t>(i)];
        // An empty pose must come back as a null image, not as a zero-sized picture.
        if (shown[i].isEmpty()) {
            QVERIFY(image.isNull());
            continue;
        }
        QCOMPARE(image.size(), shown[i]);
        // The set corner pixel fills one shown pixel's square.
        const int up = shown[i].width() / std::max(1, sizes[i].width());
        QCOMPARE(countColour(image, render::kSetColour), std::max(1, up * up));
    }
}

void TestRenderScreen::spriteViewShowsTheBox()
{
    SpriteView view;
    QSignalSpy scaleSpy(&view, &SpriteView::scaleTextChanged);
    QSignalSpy noteSpy(&view, &SpriteView::noteChanged);
    view.resize(50, 30);
    // Before any sprite is set, the view shows only its background, and there is no scale text.
    COMPARE_IMAGES(view.grab().toImage(), image(QStringList(30, QString(50, '_'))));
    QVERIFY(view.scaleText().isEmpty());

    const Picture p = picture({"X..m", ".mX.", "XXXX"});
    view.setSprite(p.sprite, p.marked);
    COMPARE_IMAGES(view.grab().toImage(), render::renderBox(p.sprite, p.marked, {50, 30}, true));
    // A 4 × 3 sprite in a 50 × 30 box gets min(50 / 4, 30 / 3) = min(12, 10), so 10:1.
    QCOMPARE(view.scaleText(), QStringLiteral("shown at 10:1"));
    // The count of 2 matches the two 'm' cells of the picture.
    QCOMPARE(view.note(), QStringLiteral("2 dark pixels will be clear."));
    // Setting a sprite emits each signal exactly once.
    QCOMPARE(scaleSpy.count(), 1);
    QCOMPARE(noteSpy.count(), 1);

    // A change of a few pixels in place, as a stroke makes: drawn again in
    // part, the same box.
    Sprite painted = p.sprite;
    view.setSprite(painted, p.marked);
    // Grabbing here paints the whole box first, so the later update has an earlier picture to
    // redraw only in part.
    view.grab();
    painted.setPixel(1, 0, true);
    painted.setPixel(3, 2, false);
    // The rect at (1, 0), 3 × 3 in size, spans x 1 to 3 and y 0 to 2, which covers both changed
    // pixels (1, 0) and (3, 2).
    view.pixelsChanged({1, 0, 3, 3});
    COMPARE_IMAGES(view.grab().toImage(), render::renderBox(painted, p.marked, {50, 30}, true));
    // Going back to the unchanged sprite keeps the resize checks below against p.sprite.
    view.setSprite(p.sprite, p.marked);

    // A resize redraws at the new scale and tells the window.
    view.resize(3, 3);
    COMPARE_IMAGES(view.grab().toImage(), render::renderBox(p.sprite, p.marked, {3, 3}));
    QCOMPARE(view.scaleText(), QStringLiteral("shown at 1:2"));
    QCOMPARE(scaleSpy.count(), 2);
    // The signal carries the new text as its first argument.
    QCOMPARE(scaleSpy.last().first().toString(), QStringLiteral("shown at 1:2"));

    // Clearing empties both texts; only the note's change to empty is counted, as its second
    // emission.
    view.clear();
    COMPARE_IMAGES(view.grab().toImage(), image({"___", "___", "___"}));
    QVERIFY(view.scaleText().isEmpty());
    QVERIFY(view.note().isEmpty());
    QCOMPARE(noteSpy.count(), 2);
}

void TestRenderScreen::screenPreviewShowsTheScreen()
{
    ScreenPreview preview;
    QCOMPARE(preview.objectName(), QStringLiteral("ScreenPreview"));
    QCOMPARE(preview.zoom(), 2);
    // The default zoom of 2 gives 96 × 2 by 64 × 2.
    QCOMPARE(preview.size(), QSize(192, 128));
    QSignalSpy noteSpy(&preview, &ScreenPreview::noteChanged);

    const Sprite normal = picture(kNormal4).sprite;
    const Sprite hurt = blank({30, 4});
    // The 30 × 4 pose stands at the 4 × 4 normal's x of 92, and 92 + 30 − 96 = 26.
    preview.setScene(hurt, normal);
    QCOMPARE(preview.note(), QStringLiteral("Cut off: 26 pixels past the right edge."));
    QCOMPARE(noteSpy.count(), 1);
    // Once the pose fits again, the note goes empty and is emitted a second time.
    preview.setScene(normal, normal);
    COMPARE_IMAGES(preview.grab().toImage(), render::renderScreen(normal, normal, 2));
    QVERIFY(preview.note().isEmpty());
    QCOMPARE(noteSpy.count(), 2);

    preview.setZoom(3);
    // The size follows the zoom, and the minimum equal to the maximum keeps it fixed.
    QCOMPARE(preview.size(), QSize(288, 192));
    QCOMPARE(preview.minimumSize(), preview.maximumSize());
    COMPARE_IMAGES(preview.grab().toImage(), render::renderScreen(normal, normal, 3));
    // Both 1 and one past kMaxZoom throw, even though renderScreen itself accepts a zoom of 1.
    for (const int bad : {1, render::kMaxZoom + 1})
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, preview.setZoom(bad));
    // A rejected zoom leaves the zoom and the size as they were.
    QCOMPARE(preview.zoom(), 3);
    QCOMPARE(preview.size(), QSize(288, 192));
}

PALVORN_TEST_SUITE(TestRenderScreen)
#include "render_screen.moc"
