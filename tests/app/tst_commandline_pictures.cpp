// The command line's pictures: notes, the picture steps and their order,
// scale and conversion, and pose sheets.
#include "CommandLineSuite.h"

#include <palvorn/core/Auto.h>

// Only two lines of notes are expected. high.bmp gets the dark-pixel count. hurt.bmp, an all-white
// picture, gets a note whose wording past its prefix is not checked.
void TestCommandLine::pictureNotes()
{
    // Index 1 of the Slime pictures is the pose the run names "high attack sprite". It is changed
    // and saved as high.bmp.
    QImage dark = slimePictures()[1];
    // Two pixels at grey 30 give the "2 dark pixels" the first note expects.
    dark.setPixel(0, 0, qRgb(30, 30, 30));
    dark.setPixel(1, 0, qRgb(30, 30, 30));
    QVERIFY(dark.save(dir_->filePath("high.bmp")));
    // An 8x3 all-white picture with no pixel set. Only the opening of the note it draws is
    // compared.
    QImage blank(8, 3, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(blank.save(dir_->filePath("hurt.bmp")));
    // At Exact black: with its two dark greys high.bmp is no longer two-tone
    // art and would start at Auto, which draws them.
    const Run r = run(slimeArgs({"--name", "Noted", "--convert", "exact"}), dir_->path());
    QCOMPARE(r.status, 0);
    // SkipEmptyParts drops the empty piece after the final newline, so the count below is notes
    // only. Expecting exactly two means no other picture may draw a note.
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("palvorn-enemy-creator: high.bmp: high attack sprite: 2 dark pixels")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("palvorn-enemy-creator: hurt.bmp: hurt sprite: ")),
             qPrintable(lines[1]));
}

// The notes count the dark pixels the final sprite leaves clear: those a
// threshold or an invert sets are no longer noted.
void TestCommandLine::notesFollowTheConversion()
{
    // Two greys are added. The expected "1 dark pixel" shows that only the grey-30 pixel counts as
    // dark under Exact black.
    QImage dark = slimePictures()[1];
    dark.setPixel(0, 1, qRgb(30, 30, 30));
    dark.setPixel(1, 1, qRgb(100, 100, 100));
    QVERIFY(dark.save(dir_->filePath("high.bmp")));
    const Run exact = run(slimeArgs({"--name", "Exact", "--convert", "exact"}), dir_->path());
    QCOMPARE(exact.status, 0);
    QVERIFY2(exact.err.startsWith(QStringLiteral("palvorn-enemy-creator: high.bmp: high attack sprite: 1 dark pixel "
                                                 "will be clear.")),
             qPrintable(exact.err));
    // At threshold 20 the output is expected to be empty. So the grey-30 pixel ends up set and
    // nothing is left to note.
    const Run converted =
        run(slimeArgs({"--name", "Conv", "--convert", "threshold", "--threshold", "20"}), dir_->path());
    QCOMPARE(converted.status, 0);
    QCOMPARE(converted.err, QString());
    // Inverted, the dark grey Exact black left clear is set: nothing to note.
    const Run inverted = run(slimeArgs({"--name", "Inv", "--convert", "exact"}) << "--invert", dir_->path());
    QCOMPARE(inverted.status, 0);
    QCOMPARE(inverted.err, QString());
}

// Each row is one option list. The same list is passed to the tool and replayed through the core
// functions in pictureSteps.
void TestCommandLine::pictureSteps_data()
{
    QTest::addColumn<QStringList>("options");
    // No options: every picture goes through the conversion it starts with, as taken in.
    QTest::newRow("each picture's start") << QStringList{};
    QTest::newRow("auto") << QStringList{"--convert", "auto"};
    QTest::newRow("auto, background kept, no outline")
        << QStringList{"--convert", "auto", "--background", "keep", "--outline", "off"};
    QTest::newRow("threshold at 50") << QStringList{"--convert", "threshold"};
    QTest::newRow("threshold at 30") << QStringList{"--convert", "threshold", "--threshold", "30"};
    QTest::newRow("floyd-steinberg") << QStringList{"--convert", "floyd-steinberg"};
    QTest::newRow("atkinson at 60") << QStringList{"--convert", "atkinson", "--threshold", "60"};
    // The "=" form checks that the tool accepts it. The replay below splits on "=" to read it too.
    QTest::newRow("ordered at 70") << QStringList{"--convert=ordered", "--threshold=70"};
    QTest::newRow("invert") << QStringList{"--invert"};
    QTest::newRow("flip-h") << QStringList{"--flip-h"};
    QTest::newRow("flip-v") << QStringList{"--flip-v"};
    QTest::newRow("trim") << QStringList{"--trim"};
    // Given in another order, done in the fixed one: invert before trim
    // keeps the margins the inverted picture sets.
    QTest::newRow("every step") << QStringList{"--trim",   "--flip-v",    "--convert", "atkinson",
                                               "--flip-h", "--threshold", "40",        "--invert"};
    // Trim after a dithering conversion crops to whatever the dither set, not to the grey area.
    QTest::newRow("trim after a conversion") << QStringList{"--convert", "floyd-steinberg", "--trim"};
}

// The options give the bytes the windows give doing the same steps with the
// same core functions: each picture's sprite made so here, saved as a
// picture and written by a plain create, equals create with the options.
void TestCommandLine::pictureSteps()
{
    // Only --convert, --threshold, --background and --outline are read into the Conversion. The
    // flags are checked by name further down.
    QFETCH(QStringList, options);

    // Fields no option names keep the Conversion's own defaults.
    palvorn::Conversion conversion;
    for (int i = 0; i < options.size(); ++i) {
        // For "--threshold=70" the parts are ["--threshold", "70"]. For "--threshold", "30" the
        // value is the next item. Value words such as "30" are visited too, but match no option
        // and change nothing.
        const QStringList parts = options[i].split(QLatin1Char('='));
        const QString value = parts.size() > 1 ? parts[1] : i + 1 < options.size() ? options[i + 1] : QString();
        // The rows only give mode words, so the optional this returns is dereferenced directly.
        if (parts[0] == QLatin1String("--convert"))
            conversion.mode = *palvorn::convertModeFromWord(value.toStdString());
        else if (parts[0] == QLatin1String("--threshold"))
            conversion.threshold = value.toInt();
        else if (parts[0] == QLatin1String("--background"))
            conversion.keepBackground = value == QLatin1String("keep");
        else if (parts[0] == QLatin1String("--outline"))
            conversion.outline = value == QLatin1String("on");
    }
    // Greys with a little noise inside a white margin, one black pixel, each
    // pose its own.
    QStringList pictures, expected;
    // A fixed seed makes the noise the same on every run. The pictures written and the sprites
    // built from them share one stream.
    std::uint32_t seed = 7;
    for (int pose = 0; pose < 5; ++pose) {
        // Sizes run from 16x12 for pose 0 to 20x8 for pose 4. The grey area leaves 3 columns on
        // the left, 2 on the right, 2 rows on top and 1 below.
        QImage image(16 + pose, 12 - pose, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 2; y < image.height() - 1; ++y)
            for (int x = 3; x < image.width() - 2; ++x) {
                // A linear congruential step. Its top byte supplies the noise below.
                seed = seed * 1103515245u + 12345u;
                // The noise (seed >> 24) % 40 - 20 lies in -20..19. For example, x=3, y=2 with top
                // byte 0 gives 42+12+0-20 = 34. Clamping to 1..254 keeps every pixel from being
                // pure black or white.
                const int grey = std::clamp(x * 14 + y * 6 + int(seed >> 24) % 40 - 20, 1, 254);
                // Blue is 10 lower than red and green (not below 0), so the pixels are not exact
                // greys.
                image.setPixel(x, y, qRgb(grey, grey, std::max(0, grey - 10)));
            }
        // The one black pixel sits inside the grey area and overwrites the grey drawn there.
        image.setPixel(4, 3, qRgb(0, 0, 0));
        pictures << QStringLiteral("grey%1.png").arg(pose);
        QVERIFY(image.save(dir_->filePath(pictures.last())));

        // takeImage yields both the picture and the conversion that picture starts with.
        const TakenPicture taken = takeImage(image);
        QVERIFY(taken.picture);
        // Without --convert, the picture's own start (these greys: Auto).
        palvorn::Conversion used = conversion;
        // The joined string finds --convert in both "--convert x" and "--convert=x".
        if (!options.join(' ').contains(QLatin1String("--convert")))
            used.mode = taken.conversion.mode;
        // Replays the steps in the order the tool keeps, whatever order the options were given in.
        // That order is convert, invert, flip left-right, flip top-bottom, trim.
        palvorn::Sprite sprite = palvorn::convert(*taken.picture, used).sprite;
        if (options.contains(QLatin1String("--invert")))
            sprite = palvorn::inverted(sprite);
        if (options.contains(QLatin1String("--flip-h")))
            sprite = palvorn::flippedLeftRight(sprite);
        if (options.contains(QLatin1String("--flip-v")))
            sprite = palvorn::flippedTopBottom(sprite);
        // A sprite with nothing set has empty bounds and is kept whole, not cropped.
        if (options.contains(QLatin1String("--trim")) && !palvorn::setBounds(sprite).isEmpty())
            sprite = palvorn::cropped(sprite, palvorn::setBounds(sprite));
        expected << QStringLiteral("expected%1.png").arg(pose);
        // The sprite is saved as a picture, so a create with no options reads it back unchanged.
        QVERIFY(writeFile(dir_->filePath(expected.last()), spritePng(sprite)));
    }
    // Two folders keep the two Grey.asm files apart so they can be compared.
    QVERIFY(QDir(dir_->path()).mkpath("plain") && QDir(dir_->path()).mkpath("steps"));
    const QStringList values{"--name", "Grey", "--min-hp", "5", "--max-hp", "50", "--item", "none"};
    // The plain run takes the expected pictures with no picture options. The steps run takes the
    // raw greys with the options.
    const Run plain = run(QStringList{"create", "--folder", "plain"} + values + expected, dir_->path());
    QVERIFY2(plain.status == 0, qPrintable(plain.err));
    const Run steps = run(QStringList{"create", "--folder", "steps"} + values + options + pictures, dir_->path());
    QVERIFY2(steps.status == 0, qPrintable(steps.err));
    const QByteArray bytes = readAll(dir_->filePath("steps/Grey.asm"));
    // An empty file would make the comparison below pass trivially.
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(bytes, readAll(dir_->filePath("plain/Grey.asm")));
}

void TestCommandLine::scaleFitAndConversion_data()
{
    QTest::addColumn<QStringList>("options");
    // For example, "grey 60x50" is split on the space and then on the "x" in the test below.
    QTest::addColumn<QString>("picture");  // the normal pose's picture: "black" or "grey", then its size
    QTest::addColumn<QString>("message");  // the refusal after "palvorn-enemy-creator: "; empty when written

    QTest::newRow("scale 50") << QStringList{"--scale", "50"} << "black 36x30" << QString();
    // At 1 % a 36x30 figure would round toward nothing. The run must still succeed, so each pose
    // keeps at least a pixel.
    QTest::newRow("scale 1, every pose at least a pixel") << QStringList{"--scale", "1"} << "black 36x30" << QString();
    QTest::newRow("scale with a conversion")
        << QStringList{"--scale=30", "--convert", "atkinson"} << "grey 60x50" << QString();
    // Too large as it is; fitted, each pose at its own largest scale.
    QTest::newRow("fit") << QStringList{"--fit"} << "black 300x200" << QString();
    QTest::newRow("fit then threshold and trim")
        << QStringList{"--fit", "--convert", "threshold", "--trim"} << "grey 300x200" << QString();
    // Greys: starts at Auto unless --convert says exact.
    QTest::newRow("no black, starting conversion") << QStringList{} << "grey 20x16" << QString();
    QTest::newRow("no black, --convert exact") << QStringList{"--convert", "exact"} << "grey 20x16" << QString();
    QTest::newRow("scale 0") << QStringList{"--scale", "0"} << "black 36x30"
                             << "--scale: takes a whole number from 1 to 100; \"0\" is not one\n";
    QTest::newRow("scale 101") << QStringList{"--scale", "101"} << "black 36x30"
                               << "--scale: takes a whole number from 1 to 100; \"101\" is not one\n";
    QTest::newRow("scale and fit") << QStringList{"--fit", "--scale", "50"} << "black 36x30"
                                   << "--fit: picks each picture's scale itself; give --scale or --fit, not both\n";
    // A 4096x4096 figure still exceeds 200 bytes at the smallest scale, so --fit refuses and names
    // the picture.
    QTest::newRow("fit impossible") << QStringList{"--fit"} << "black 4096x4096"
                                    << "normal.png: does not fit into 200 bytes even at 1 %\n";
}

// create with --scale, --fit or --convert gives the bytes of the same core
// steps done here (each picture's own starting conversion when --convert is
// left out), or refuses naming the option or the picture, writing nothing.
void TestCommandLine::scaleFitAndConversion()
{
    QFETCH(QStringList, options);
    QFETCH(QString, picture);
    QFETCH(QString, message);

    const QStringList kind = picture.split(QLatin1Char(' '));
    const QStringList size = kind[1].split(QLatin1Char('x'));
    // "black 36x30" gives kind ["black", "36x30"] and a 36 by 30 image.
    QImage normal(size[0].toInt(), size[1].toInt(), QImage::Format_RGB32);
    normal.fill(Qt::white);
    // A dark figure inside a white margin: pure black, or greys with none.
    for (int y = normal.height() / 8; y < normal.height() * 7 / 8; ++y)
        for (int x = normal.width() / 8; x < normal.width() * 7 / 8; ++x) {
            // Greys run from 20 to 219, so a grey picture has no pure black pixel.
            const int grey = kind[0] == QLatin1String("black") ? 0 : 20 + (x * 7 + y * 13) % 200;
            normal.setPixel(x, y, qRgb(grey, grey, grey));
        }
    // Only pose 0 is replaced. The other four come from kPictures.
    QStringList pictures = kPictures;
    pictures[0] = QStringLiteral("normal.png");
    QVERIFY(normal.save(dir_->filePath(pictures[0])));
    const QStringList values{"--name", "Big", "--min-hp", "5", "--max-hp", "50", "--item", "none"};
    QVERIFY(QDir(dir_->path()).mkpath("plain") && QDir(dir_->path()).mkpath("steps"));
    // The steps folder exists before the run, so a refusal can be checked as an empty listing
    // rather than a missing folder.
    const Run steps = run(QStringList{"create", "--folder", "steps"} + values + options + pictures, dir_->path());
    // A refusal must exit with 1, print nothing to stdout, give exactly the expected message and
    // leave no file in the folder.
    if (!message.isEmpty()) {
        QCOMPARE(steps.status, 1);
        QCOMPARE(steps.out, QString());
        QCOMPARE(steps.err, QStringLiteral("palvorn-enemy-creator: ") + message);
        QCOMPARE(QDir(dir_->path() + "/steps").entryList(QDir::Files), QStringList{});
        return;
    }
    QVERIFY2(steps.status == 0, qPrintable(steps.err));

    QStringList expected;
    for (int pose = 0; pose < 5; ++pose) {
        // Each pose is read back from disk, so the replay sees the same pixels the tool read.
        const QImage image(dir_->filePath(pictures[pose]));
        const TakenPicture taken = takeImage(image);
        QVERIFY(taken.picture);
        palvorn::Conversion conversion = taken.conversion;
        // --convert is only given as a separate word in these rows, so its value is the next item.
        const int convert = options.indexOf(QLatin1String("--convert"));
        if (convert >= 0)
            conversion.mode = *palvorn::convertModeFromWord(options[convert + 1].toStdString());
        // The refusal rows have already returned, so every fit reached here has a value.
        if (options.contains(QLatin1String("--fit")))
            conversion.scale = palvorn::fitScaleFor(*taken.picture, conversion).value();
        // indexOf matches whole items, so "--scale=30" is not found here. It is handled by the
        // branch after this one.
        const int scale = options.indexOf(QLatin1String("--scale"));
        if (scale >= 0)
            conversion.scale = options[scale + 1].toInt();
        else if (options.contains(QLatin1String("--scale=30")))
            conversion.scale = 30;
        // This replay applies no invert or flips because these rows give none.
        palvorn::Sprite sprite = palvorn::convert(*taken.picture, conversion).sprite;
        if (options.contains(QLatin1String("--trim")) && !palvorn::setBounds(sprite).isEmpty())
            sprite = palvorn::cropped(sprite, palvorn::setBounds(sprite));
        // Greys: Auto to start with, Exact black when asked.
        if (pose == 0 && kind[0] == QLatin1String("grey") && convert < 0)
            QCOMPARE(conversion.mode, palvorn::ConvertMode::Auto);
        if (pose == 0 && convert >= 0 && options[convert + 1] == QLatin1String("exact"))
            QCOMPARE(conversion.mode, palvorn::ConvertMode::ExactBlack);
        expected << QStringLiteral("expected%1.png").arg(pose);
        QVERIFY(writeFile(dir_->filePath(expected.last()), spritePng(sprite)));
    }
    const Run plain = run(QStringList{"create", "--folder", "plain"} + values + expected, dir_->path());
    QVERIFY2(plain.status == 0, qPrintable(plain.err));
    const QByteArray bytes = readAll(dir_->filePath("steps/Big.asm"));
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(bytes, readAll(dir_->filePath("plain/Big.asm")));
}

// Poses with a set pixel on every edge and no clear column inside, as five
// pictures and as one sheet: white gaps, a transparent gap, margins.
namespace {

// Pose sizes are 5x4, 3x5, 2x2, 7x2 and 1x1. Each has a set pixel on every edge, so trimming
// leaves it unchanged.
const QStringList kTight[5] = {{"..X..", ".XXX.", "XX.XX", "X...X"},
                               {"XXX", "X.X", "XXX", "..X", "X.X"},
                               {"X.", ".X"},
                               {"X.....X", ".XXXXX."},
                               {"X"}};

QImage tightSheet()
{
    // ARGB so that one column can be made transparent.
    QImage sheet(40, 9, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    // Poses are placed at x 2, 8, 13, 16 and 25. Gaps of 1 + i % 2 columns give 1, 2, 1 and 2
    // white columns between them.
    int left = 2;
    for (int i = 0; i < 5; ++i) {
        // Pose i starts on row 1 + i. The lowest pixel, of pose 1, ends on row 6, leaving white
        // rows below.
        const QImage pose = pictureFromRows(kTight[i]);
        for (int y = 0; y < pose.height(); ++y)
            for (int x = 0; x < pose.width(); ++x)
                sheet.setPixel(left + x, 1 + i + y, pose.pixel(x, y));
        left += pose.width() + 1 + i % 2;
    }
    for (int y = 0; y < sheet.height(); ++y)
        sheet.setPixel(7, y, qRgba(0, 0, 0, 0));  // the gap after the first pose, transparent
    return sheet;
}

}  // namespace

void TestCommandLine::sheetGivesWhatFivePicturesGive_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("a PNG sheet") << "sheet.png";
    QTest::newRow("a GIF of five frames") << "frames.gif";
}

void TestCommandLine::sheetGivesWhatFivePicturesGive()
{
    QFETCH(QString, sheet);
    QStringList separate;
    QStringList frames;
    for (int i = 0; i < 5; ++i) {
        separate << QStringLiteral("pose%1.png").arg(i);
        QImage pose = pictureFromRows(kTight[i]);
        QVERIFY(pose.save(dir_->filePath(separate.last())));
        // Frames of one size, the pose at the top left on white.
        QImage frame(7, 5, QImage::Format_RGB32);
        frame.fill(Qt::white);
        for (int y = 0; y < pose.height(); ++y)
            for (int x = 0; x < pose.width(); ++x)
                frame.setPixel(x, y, pose.pixel(x, y));
        frames << QStringLiteral("frame%1.png").arg(i);
        QVERIFY(frame.save(dir_->filePath(frames.last())));
        QVERIFY(pose.save(dir_->filePath(separate.last())));
    }
    if (sheet == QLatin1String("sheet.png")) {
        QVERIFY(tightSheet().save(dir_->filePath(sheet)));
    } else {
        // The GIF is built by ImageMagick found on PATH. "-delay 20" sets the frame delay, and the
        // frames are given in pose order.
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        QVERIFY2(!convert.isEmpty(), "ImageMagick's convert is missing; scripts/setup.sh installs it");
        QProcess process;
        process.setWorkingDirectory(dir_->path());
        process.start(convert, QStringList{"-delay", "20"} + frames + QStringList{sheet});
        // Waits at most 60 seconds. A failed start or a nonzero exit fails the test.
        QVERIFY(process.waitForFinished(60000) && process.exitCode() == 0);
        separate = frames;  // a frame is the whole screen, margins and all
    }
    // kSlimeValues end with "--folder"; each run appends its own folder name.
    const QStringList values = kSlimeValues + QStringList{"--folder"};
    QVERIFY(QDir(dir_->path()).mkpath("five") && QDir(dir_->path()).mkpath("one"));
    const Run five = run(QStringList{"create"} + values + QStringList{"five"} + separate, dir_->path());
    QVERIFY2(five.status == 0, qPrintable(five.err));
    const Run one = run(QStringList{"create"} + values + QStringList{"one", "--sheet", sheet}, dir_->path());
    QVERIFY2(one.status == 0, qPrintable(one.err));
    // A successful run prints exactly one line naming the file written.
    QCOMPARE(one.out, QStringLiteral("Wrote %1\n").arg(dir_->filePath("one/Slime.asm")));
    QCOMPARE(readAll(dir_->filePath("one/Slime.asm")), readAll(dir_->filePath("five/Slime.asm")));
}

void TestCommandLine::sheetRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // The five pictures alongside --sheet bring the refusal that counts them.
    QTest::newRow("pictures as well") << (QStringList{"--sheet", "sheet.png"} + kPictures)
                                      << "--sheet: replaces the five pictures; 5 given as well";
    QTest::newRow("not a sheet") << QStringList{"--sheet", "normal.bmp"} << "normal.bmp: is not a pose sheet";
    QTest::newRow("not a picture") << QStringList{"--sheet", "notes.txt"}
                                   << "notes.txt: The file \"notes.txt\" is not a picture";
    // --sheet as the last argument has no value after it.
    QTest::newRow("no value") << QStringList{"--sheet"} << "--sheet: needs a value";
}

void TestCommandLine::sheetRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // sheet.png and notes.txt exist for every row, so refusals turn on what the files hold, not on
    // missing files.
    QVERIFY(tightSheet().save(dir_->filePath("sheet.png")));
    QVERIFY(writeFile(dir_->filePath("notes.txt"), "no picture"));
    const Run r = run(QStringList{"create"} + kSlimeValues + args, dir_->path());
    QCOMPARE(r.status, 1);
    // Only the message's opening is compared, so the text after it may vary.
    QVERIFY2(r.err.startsWith(QStringLiteral("palvorn-enemy-creator: ") + message), qPrintable(r.err));
    // A refused create must leave no Slime.asm in the working folder.
    QVERIFY(!QFile::exists(dir_->filePath("Slime.asm")));
}
