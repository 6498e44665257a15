// The command line's send: its options, its file, its exit statuses and
// messages, against the fake calculator (in process) and, for what needs no
// calculator, as the installed program runs.

#include <QtTest>

#include <cstdio>

#include "BuiltPrograms.h"
#include "FakeCalculator.h"
#include "SendCommand.h"
#include "TiLink.h"

namespace {

using Behaviour = FakeCalculator::Behaviour;

// What a run of send printed and returned.
struct Run {
    // -1 is not a status runSend returns in any row, so a run never recorded is easy to spot.
    int status = -1;
    QString out;
    QString err;
};

// Flushes, rewinds and reads the whole temporary stream, then closes it. Each stream can be
// drained only once, after runSend is done with it.
QString drain(std::FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    QByteArray bytes;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, qsizetype(n));
    std::fclose(f);
    return QString::fromLocal8Bit(bytes);
}

}  // namespace

// Behaviour is a QFETCH column, so it is registered as a metatype.
Q_DECLARE_METATYPE(Behaviour)

class TestSendCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exitStatus_data();
    void exitStatus();
    void programRefusesWithoutCalculator_data();
    void programRefusesWithoutCalculator();

private:
    BuiltPrograms programs_;
};

void TestSendCommand::initTestCase()
{
    // Slime is built from the golden source. Lone.asm gets the same source but is never built, so
    // no Lone.8XP stands beside it. Text.8XP holds plain text under a program file's name.
    const QString built = programs_.build("Slime", BuiltPrograms::golden());
    QVERIFY2(built.isEmpty(), qPrintable(built));
    QFile lone(programs_.path("Lone.asm"));
    QVERIFY(lone.open(QIODevice::WriteOnly));
    lone.write(BuiltPrograms::golden());
    QFile text(programs_.path("Text.8XP"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a program\n");
}

void TestSendCommand::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");  // DIR/ stands for the folder of the built programs
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<bool>("calculatorListed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");  // on standard output when 0, else on standard error

    // Most rows let the fake accept. Every failure row except "no calculator" expects status 1 and
    // fails before a cable is sought.
    const auto ok = Behaviour::Accepts;
    QTest::newRow("sent") << QStringList{"DIR/Slime.8XP"} << ok << true << 0 << "Sent Slime.8XP to the TI-84 Plus";
    QTest::newRow("NAME.asm sends the NAME.8XP beside it")
        << QStringList{"--cable", "usb", "--calc", "84+", "DIR/Slime.asm"} << ok << true << 0
        << "Sent Slime.8XP to the TI-84 Plus";
    QTest::newRow("options after the file")
        << QStringList{"DIR/Slime.8XP", "--calc=84+CE"} << ok << true << 0 << "Sent Slime.8XP";
    // The message names SLIME, not the file name Slime.8XP.
    QTest::newRow("out of memory") << QStringList{"DIR/Slime.8XP"} << Behaviour::OutOfMemory << true << 4
                                   << "palvorn-enemy-creator: The calculator does not have enough free RAM for "
                                      "SLIME (59 bytes).";
    QTest::newRow("silent") << QStringList{"DIR/Slime.8XP"} << Behaviour::Silent << true << 4
                            << "The calculator did not answer.";
    QTest::newRow("no permission") << QStringList{"DIR/Slime.8XP"} << Behaviour::OpenFails << true << 4
                                   << "this account may not use it";
    QTest::newRow("no calculator") << QStringList{"DIR/Slime.8XP"} << ok << false << 4
                                   << "No calculator found. Connect the cable, turn the calculator on at the home "
                                      "screen, and try again.";
    QTest::newRow("unknown cable") << QStringList{"--cable", "serial", "DIR/Slime.8XP"} << ok << true << 1
                                   << "--cable: \"serial\" is not auto, usb or silverlink";
    QTest::newRow("unknown calculator") << QStringList{"--calc", "89", "DIR/Slime.8XP"} << ok << true << 1
                                        << "--calc: \"89\" is not auto, 83+, 84+ or 84+ce";
    QTest::newRow("TI-83 Plus over USB") << QStringList{"--calc", "83+", "--cable", "usb", "DIR/Slime.8XP"} << ok
                                         << true << 1 << "has no USB port";
    QTest::newRow("unknown option") << QStringList{"--fast", "DIR/Slime.8XP"} << ok << true << 1 << "fast";
    QTest::newRow("option without value") << QStringList{"DIR/Slime.8XP", "--cable"} << ok << true << 1 << "cable";
    QTest::newRow("no file") << QStringList{} << ok << true << 1 << "takes one file";
    QTest::newRow("two files") << QStringList{"DIR/Slime.8XP", "DIR/Slime.8XP"} << ok << true << 1 << "2 given";
    QTest::newRow("NAME.asm not built") << QStringList{"DIR/Lone.asm"} << ok << true << 1 << "no Lone.8XP beside it";
    QTest::newRow("missing file") << QStringList{"DIR/Gone.8XP"} << ok << true << 1 << "Gone.8XP: no such file";
    QTest::newRow("not a program file") << QStringList{"DIR/Text.8XP"} << ok << true << 1
                                        << "Text.8XP: is not a TI-83 Plus / TI-84 Plus program file";
}

// The statuses: 0 sent, 1 refused input (the calculator never asked for),
// 4 the cable or the calculator failed; each with its message.
void TestSendCommand::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(Behaviour, behaviour);
    QFETCH(bool, calculatorListed);
    QFETCH(int, status);
    QFETCH(QString, says);
    // Turns DIR/ into the folder of the built programs, so the rows stay independent of where they
    // are built.
    for (QString& a : arguments)
        a.replace("DIR/", programs_.dir.path() + "/");

    FakeCalculator fake;
    // Always the fake on USB as a TI-84 Plus. The cable and calculator options in a row change
    // what runSend checks, not what answers.
    fake.protocol = FakeCalculator::Protocol::Usb;
    fake.behaviour = behaviour;
    bool asked = false;
    const calclink::CableFactory usb = fake.factory(CALC_TI84P_USB, "TI-84 Plus");
    // The wrapper records whether runSend asked for a cable at all. When no calculator is listed,
    // it gives no cable with the NoCalculator words instead of passing the request to the fake.
    const calclink::CableFactory factory = [&](const calclink::Options& options) {
        asked = true;
        if (!calculatorListed)
            return calclink::Found{std::nullopt, calclink::Failure::NoCalculator,
                                   "No calculator found. Connect the cable, turn the calculator on at the home "
                                   "screen, and try again."};
        return usb(options);
    };
    // Whatever happens, NAME.asm and NAME.8XP are only read.
    const auto snapshot = [this] {
        QStringList files;
        for (const char* name : {"Slime.asm", "Slime.8XP"}) {
            QFile f(programs_.path(name));
            files << (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QString()) +
                         QFileInfo(f).lastModified().toString(Qt::ISODateWithMs);
        }
        return files;
    };
    const QStringList before = snapshot();
    // runSend writes to these temporary streams in place of the real standard output and error.
    // tmpfile can give null, hence the check.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    QVERIFY(out && err);
    Run run;
    run.status = runSend(arguments, factory, out, err);
    run.out = drain(out);
    run.err = drain(err);

    QCOMPARE(run.status, status);
    const QString& shown = status == 0 ? run.out : run.err;
    QVERIFY2(shown.contains(says), qPrintable(run.out + "|" + run.err));
    // Status 1 means input refused before any cable was sought, so the factory must not have been
    // asked. Every other status must have asked.
    QCOMPARE(asked, status != 1);
    // The fake sees an end of transmission only when the send succeeded.
    QCOMPARE(fake.ended, status == 0);
    // On any failure nothing at all may reach standard output.
    if (status != 0)
        QCOMPARE(run.out, QString());
    QCOMPARE(snapshot(), before);
}

void TestSendCommand::programRefusesWithoutCalculator_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    // The word send comes first here because the installed program receives its whole command
    // line.
    QTest::newRow("unknown cable") << QStringList{"send", "--cable", "serial", "x.8XP"} << "--cable";
    QTest::newRow("missing file") << QStringList{"send", "DIR/Gone.8XP"} << "Gone.8XP: no such file";
    QTest::newRow("NAME.asm not built") << QStringList{"send", "DIR/Lone.asm"} << "no Lone.8XP beside it";
}

// The program itself takes the word send and refuses before looking for a
// cable (no display needed); its help names it.
void TestSendCommand::programRefusesWithoutCalculator()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    for (QString& a : arguments)
        a.replace("DIR/", programs_.dir.path() + "/");
    // With the display variables removed, the program must refuse without a GUI platform to start.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PALVORN_EXECUTABLE), arguments);
    // The child gets 30 s. Refusing must still exit with 1 and put the row's words on standard
    // error.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(err.contains(says), qPrintable(err));
    // Standard error may hold only the program's own words, nothing from the cable library and no
    // critical messages.
    QVERIFY2(!err.contains("ticables") && !err.contains("CRITICAL"), qPrintable(err));

    // Run with no arguments but --help, which must show the send usage line and the meaning of
    // status 4.
    QProcess help;
    help.start(QStringLiteral(PALVORN_EXECUTABLE), {"--help"});
    QVERIFY(help.waitForFinished(30000));
    const QString text = QString::fromLocal8Bit(help.readAllStandardOutput());
    QVERIFY(text.contains("palvorn-enemy-creator send [--cable auto|usb|silverlink]"));
    QVERIFY(text.contains("4 the cable or the calculator failed"));
}

QTEST_GUILESS_MAIN(TestSendCommand)
#include "tst_sendcommand.moc"
