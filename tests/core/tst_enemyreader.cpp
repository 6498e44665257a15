// Reading NAME.asm back: every file the tool writes comes back as an enemy
// that writes the same file again and that Create takes; and the enemy as
// text for "show". The refusals are in tst_enemyreader_refusals.cpp.
#include "EnemyReaderSuite.h"

void TestEnemyReader::slimeFile_data()
{
    QTest::addColumn<QByteArray>("text");

    const QByteArray crlf = golden();
    // The rows below edit the golden file by line number (2, 7 and 23), so it must keep its 23 CR
    // LF lines ending in END. Otherwise those rows would change the wrong line.
    QVERIFY2(crlf.endsWith("END\r\n") && crlf.count("\r\n") == 23, "the golden file lost its CR LF line ends");
    QTest::newRow("as written, CR LF") << crlf;
    QTest::newRow("LF") << lf(crlf);
    QTest::newRow("no final line end") << crlf.chopped(2);
    QTest::newRow("LF, no final line end") << lf(crlf).chopped(1);
    QTest::newRow("CR LF and LF mixed") << withLine(lf(crlf), 7, " .db $3C");
    QTest::newRow("another notice") << withLine(crlf, 2, ";made by hand, 2 May");
    QTest::newRow("notice of one semicolon") << withLine(crlf, 2, ";");
    // The length 8 is given so that the embedded NUL and the bytes after it stay in the notice.
    // The const char* constructor would stop at the \0.
    QTest::newRow("notice with any bytes") << withLine(crlf, 2, QByteArray(";\t\xc3\xa9\x01\0\r;", 8));
    // What an editor leaves at the end of a file.
    QTest::newRow("blank line after END") << crlf + "\r\n";
    // The last "line" here is a space and a tab with no line end at all, so whitespace that runs
    // into the end of the file is accepted too.
    QTest::newRow("blank lines with spaces and tabs after END, LF") << lf(crlf) + "\n  \n\t\n \t";
    QTest::newRow("spaces after END") << withLine(crlf, 23, "END  \t");
}

void TestEnemyReader::slimeFile()
{
    QFETCH(QByteArray, text);

    // The read enemy must equal the one built in memory and pass checkEnemy, where std::nullopt
    // means no complaint. Writing it must then give back the golden CR LF bytes, whatever line
    // ends or notice the input had.
    const Enemy read = palvorn::readEnemySource(text.toStdString());
    QCOMPARE(read, slimeEnemy());
    QCOMPARE(palvorn::checkEnemy(read, false), std::nullopt);
    QCOMPARE(QByteArray::fromStdString(written(read)), golden());
}

// Enemies over the whole range of every value and sprite size: written,
// read, written again, the text is the same.
void TestEnemyReader::generatedEnemies()
{
    // A fixed seed gives the same 400 enemies on every run, so a failing index can be reproduced.
    std::mt19937 random(20240517);
    for (int i = 0; i < 400; ++i) {
        const Enemy original = randomEnemy(random);
        QCOMPARE(palvorn::checkEnemy(original, false), std::nullopt);
        const std::string text = written(original);
        const Enemy read = palvorn::readEnemySource(text);
        // Each failure message carries the index and the whole written text, so a failing random
        // enemy can be rebuilt by hand.
        const QByteArray what = "enemy " + QByteArray::number(i) + ":\n" + QByteArray::fromStdString(text);
        const char* context = what.constData();

        QVERIFY2(!palvorn::checkEnemy(read, false), context);
        QVERIFY2(written(read) == text, context);
        // The same text with LF line ends must read into exactly the same enemy.
        QVERIFY2(palvorn::readEnemySource(lf(QByteArray::fromStdString(text)).toStdString()) == read, context);
        // The normal sprite keeps its width through the placement; the
        // others come back as whole bytes.
        QVERIFY2(read.sprites[0] == original.sprites[0], context);
        // Only sprite 0 is compared with ==. The other sprites are compared pixel by pixel,
        // because their width comes back rounded up to whole bytes.
        for (std::size_t pose = 1; pose < read.sprites.size(); ++pose)
            QVERIFY2(samePixels(read.sprites[pose], original.sprites[pose]), context);
        const palvorn::EnemySettings& s = read.settings;
        const palvorn::EnemySettings& o = original.settings;
        // The name comes back with its trailing spaces cut. For "Slime   ", find_last_not_of gives
        // 4, and substr(0, 5) is "Slime".
        QVERIFY2(s.name == o.name.substr(0, o.name.find_last_not_of(' ') + 1), context);
        // The original text may not be written in the one spelling the reader produces, so the
        // read text is compared with fieldValue of the original, printed by std::to_string.
        QVERIFY2(s.minHP == std::to_string(palvorn::fieldValue(o.minHP)), context);
        QVERIFY2(s.money == std::to_string(palvorn::fieldValue(o.money)), context);
        // Only the item index is compared, because the edge rows show that the typed item text can
        // differ from it.
        QVERIFY2(s.item == o.item, context);
    }
}

// Each row moves the slime to one limit that checkEnemy still accepts. edgeEnemies then requires
// the written text to come back byte for byte.
void TestEnemyReader::edgeEnemies_data()
{
    QTest::addColumn<EnemyChange>("change");

    QTest::newRow("widest normal sprite, 208 x 7") << EnemyChange([](Enemy& e) { e.sprites[0] = Sprite(208, 7); });
    // 1 x 192 is 192 bytes, under the 200 bytes that the refusal "sprite over 200 bytes" marks as
    // the limit.
    QTest::newRow("tallest normal sprite, 1 x 192") << EnemyChange([](Enemy& e) { e.sprites[0] = Sprite(1, 192); });
    QTest::newRow("normal sprite filling the screen") << EnemyChange([](Enemy& e) {
        // 96 pixels is 12 bytes a row, and 16 rows make 192 bytes. Only the bottom row is set.
        e.sprites[0] = Sprite(96, 16);
        for (int x = 0; x < 96; ++x)
            e.sprites[0].setPixel(x, 15, true);
    });
    QTest::newRow("normal sprite 1 x 1, set") << EnemyChange([](Enemy& e) {
        e.sprites[0] = Sprite(1, 1);
        e.sprites[0].setPixel(0, 0, true);
    });
    QTest::newRow("normal sprite 9 wide, last column set") << EnemyChange([](Enemy& e) {
        e.sprites[0] = Sprite(9, 2);
        e.sprites[0].setPixel(8, 1, true);
    });
    // 1600 pixels is 200 bytes in a single row, which is the most the reader takes. 202 bytes is
    // refused.
    QTest::newRow("sprite of 200 bytes in one row") << EnemyChange([](Enemy& e) { e.sprites[3] = Sprite(1600, 1); });
    QTest::newRow("sprite of 200 rows") << EnemyChange([](Enemy& e) { e.sprites[1] = Sprite(3, 200); });
    QTest::newRow("Min HP 255, Max HP 999") << EnemyChange([](Enemy& e) {
        e.settings.minHP = "255";
        e.settings.maxHP = "999";
    });
    QTest::newRow("Min HP 0, Max HP 999") << EnemyChange([](Enemy& e) {
        // An empty Min HP is the row the name calls Min HP 0. 999 is the highest Max HP.
        e.settings.minHP = "";
        e.settings.maxHP = "999";
    });
    QTest::newRow("Min HP 1, Max HP 999") << EnemyChange([](Enemy& e) {
        e.settings.minHP = "1";
        e.settings.maxHP = "999";
    });
    // The slime's Min HP is 20 (the value line starts "20,5"), so 21 is the lowest Max HP above
    // it.
    QTest::newRow("Max HP one above Min HP") << EnemyChange([](Enemy& e) { e.settings.maxHP = "21"; });
    QTest::newRow("no item, typed text") << EnemyChange([](Enemy& e) {
        e.settings.item = -1;
        e.settings.itemText = "Potion";
    });
    QTest::newRow("last item, money 99") << EnemyChange([](Enemy& e) {
        e.settings.item = 5;
        e.settings.itemText = "BLK Apple";
        e.settings.money = "99";
    });
    QTest::newRow("sliders at their lows") << EnemyChange([](Enemy& e) {
        e.settings.highDefense = e.settings.lowDefense = e.settings.highAttack = e.settings.lowAttack =
            e.settings.specialAttack = e.settings.attacks = 1;
        // Block chance's low is 2, not 1, as the refusal "the tool writes 2 to 9" shows.
        e.settings.blockChance = 2;
    });
    QTest::newRow("sliders at their highs") << EnemyChange([](Enemy& e) {
        e.settings.highDefense = e.settings.lowDefense = e.settings.highAttack = e.settings.lowAttack =
            e.settings.specialAttack = e.settings.attacks = e.settings.blockChance = 9;
    });
    QTest::newRow("name of 8 with inner spaces") << EnemyChange([](Enemy& e) { e.settings.name = "A b c  d"; });
    QTest::newRow("name with punctuation") << EnemyChange([](Enemy& e) { e.settings.name = "~x !'$,"; });
}

void TestEnemyReader::edgeEnemies()
{
    QFETCH(EnemyChange, change);

    Enemy original = slimeEnemy();
    change(original);
    QCOMPARE(palvorn::checkEnemy(original, false), std::nullopt);
    const std::string text = written(original);
    const Enemy read = palvorn::readEnemySource(text);
    QCOMPARE(palvorn::checkEnemy(read, false), std::nullopt);
    QCOMPARE(written(read), text);
    QCOMPARE(read.sprites[0], original.sprites[0]);
    QCOMPARE(read.settings.name, original.settings.name);
}

void TestEnemyReader::maxHP_data()
{
    QTest::addColumn<QByteArray>("minHP");
    QTest::addColumn<QByteArray>("increment");
    QTest::addColumn<QString>("maxHP");

    // Max HP comes back as 20 + 9 x 5 = 65.
    QTest::newRow("Min + 9 x increment") << QByteArray("20") << QByteArray("5") << "65";
    // Increment 0 comes back as Min + 1 = 21, not as Min itself, because Max HP must be above Min
    // HP.
    QTest::newRow("increment 0: one above Min") << QByteArray("20") << QByteArray("0") << "21";
    QTest::newRow("Min 0, increment 0") << QByteArray("0") << QByteArray("0") << "1";
    QTest::newRow("Min 255, increment 0") << QByteArray("255") << QByteArray("0") << "256";
    // 9 + 9 x 110 = 999 exactly.
    QTest::newRow("reaching 999 exactly") << QByteArray("9") << QByteArray("110") << "999";
    // 255 + 9 x 83 = 1002, which is over 999. It is still read, as 999, because 999 gives
    // increment 83. Increment 84 is refused.
    QTest::newRow("past 999, within rounding") << QByteArray("255") << QByteArray("83") << "999";
    // 1 + 9 x 111 = 1000, but 999 still gives this increment.
    QTest::newRow("largest increment") << QByteArray("1") << QByteArray("111") << "999";
}

void TestEnemyReader::maxHP()
{
    QFETCH(QByteArray, minHP);
    QFETCH(QByteArray, increment);
    QFETCH(QString, maxHP);

    const Enemy read = palvorn::readEnemySource(
        withValues(minHP + ',' + increment + ",5,4,6,3,7,3,5,2,15,61,88,72,3,1,2,1,2,1,2,1,2,1").toStdString());
    QCOMPARE(QString::fromStdString(read.settings.maxHP), maxHP);
    QCOMPARE(palvorn::checkEnemy(read, false), std::nullopt);
}

// For every Min HP and increment a byte holds: the file is read exactly when
// some Max HP the field takes gives that increment, and then the Max HP read
// is the one nearest Min + 9 x increment among those.
void TestEnemyReader::everyMinAndIncrement()
{
    const QByteArray g = golden();
    // head ends just after " .db " on the value line: indexOf finds the line, and 5 is the length
    // of " .db ".
    const QByteArray head = g.left(g.indexOf(" .db 20,5,") + 5);
    // Skipping 4 bytes from the end of head steps over "20,5", the slime's Min HP and increment.
    const QByteArray tail = g.mid(head.size() + 4);  // from ",5,4,6" on
    QVERIFY(tail.startsWith(",5,4,6,3,7,3,5,2,15,61,88,72,"));
    for (int minHP = 0; minHP <= 255; ++minHP) {
        // This map is the reference. hpIncrement is run over every Max HP the field accepts, Min +
        // 1 to 999, to find which increments can occur and which Max HP the reader should give
        // back for each.
        std::map<int, int> nearest;  // increment -> Max HP nearest Min + 9 x increment
        for (int maxHP = minHP + 1; maxHP <= 999; ++maxHP) {
            const int increment = palvorn::hpIncrement(maxHP, minHP);
            const auto distance = [&](int m) { return std::abs(m - (minHP + 9 * increment)); };
            // maxHP rises and only a strictly nearer value replaces the stored one, so on a tie
            // the smaller Max HP stays.
            if (!nearest.count(increment) || distance(maxHP) < distance(nearest[increment]))
                nearest[increment] = maxHP;
        }
        // -128 to 255 covers every value a byte holds, read signed or unsigned.
        for (int increment = -128; increment <= 255; ++increment) {
            const QByteArray text = head + QByteArray::number(minHP) + ',' + QByteArray::number(increment) + tail;
            const QByteArray what =
                "Min HP " + QByteArray::number(minHP) + ", increment " + QByteArray::number(increment);
            try {
                const Enemy read = palvorn::readEnemySource(text.toStdString());
                QVERIFY2(nearest.count(increment), (what + " read, though no Max HP gives it").constData());
                QVERIFY2(read.settings.maxHP == std::to_string(nearest[increment]),
                         (what + " read as Max HP " + QByteArray::fromStdString(read.settings.maxHP)).constData());
                // The text written back must equal the text tested, so the Max HP chosen must give
                // the same increment again.
                QVERIFY2(QByteArray::fromStdString(written(read)) == text, what.constData());
            } catch (const ReadError& e) {
                QVERIFY2(!nearest.count(increment), (what + " refused: " + e.what()).constData());
                QCOMPARE(e.line(), 5);
            }
        }
    }
}

void TestEnemyReader::describeSlime()
{
    const QByteArray expected = readAll(QStringLiteral(PALVORN_TEST_DATA "/Slime.txt"));
    QCOMPARE(QByteArray::fromStdString(palvorn::describeEnemy(palvorn::readEnemySource(golden().toStdString()))),
             expected);
}

// Each row lists lines that describeEnemy must produce whole. Any other lines in its output are
// not checked.
void TestEnemyReader::describeLines_data()
{
    QTest::addColumn<EnemyChange>("change");
    QTest::addColumn<QStringList>("lines");  // each must stand in the text as a whole line

    QTest::newRow("no item") << EnemyChange([](Enemy& e) {
        e.settings.item = -1;
        e.settings.itemText = std::string(palvorn::kNoItemText);
    }) << QStringList{"Item: 0 (none)"};
    QTest::newRow("Max HP shown through the increment")
        << EnemyChange([](Enemy& e) { e.settings.maxHP = "24"; }) << QStringList{"Min HP: 20", "HP increment: 0"};
    // Rows as wide as the heading says: the padding of the last byte is not drawn.
    QTest::newRow("narrow normal sprite: heading and rows its width") << EnemyChange([](Enemy& e) {
        // 3 pixels fit in 1 byte a row, and 2 rows make 2 bytes. RobotX 93 is 96 - 3 and RobotTo
        // 77 is 93 - 16. RobotY 62 with 2 rows matches 61 with the slime's 3 rows and 60 with 4
        // rows in the refusals: their sum stays 64.
        e.sprites[0] = sprite(3, {"X.X", ".X."});
    }) << QStringList{"RobotX: 93", "RobotTo: 77", "RobotY: 62", "normal sprite (3 x 2, 2 bytes):", "X.X", ".X."};
    QTest::newRow("one byte") << EnemyChange([](Enemy& e) { e.sprites[2] = sprite(1, {"X"}); })
                              << QStringList{"low attack sprite (1 x 1, 1 byte):", "X"};
    // 10 pixels need 2 bytes a row, which shows in the bytes-per-row line and in the byte count in
    // the heading.
    QTest::newRow("two bytes a row") << EnemyChange([](Enemy& e) { e.sprites[4] = sprite(10, {"X........X"}); })
                                     << QStringList{"Hurt sprite height: 1", "Hurt sprite bytes per row: 2",
                                                    "hurt sprite (10 x 1, 2 bytes):", "X........X"};
}

void TestEnemyReader::describeLines()
{
    QFETCH(EnemyChange, change);
    QFETCH(QStringList, lines);

    Enemy e = slimeEnemy();
    change(e);
    // Splitting on '\n' makes each expected line match a whole line, not part of one.
    const QStringList text = QString::fromStdString(palvorn::describeEnemy(e)).split('\n');
    for (const QString& line : lines)
        QVERIFY2(text.contains(line), qPrintable(line + " missing from:\n" + text.join('\n')));
}

// main lives in this file only, so the refusal tests in the other file are slots of this same
// class and run from here.
QTEST_GUILESS_MAIN(TestEnemyReader)
#include "EnemyReaderSuite.moc"
