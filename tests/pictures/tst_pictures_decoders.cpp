// Taking pictures in: bitmap alpha, run-length skips and GIF logical screens.
#include "PictureSuite.h"

void PictureTests::bitmapAlpha_data()
{
    QTest::addColumn<QByteArray>("bitmap");
    QTest::addColumn<QString>("sprite");  // rows top first, '#' set, '.' clear
    QTest::addColumn<QString>("marks");   // '#' marked

    const quint32 black0 = 0x00000000, white0 = 0x00FFFFFF, black = 0xFF000000, half = 0x80000000, dark0 = 0x000A0A0A;
    // clang-format off
    QTest::newRow("alpha all 0: opaque") << bgra32(3, {quads({black0, white0, dark0}), quads({dark0, black0, black0})})
                                         << "#..|.##" << "..#|#..";
    QTest::newRow("alpha in the top row counts for the rows below")
        << bgra32(3, {quads({black, half, black0}), quads({black0, white0, dark0})}) << "#..|..." << ".#.|...";
    QTest::newRow("alpha in the bottom row counts for the rows above")
        << bgra32(3, {quads({black0, white0, dark0}), quads({black, half, black0})}) << "...|#.." << "...|.#.";
    QTest::newRow("top-down, alpha in the last row")
        << bgra32(3, {quads({black0, dark0, black0}), quads({half, black, 0x01FFFFFF})}, true) << "...|.#."
        << "...|#..";
    // clang-format on

    // 16-bit bit fields with a 1-bit alpha: all 0 is opaque too.
    QByteArray argb1555 = bmpHeader(2, 1, 16, 6) + QByteArray(16, '\0');
    qToLittleEndian<quint32>(0x7C00, argb1555.data() + 54);
    qToLittleEndian<quint32>(0x03E0, argb1555.data() + 58);
    qToLittleEndian<quint32>(0x001F, argb1555.data() + 62);
    qToLittleEndian<quint32>(0x8000, argb1555.data() + 66);
    qToLittleEndian<quint32>(70, argb1555.data() + 10);
    // clang-format off
    QTest::newRow("1555 alpha all 0: opaque") << argb1555 + QByteArray("\x00\x00\x21\x04", 4) << "#." << ".#";
    QTest::newRow("1555 alpha used") << argb1555 + QByteArray("\x00\x00\x00\x80", 4) << ".#" << "..";
    // clang-format on
}

// A 32-bit bitmap whose alpha is 0 everywhere was written without alpha and
// is opaque; one alpha byte that is not 0 makes alpha count everywhere.
void PictureTests::bitmapAlpha()
{
    QFETCH(QByteArray, bitmap);
    QFETCH(QString, sprite);
    QFETCH(QString, marks);
    // The pixels as read, under Exact black whatever the picture starts with.
    const TakenPicture taken = takePictureData(bitmap, "alpha.bmp");
    const palvorn::Converted exact = palvorn::convert(*taken.picture, {});
    const QStringList spriteRows = sprite.split('|');
    const QStringList markRows = marks.split('|');
    QCOMPARE(exact.sprite.height(), int(spriteRows.size()));
    for (int y = 0; y < spriteRows.size(); ++y) {
        QCOMPARE(exact.sprite.width(), int(spriteRows[y].size()));
        for (int x = 0; x < spriteRows[y].size(); ++x) {
            QVERIFY2(exact.sprite.pixel(x, y) == (spriteRows[y][x] == '#'),
                     qPrintable(QString("set %1,%2").arg(x).arg(y)));
            QVERIFY2(exact.marked.pixel(x, y) == (markRows[y][x] == '#'),
                     qPrintable(QString("mark %1,%2").arg(x).arg(y)));
        }
    }
}

void PictureTests::runLengthSkips_data()
{
    QTest::addColumn<QByteArray>("bitmap");
    QTest::addColumn<QString>("sprite");  // rows top first

    // Palette: 0 black, 1 white.
    const QByteArray header = bmpHeader(4, 3, 8, 1, 2);
    QTest::newRow("end of picture after one row")
        << header + QByteArray("\x04\x00\x00\x00\x00\x01", 6) << "....|....|####";
    QTest::newRow("jump over a row") << header + QByteArray("\x04\x01\x00\x00\x00\x02\x01\x01\x02\x00\x00\x01", 12)
                                     << ".##.|....|....";
    QTest::newRow("run past the row end")
        << header + QByteArray("\x09\x00\x00\x00\x04\x01\x00\x00\x02\x00\x00\x01", 12) << "##..|....|####";
}

// Pixels a run-length stream skips are clear, not the palette's first
// colour; a run past the row's end is cut there.
void PictureTests::runLengthSkips()
{
    QFETCH(QByteArray, bitmap);
    QFETCH(QString, sprite);
    const TakenPicture taken = takePictureData(bitmap, "runs.bmp");
    const QStringList rows = sprite.split('|');
    QCOMPARE(taken.sprite.height(), int(rows.size()));
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            QVERIFY2(taken.sprite.pixel(x, y) == (rows[y][x] == '#'), qPrintable(QString("%1,%2").arg(x).arg(y)));
}

void PictureTests::gifScreens_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<QSize>("size");
    // gif-offset-5x6.gif: a 5 x 6 frame at (3, 2) on a 10 x 9 screen.
    QTest::newRow("screen of no size: the frame's extent") << 0 << 0 << QSize(8, 8);
    QTest::newRow("screen cutting the frame") << 6 << 4 << QSize(6, 4);
    QTest::newRow("screen left of the frame") << 2 << 9 << QSize(2, 9);
}

// The first frame lies on the screen at its offset: a screen of no size is
// the frame's extent, and a smaller screen cuts the frame.
void PictureTests::gifScreens()
{
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    QFETCH(QSize, size);
    const QByteArray original = readAll(QDir(kEncodings).filePath("gif-offset-5x6.gif"));
    QVERIFY(original.size() > 13);
    // Compared under Exact black, whatever each starts with.
    const palvorn::GreyPicture whole = *takePictureData(original, "whole.gif").picture;
    QCOMPARE(whole.width(), 10);
    QCOMPARE(whole.height(), 9);

    QByteArray patched = original;
    qToLittleEndian<quint16>(quint16(screenWidth), patched.data() + 6);
    qToLittleEndian<quint16>(quint16(screenHeight), patched.data() + 8);
    const palvorn::GreyPicture taken = *takePictureData(patched, "patched.gif").picture;
    QCOMPARE(taken.width(), size.width());
    QCOMPARE(taken.height(), size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QVERIFY2(taken.level(x, y) == whole.level(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
}
