#pragma once
// The picture-taking suite, one test class over several files: the fixtures'
// folders, the oracles and the builders of hostile files, and the class with
// its test functions grouped by behaviour (tst_pictures.cpp: encodings,
// formats, messages and clipboard images; tst_pictures_decoders.cpp: bitmap
// alpha, run lengths and GIF screens; tst_pictures_hostile.cpp: bounds,
// memory, hostile files and the fuzzers' finds).

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/resource.h>

#include <limits>
#include <string>

#include <palvorn/core/EnemySource.h>
#include <palvorn/core/Rules.h>
#include <palvorn/core/Sprite.h>
#include <palvorn/pictures/TakePicture.h>

using palvorn::pictures::PictureError;
using palvorn::pictures::takeImage;
using palvorn::pictures::TakenPicture;
using palvorn::pictures::takePictureData;
using palvorn::pictures::takePictureFile;

#if defined(__SANITIZE_ADDRESS__)
#define PALVORN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PALVORN_ASAN 1
#endif
#endif

Q_DECLARE_METATYPE(PictureError::Kind)

using Kind = PictureError::Kind;

inline const QString kEncodings = QStringLiteral(PALVORN_TEST_DATA "/encodings");
inline const QString kFormats = QStringLiteral(PALVORN_TEST_DATA "/formats");

// Every encoding make-fixtures.sh writes, each in widths 1 to 17.
inline const QStringList kEncodingNames = {"pal1",
                                           "pal1inverted",
                                           "pal4",
                                           "pal8",
                                           "rle4",
                                           "rle8",
                                           "rgb565",
                                           "rgb565info",
                                           "rgb555",
                                           "rgb555plain",
                                           "argb1555",
                                           "argb4444",
                                           "rgb24",
                                           "xrgb32",
                                           "argb32",
                                           "topdown1",
                                           "topdown8",
                                           "topdown24",
                                           "os2",
                                           "png-pal8",
                                           "png-pal4",
                                           "png-paltrns",
                                           "png-grey1",
                                           "png-grey8",
                                           "png-greytrns",
                                           "png-grey16",
                                           "png-greyalpha8",
                                           "png-greyalpha16",
                                           "png-rgb8",
                                           "png-rgbtrns",
                                           "png-rgb16",
                                           "png-rgba8",
                                           "png-rgba16",
                                           "png-adam7pal4",
                                           "png-adam7grey1",
                                           "png-adam7rgba8",
                                           "png-adam7rgba16",
                                           "gif-pal",
                                           "gif-trns",
                                           "gif-interlaced",
                                           "gif-offset"};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

struct Pbm {
    int width = -1;
    int height = -1;
    QByteArray raster;  // rows of ceil(width / 8) bytes, 1 for black
};

// Raw PBM (P4): magic, width, height, one whitespace, raster. # comments allowed.
inline Pbm parsePbm(const QByteArray& bytes)
{
    Pbm pbm;
    int at = 0;
    const auto token = [&]() -> QByteArray {
        for (;;) {
            while (at < bytes.size() && QChar::isSpace(uchar(bytes[at])))
                ++at;
            if (at < bytes.size() && bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
                continue;
            }
            break;
        }
        const int from = at;
        while (at < bytes.size() && !QChar::isSpace(uchar(bytes[at])))
            ++at;
        return bytes.mid(from, at - from);
    };
    if (token() != "P4")
        return pbm;
    pbm.width = token().toInt();
    pbm.height = token().toInt();
    pbm.raster = bytes.mid(at + 1);
    return pbm;
}

inline QByteArray packed(const palvorn::Sprite& sprite)
{
    QByteArray bytes;
    for (int y = 0; y < sprite.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(sprite.row(y)), sprite.bytesPerRow());
    return bytes;
}

// The sprite's size and packed rows against a PBM oracle, the first
// differing row named.
inline void compareWithOracle(const palvorn::Sprite& sprite, const QString& pbmFile, const char* what)
{
    const Pbm oracle = parsePbm(readAll(pbmFile));
    QVERIFY2(oracle.width > 0 && oracle.height > 0, qPrintable("unreadable oracle " + pbmFile));
    QCOMPARE(sprite.width(), oracle.width);
    QCOMPARE(sprite.height(), oracle.height);
    const QByteArray got = packed(sprite);
    if (got == oracle.raster)
        return;
    const int perRow = palvorn::bytesPerRow(oracle.width);
    for (int y = 0; y < oracle.height; ++y) {
        const QByteArray mine = got.mid(y * perRow, perRow);
        const QByteArray want = oracle.raster.mid(y * perRow, perRow);
        QVERIFY2(mine == want, qPrintable(QString("%1 row %2: %3, ImageMagick %4")
                                              .arg(what)
                                              .arg(y)
                                              .arg(QString(mine.toHex(' ')), QString(want.toHex(' ')))));
    }
}

// The picture taken from the file, and from its bytes in memory, against
// NAME.pbm (the Exact black sprite) and NAME.marks.pbm (its marks).
inline void checkAgainstOracles(const QString& picture, const QString& oracleBase)
{
    TakenPicture taken;
    try {
        taken = takePictureFile(picture);
    } catch (const PictureError& error) {
        QFAIL(error.what());
    }
    QVERIFY(taken.picture);
    const palvorn::Converted exact = palvorn::convert(*taken.picture, {});
    compareWithOracle(exact.sprite, oracleBase + ".pbm", "sprite");
    compareWithOracle(exact.marked, oracleBase + ".marks.pbm", "marks");
    if (taken.conversion == palvorn::Conversion{}) {
        QVERIFY(exact.sprite == taken.sprite);
        QVERIFY(exact.marked == taken.marked);
    }
    const TakenPicture fromBytes = takePictureData(readAll(picture), QStringLiteral("dropped"));
    QVERIFY(fromBytes.sprite == taken.sprite);
    QVERIFY(fromBytes.marked == taken.marked);
}

// The kind a refusal has, or "taken" as its message when nothing was refused.
inline Kind refusal(const std::function<void()>& take, QString* message = nullptr)
{
    try {
        take();
    } catch (const PictureError& error) {
        if (message)
            *message = error.message();
        return error.kind();
    }
    if (message)
        *message = QStringLiteral("taken");
    return Kind(-1);
}

// A bitmap file header and 40-byte info header, then `palette` grey entries;
// the caller appends the pixel data. Every field the way the test needs it,
// however wrong.
inline QByteArray bmpHeader(qint32 width, qint32 height, quint16 bpp, quint32 compression = 0, int palette = 0,
                            quint32 colorsUsed = 0)
{
    QByteArray b(54 + 4 * palette, '\0');
    char* p = b.data();
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size()), p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(bpp, p + 28);
    qToLittleEndian<quint32>(compression, p + 30);
    qToLittleEndian<quint32>(colorsUsed, p + 46);
    for (int i = 0; i < palette; ++i) {
        const char grey = char(i * 255 / qMax(1, palette - 1));
        p[54 + 4 * i] = p[55 + 4 * i] = p[56 + 4 * i] = grey;
    }
    return b;
}

// Whole rows of bits, all black: (w + 31) / 32 * 4 bytes a row.
inline QByteArray monoBitmap(qint32 width, qint32 height)
{
    QByteArray b = bmpHeader(width, height, 1, 0, 2);
    b.append(QByteArray(qsizetype((width + 31) / 32 * 4) * height, '\0'));
    return b;
}

// A 32-bit bitmap, bottom row first (top-down when asked), from BGRA quads
// given top row first.
inline QByteArray bgra32(int width, const QList<QByteArray>& rowsTopFirst, bool topDown = false)
{
    const int height = int(rowsTopFirst.size());
    QByteArray b = bmpHeader(width, topDown ? -height : height, 32);
    for (int i = 0; i < height; ++i)
        b.append(rowsTopFirst[topDown ? i : height - 1 - i]);
    return b;
}

inline QByteArray quads(std::initializer_list<quint32> argb)
{
    QByteArray row;
    for (const quint32 v : argb) {
        char q[4];
        qToLittleEndian<quint32>(v, q);
        row.append(q, 4);
    }
    return row;
}

inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// One PNG chunk: length, type, data, CRC over type and data.
inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data, quint32 claimedLength = 0)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(claimedLength ? claimedLength : quint32(data.size()), chunk.data());
    const QByteArray body = type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return chunk + body + crc;
}

// A PNG signature and a well-formed IHDR claiming width × height, no pixels.
inline QByteArray pngHeader(quint32 width, quint32 height, char depth = 8, char colourType = 2)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = depth;
    ihdr[9] = colourType;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// A GIF header with a logical screen and one image of width × height, then
// nothing more.
inline QByteArray gifHeader(quint16 width, quint16 height)
{
    QByteArray gif("GIF89a");
    QByteArray field(4, '\0');
    qToLittleEndian<quint16>(width, field.data());
    qToLittleEndian<quint16>(height, field.data() + 2);
    gif.append(field).append(QByteArray("\0\0\0", 3));
    gif.append(',').append(QByteArray(4, '\0')).append(field).append('\0');
    return gif.append("\x08\x02\x44\x01", 4);
}

#ifndef PALVORN_ASAN  // the sanitizer's own shadow and quarantine are not the program's
inline long peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;  // kilobytes on Linux
}
#endif

class PictureTests : public QObject {
    Q_OBJECT

private slots:
    void everyEncodingHasItsFixtures();
    void encodings_data();
    void encodings();
    void formats_data();
    void formats();
    void messages_data();
    void messages();
    void bitmapAlpha_data();
    void bitmapAlpha();
    void runLengthSkips_data();
    void runLengthSkips();
    void gifScreens_data();
    void gifScreens();
    void images_data();
    void images();
    void bounds_data();
    void bounds();
    void largestBitmapInBoundedMemory();
    void largestPicturesInBoundedMemory_data();
    void largestPicturesInBoundedMemory();
    void hostile_data();
    void hostile();
    void fuzzFinds_data();
    void fuzzFinds();
};
