/*
 * Turns a file, a byte array or a QImage into a TakenPicture. For bytes, sniff picks a decoder
 * from the opening kilobyte, decode runs it, and startConversion repacks the result at its
 * starting conversion unless the decoder already packed it that way. A Failure raised while taking
 * a picture is caught by takePictureFile, takePictureData or takeImage, and toError turns it into
 * a PictureError whose text names the file or the picture. otherFormat lets known but unreadable
 * formats be reported apart from bytes that are no picture at all.
 */
#include <palvorn/pictures/TakePicture.h>

#include <QDir>
#include <QFileInfo>

#include <QStringList>
#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Decoders.h"

namespace palvorn::pictures {

using Kind = PictureError::Kind;

// The kind is kept beside the message so that callers can act on the kind while what() carries the
// text meant for the user.
PictureError::PictureError(Kind kind, const QString& message) : std::runtime_error(message.toStdString()), kind_(kind)
{
}

namespace {

enum class Format { Bmp, Png, Gif, Jpeg, Webp };

// A head shorter than length never matches, so memcmp never reads past it; the explicit length
// also lets magic hold zero bytes, as "II*\0" does.
bool startsWith(const QByteArray& head, const char* magic, qsizetype length)
{
    return head.size() >= length && std::memcmp(head.constData(), magic, size_t(length)) == 0;
}

// Pictures in other formats, by their opening bytes, so that they are told
// apart from files that are no picture at all. Null when none matches.
const char* otherFormat(const QByteArray& head)
{
    if (startsWith(head, "II*\0", 4) || startsWith(head, "MM\0*", 4))
        return "a TIFF picture";
    // QByteArray::mid gives a shorter or empty array on a short head, so the comparisons fail
    // there instead of reading out of range.
    if (head.mid(4, 4) == "ftyp" &&
        (head.mid(8, 4) == "avif" || head.mid(8, 4) == "heic" || head.mid(8, 4) == "heix" || head.mid(8, 4) == "mif1"))
        return "an AVIF or HEIF picture";
    if (startsWith(head, "\0\0\0\x0CjP  ", 8) || startsWith(head, "\xFF\x4F\xFF\x51", 4))
        return "a JPEG 2000 picture";
    if (startsWith(head, "\xFF\x0A", 2) || startsWith(head, "\0\0\0\x0CJXL ", 8))
        return "a JPEG XL picture";
    if (startsWith(head, "\0\0\1\0", 4) || startsWith(head, "\0\0\2\0", 4))
        return "an icon or cursor (ICO, CUR)";
    if (startsWith(head, "8BPS", 4))
        return "a Photoshop picture (PSD)";
    if (startsWith(head, "qoif", 4))
        return "a QOI picture";
    if (startsWith(head, "/* XPM */", 9))
        return "an XPM picture";
    // A head that starts with "#define " counts as XBM only if "_width" appears somewhere in it as
    // well.
    if (startsWith(head, "#define ", 8) && head.contains("_width"))
        return "an XBM picture";
    // Netpbm magic is 'P', a digit from 1 to 7 and then whitespace.
    if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7' && QChar::isSpace(uchar(head[2])))
        return "a Netpbm picture (PBM, PGM, PPM)";
    // This searches the whole head rather than its start, so it is tried after every fixed
    // signature.
    if (head.contains("<svg"))
        return "an SVG drawing";
    return nullptr;
}

Format sniff(ByteSource& source)
{
    // Only the first 1024 bytes are read, or fewer for a shorter source; an empty source gives an
    // empty head.
    QByteArray head(int(std::min<qint64>(source.size(), 1024)), '\0');
    if (!source.readAt(0, head.data(), head.size()))
        damaged();
    // The "empty" detail is matched by toError to word the message as an empty file.
    if (head.isEmpty())
        fail(Kind::NotAPicture, QStringLiteral("empty"));
    if (startsWith(head, "BM", 2))
        return Format::Bmp;
    if (startsWith(head, "\x89PNG", 4)) {
        // A head that starts like a PNG but breaks its eight-byte signature is reported as
        // damaged, not as something other than a picture.
        if (!startsWith(head, "\x89PNG\r\n\x1A\n", 8))
            damaged();  // line ends changed in transfer, or cut in the signature
        return Format::Png;
    }
    if (startsWith(head, "GIF8", 4))
        return Format::Gif;
    if (startsWith(head, "\xFF\xD8\xFF", 3))
        return Format::Jpeg;
    // A RIFF container counts only when its form type at offset 8 is WEBP; any other RIFF file
    // goes on to otherFormat and then to NotAPicture.
    if (startsWith(head, "RIFF", 4) && head.mid(8, 4) == "WEBP")
        return Format::Webp;
    if (const char* other = otherFormat(head))
        fail(Kind::Unsupported, QString::fromLatin1(other));
    fail(Kind::NotAPicture);
}

// The picture in source, at the conversion it starts with.
TakenPicture decode(ByteSource& source)
{
    TakenPicture taken;
    // Set for the lossy formats, JPEG and WebP, and handed to startConversion along with the taken
    // picture.
    const char* lossy = nullptr;
    switch (sniff(source)) {
    case Format::Bmp:
        taken = decodeBmp(source);
        break;
    case Format::Png:
        taken = decodePng(source);
        break;
    case Format::Gif:
        taken = decodeGif(source);
        break;
    case Format::Jpeg:
        taken = decodeJpeg(source);
        lossy = "JPEG";
        break;
    case Format::Webp:
        taken = decodeWebp(source);
        lossy = "WebP";
        break;
    }
    startConversion(taken, lossy);
    return taken;
}

// The leading space lets it be appended straight after a sentence ending in a full stop.
const QString kFormats = QStringLiteral(" Pictures can be BMP, PNG, GIF, JPEG or WebP files.");

// The user's message for a failure; `subject` names the file ("The file
// "x.png"") or the picture ("The picture"); `file` says which.
PictureError toError(const Failure& failure, const QString& subject, bool file)
{
    // For example, NotAPicture with detail "empty" and subject The file "x.png" gives: The file
    // "x.png" is empty, not a picture. Pictures can be BMP, PNG, GIF, JPEG or WebP files.
    QString text;
    switch (failure.kind) {
    case Kind::NotAPicture:
        // Without a file, as from takeImage, there is nothing to name, so a single fixed sentence
        // is used.
        if (!file) {
            text = QStringLiteral("There is no picture to take.");
            break;
        }
        text = subject +
               (failure.detail == QLatin1String("empty") ? QStringLiteral(" is empty, not a picture.")
                                                         : QStringLiteral(" is not a picture.")) +
               kFormats;
        break;
    case Kind::Unsupported:
        text = QStringLiteral("%1 is %2, which cannot be read.").arg(subject, failure.detail) + kFormats;
        break;
    case Kind::Damaged:
        text = subject + QStringLiteral(" is damaged or cut short.");
        break;
    case Kind::TooLarge:
        // The wording comes from palvorn::tooLargeText, fed with the width and height the failure
        // carries.
        text =
            QString::fromStdString(palvorn::tooLargeText(subject.toStdString(), file, failure.width, failure.height));
        break;
    case Kind::Unreadable:
        text = QStringLiteral("%1 could not be read: %2.").arg(subject, failure.detail);
        break;
    }
    return PictureError(failure.kind, text);
}

// Also used by takePictureData and for any name given for messages, so a name is always shown as
// The file "name".
QString fileSubject(const QString& name)
{
    // Bytes without a file (pasted or dropped data) are just a picture.
    return name.isEmpty() ? QStringLiteral("The picture") : QStringLiteral("The file \"%1\"").arg(name);
}

}  // namespace

QString thresholdNote(const char* lossyFormat, bool anyPureBlack)
{
    // The note comes from palvorn::startingConversion, given whether the picture held pure black
    // and the lossy format name.
    return QString::fromStdString(palvorn::startingConversion(anyPureBlack, true, lossyFormat).note);
}

void startConversion(TakenPicture& taken, const char*)
{
    // A TakenPicture with no kept picture is left exactly as it is.
    if (!taken.picture)
        return;
    const palvorn::Conversion start = palvorn::startingConversionOf(*taken.picture);
    if (start == taken.conversion)
        return;  // the decoder packed it so already
    // Otherwise the picture is converted again, replacing both sprite and marked and clearing the
    // note.
    taken.conversion = start;
    palvorn::Converted converted = palvorn::convert(*taken.picture, taken.conversion);
    taken.sprite = std::move(converted.sprite);
    taken.marked = std::move(converted.marked);
    taken.note.clear();
}

TakenPicture takePictureFile(const QString& path)
{
    // The path is shown in messages with the platform's native separators.
    const QString subject = fileSubject(QDir::toNativeSeparators(path));
    try {
        const QFileInfo info(path);
        // Folders and sequential devices are refused as Unreadable, because sniff and the decoders
        // read the source at given offsets with readAt.
        if (info.isDir())
            fail(Kind::Unreadable, QStringLiteral("it is a folder"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            fail(Kind::Unreadable, file.errorString());
        if (file.isSequential())
            fail(Kind::Unreadable, QStringLiteral("it is not a regular file"));
        ByteSource source(file);
        return decode(source);
    } catch (const Failure& failure) {
        throw toError(failure, subject, true);
    }
}

TakenPicture takePictureData(const QByteArray& bytes, const QString& nameForMessages)
{
    try {
        ByteSource source(bytes);
        return decode(source);
    } catch (const Failure& failure) {
        // Data without a file still reports as a file when it has a name, and as "The picture"
        // when it has none.
        throw toError(failure, fileSubject(nameForMessages), true);
    }
}

TakenPicture takeImage(const QImage& image, const QString& nameForMessages)
{
    try {
        TakenPicture taken = decodeImage(image);
        startConversion(taken, nullptr);
        return taken;
    } catch (const Failure& failure) {
        // Unlike the file intakes, a named image is called a picture, and passing false gives the
        // fixed "no picture" sentence.
        const QString subject = nameForMessages.isEmpty() ? QStringLiteral("The picture")
                                                          : QStringLiteral("The picture \"%1\"").arg(nameForMessages);
        throw toError(failure, subject, false);
    }
}

QString pictureNote(const palvorn::Sprite& sprite, const palvorn::Sprite& marked)
{
    // The note text is built from the sprite and from the count markedClearCount returns for
    // sprite and marked.
    return QString::fromStdString(palvorn::pictureNoteText(sprite, markedClearCount(sprite, marked)));
}

}  // namespace palvorn::pictures
