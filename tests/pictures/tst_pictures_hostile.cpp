// Taking pictures in: the size bounds, memory while taking the largest
// pictures, hostile files and the fuzzers' finds.
#include "PictureSuite.h"

void PictureTests::bounds_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("taken");
    // Whole files with every pixel present: only the size decides.
    QTest::newRow("4096x4096 taken") << 4096 << 4096 << true;
    QTest::newRow("4097x4096 refused") << 4097 << 4096 << false;
    QTest::newRow("4096x4097 refused") << 4096 << 4097 << false;
    QTest::newRow("widest sprite 32767x1 taken") << 32767 << 1 << true;
    QTest::newRow("32768x1 wider than a sprite refused") << 32768 << 1 << false;
    QTest::newRow("1x32768 higher than a sprite refused") << 1 << 32768 << false;
}

// The largest pictures are taken and packed; one pixel more, or one side
// longer than a sprite's, is refused as too large.
void PictureTests::bounds()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("big.bmp");
    writeFile(path, monoBitmap(width, height));

    if (!taken) {
        QCOMPARE(refusal([&] { takePictureFile(path); }), Kind::TooLarge);
        return;
    }
    const TakenPicture picture = takePictureFile(path);
    QCOMPARE(picture.sprite.width(), width);
    QCOMPARE(picture.sprite.height(), height);
    QVERIFY(picture.sprite.pixel(width - 1, height - 1));  // all black
    QVERIFY(picture.sprite.pixel(0, 0));
}

// The heaviest bitmap within the bound, 4096 x 4096 at 24 bits (48 MB),
// taken through the file path in a process of its own: the whole process
// stays under 100 MB, a full-colour copy alone would take 64.
void PictureTests::largestBitmapInBoundedMemory()
{
#ifdef PALVORN_ASAN
    QSKIP("the sanitizer's shadow memory is not the program's");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("largest.bmp");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(bmpHeader(4096, 4096, 24)) == 54);
        // Black, near-black and white stripes, a row at a time.
        QByteArray row(4096 * 3, '\0');
        for (int x = 0; x < 4096; ++x)
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = char(x % 3 == 0 ? 0 : x % 3 == 1 ? 10 : 255);
        for (int y = 0; y < 4096; ++y)
            QCOMPARE(file.write(row), row.size());
    }
    QProcess driver;
    driver.start(QStringLiteral(PALVORN_TAKE_PICTURE), {path});
    QVERIFY(driver.waitForFinished(60000));
    QCOMPARE(driver.exitCode(), 0);
    const QStringList fields = QString::fromLatin1(driver.readAllStandardOutput()).split(' ');
    QCOMPARE(fields.size(), 5);
    QCOMPARE(fields[0], QStringLiteral("4096"));
    QCOMPARE(fields[2].toLong(), 4096L * 1366);  // x = 0, 3, ..., 4095 in every row
    QCOMPARE(fields[3].toLong(), 4096L * 1365);
    const long peakMB = fields[4].toLong() / 1024;
    QVERIFY2(peakMB < 100, qPrintable(QString("%1 MB").arg(peakMB)));
#endif
}

void PictureTests::largestPicturesInBoundedMemory_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("PNG") << QByteArray("png");
    QTest::newRow("JPEG") << QByteArray("jpg");
}

// A 4096 x 4096 photo-like picture, kept whole with its sprite and marks,
// in under 150 MB for the whole process.
void PictureTests::largestPicturesInBoundedMemory()
{
#ifdef PALVORN_ASAN
    QSKIP("the sanitizer's shadow memory is not the program's");
#else
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("largest." + QString::fromLatin1(format));
    {
        QImage picture(4096, 4096, QImage::Format_RGB32);
        for (int y = 0; y < 4096; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < 4096; ++x)
                row[x] = qRgb(x / 16, y / 16, (x + y) / 32);
        }
        QVERIFY(picture.save(path, format.constData()));
    }
    QProcess driver;
    driver.start(QStringLiteral(PALVORN_TAKE_PICTURE), {path});
    QVERIFY(driver.waitForFinished(60000));
    QCOMPARE(driver.exitCode(), 0);
    const QStringList fields = QString::fromLatin1(driver.readAllStandardOutput()).split(' ');
    QCOMPARE(fields.size(), 5);
    QCOMPARE(fields[0], QStringLiteral("4096"));
    const long peakMB = fields[4].toLong() / 1024;
    QVERIFY2(peakMB < 150, qPrintable(QString("%1 MB").arg(peakMB)));
#endif
}

void PictureTests::hostile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Kind>("kind");
    const QByteArray rgb24 = readAll(QDir(kEncodings).filePath("rgb24-13x4.bmp"));
    const QByteArray pal8 = readAll(QDir(kEncodings).filePath("pal8-13x4.bmp"));
    const QByteArray rle8 = readAll(QDir(kEncodings).filePath("rle8-333x111.bmp"));
    const QByteArray rle4 = readAll(QDir(kEncodings).filePath("rle4-333x111.bmp"));
    const QByteArray argb32 = readAll(QDir(kEncodings).filePath("argb32-101x37.bmp"));
    const QByteArray png = readAll(QDir(kEncodings).filePath("png-adam7rgba8-333x111.png"));
    const QByteArray palPng = readAll(QDir(kEncodings).filePath("png-pal4-333x111.png"));
    const QByteArray gif = readAll(QDir(kEncodings).filePath("gif-interlaced-333x111.gif"));
    QVERIFY(!rgb24.isEmpty() && !pal8.isEmpty() && !rle8.isEmpty() && !rle4.isEmpty() && !argb32.isEmpty() &&
            !png.isEmpty() && !palPng.isEmpty() && !gif.isEmpty());

    QTest::newRow("empty file") << QByteArray() << Kind::NotAPicture;
    QTest::newRow("magic only") << QByteArray("BM") << Kind::Damaged;
    QTest::newRow("text file") << QByteArray("not a picture at all\n") << Kind::NotAPicture;
    QTest::newRow("header without pixels") << bmpHeader(8, 8, 24) << Kind::Damaged;
    QTest::newRow("24-bit cut in the first row") << rgb24.left(60) << Kind::Damaged;
    QTest::newRow("24-bit cut mid-picture") << rgb24.left(rgb24.size() / 2) << Kind::Damaged;
    QTest::newRow("24-bit one byte short") << rgb24.chopped(1) << Kind::Damaged;
    QTest::newRow("8-bit cut in the palette") << pal8.left(54 + 40) << Kind::Damaged;
    QTest::newRow("8-bit cut after the palette") << pal8.left(54 + 1024) << Kind::Damaged;
    QTest::newRow("RLE8 cut mid-stream") << rle8.left(rle8.size() / 2) << Kind::Damaged;
    QTest::newRow("RLE4 cut mid-stream") << rle4.left(rle4.size() / 2) << Kind::Damaged;
    QTest::newRow("RLE8 jumping past the end")
        << bmpHeader(16, 2, 8, 1, 256) + QByteArray("\x00\x02\xff\xff\x10\x01\x00\x01", 8) << Kind::Damaged;
    QTest::newRow("RLE8 pixels past a 2-colour palette")
        << bmpHeader(4, 1, 8, 1, 2, 2) + QByteArray("\x04\x07\x00\x01", 4) << Kind::Damaged;
    QTest::newRow("32-bit with alpha cut mid-picture") << argb32.left(argb32.size() * 2 / 3) << Kind::Damaged;

    QByteArray hugeHeader = rgb24;
    qToLittleEndian<quint32>(0x00200028, hugeHeader.data() + 14);
    QTest::newRow("header size past the file") << hugeHeader << Kind::Damaged;
    QByteArray header56 = rgb24;  // a longer header would reach into the pixels
    qToLittleEndian<quint32>(56, header56.data() + 14);
    QTest::newRow("header size 56 reaching into the pixels") << header56 << Kind::Damaged;
    QByteArray oddHeader = rgb24;
    qToLittleEndian<quint32>(41, oddHeader.data() + 14);
    QTest::newRow("header size 41") << oddHeader << Kind::Damaged;

    QByteArray taller = rgb24;
    qToLittleEndian<qint32>(400, taller.data() + 22);
    QTest::newRow("height lies: 400 rows claimed, 4 present") << taller << Kind::Damaged;
    QByteArray farOffset = rgb24;
    qToLittleEndian<quint32>(1u << 30, farOffset.data() + 10);
    QTest::newRow("pixel offset beyond the file") << farOffset << Kind::Damaged;
    QTest::newRow("palette of 1000 colours claimed")
        << bmpHeader(4, 4, 8, 0, 0, 1000) + QByteArray(64, '\0') << Kind::Damaged;
    QTest::newRow("16-bit bit fields without masks") << bmpHeader(4, 4, 16, 3) + QByteArray(32, '\0') << Kind::Damaged;
    QTest::newRow("8-bit pixels past a 2-colour palette")
        << bmpHeader(2, 1, 8, 0, 2, 2) + QByteArray("\x01\xc8\0\0", 4) << Kind::Damaged;
    QTest::newRow("1-bit pixels past a 1-colour palette")
        << bmpHeader(8, 1, 1, 0, 1, 1) + QByteArray("\xff\0\0\0", 4) << Kind::Damaged;
    QTest::newRow("unknown compression") << bmpHeader(4, 4, 24, 9) + QByteArray(48, '\0') << Kind::Damaged;
    QTest::newRow("bits per pixel 7") << bmpHeader(4, 4, 7) + QByteArray(48, '\0') << Kind::Damaged;

    QTest::newRow("width 0") << bmpHeader(0, 8, 24) + QByteArray(64, '\0') << Kind::Damaged;
    QTest::newRow("height 0") << bmpHeader(8, 0, 24) + QByteArray(64, '\0') << Kind::Damaged;
    QTest::newRow("width -8") << bmpHeader(-8, 8, 24) + QByteArray(256, '\0') << Kind::Damaged;
    QTest::newRow("height most negative")
        << bmpHeader(8, std::numeric_limits<qint32>::min(), 24) + QByteArray(64, '\0') << Kind::TooLarge;
    QTest::newRow("width most positive") << bmpHeader(std::numeric_limits<qint32>::max(), 1, 1) + QByteArray(64, '\0')
                                         << Kind::TooLarge;
    QTest::newRow("100000x100000 1-bit") << bmpHeader(100000, 100000, 1, 0, 2) + QByteArray(4096, '\0')
                                         << Kind::TooLarge;
    QTest::newRow("100000x100000 RLE8") << bmpHeader(100000, 100000, 8, 1, 256) + QByteArray("\0\1", 2)
                                        << Kind::TooLarge;
    QTest::newRow("46341x46341, negative in 32 bits")
        << bmpHeader(46341, 46341, 32) + QByteArray(4096, '\0') << Kind::TooLarge;

    QTest::newRow("PNG claiming 100000x100000") << pngHeader(100000, 100000) << Kind::TooLarge;
    QTest::newRow("PNG claiming 4097x4096") << pngHeader(4097, 4096) << Kind::TooLarge;
    QTest::newRow("PNG text chunk claiming 2 GB")
        << pngHeader(4, 4) + pngChunk("tEXt", "Comment\0more", 0x7FFFFFF0u) << Kind::Damaged;
    QTest::newRow("PNG unknown chunk claiming 2 GB")
        << pngHeader(4, 4) + pngChunk("zzZz", "data", 0x7FFFFFF0u) << Kind::Damaged;
    QTest::newRow("PNG chunk claiming 4 GB") << pngHeader(4, 4) + pngChunk("tEXt", "x", 0xFFFFFFF0u) << Kind::Damaged;
    QTest::newRow("PNG signature only") << QByteArray("\x89PNG\r\n\x1a\n", 8) << Kind::Damaged;
    QTest::newRow("PNG with its line ends converted") << QByteArray("\x89PNG\n\x1a\n", 7) + png.mid(8) << Kind::Damaged;
    QTest::newRow("PNG cut in its pixels") << png.left(png.size() / 2) << Kind::Damaged;
    QTest::newRow("PNG without its end chunk") << png.chopped(12) << Kind::Damaged;
    QByteArray badCrc = png;
    badCrc[29] = char(badCrc[29] ^ 1);  // last byte of the header's CRC
    QTest::newRow("PNG header CRC wrong") << badCrc << Kind::Damaged;
    const qsizetype idat = palPng.indexOf("IDAT");
    QByteArray shortPalette = palPng;
    const qsizetype plte = shortPalette.indexOf("PLTE");
    QVERIFY(plte > 0 && idat > plte);
    {
        // The palette cut to one entry: the pixels now point past it.
        const quint32 length = qFromBigEndian<quint32>(shortPalette.constData() + plte - 4);
        shortPalette.replace(plte - 4, qsizetype(length) + 12, pngChunk("PLTE", shortPalette.mid(plte + 4, 3)));
        const qsizetype trns = shortPalette.indexOf("tRNS");
        if (trns > 0)
            shortPalette.remove(trns - 4, qFromBigEndian<quint32>(shortPalette.constData() + trns - 4) + 12);
    }
    QTest::newRow("PNG pixels past a 1-colour palette") << shortPalette << Kind::Damaged;

    QTest::newRow("GIF claiming a 65535x65535 screen") << gifHeader(65535, 65535) << Kind::TooLarge;
    QByteArray bigFrame = gifHeader(10, 10);
    qToLittleEndian<quint16>(60000, bigFrame.data() + 18);
    qToLittleEndian<quint16>(60000, bigFrame.data() + 20);
    QTest::newRow("GIF frame of 60000x60000 on a small screen") << bigFrame << Kind::TooLarge;
    QTest::newRow("GIF without a colour table") << gifHeader(4, 4) + QByteArray("\x00\x3b", 2) << Kind::Damaged;
    QTest::newRow("GIF cut in its pixels") << gif.left(gif.size() / 2) << Kind::Damaged;
    const int table = (gif[10] & 0x80) ? 3 * (2 << (gif[10] & 7)) : 0;
    QTest::newRow("GIF with no frame") << gif.left(13 + table).append(';') << Kind::Damaged;
}

// Truncated files, lying headers and impossible sizes are refused with the
// right kind, at once and without taking the memory claimed.
void PictureTests::hostile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Kind, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("hostile.png");
    writeFile(path, bytes);

    QElapsedTimer timer;
    timer.start();
    QString message;
    QCOMPARE(refusal([&] { takePictureFile(path); }, &message), kind);
    QCOMPARE(refusal([&] { takePictureData(bytes, "hostile.png"); }), kind);
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
#ifndef PALVORN_ASAN
    QVERIFY2(peakResidentMB() < 300, qPrintable(QString::number(peakResidentMB())));
#endif
}

void PictureTests::fuzzFinds_data()
{
    QTest::addColumn<QString>("input");
    int rows = 0;
    for (const char* folder : {"corpus", "corpus-png", "corpus-gif", "corpus-jpeg", "corpus-webp", "regressions"}) {
        const QDir dir(QStringLiteral(PALVORN_FUZZ_DATA "/") + folder);
        for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(QString("%1/%2").arg(folder, file))) << dir.filePath(file);
            ++rows;
        }
    }
    if (rows == 0)
        QTest::newRow("no inputs found") << QString();
}

// Every seed and every input the fuzzers ever found a fault with goes
// through the chosen-file path and the dropped-bytes path: no crash, the
// same outcome from both, and a sprite that is taken packs into the enemy
// file's text.
void PictureTests::fuzzFinds()
{
    QFETCH(QString, input);
    QVERIFY2(!input.isEmpty(), PALVORN_FUZZ_DATA " holds no inputs");
    QString fromFile;
    QString fromBytes;
    const Kind kind = refusal([&] { takePictureFile(input); }, &fromFile);
    QCOMPARE(refusal([&] { takePictureData(readAll(input), input); }, &fromBytes), kind);
    QCOMPARE(fromBytes, fromFile);
    if (kind != Kind(-1))
        return;
    const TakenPicture taken = takePictureFile(input);
    QCOMPARE(taken.marked.width(), taken.sprite.width());
    QCOMPARE(taken.marked.height(), taken.sprite.height());
    // A sprite whose height or bytes per row does not fit the file's byte is
    // refused by the writer; any other is written whole.
    palvorn::EnemyValues values;
    values.name = "Fuzz";
    values.sprites.fill(taken.sprite);
    std::string block;
    palvorn::writeImage(block, taken.sprite);
    if (taken.sprite.height() > palvorn::kByteMax || taken.sprite.bytesPerRow() > palvorn::kByteMax)
        QVERIFY_THROWS_EXCEPTION(palvorn::ValueOutOfRange, palvorn::enemySourceText(values));
    else
        QVERIFY(palvorn::enemySourceText(values).find(block) != std::string::npos);
}
