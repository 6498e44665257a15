// The command line run as a process, with no display: outputs, exit statuses,
// messages naming the option or file, and the same bytes the windows write.
// Here creating, building, showing and the arguments; the suite is declared in
// CommandLineSuite.h.
#include "CommandLineSuite.h"

// QtTest calls init before each test function, so every test starts in a new temporary folder. The
// five Slime pictures are saved there under the names kPictures gives, and runs can name them
// relative to the working folder. Replacing dir_ destroys the previous QTemporaryDir, which
// removes that folder with whatever the last test wrote into it.
void TestCommandLine::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const auto pictures = slimePictures();
    // QImage::save picks the format from each name's suffix, so four pictures are written as BMP
    // and special.png as PNG; pictures[i] goes under kPictures[i].
    for (int i = 0; i < 5; ++i)
        QVERIFY(pictures[i].save(dir_->filePath(kPictures[i])));
}

// The Slime values with some options replaced or added ("--money=" drops it).
QStringList TestCommandLine::slimeArgs(const QStringList& changes) const
{
    QStringList args = kSlimeValues;
    // Changes come in pairs of option and value, and an odd last element is skipped. With
    // {"--money", "<drop>"}, "--money" is found at index 6, and indices 6 and 7 are removed. With
    // {"--max-hp", "20"}, only the value after the option is replaced. With {"--folder", "file"},
    // the option is not in the list, so both words are appended after the other options.
    for (int i = 0; i + 1 < changes.size(); i += 2) {
        const int at = args.indexOf(changes[i]);
        if (at >= 0 && changes[i + 1] == QLatin1String("<drop>"))
            args.remove(at, 2);
        else if (at >= 0)
            args[at + 1] = changes[i + 1];
        else
            args << changes[i] << changes[i + 1];
    }
    // "create" comes first and the five picture names come last, so callers can drop the word with
    // mid(1) or replace the hurt picture through last().
    return QStringList{"create"} + args + kPictures;
}

void TestCommandLine::createWritesWhatTheWindowsWrite()
{
    // No --folder is given, so the file goes into the working folder, and the message names it by
    // its full path.
    const Run r = run(slimeArgs(), dir_->path());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("Wrote %1\n").arg(dir_->filePath("Slime.asm")));
    // The file written from the Slime values must match the stored Slime.asm byte for byte.
    QCOMPARE(readAll(dir_->filePath("Slime.asm")), readAll(slimeGoldenPath()));
}

// Left-out sliders take the sliders' start, money 0, and --item none gives 0.
void TestCommandLine::defaults()
{
    // "out" is relative to the working folder, and the options left out here are what the .asm
    // line below checks.
    const Run r = run({"create", "--name", "Bat", "--min-hp", "10", "--max-hp", "19", "--item", "none", "--folder",
                       "out", "normal.bmp", "high.bmp", "low.bmp", "special.png", "hurt.bmp"},
                      dir_->path());
    QCOMPARE(r.status, 2);  // the folder does not exist yet: nothing written
    QVERIFY(QDir(dir_->path()).mkpath("out"));
    const Run again = run({"create", "--name", "Bat", "--min-hp", "10", "--max-hp", "19", "--item", "none", "--folder",
                           "out", "normal.bmp", "high.bmp", "low.bmp", "special.png", "hurt.bmp"},
                          dir_->path());
    QCOMPARE(again.status, 0);
    // The file's lines end in CR LF, so splitting at '\n' leaves a '\r' at the end of each line;
    // the expected line keeps it.
    const QList<QByteArray> lines = readAll(dir_->filePath("out/Bat.asm")).split('\n');
    // This guard makes lines[4] exist, so a short file fails here and does not stop the run on an
    // out-of-range index.
    QVERIFY(lines.size() > 5);
    QCOMPARE(lines[4], QByteArray(" .db 10,1,5,5,5,5,5,5,5,0,0,61,88,72,3,1,2,1,2,1,2,1,2,1\r"));
}

void TestCommandLine::refusals_data()
{
    QTest::addColumn<QStringList>("changes");
    // Rows whose message ends in "\n" pin the whole first line of standard error. The others check
    // only its start, because the rest depends on the file or the reason.
    QTest::addColumn<QString>("message");  // the start of standard error after "palvorn-enemy-creator: "

    QTest::newRow("item not chosen") << QStringList{"--item", "Select Item"}
                                     << "--item: \"Select Item\" is not an item";
    QTest::newRow("unknown item") << QStringList{"--item", "Bone"} << "--item: \"Bone\" is not an item";
    QTest::newRow("max not above min") << QStringList{"--max-hp", "20"}
                                       << "--max-hp: Max HP must be higher than Min HP!";
    // Max HP is raised with the minimum so that it stays above it. That way the message expected
    // is the one about --min-hp, not the one about the two values' order.
    QTest::newRow("min over a byte") << QStringList{"--min-hp", "300", "--max-hp", "999"}
                                     << "--min-hp: Min HP can be at most 255";
    QTest::newRow("min not a number") << QStringList{"--min-hp", "2x"} << "--min-hp: Min HP takes a whole number";
    QTest::newRow("money of three digits") << QStringList{"--money", "100"} << "--money: Base Money takes";
    QTest::newRow("slider out of range") << QStringList{"--block-chance", "1"}
                                         << "--block-chance: takes a whole number from 2 to 9";
    QTest::newRow("name of a digit first") << QStringList{"--name", "9Lives"} << "--name: The name \"9Lives\" gives no";
    QTest::newRow("name with spaces at its ends")
        << QStringList{"--name", " Rat "} << "--name: The name \" Rat \" cannot be used";
    QTest::newRow("name leaving the folder") << QStringList{"--name", "../x"} << "--name: The name \"../x\" cannot";
    // "<drop>" makes slimeArgs remove --name and its value, so no name is given at all.
    QTest::newRow("missing name") << QStringList{"--name", "<drop>"} << "--name: is missing";
    QTest::newRow("unknown option") << QStringList{"--colour", "red"} << "--colour: is not an option";
    QTest::newRow("background neither word") << QStringList{"--convert", "auto", "--background", "white"}
                                             << "--background: \"white\" is neither keep nor clear";
    QTest::newRow("outline without auto")
        << QStringList{"--convert", "ordered", "--outline", "off"} << "--outline: counts only with --convert auto";
    QTest::newRow("unknown conversion") << QStringList{"--convert", "blur"}
                                        << "--convert: \"blur\" is not a conversion; the conversions are exact, "
                                           "threshold, floyd-steinberg, atkinson, ordered, auto\n";
    // "0" and "100" lie outside 1 to 99, and "050" is refused although its value is 50. "4x" is
    // not a number. The empty string makes the option's value itself empty, and each message
    // quotes the value as given.
    for (const char* threshold : {"0", "100", "050", "4x", ""})
        QTest::addRow("threshold \"%s\"", threshold)
            << QStringList{"--convert", "ordered", "--threshold", threshold}
            << QStringLiteral("--threshold: takes a whole number from 1 to 99; \"%1\" is not one\n").arg(threshold);
    // No --convert is given here, and the threshold is refused on its own.
    QTest::newRow("threshold without a conversion")
        << QStringList{"--threshold", "40"} << "--threshold: counts only with a --convert other than exact\n";
    // Once too large to keep for converting; now converted, then measured.
    QTest::newRow("converted picture over the limit")
        << QStringList{"--picture-fault", "normal.bmp", "--convert", "atkinson"}
        << "normal.bmp: The normal sprite packs into 132096 bytes; the limit is 200.";
    // No message text follows the file name, so any reason the picture cannot be read passes.
    QTest::newRow("picture not a picture") << QStringList{"--picture-fault", "high.bmp"} << "high.bmp: ";
    QTest::newRow("hurt over the limit") << QStringList{"--picture-fault", "hurt.bmp"}
                                         << "hurt.bmp: The hurt sprite packs into 240 bytes; the limit is 200.";
}

// Exit status 1, one message naming the option or file, nothing written.
void TestCommandLine::refusals()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, message);

    QStringList args;
    // For "--picture-fault" rows, changes[1] names the picture to damage instead of an option.
    // Only the normal.bmp row passes the changes after it on to slimeArgs; the other rows run with
    // the plain Slime values.
    if (changes.first() == QLatin1String("--picture-fault")) {
        args = slimeArgs();
        if (changes[1] == QLatin1String("high.bmp")) {
            QFile file(dir_->filePath("high.bmp"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The two bytes "BM" open every BMP file, so the file looks like a bitmap by its start
            // but cannot be read as one.
            file.write("BM not a bitmap");
        } else if (changes[1] == QLatin1String("normal.bmp")) {
            // The expected 132096 bytes match rows padded to whole bytes: 1025 pixels round up to
            // 1032, which is 129 bytes a row, and 129 × 1024 rows gives 132096.
            QImage big(1025, 1024, QImage::Format_RGB32);  // over the old bound of a kept picture
            big.fill(Qt::black);
            QVERIFY(big.save(dir_->filePath("normal.bmp")));
            args = slimeArgs(changes.mid(2));
        } else {
            // 41 pixels round up to 48, which is 6 bytes a row, and 6 × 40 rows gives the 240
            // bytes the message names, over the limit of 200.
            QImage big(41, 40, QImage::Format_RGB32);
            big.fill(Qt::black);
            QVERIFY(big.save(dir_->filePath("hurt.bmp")));
        }
    } else {
        args = slimeArgs(changes);
    }
    const Run r = run(args, dir_->path());
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(QStringLiteral("palvorn-enemy-creator: ") + message), qPrintable(r.err));
    // A refused run must leave neither the .asm file nor a temporary file ("*.tmp*") behind in the
    // folder.
    QCOMPARE(QDir(dir_->path()).entryList({"*.asm", "*.tmp*"}, QDir::Files), QStringList{});
}

void TestCommandLine::unwritableFolder()
{
    // A plain file named "file" takes the place of the folder that --folder names.
    QFile blocker(dir_->filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Run r = run(slimeArgs({"--folder", "file"}), dir_->path());
    // Status 2 marks a failure to write; refused arguments give 1 instead, as in refusals.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("Slime.asm could not be written")), qPrintable(r.err));
}

void TestCommandLine::build_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("report");

    QTest::addColumn<bool>("assemblerFails");

    QTest::newRow("built") << "Slime" << 0 << "Built Slime.8XP (" << false;
    // The name holds a space, and it must reach the build script as one argument and give one
    // file, "Big Rat.8XP".
    QTest::newRow("name with a space") << "Big Rat" << 0 << "Built Big Rat.8XP (" << false;
    // A failed build gives status 3, and the report quotes the build script's own line about the
    // failed step.
    QTest::newRow("assembler fails") << "Slime" << 3
                                     << "Build failed:\nasm.sh: building Slime.8XP from Slime.asm failed." << true;
}

// --build runs the program's build script in --folder and waits.
void TestCommandLine::build()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QString, report);
    QFETCH(bool, assemblerFails);

    // An assembler of the same name that fails, found first on the PATH.
    QString pathFirst;
    // The fake assembler prints an error and exits 1. Placing its folder first on PATH, through
    // run(), makes the build script find it before any installed one.
    if (assemblerFails) {
        QVERIFY(QDir(dir_->path()).mkpath("tools"));
        QFile pasmo(dir_->filePath("tools/pasmo"));
        QVERIFY(pasmo.open(QIODevice::WriteOnly));
        pasmo.write("#!/bin/sh\necho 'ERROR on line 5: Value expected' >&2\nexit 1\n");
        pasmo.close();
        // Owner execute permission lets the shell run the script, and read permission lets /bin/sh
        // open it.
        pasmo.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        pathFirst = dir_->filePath("tools");
    }
    QVERIFY(QDir(dir_->path()).mkpath("out"));
    // The list starts with "create --build --folder", so mid(1) drops the "create" that slimeArgs
    // puts first. The folder is given as an absolute path.
    const Run built =
        run(QStringList{"create", "--build", "--folder", dir_->filePath("out")} + slimeArgs({"--name", name}).mid(1),
            dir_->path(), pathFirst);
    QVERIFY2(built.status == status, qPrintable(built.err));
    // The report is searched in both streams together, so it passes whichever of the two carries
    // it.
    QVERIFY2((built.out + built.err).contains(report), qPrintable(built.out + built.err));
    // The .8XP file exists only when the assembler succeeded, and its name keeps the space when
    // the enemy's name has one.
    QCOMPARE(QFile::exists(dir_->filePath("out/" + name + ".8XP")), !assemblerFails);
}

void TestCommandLine::show()
{
    const Run r = run({"show", slimeGoldenPath()}, dir_->path());
    QCOMPARE(r.status, 0);
    // The text printed for the stored Slime.asm must match Slime.txt byte for byte.
    QCOMPARE(r.out.toUtf8(), readAll(QStringLiteral(PALVORN_SOURCE_DIR "/tests/core/data/Slime.txt")));

    QFile damaged(dir_->filePath("damaged.asm"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    QByteArray bytes = readAll(slimeGoldenPath());
    bytes.replace("$3C", "$3G");
    damaged.write(bytes);
    damaged.close();
    const Run bad = run({"show", "damaged.asm"}, dir_->path());
    QCOMPARE(bad.status, 1);
    QVERIFY2(bad.err.startsWith(QStringLiteral("palvorn-enemy-creator: damaged.asm: Line 7: expected a byte like $3C")),
             qPrintable(bad.err));
}

void TestCommandLine::helpAndVersion()
{
    const Run help = run({"--help"}, dir_->path());
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains(QStringLiteral("palvorn-enemy-creator create --name NAME")));
    // The last string checks the note on the order of the steps, including its line break and
    // indentation.
    for (const char* option :
         {"[--convert exact|threshold|floyd-steinberg|atkinson|ordered|auto]", "[--background keep|clear]",
          "[--outline on|off]", "[--threshold N]", "[--invert]", "[--flip-h]", "[--flip-v]", "[--trim]",
          "in the order convert,\n              invert, flip-h, flip-v, trim"})
        QVERIFY2(help.out.contains(QLatin1String(option)), option);
    const Run version = run({"--version"}, dir_->path());
    QCOMPARE(version.status, 0);
    QVERIFY(version.out.startsWith(QStringLiteral("palvorn-enemy-creator ")));
    // The version text must also name the licence.
    QVERIFY2(version.out.contains(QStringLiteral("GPL-3.0-or-later")), qPrintable(version.out));
    // An unknown first word is refused with status 1, like an unknown option.
    const Run unknown = run({"frobnicate"}, dir_->path());
    QCOMPARE(unknown.status, 1);
    // Without arguments and without a display, the windows cannot open: the
    // message says so and points to the command line.
    const Run windows = run({}, dir_->path());
    QCOMPARE(windows.status, 1);
    QVERIFY2(windows.err.contains(QStringLiteral("xvfb-run")) && windows.err.contains(QStringLiteral("create")),
             qPrintable(windows.err));
    // One existing enemy file, as a desktop's "Open with" passes it, is for
    // the windows (here without a display), not a refused argument; a missing
    // file and a second argument are refused in strictArguments.
    QVERIFY(QFile::copy(slimeGoldenPath(), dir_->filePath(QStringLiteral("Slime.asm"))));
    // Slime.asm now exists, so the program treats it as a file for the windows and fails only for
    // want of a display.
    const Run open = run({"Slime.asm"}, dir_->path());
    QCOMPARE(open.status, 1);
    QVERIFY2(open.err.contains(QStringLiteral("needs a graphical display")), qPrintable(open.err));
}

void TestCommandLine::strictArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("message");  // the start of standard error after "palvorn-enemy-creator: "

    // Each row is added twice, so that with a display, too, an unknown argument is refused and the
    // windows are not opened.
    for (const bool display : {false, true}) {
        const char* where = display ? "with a display" : "without a display";
        QTest::addRow("unknown option, %s", where)
            << QStringList{"--frobnicate"} << display << "\"--frobnicate\" is not an option";
        // "-platform" is an option Qt itself reads, and it is still refused here as unknown.
        QTest::addRow("toolkit option, %s", where)
            << QStringList{"-platform", "xcb"} << display << "\"-platform\" is not an option";
        // init writes no Slime.asm, so the name refers to no file.
        QTest::addRow("missing file, %s", where)
            << QStringList{"Slime.asm"} << display << "\"Slime.asm\" is neither a command nor an existing file";
        // normal.bmp exists, but a second argument after it means the pair is neither one file nor
        // a command.
        QTest::addRow("file and a stray argument, %s", where)
            << QStringList{"normal.bmp", "x"} << display << "\"normal.bmp\" is neither a command";
    }
    QTest::newRow("show with two files") << QStringList{"show", "a.asm", "b.asm"} << false
                                         << "show: takes one enemy source file";
    // The five pictures followed by a sixth are refused as a count that is not five.
    QTest::newRow("stray picture") << (QStringList{"create", "--name", "Bat", "--min-hp", "1", "--max-hp", "9",
                                                   "--item", "none"} +
                                       kPictures + QStringList{"normal.bmp"})
                                   << false << "create: needs five pictures";
}

// Anything the command line does not know is refused with status 1, and
// never opens the windows instead.
void TestCommandLine::strictArguments()
{
    QFETCH(QStringList, args);
    QFETCH(bool, display);
    QFETCH(QString, message);
    // When display is set, run() gives the program the offscreen platform, so windows could open.
    const Run r = run(args, dir_->path(), {}, display);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("palvorn-enemy-creator: ") + message), qPrintable(r.err));
}

// A single existing file opens the windows with it, as Open does.
void TestCommandLine::fileOpensTheWindows()
{
    // run() cannot be used here because it waits for the end, and the windows never end on their
    // own.
    QVERIFY(writeFile(dir_->filePath("Slime.asm"), readAll(slimeGoldenPath())));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // XDG_CONFIG_HOME points into the temporary folder, so whatever settings the windows write
    // stay inside it.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath("config"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir_->path());
    process.start(QStringLiteral(PALVORN_EXECUTABLE), {QStringLiteral("Slime.asm")});
    QVERIFY(process.waitForStarted());
    // The windows stay open until closed; the command line would have ended.
    QVERIFY(!process.waitForFinished(1500));
    // Killing the process and then waiting for it reaps it before the temporary folder is removed.
    process.kill();
    process.waitForFinished();
    // A refused file would report a line, as "show" does for damaged.asm, so "Line" in standard
    // error means the file was not accepted.
    QVERIFY2(!process.readAllStandardError().contains("Line"), "the file was refused");
}

void TestCommandLine::replacing_data()
{
    QTest::addColumn<QByteArray>("there");  // what Slime.asm holds first; empty: no file
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("status");

    const QByteArray golden = readAll(slimeGoldenPath());
    // Changing one byte value turns the stored enemy into a different one.
    const QByteArray other = QByteArray(golden).replace(" .db 20,", " .db 21,");
    QTest::newRow("no file") << QByteArray() << false << 0;
    // A file that already holds exactly these bytes is not counted as another enemy, and the run
    // succeeds without --force.
    QTest::newRow("the same bytes") << golden << false << 0;
    QTest::newRow("another enemy") << other << false << 1;
    QTest::newRow("another enemy, --force") << other << true << 0;
}

// Every run makes a new enemy: replacing another enemy's file needs --force.
void TestCommandLine::replacing()
{
    QFETCH(QByteArray, there);
    QFETCH(bool, force);
    QFETCH(int, status);
    const QString target = dir_->filePath("Slime.asm");
    // An empty "there" means no Slime.asm is written before the run.
    if (!there.isEmpty())
        QVERIFY(writeFile(target, there));
    QStringList args = slimeArgs();
    // --force goes right after "create", ahead of the other options.
    if (force)
        args.insert(1, QStringLiteral("--force"));
    const Run r = run(args, dir_->path());
    QCOMPARE(r.status, status);
    if (status == 0) {
        QCOMPARE(readAll(target), readAll(slimeGoldenPath()));
        return;
    }
    // A refused run leaves the existing file as it was and writes nothing to standard output.
    QCOMPARE(readAll(target), there);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("palvorn-enemy-creator: %1: holds another enemy; it was kept and nothing was "
                                   "written (--force replaces it)\n")
                        .arg(target));
}

// The notes the picture box shows go to standard error, naming the file and pose.
void TestCommandLine::messages_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("darkHigh");  // high.bmp with two dark pixels that stay clear: a note
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("has");    // in standard error
    QTest::addColumn<QString>("lacks");  // not in standard error
    QTest::addColumn<int>("lines");      // non-empty lines of standard error

    // messages() writes a plain file named "file", so --folder file cannot be written to. The
    // message must not mention the build script, and standard error has one line.
    QTest::newRow("write failure without --build")
        << slimeArgs({"--folder", "file"}) << false << 2 << "Slime.asm could not be written"
        << "build script" << 1;
    // --build comes after the picture names. The write failure then adds a second line saying that
    // the build script was not started.
    QTest::newRow("write failure with --build")
        << (slimeArgs({"--folder", "file"}) << "--build") << false << 2 << "The build script was not started."
        << "usage" << 2;
    // darkHigh gives high.bmp a picture note, but the name is refused, so the note must not
    // appear.
    QTest::newRow("refused name after a noted picture")
        << slimeArgs({"--name", "9Lives"}) << true << 1 << "--name: The name"
        << "dark pixel" << 1;
    QStringList missingHurt = slimeArgs();
    // The last word is the hurt picture, which is replaced by a file that does not exist.
    missingHurt.last() = QStringLiteral("missing.bmp");
    QTest::newRow("refused picture after a noted one") << missingHurt << true << 1 << "missing.bmp: "
                                                       << "dark pixel" << 1;
    // Exact black: the two dark greys make high.bmp more than two-tone art,
    // which would start at Auto and draw them.
    QTest::newRow("noted picture, written")
        << slimeArgs({"--convert", "exact"}) << true << 0 << "high attack sprite: 2 dark pixels"
        << "usage" << 1;
    // The message and "Try --help" make up the two lines, and no usage text follows them.
    QTest::newRow("unknown word") << QStringList{"frob"} << false << 1
                                  << "palvorn-enemy-creator: \"frob\" is neither a command nor an existing file\n"
                                     "Try --help\n"
                                  << "usage" << 2;
    QTest::newRow("unknown option") << QStringList{"--frob"} << false << 1
                                    << "palvorn-enemy-creator: \"--frob\" is not an option\nTry --help\n"
                                    << "usage" << 2;
}

// What standard error says: only what applies, and no note of a picture
// when the run is refused.
void TestCommandLine::messages()
{
    QFETCH(QStringList, args);
    QFETCH(bool, darkHigh);
    QFETCH(int, status);
    QFETCH(QString, has);
    QFETCH(QString, lacks);
    QFETCH(int, lines);
    // Every row writes the file, although only the --folder rows use it.
    QVERIFY(writeFile(dir_->filePath("file"), "a file where a folder should be"));
    if (darkHigh) {
        // Index 1 is the high pose, saved as high.bmp, and its first two pixels of the top row
        // turn dark grey.
        QImage dark = slimePictures()[1];
        dark.setPixel(0, 0, qRgb(30, 30, 30));
        dark.setPixel(1, 0, qRgb(30, 30, 30));
        QVERIFY(dark.save(dir_->filePath("high.bmp")));
    }
    const Run r = run(args, dir_->path());
    QVERIFY2(r.status == status, qPrintable(r.err));
    QVERIFY2(r.err.contains(has), qPrintable(r.err));
    QVERIFY2(!r.err.contains(lacks), qPrintable(r.err));
    // Blank lines are not counted, so a trailing newline does not add a line.
    QCOMPARE(r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), lines);
}

// Every row of a sprite is as wide as its heading says, and one byte is "1 byte".
void TestCommandLine::showStatesRowWidths()
{
    // A 1-by-1 black hurt picture gives a sprite of one byte, whose heading must read "1 byte" and
    // show the width padded to 8.
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::black);
    QVERIFY(dot.save(dir_->filePath("hurt.bmp")));
    QVERIFY(run(slimeArgs(), dir_->path()).status == 0);
    const Run r = run({"show", "Slime.asm"}, dir_->path());
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QStringLiteral("\nhurt sprite (8 x 1, 1 byte):\n")), qPrintable(r.out));
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // The first group captures the width and the second the height, and "bytes?" accepts both
    // "byte" and "bytes".
    const QRegularExpression heading(QStringLiteral("^.* sprite \\((\\d+) x (\\d+), \\d+ bytes?\\):$"));
    int headings = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = heading.match(lines[i]);
        if (!m.hasMatch())
            continue;
        ++headings;
        // Each of the height lines after a heading must hold exactly width characters. lines.value
        // returns an empty string past the end, so output that is too short fails the comparison
        // instead of reading out of range.
        for (int row = 1; row <= m.captured(2).toInt(); ++row)
            QCOMPARE(lines.value(i + row).size(), m.captured(1).toInt());
    }
    // Five headings are expected, one for each pose.
    QCOMPARE(headings, 5);
}

// This file holds the suite's only main and its moc output. Without a QApplication, the tests run
// with no display, and the program under test runs as a separate process.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "CommandLineSuite.moc"
