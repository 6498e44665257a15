// Taking pictures in: every BMP, PNG and GIF encoding packs as ImageMagick
// reads it (the Exact black sprite and marks), the content decides the format, every refusal
// says why and names the file, and broken or hostile files are refused
// quickly in bounded memory.
// Here encodings, formats, messages and clipboard images; the suite is
// declared in PictureSuite.h.
#include "PictureSuite.h"

void PictureTests::everyEncodingHasItsFixtures()
{
    const QDir dir(kEncodings);
    for (const QString& name : kEncodingNames) {
        for (int w = 1; w <= 17; ++w) {
            const QString suffix = name.startsWith("png-") ? "png" : name.startsWith("gif-") ? "gif" : "bmp";
            const QStringList found = dir.entryList({QString("%1-%2x?.%3").arg(name).arg(w).arg(suffix)}, QDir::Files);
            QVERIFY2(found.size() == 1, qPrintable(QString("%1 at width %2").arg(name).arg(w)));
            const QString base = found.front().chopped(4);
            QVERIFY2(dir.exists(base + ".pbm") && dir.exists(base + ".marks.pbm"), qPrintable(found.front()));
        }
    }
}

void PictureTests::encodings_data()
{
    QTest::addColumn<QString>("picture");
    const QDir dir(kEncodings);
    for (const QString& file : dir.entryList({"*.bmp", "*.png", "*.gif"}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

// The sprite against ImageMagick's reading of the same file with every
// colour but opaque pure black made white, and the marks against its
// reading by the mark rule.
void PictureTests::encodings()
{
    QFETCH(QString, picture);
    checkAgainstOracles(picture, picture.chopped(4));
}

void PictureTests::formats_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Kind>("refused");  // Kind(-1): taken
    QTest::addColumn<QString>("said");

    const Kind taken = Kind(-1);
    QTest::newRow("bitmap named .png") << "bitmap-named-as.png" << taken << QString();
    QTest::newRow("PNG named .gif") << "png-named-as.gif" << taken << QString();
    QTest::newRow("GIF named .bmp") << "gif-named-as.bmp" << taken << QString();
    QTest::newRow("text named .png") << "text-named-as.png" << Kind::NotAPicture << "is not a picture";
    QTest::newRow("JPEG") << "argb32-13x4.jpg" << taken << QString();
    QTest::newRow("TIFF") << "argb32-13x4.tif" << Kind::Unsupported << "is a TIFF picture";
    QTest::newRow("icon") << "argb32-13x4.ico" << Kind::Unsupported << "is an icon";
    QTest::newRow("XPM") << "argb32-13x4.xpm" << Kind::Unsupported << "is an XPM picture";
    QTest::newRow("PPM") << "rgb24-13x4.ppm" << Kind::Unsupported << "is a Netpbm picture";
    QTest::newRow("XBM") << "pal1-13x4.xbm" << Kind::Unsupported << "is an XBM picture";
}

// The content decides, never the name; a picture in another format is told
// from something that is no picture, and both refusals name the formats
// that are read.
void PictureTests::formats()
{
    QFETCH(QString, file);
    QFETCH(Kind, refused);
    QFETCH(QString, said);
    const QString path = QDir(kFormats).filePath(file);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    if (refused == Kind(-1)) {
        checkAgainstOracles(path, path);
        return;
    }
    QString message;
    QCOMPARE(refusal([&] { takePictureFile(path); }, &message), refused);
    QVERIFY2(message.contains(said), qPrintable(message));
    QVERIFY2(message.contains("\"" + QDir::toNativeSeparators(path) + "\""), qPrintable(message));
    QVERIFY2(message.contains("BMP, PNG, GIF, JPEG or WebP"), qPrintable(message));
}

void PictureTests::messages_data()
{
    QTest::addColumn<QByteArray>("bytes");  // written to the file; a null array: no file at all
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("said");

    QTest::newRow("empty file") << QByteArray("") << Kind::NotAPicture
                                << QStringList{"is empty", "BMP, PNG, GIF, JPEG or WebP"};
    QTest::newRow("cut short") << monoBitmap(64, 64).chopped(10) << Kind::Damaged
                               << QStringList{"is damaged or cut short."};
    QTest::newRow("too large") << pngHeader(100000, 30000) << Kind::TooLarge
                               << QStringList{"100000 x 30000", "limit of 32767 pixels a side"};
    QTest::newRow("too many pixels") << monoBitmap(5000, 4000) << Kind::TooLarge
                                     << QStringList{"5000 x 4000", "limit of 4096 x 4096"};
    QTest::newRow("bitmap holding JPEG") << bmpHeader(4, 4, 0, 4) + QByteArray(16, '\0') << Kind::Unsupported
                                         << QStringList{"holding a JPEG picture", "BMP, PNG, GIF, JPEG or WebP"};
    QTest::newRow("no such file") << QByteArray() << Kind::Unreadable << QStringList{"could not be read"};
    QTest::newRow("a folder") << QByteArray("<folder>") << Kind::Unreadable
                              << QStringList{"could not be read: it is a folder."};
}

// Each kind of refusal says why, naming the file as given, for a file and
// the same bytes dropped.
void PictureTests::messages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Kind, kind);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("sprite one.png");
    if (bytes == "<folder>") {
        QVERIFY(QDir(dir.path()).mkdir("sprite one.png"));
        bytes = QByteArray();  // nothing to drop
    } else if (!bytes.isNull()) {
        writeFile(path, bytes);
    }

    QString message;
    QCOMPARE(refusal([&] { takePictureFile(path); }, &message), kind);
    QVERIFY2(message.startsWith(QStringLiteral("The file \"%1\" ").arg(QDir::toNativeSeparators(path))),
             qPrintable(message));
    for (const QString& part : said)
        QVERIFY2(message.contains(part), qPrintable(message));
    if (bytes.isNull())
        return;
    QCOMPARE(refusal([&] { takePictureData(bytes, "dropped.png"); }, &message), kind);
    QVERIFY2(message.startsWith("The file \"dropped.png\" "), qPrintable(message));
}

void PictureTests::images_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("marked");

    const auto one = [](QRgb argb, QImage::Format format) {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, argb);
        return image.convertToFormat(format);
    };
    const auto deep = [](quint16 r, quint16 g, quint16 b, quint16 a) {
        QImage image(1, 1, QImage::Format_RGBA64);
        reinterpret_cast<QRgba64*>(image.scanLine(0))[0] = qRgba64(r, g, b, a);
        return image;
    };
    QTest::newRow("opaque black") << one(0xFF000000, QImage::Format_ARGB32) << true << false;
    QTest::newRow("rgb(10,10,10)") << one(0xFF0A0A0A, QImage::Format_RGB32) << false << true;
    QTest::newRow("grey 63 under a quarter") << one(0xFF3F3F3F, QImage::Format_RGB32) << false << true;
    QTest::newRow("grey 64 over a quarter") << one(0xFF404040, QImage::Format_RGB32) << false << false;
    QTest::newRow("dark blue by luminance") << one(0xFF0000FF, QImage::Format_RGB32) << false << true;
    QTest::newRow("red over a quarter") << one(0xFFFF0000, QImage::Format_RGB32) << false << false;
    QTest::newRow("black alpha 254") << one(0xFE000000, QImage::Format_ARGB32) << false << true;
    QTest::newRow("black alpha 1") << one(0x01000000, QImage::Format_ARGB32) << false << true;
    QTest::newRow("fully transparent black") << one(0x00000000, QImage::Format_ARGB32) << false << false;
    QTest::newRow("premultiplied black half alpha")
        << one(0x80000000, QImage::Format_ARGB32_Premultiplied) << false << true;
    QTest::newRow("premultiplied transparent")
        << one(0x00000000, QImage::Format_ARGB32_Premultiplied) << false << false;
    QTest::newRow("indexed black") << one(0xFF000000, QImage::Format_Indexed8) << true << false;
    QTest::newRow("mono black") << one(0xFF000000, QImage::Format_Mono) << true << false;
    QTest::newRow("rgb16 black") << one(0xFF000000, QImage::Format_RGB16) << true << false;
    QTest::newRow("grayscale8 level 1") << one(0xFF010101, QImage::Format_Grayscale8) << false << true;
    QTest::newRow("16-bit black") << deep(0, 0, 0, 65535) << true << false;
    QTest::newRow("16-bit blue 1/65535") << deep(0, 0, 1, 65535) << false << true;
    QTest::newRow("16-bit alpha 65534") << deep(0, 0, 0, 65534) << false << true;
    QTest::newRow("16-bit alpha 0") << deep(0, 0, 0, 0) << false << false;
}

// Clipboard pictures keep their alpha and their precision; the mark rule on
// colours either side of a quarter's luminance.
void PictureTests::images()
{
    QFETCH(QImage, image);
    QFETCH(bool, set);
    QFETCH(bool, marked);
    const TakenPicture taken = takeImage(image);
    QCOMPARE(taken.sprite.width(), 1);
    QCOMPARE(taken.marked.height(), 1);
    const palvorn::Converted exact = palvorn::convert(*taken.picture, {});
    QCOMPARE(exact.sprite.pixel(0, 0), set);
    QCOMPARE(exact.marked.pixel(0, 0), marked);
}

QTEST_MAIN(PictureTests)
#include "PictureSuite.moc"
