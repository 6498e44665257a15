// Reading NAME.asm back: every file the tool does not write is refused with
// the line at fault, from a path as from bytes, and the fuzzer's finds too.
#include "EnemyReaderSuite.h"

// Each row gives bytes the reader must refuse, the line number the ReadError must carry, and text
// its message must contain.
void TestEnemyReader::refusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");

    const QByteArray g = golden();
    // Fixed lines.
    QTest::newRow("empty file") << QByteArray() << 1 << "found the end of the file";
    QTest::newRow("other first line") << withLine(g, 1, ";Created with something else") << 1
                                      << "expected \";Created with the Palvorn - External Enemy Maker\"";
    // A byte-order mark is not skipped. The message shows its bytes escaped in front of the real
    // first line.
    QTest::newRow("byte-order mark") << "\xef\xbb\xbf" + g << 1 << "found \"\\xEF\\xBB\\xBF;Created";
    QTest::newRow("CR alone as line end") << QByteArray(g).replace("\r\n", "\r") << 1 << "expected";
    QTest::newRow("notice without semicolon") << withLine(g, 2, "Enemy data") << 2 << "starting with \";\"";
    QTest::newRow("notice missing") << withLines(g, 2, {}) << 2 << "found \" .db \\\"PalvTRbt\\\"\"";
    QTest::newRow("other magic") << withLine(g, 3, " .db \"PalvTRbx\"") << 3 << "expected \" .db \\\"PalvTRbt\\\"\"";
    // The name.
    QTest::newRow("name not padded") << withLine(g, 4, " .db \"Slime\",0") << 4 << "padded with spaces to 8";
    QTest::newRow("name of 9") << withLine(g, 4, " .db \"Slimeball\",0") << 4 << "padded with spaces to 8";
    QTest::newRow("name without its 0") << withLine(g, 4, " .db \"Slime   \"") << 4 << "padded with spaces to 8";
    // A name made only of spaces is empty once its padding is cut.
    QTest::newRow("name of spaces") << withLine(g, 4, " .db \"        \",0") << 4 << "the name is empty";
    QTest::newRow("name with a quote") << withLine(g, 4, " .db \"Sl\"me   \",0") << 4 << "the name holds \"\\\"\"";
    QTest::newRow("name with a tab") << withLine(g, 4, " .db \"Sl\tme   \",0") << 4 << "the name holds \"\\x09\"";
    QTest::newRow("name with a slash") << withLine(g, 4, " .db \"Sl/me   \",0") << 4 << "the name holds \"/\"";
    QTest::newRow("name with a high byte") << withLine(g, 4, " .db \"Sl\xe9me   \",0") << 4 << "\\xE9";
    QTest::newRow("name starting with a digit")
        << withLine(g, 4, " .db \"9Lives  \",0") << 4 << "no calculator program name";
    // The value line: its form.
    QTest::newRow("23 values") << withValues("20,5,5,4,6,3,7,3,5,2,15,61,88,72,3,1,2,1,2,1,2,1,2") << 5
                               << "expected 24 numbers separated by commas, found 23";
    QTest::newRow("25 values") << withValues("20,5,5,4,6,3,7,3,5,2,15,61,88,72,3,1,2,1,2,1,2,1,2,1,0") << 5
                               << "expected 24 numbers separated by commas, found 25";
    // A number has one spelling only: no leading zero, no plus sign, no "-0", no spaces, no hex.
    // Each read value can then be written back to the same bytes.
    QTest::newRow("empty value") << withField(3, "") << 5 << "field 3 (High defense), written like 5 or -8, found \"\"";
    QTest::newRow("leading zero") << withField(1, "020") << 5
                                  << "field 1 (Min HP), written like 5 or -8, found \"020\"";
    QTest::newRow("plus sign") << withField(2, "+5") << 5 << "found \"+5\"";
    QTest::newRow("minus zero") << withField(12, "-0") << 5 << "found \"-0\"";
    QTest::newRow("space after a comma") << withField(4, " 4") << 5 << "found \" 4\"";
    QTest::newRow("hex value") << withField(11, "$0F") << 5 << "found \"$0F\"";
    // The space after .db is part of the line's form, so a tab there fails the whole line rather
    // than one field.
    QTest::newRow("tab for the space") << withLine(g, 5, " .db\t20,5,5,4,6,3,7,3,5,2,15,61,88,72,3,1,2,1,2,1,2,1,2,1")
                                       << 5 << "expected the value line of 24 numbers";
    // This number has 21 digits, more than a 64-bit integer holds. The row expects the range
    // message for field 1, not a form error.
    QTest::newRow("number of many digits") << withField(1, "100000000000000000020") << 5 << "field 1 (Min HP) is ";
    // The value line: values the settings window never gives.
    QTest::newRow("Min HP 256") << withField(1, "256") << 5 << "field 1 (Min HP) is 256; the tool writes 0 to 255";
    QTest::newRow("high defense 0") << withField(3, "0") << 5 << "field 3 (High defense) is 0; the tool writes 1 to 9";
    QTest::newRow("attacks 10") << withField(9, "10") << 5 << "field 9 (Attacks) is 10; the tool writes 1 to 9";
    QTest::newRow("block chance 1") << withField(8, "1") << 5 << "field 8 (Block chance) is 1; the tool writes 2 to 9";
    QTest::newRow("item 7") << withField(10, "7") << 5 << "field 10 (Item) is 7; the tool writes 0 to 6";
    QTest::newRow("money 100") << withField(11, "100") << 5 << "field 11 (Money) is 100; the tool writes 0 to 99";
    QTest::newRow("RobotX -129") << withField(13, "-129") << 5 << "field 13 (RobotX) is -129";
    // When Min HP is 0, increment 0 is the only one accepted.
    QTest::newRow("Min HP 0 with an increment") << withValues("0,1,5,4,6,3,7,3,5,2,15,61,88,72,3,1,2,1,2,1,2,1,2,1")
                                                << 5 << "the tool writes increment 0 when Min HP is 0";
    // 255 + 9 x 84 = 1011. The highest Max HP, 999, gives 83, so no Max HP gives 84.
    QTest::newRow("increment past Max HP 999") << withValues("255,84,5,4,6,3,7,3,5,2,15,61,88,72,3,1,2,1,2,1,2,1,2,1")
                                               << 5 << "no Max HP above Min HP and at most 999 gives it";
    QTest::newRow("negative increment") << withField(2, "-1") << 5 << "no Max HP above Min HP";
    // The slime's RobotX is 88, so RobotTo must be 88 - 16 = 72.
    QTest::newRow("RobotTo not RobotX - 16")
        << withField(14, "70") << 5 << "RobotTo is 70; the tool writes RobotX - 16 = 72";
    // RobotX 80 makes the sprite 96 - 80 = 16 pixels wide, which is 2 bytes a row, while field 16
    // says 1.
    QTest::newRow("RobotX wider than the bytes")
        << withValues("20,5,5,4,6,3,7,3,5,2,15,61,80,64,3,1,2,1,2,1,2,1,2,1") << 5
        << "makes the normal sprite 16 pixels wide, which is 2 bytes per row";
    // RobotX 96 leaves a width of 96 - 96 = 0 pixels.
    QTest::newRow("RobotX leaving no width")
        << withValues("20,5,5,4,6,3,7,3,5,2,15,61,96,80,3,1,2,1,2,1,2,1,2,1") << 5 << "must be at least 1";
    // RobotY 60 implies 4 rows, but field 15 holds the slime's 3.
    QTest::newRow("RobotY not the height")
        << withField(12, "60") << 5 << "RobotY 60 makes the normal sprite 4 rows high, but field 15";
    QTest::newRow("sprite of no rows") << withField(17, "0") << 5 << "field 17 (High attack sprite height) is 0";
    QTest::newRow("sprite of no bytes per row") << withField(24, "0") << 5 << "(Hurt sprite bytes per row) is 0";
    // 101 rows x 2 bytes = 202 bytes, over the 200 bytes allowed.
    QTest::newRow("sprite over 200 bytes") << withValues("20,5,5,4,6,3,7,3,5,2,15,61,88,72,3,1,101,2,2,1,2,1,2,1") << 5
                                           << "the high attack sprite is 101 rows of 2 bytes, 202 bytes";
    // Sprite blocks.
    QTest::newRow("bad hex byte") << withLine(g, 7, " .db $3G") << 7 << "expected a byte like $3C";
    QTest::newRow("lower-case hex") << withLine(g, 8, " .db $ff") << 8 << "expected a byte like $3C";
    QTest::newRow("byte without $") << withLine(g, 9, " .db 0x81") << 9 << "expected a byte like $3C";
    QTest::newRow("byte of one digit") << withLine(g, 9, " .db $8") << 9 << "expected a byte like $3C";
    QTest::newRow("empty row") << withLine(g, 7, " .db ") << 7 << "expected a byte like $3C";
    QTest::newRow("row without .db") << withLine(g, 7, "$3C") << 7 << "expected row 1 of 3 of the normal sprite";
    // A CR just before the CR LF is refused at the end of the row; it is not taken as part of the
    // line end.
    QTest::newRow("CR CR LF") << withLine(g, 7, " .db $3C\r") << 7 << "expected the end of row 1 of 3";
    QTest::newRow("short row") << withLine(wideHurt(), 20, " .db $55") << 20
                               << "row 1 of 2 of the hurt sprite has 1 byte; expected 2";
    QTest::newRow("long row") << withLine(wideHurt(), 21, " .db $AA,$AA,$00") << 21
                              << "row 2 of 2 of the hurt sprite has more than 2 bytes";
    QTest::newRow("bytes without a comma")
        << withLine(wideHurt(), 20, " .db $55 $55") << 20 << "expected a comma before byte 2";
    QTest::newRow("space after a row") << withLine(wideHurt(), 20, " .db $55,$55 ") << 20
                                       << "expected the end of row 1";
    // The size line is rows x bytes per row. The slime's normal sprite has 3 rows of 1 byte, so it
    // must be " .db 3".
    QTest::newRow("size line not the count")
        << withLine(g, 6, " .db 4") << 6 << "expected the normal sprite's size line \" .db 3\" (3 rows of 1 byte";
    QTest::newRow("height above the rows") << withLine(withField(19, "3"), 13, " .db 3") << 16
                                           << "expected row 3 of 3 of the low attack sprite, found a size line";
    QTest::newRow("height below the rows") << withLine(withField(21, "1"), 16, " .db 1") << 18
                                           << "expected the hurt sprite's size line \" .db 2\" (2 rows of 1 byte on "
                                              "line 5), found a row";
    QTest::newRow("a row too many") << withLines(g, 9, {" .db $81", " .db $00"}) << 10
                                    << "found a row: the sprite before has more rows than its height";
    QTest::newRow("a row missing") << withLines(g, 9, {}) << 9
                                   << "expected row 3 of 3 of the normal sprite, found a size line";
    // Lines are removed from 21 down to 19, so each line number still counts from the golden file.
    QTest::newRow("hurt sprite missing") << withLines(withLines(withLines(g, 21, {}), 20, {}), 19, {}) << 19
                                         << "expected the hurt sprite's size line \" .db 2\"";
    // The file is cut just before the hurt sprite's size line, so the end of the file comes where
    // that line was expected.
    QTest::newRow("file ending in a sprite") << g.left(g.indexOf(" .db 2\r\n .db $55")) << 19
                                             << "the hurt sprite's size line \" .db 2\", found the end of the file";
    QTest::newRow("pixels right of the normal width")
        << withValues("20,5,5,4,6,3,7,3,5,2,15,61,90,74,3,1,2,1,2,1,2,1,2,1") << 8
        << "the normal sprite is 6 pixels wide (96 - RobotX), but row 2 of 3 of the normal sprite sets pixels";
    // The end.
    QTest::newRow(".end missing") << withLines(g, 22, {}) << 22 << "expected \".end\", found \"END\"";
    QTest::newRow("END missing") << g.left(g.indexOf("END\r\n")) << 23 << "expected \"END\", found the end of the file";
    QTest::newRow("END in lower case") << withLine(g, 23, "end") << 23 << "expected \"END\"";
    QTest::newRow("text after END") << g + "; more" << 24
                                    << "expected only blank lines after \"END\", found \"; more\"";
    QTest::newRow("text after blank lines after END")
        << g + "\r\n  \r\n.end" << 26 << "expected only blank lines after \"END\"";
    QTest::newRow("text after END on its line")
        << withLine(g, 23, "END ;") << 23 << "expected \"END\", found \"END ;\"";
    QTest::newRow("name starting with a space") << withLine(g, 4, " .db \" Slime  \",0") << 4 << "starts with a space";
    // Cutting the final LF leaves a CR after END. The message shows it escaped.
    QTest::newRow("CR alone after END") << g.chopped(1) << 23 << "found \"END\\x0D\"";
}

void TestEnemyReader::refusals()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, says);

    try {
        // The size is passed explicitly, so any embedded NUL bytes reach the reader.
        palvorn::readEnemySource(std::string_view(text.constData(), std::size_t(text.size())));
        QFAIL("the file was read");
    } catch (const ReadError& e) {
        const QString message = QString::fromLatin1(e.what());
        QCOMPARE(e.line(), line);
        // Each message must begin with "Line N: ", using the same N that e.line() gives.
        QVERIFY2(message.startsWith(QString("Line %1: ").arg(line)), qPrintable(message));
        QVERIFY2(message.contains(says), qPrintable(message));
    }
}

void TestEnemyReader::file_data()
{
    QTest::addColumn<QString>("kind");
    // An empty reason means the file must be read. Otherwise the reason is text that the error
    // must contain.
    QTest::addColumn<QString>("reason");  // empty: read

    QTest::newRow("the golden file") << "golden"
                                     << "";
    // A file of exactly kMaxEnemyFileSize bytes is still read.
    QTest::newRow("exactly the bound, a long notice") << "at bound"
                                                      << "";
    QTest::newRow("one byte over the bound") << "over bound"
                                             << "larger than 1024 KiB";
    // resize makes the file 4 GiB long without writing those bytes. The reader must stop at the
    // bound.
    QTest::newRow("4 GiB, sparse") << "sparse"
                                   << "larger than 1024 KiB";
    // /dev/zero reports no useful size and never ends, so only the bound stops the reader.
    QTest::newRow("endless bytes") << "/dev/zero"
                                   << "larger than 1024 KiB";
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("a folder") << "folder"
                              << "Is a directory";
}

// The file's bytes: read up to the bound and never past it, however long the
// file is or claims to be.
void TestEnemyReader::file()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath("Slime.asm");
    const auto write = [&path](const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QByteArray g = golden();
    const qint64 bound = qint64(palvorn::kMaxEnemyFileSize);
    // noticeRoom is the bound minus the size of the golden file with the notice ";". A ";"
    // followed by noticeRoom letters then makes the file exactly the bound, and one more letter
    // takes it one byte over.
    const qint64 noticeRoom = bound - withLine(g, 2, ";").size();
    const QByteArray longNotice = withLine(g, 2, ";" + QByteArray(noticeRoom, 'n'));
    if (kind == "golden")
        QVERIFY(write(g));
    else if (kind == "at bound")
        QVERIFY(write(longNotice) && longNotice.size() == bound);
    else if (kind == "over bound")
        QVERIFY(write(withLine(g, 2, ";" + QByteArray(noticeRoom + 1, 'n'))));
    else if (kind == "sparse")
        QVERIFY(write(g) && QFile(path).resize(qint64(4) << 30));
    else if (kind == "/dev/zero")
        path = kind;
    else if (kind == "folder")
        path = dir.path();
    else
        QCOMPARE(kind, QString("missing"));

    // The two-second limit fails the test if the reader goes on reading /dev/zero or the 4 GiB
    // file past the bound.
    QElapsedTimer timer;
    timer.start();
    try {
        const Enemy read = palvorn::readEnemyFile(path.toStdString());
        QVERIFY2(reason.isEmpty(), "the file was read");
        QCOMPARE(read, slimeEnemy());
    } catch (const palvorn::EnemyFileError& e) {
        QVERIFY2(!reason.isEmpty(), e.what());
        // The error keeps the path as it was given, and what() includes that path.
        QCOMPARE(QString::fromStdString(e.path().string()), path);
        QVERIFY2(QString::fromStdString(e.reason()).contains(reason), e.what());
        QVERIFY2(QString::fromLocal8Bit(e.what()).contains(path), e.what());
    }
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

void TestEnemyReader::fuzzFinds_data()
{
    QTest::addColumn<QString>("input");
    int rows = 0;
    for (const char* folder : {"corpus-reader", "regressions-reader"}) {
        const QDir dir(QStringLiteral(PALVORN_SOURCE_DIR "/fuzz/") + folder);
        for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(QString("%1/%2").arg(folder, file))) << dir.filePath(file);
            ++rows;
        }
    }
    if (rows == 0)
        QTest::newRow("no inputs found") << QString();
}

// Every seed and every input the fuzzer found a fault with: refused with a
// line, or read into an enemy that writes the same file back.
void TestEnemyReader::fuzzFinds()
{
    QFETCH(QString, input);
    QVERIFY2(!input.isEmpty(), "fuzz/corpus-reader holds no inputs");
    // readsBackOrRefuses returns an empty string when the input is refused with a line or when it
    // reads into an enemy that writes the same file back. Otherwise it returns the fault.
    const QString fault = readsBackOrRefuses(readAll(input));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}
