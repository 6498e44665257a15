// The command line's export: what it writes, what it refuses, the extension.
#include "CommandLineSuite.h"

void TestCommandLine::exportWrites()
{
    // Each export test copies the stored Slime.asm into the fresh folder and exports it by its
    // relative name.
    QVERIFY(QFile::copy(slimeGoldenPath(), dir_->filePath(QStringLiteral("Slime.asm"))));
    const Run sheet = run({"export", "sheet", "Slime.asm", "sheet.png"}, dir_->path());
    QCOMPARE(sheet.status, 0);
    QCOMPARE(sheet.out, QStringLiteral("Wrote sheet.png\n"));
    // The poses as the file holds them (eight pixels wide), 8 columns apart.
    const QString gap(8, '.');
    // Five poses of 8 columns with a gap of 8 between each make 5 × 8 + 4 × 8 = 72 columns, in 3
    // rows.
    const QImage expected =
        pictureFromRows({"..XXXX.." + gap + "XXXX...." + gap + "......XX" + gap + "XXXXXXXX" + gap + ".X.X.X.X",
                         "XXXXXXXX" + gap + "....XXXX" + gap + "XX......" + gap + "........" + gap + "X.X.X.X.",
                         "X......X" + gap + "........" + gap + "........" + gap + "........" + gap + "........"});
    // The loaded PNG is converted, so the format it loads in does not decide the comparison.
    QCOMPARE(QImage(dir_->filePath("sheet.png")).convertToFormat(QImage::Format_RGB32), expected);

    const Run screen = run({"export", "screen", "--scale", "3", "Slime.asm", "screen.png"}, dir_->path());
    QCOMPARE(screen.status, 0);
    // With --scale 3, the 96 × 64 screen becomes 288 × 192 pixels.
    QCOMPARE(QImage(dir_->filePath("screen.png")).size(), QSize(96 * 3, 64 * 3));

    const Run battle = run({"export", "battle", "Slime.asm", "battle.gif"}, dir_->path());
    QCOMPARE(battle.status, 0);
    QProcess identify;
    // ImageMagick's identify prints one line per frame of the GIF with this format, giving each
    // frame's page width and height.
    identify.start(QStandardPaths::findExecutable(QStringLiteral("identify")),
                   {QStringLiteral("-format"), QStringLiteral("%W %H\n"), dir_->filePath("battle.gif")});
    QVERIFY(identify.waitForFinished(60000));
    const QStringList frames = QString::fromLatin1(identify.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The battle GIF must have exactly 68 frames.
    QCOMPARE(frames.size(), 68);
    QCOMPARE(frames[0], QStringLiteral("192 128"));  // twice the screen when no scale is given
}

void TestCommandLine::exportRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown kind") << QStringList{"export", "movie", "Slime.asm", "x.gif"} << 1
                                  << "export: \"movie\" is not sheet, battle or screen";
    QTest::newRow("missing enemy file") << QStringList{"export", "sheet", "Bat.asm", "x.png"} << 1 << "Bat.asm: ";
    // The scale is given in the "--scale=5" form, after the output name.
    QTest::newRow("scale too large") << QStringList{"export", "battle", "Slime.asm", "x.gif", "--scale=5"} << 1
                                     << "--scale: takes a whole number from 1 to 4; \"5\" is not one";
    QTest::newRow("too few words") << QStringList{"export", "sheet", "Slime.asm"} << 1 << "export: takes what to write";
    QTest::newRow("unknown option") << QStringList{"export", "sheet", "Slime.asm", "x.png", "--zoom", "2"} << 1
                                    << "--zoom: is not an option of export";
    // The folder "no" does not exist, and a failure to write gives status 2, not 1.
    QTest::newRow("unwritable file") << QStringList{"export", "screen", "Slime.asm", "no/x.png"} << 2
                                     << "The file \"no/x.png\" could not be written: ";
}

void TestCommandLine::exportRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    QVERIFY(QFile::copy(slimeGoldenPath(), dir_->filePath(QStringLiteral("Slime.asm"))));
    const Run r = run(args, dir_->path());
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.startsWith(QStringLiteral("palvorn-enemy-creator: ") + message), qPrintable(r.err));
    // Every row names an output starting with "x.", and none of them may be left in the folder.
    QCOMPARE(QDir(dir_->path()).entryList({"x.*"}), QStringList());
}

void TestCommandLine::exportAddsTheExtension_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    // clang-format off
    QTest::newRow("sheet") << "sheet" << "out" << "out.png";
    QTest::newRow("battle") << "battle" << "out" << "out.gif";
    // The "sub" folder is made by the test, and the extension is added to the name inside it.
    QTest::newRow("screen in a folder") << "screen" << "sub/out" << "sub/out.png";
    // A name that has an extension of its own keeps it, even one that is neither .png nor .gif.
    QTest::newRow("an extension of its own kept") << "sheet" << "out.picture" << "out.picture";
    // clang-format on
}

// A name without an extension gets the kind's, as the windows' save dialog gives it.
void TestCommandLine::exportAddsTheExtension()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, written);
    QVERIFY(QFile::copy(slimeGoldenPath(), dir_->filePath(QStringLiteral("Slime.asm"))));
    QVERIFY(QDir(dir_->path()).mkpath("sub"));
    const Run r = run({"export", kind, "Slime.asm", name}, dir_->path());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Wrote %1\n").arg(written));
    QVERIFY(QFile::exists(dir_->filePath(written)));
    // The name as given exists only when it is also the name written, so no extra file without the
    // extension is left.
    QCOMPARE(QFile::exists(dir_->filePath(name)), name == written);
}
