// palvorn-8xp on its own: the size limit, the input it refuses, and the
// writer of our own giving the library's bytes.
#include "AsmSuite.h"

void TestAsm::wrapperSizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");

    // The data section's 16-bit length holds the 17 bytes of the entry
    // around the variable, whose own length word takes 2 more.
    QTest::newRow("largest") << 0xFFFF - 17 - 2 << true;
    // One past the limit: 65535 - 19 + 1 = 65517 bytes would push the data section's length past
    // 16 bits, so the wrapper must refuse.
    QTest::newRow("one byte more") << 0xFFFF - 17 - 2 + 1 << false;
    // An empty body still gets its 2-byte length word, so the variable holds 2 bytes.
    QTest::newRow("empty") << 0 << true;
}

void TestAsm::wrapperSizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);

    QTemporaryDir dir;
    // A repeating pattern rather than zeros, so a shifted, truncated or zero-filled body cannot
    // compare equal; i * 7 + 3 wraps modulo 256 through char.
    QByteArray body(size, '\0');
    for (int i = 0; i < size; ++i)
        body[i] = char(i * 7 + 3);
    writeFile(dir.filePath("in.bin"), body);
    const QString out = dir.filePath("out.8xp");
    QProcess p;
    // The wrapper runs directly with name, input and output, without asm.sh or pasmo, so no Folder
    // is needed.
    p.start(kProgramDir + "/palvorn-8xp", {"Big", dir.filePath("in.bin"), out});
    QVERIFY(p.waitForFinished(30000));
    // A refusal must show three ways: a non-zero exit, the limit named on stderr, and no output
    // file left behind.
    if (!accepted) {
        QVERIFY(p.exitCode() != 0);
        QVERIFY(p.readAllStandardError().contains("at most"));
        QVERIFY(!QFileInfo::exists(out));
        return;
    }
    QCOMPARE(p.exitCode(), 0);
    const Program prog = readProgram(readFile(out));
    QVERIFY2(prog.error.isEmpty(), qPrintable(prog.error));
    QCOMPARE(prog.data, withLengthWord(body));
    LibraryContent lib;
    QCOMPARE(tifiles_file_read_regular(out.toLocal8Bit().constData(), lib.content), 0);
    // The library's entry size counts the length word, so a body of 0 bytes gives 2 and the
    // largest gives 65518.
    QCOMPARE(lib.content->entries[0]->size, quint32(size + 2));
}

void TestAsm::wrapperRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");  // IN and OUT stand for the files of the run
    QTest::addColumn<QByteArray>("stderrSays");

    QTest::newRow("missing input") << QStringList{"Slime", "IN-missing", "OUT"} << QByteArray("No such file");
    QTest::newRow("input is a folder") << QStringList{"Slime", "DIR", "OUT"} << QByteArray("not a regular file");
    QTest::newRow("invalid name") << QStringList{"1up", "IN", "OUT"} << QByteArray("must start with a letter");
    QTest::newRow("output folder missing")
        << QStringList{"Slime", "IN", "DIR/none/out.8xp"} << QByteArray("cannot write");
    QTest::newRow("too few arguments") << QStringList{"Slime", "IN"} << QByteArray("usage");
}

void TestAsm::wrapperRefusesBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, stderrSays);

    QTemporaryDir dir;
    writeFile(dir.filePath("in.bin"), "\x01\x02");
    // The placeholders become paths in this run's fresh folder; DIR swaps only its first three
    // characters, so "DIR/none/out.8xp" points into a subfolder that does not exist.
    for (QString& a : arguments) {
        if (a == "IN")
            a = dir.filePath("in.bin");
        else if (a == "IN-missing")
            a = dir.filePath("missing.bin");
        else if (a == "OUT")
            a = dir.filePath("out.8xp");
        else if (a.startsWith("DIR"))
            a.replace(0, 3, dir.path());
    }
    QProcess p;
    p.start(kProgramDir + "/palvorn-8xp", arguments);
    QVERIFY(p.waitForFinished(30000));
    QVERIFY(p.exitCode() != 0);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.contains(stderrSays), err.constData());
    // Whatever the refusal, the folder must still hold only in.bin: no output and no partial file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"in.bin"});
}

void TestAsm::ownWriterMatchesLibrary_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("body");  // empty: NAME.asm is the golden Slime, built by asm.sh

    QTest::newRow("Slime through asm.sh") << "Slime" << QByteArray();
    QTest::newRow("eight letters, space dropped") << "Big Rat Abc" << QByteArray();
    // Empty but not null, so this row runs the two wrappers directly instead of building through
    // asm.sh.
    QTest::newRow("empty body") << "Imp" << QByteArray("", 0);
    QByteArray largest(0xFFFF - 17 - 2, '\0');
    for (qsizetype i = 0; i < largest.size(); ++i)
        largest[i] = char(i * 7 + 3);  // a checksum that wraps past 16 bits
    QTest::newRow("largest body") << "Ogre" << largest;
}

// The Windows build writes .8XP files without the library: the same input
// must give the same bytes.
void TestAsm::ownWriterMatchesLibrary()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, body);

    QByteArray library, own;
    if (body.isNull()) {
        // The second folder gets kOwnWrapper copied in under the name palvorn-8xp, so asm.sh runs
        // the same way in both.
        Folder libFolder, ownFolder(true, kOwnWrapper);
        for (Folder* f : {&libFolder, &ownFolder}) {
            writeFile(f->path(name + ".asm"), readFile(kGoldenSlime));
            QByteArray output;
            QCOMPARE(f->run(name, &output), 0);
        }
        library = readFile(libFolder.path(name + ".8XP"));
        own = readFile(ownFolder.path(name + ".8XP"));
    } else {
        QTemporaryDir dir;
        writeFile(dir.filePath("in.bin"), body);
        // Both wrappers write the same out.8xp in turn; the first result lands in library, and the
        // second in own because library is no longer empty by then.
        for (const QString& wrapper : {kProgramDir + "/palvorn-8xp", kOwnWrapper}) {
            QProcess p;
            p.start(wrapper, {name, dir.filePath("in.bin"), dir.filePath("out.8xp")});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
            (library.isEmpty() ? library : own) = readFile(dir.filePath("out.8xp"));
        }
    }
    // Without this check, two empty results would compare equal and pass.
    QVERIFY(!library.isEmpty());
    QCOMPARE(own.size(), library.size());
    // Comparing hex with spaces makes a failure show which bytes differ, not just that they do.
    QCOMPARE(own.toHex(' '), library.toHex(' '));
}
