// The Linux build chain: asm.sh turns NAME.asm into NAME.8XP with pasmo and
// palvorn-8xp. Every run happens in a fresh program folder holding copies of
// the built script and wrapper, with its own TMPDIR so leftovers show. The
// wrapper on its own is in tst_asm_wrapper.cpp.
#include "AsmSuite.h"

void TestAsm::initTestCase()
{
    QVERIFY2(QFileInfo(kProgramDir + "/asm.sh").isFile(), "asm.sh is not in the program folder");
    QVERIFY2(QFileInfo(kProgramDir + "/palvorn-8xp").isExecutable(), "palvorn-8xp is not built");
    QVERIFY2(!QStandardPaths::findExecutable("pasmo").isEmpty(), "pasmo is not installed");
    QVERIFY(QFileInfo(kGoldenSlime).isFile());
}

void TestAsm::slimeBuildsItsProgram()
{
    const QByteArray source = readFile(kGoldenSlime);
    QVERIFY(source.contains("\r\n"));
    const QByteArray expected = dbBytes(source);
    // Magic 8, name field 9, values 24, one sprite of 1 + 3 and four of 1 + 2.
    QCOMPARE(expected.size(), 57);

    Folder folder;
    writeFile(folder.path("Slime.asm"), source);
    QByteArray output;
    QCOMPARE(folder.run("Slime", &output), 0);
    QVERIFY2(!QFileInfo::exists(folder.path("Slime.log")), readFile(folder.path("Slime.log")).constData());
    QCOMPARE(folder.othersThan({"asm.sh", "palvorn-8xp", "Slime.asm", "Slime.8XP"}), QStringList());
    QCOMPARE(folder.tmpLeftovers(), QStringList());
    QCOMPARE(readFile(folder.path("Slime.asm")), source);

    // By hand: "variable's data" is the data that follows the entry header,
    // the program's 2-byte length word and then the bytes of the .db lines.
    const QByteArray file = readFile(folder.path("Slime.8XP"));
    const Program p = readProgram(file);
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.name, QByteArray("SLIME"));
    QCOMPARE(p.type, quint8(0x06));  // protected program
    QCOMPARE(p.data, withLengthWord(expected));

    // Through the library: the same single variable with the same data, and
    // the stored checksum is the one it computes.
    LibraryContent lib;
    QCOMPARE(tifiles_file_read_regular(folder.path("Slime.8XP").toLocal8Bit().constData(), lib.content), 0);
    QCOMPARE(lib.content->model, CALC_TI83P);
    QCOMPARE(lib.content->num_entries, 1u);
    const VarEntry* entry = lib.content->entries[0];
    QCOMPARE(QByteArray(entry->name), QByteArray("SLIME"));
    QCOMPARE(entry->type, quint8(0x06));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(entry->data), int(entry->size)), withLengthWord(expected));
    QCOMPARE(lib.content->stored_checksum, lib.content->checksum);
}

void TestAsm::nameBecomesVariableName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("variable");

    QTest::newRow("lower case") << "slime" << QByteArray("SLIME");
    QTest::newRow("space dropped") << "Big Rat" << QByteArray("BIGRAT");
    QTest::newRow("digits kept") << "Rat2" << QByteArray("RAT2");
    QTest::newRow("shell characters") << "a'b\"$`;|&*c" << QByteArray("ABC");
    QTest::newRow("leading dash") << "-Imp" << QByteArray("IMP");
    QTest::newRow("punctuation before the letter") << "_Imp9" << QByteArray("IMP9");
    QTest::newRow("non-ASCII dropped") << QString::fromUtf8("Élan") << QByteArray("LAN");
    QTest::newRow("eight kept") << "Abcdefgh" << QByteArray("ABCDEFGH");
}

void TestAsm::nameBecomesVariableName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, variable);

    Folder folder;
    writeFile(folder.path(name + ".asm"), readFile(kGoldenSlime));
    QCOMPARE(folder.run(name), 0);
    QVERIFY2(!QFileInfo::exists(folder.path(name + ".log")), readFile(folder.path(name + ".log")).constData());
    const Program p = readProgram(readFile(folder.path(name + ".8XP")));
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.name, variable);
    QCOMPARE(p.data, withLengthWord(dbBytes(readFile(kGoldenSlime))));
}

// An older program, as an earlier build left it: not this run's bytes, and an
// hour old so that a rewrite of the same bytes would show in its time.
struct OlderFiles {
    static inline const QByteArray kProgram = QByteArray("**TI83F*\x1A\x0A\x00 earlier build \xFF", 24);
    static inline const QByteArray kLog = "log of an earlier run";
    QDateTime time = QDateTime::currentDateTime().addSecs(-3600);

    void writeInto(const Folder& folder, const QString& name, bool withProgram) const
    {
        writeFile(folder.path(name + ".log"), kLog);
        if (!withProgram)
            return;
        writeFile(folder.path(name + ".8XP"), kProgram);
        QFile f(folder.path(name + ".8XP"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
};

void TestAsm::failureKeepsOlderProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("source");  // empty: no NAME.asm
    QTest::addColumn<bool>("withWrapper");
    QTest::addColumn<QByteArray>("pasmo");  // empty: the real one; "-": none on PATH; else a script in its place
    QTest::addColumn<bool>("withOlder");
    QTest::addColumn<QByteArray>("logSays");

    const QByteArray slime = readFile(kGoldenSlime);
    QTest::newRow("name starts with a digit")
        << "9Lives" << slime << true << QByteArray() << true << QByteArray("must start with a letter");
    QTest::newRow("name without letters")
        << "#!%" << slime << true << QByteArray() << true << QByteArray("no valid calculator program name");
    QTest::newRow("missing source") << "Slime" << QByteArray() << true << QByteArray() << true
                                    << QByteArray("Slime.asm was not found");
    QTest::newRow("broken source") << "Slime" << QByteArray(" .db \"Slime\r\n.end\r\nEND\r\n") << true << QByteArray()
                                   << true << QByteArray("pasmo rejected Slime.asm");
    QTest::newRow("error numbered as in NAME.asm") << "Slime" << QByteArray(" .db 1\r\n.end\r\n .frob 2\r\nEND\r\n")
                                                   << true << QByteArray() << true << QByteArray("ERROR on line 3");
    QTest::newRow("missing wrapper") << "Slime" << slime << false << QByteArray() << true
                                     << QByteArray("Debian package libtifiles-dev");
    QTest::newRow("missing assembler") << "Slime" << slime << true << QByteArray("-") << true
                                       << QByteArray("Debian package pasmo");
    // The program may end a build it started; the script must not end silently.
    QTest::newRow("stopped by a signal") << "Slime" << slime << true << QByteArray("kill -TERM $PPID\n") << true
                                         << QByteArray("stopped by a signal");
    QTest::newRow("no older program") << "Slime" << QByteArray(" .db \"Slime\r\nEND\r\n") << true << QByteArray()
                                      << false << QByteArray("pasmo rejected Slime.asm");
}

void TestAsm::failureKeepsOlderProgram()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, source);
    QFETCH(bool, withWrapper);
    QFETCH(QByteArray, pasmo);
    QFETCH(bool, withOlder);
    QFETCH(QByteArray, logSays);

    Folder folder(withWrapper);
    if (!pasmo.isEmpty()) {
        folder.hideCommands({"pasmo"});
        if (pasmo != "-") {
            const QString fake = folder.fakeBin + "/pasmo";
            writeFile(fake, "#!/bin/sh\n" + pasmo);
            QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
    }
    if (!source.isEmpty())
        writeFile(folder.path(name + ".asm"), source);
    const OlderFiles older;
    older.writeInto(folder, name, withOlder);

    QByteArray output;
    const int status = folder.run(name, &output);
    QVERIFY2(status > 0, output.constData());

    // Untouched: same bytes, same time, so it cannot pass for this run's.
    if (withOlder) {
        QCOMPARE(readFile(folder.path(name + ".8XP")), OlderFiles::kProgram);
        QCOMPARE(QFileInfo(folder.path(name + ".8XP")).lastModified(), older.time);
    } else {
        QVERIFY(!QFileInfo::exists(folder.path(name + ".8XP")));
    }
    // This run's report, not the earlier one.
    const QByteArray log = readFile(folder.path(name + ".log"));
    QVERIFY2(log.contains(logSays), log.constData());
    QVERIFY2(!log.contains(OlderFiles::kLog), log.constData());

    QStringList expected{"asm.sh", name + ".log"};
    if (withWrapper)
        expected << "palvorn-8xp";
    if (!source.isEmpty())
        expected << name + ".asm";
    if (withOlder)
        expected << name + ".8XP";
    QCOMPARE(folder.othersThan(expected), QStringList());
    QCOMPARE(folder.tmpLeftovers(), QStringList());
    if (!source.isEmpty())
        QCOMPARE(readFile(folder.path(name + ".asm")), source);
}

void TestAsm::successReplacesOlderProgram()
{
    Folder folder;
    writeFile(folder.path("Slime.asm"), readFile(kGoldenSlime));
    const OlderFiles older;
    older.writeInto(folder, "Slime", true);
    // File times may lag the clock by a tick; the older file is an hour old.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);

    QByteArray output;
    QCOMPARE(folder.run("Slime", &output), 0);
    QVERIFY2(!QFileInfo::exists(folder.path("Slime.log")), readFile(folder.path("Slime.log")).constData());
    const Program p = readProgram(readFile(folder.path("Slime.8XP")));
    QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
    QCOMPARE(p.data, withLengthWord(dbBytes(readFile(kGoldenSlime))));
    QVERIFY(QFileInfo(folder.path("Slime.8XP")).lastModified() > start);
    QCOMPARE(folder.othersThan({"asm.sh", "palvorn-8xp", "Slime.asm", "Slime.8XP"}), QStringList());
    QCOMPARE(folder.tmpLeftovers(), QStringList());
}

// A folder at NAME.8XP would take the new file inside it and the rename
// would succeed: the build must fail and leave the folder as it was.
void TestAsm::folderAtProgramFails()
{
    Folder folder;
    writeFile(folder.path("Slime.asm"), readFile(kGoldenSlime));
    QVERIFY(QDir(folder.dir.path()).mkdir("Slime.8XP"));
    writeFile(folder.path("Slime.8XP/kept"), "kept");

    QVERIFY(folder.run("Slime") > 0);
    QVERIFY2(readFile(folder.path("Slime.log")).contains("Cannot write Slime.8XP"),
             readFile(folder.path("Slime.log")).constData());
    QCOMPARE(QDir(folder.path("Slime.8XP")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"kept"});
    QCOMPARE(folder.othersThan({"asm.sh", "palvorn-8xp", "Slime.asm", "Slime.log"}), QStringList());
    QCOMPARE(folder.tmpLeftovers(), QStringList());
}

QTEST_GUILESS_MAIN(TestAsm)
#include "AsmSuite.moc"
