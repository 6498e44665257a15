// The link engines against the simulated calculator: program files of
// awkward sizes arrive whole (checked by the hand-written reader in
// tests/common, not the engines' own), the calculator's failures give the
// desktop's messages, and no send outlasts the caller's timeout on the
// simulated clock.

#include <QtTest>

#include <palvorn/link/Protocols.h>

#include "ProgramFile.h"
#include "SimDriver.h"
#include "SizedPrograms.h"

namespace {

using calclink::Failure;
using calclink::Protocol;
using Model = calclink::SimulatedCalculator::Model;

// Each engine is made with this timeout; calculatorFails checks that no failed send runs past it
// on the simulated clock, and answerWithinTimeout checks that the first read is given all of it.
constexpr std::uint32_t kTimeoutMs = 2000;

// The protocol picks the engine and the model picks the simulated calculator. The name is handed
// to the engine, and sendsWhole expects it back as the outcome's calculator.
struct Target {
    Protocol protocol;
    Model model;
    const char* name;
};
// The three targets exist one by one so that single rows can name them (kTI84Plus for the buffer
// and delay rows, kTI83Plus for the skipped name). kTargets gathers them for the rows that run
// against all three.
constexpr Target kTI84Plus{Protocol::Usb84Plus, Model::TI84PlusUsb, "TI-84 Plus"};
constexpr Target kTI84PlusCE{Protocol::Usb84PlusCE, Model::TI84PlusCEUsb, "TI-84 Plus CE"};
constexpr Target kTI83Plus{Protocol::SilverLink, Model::TI83PlusSilverLink, "TI-83 Plus"};
constexpr Target kTargets[] = {kTI84Plus, kTI84PlusCE, kTI83Plus};

// Wraps the simulator's received bytes so they can be compared with the QByteArray the
// hand-written reader gives.
QByteArray bytes(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Reads the file through the engines' own reader. value_or hands back an empty Variable when the
// file is refused, so a bad fixture shows up as failed comparisons further on, not as a
// dereferenced empty optional.
calclink::Variable variableOf(const QString& file)
{
    const QByteArray raw = readAll(file);
    calclink::ProgramRead read = calclink::readProgramFile(
        std::span(reinterpret_cast<const std::uint8_t*>(raw.constData()), raw.size()), file.toStdString());
    return read.variable.value_or(calclink::Variable{});
}

// Keeps the simulated calculator next to the driven result, so a test can still check what it
// received, its faults and its counters after send has returned.
struct Sent {
    Driven driven;
    calclink::SimulatedCalculator calc;
};

// Each call makes a fresh calculator and a fresh engine, so no row inherits state from another. A
// cancelAtWrite of -1 is the default that every row but the cancelling ones passes.
Sent send(const Target& t, const calclink::Variable& v, calclink::SimulatorSwitches switches = {},
          int cancelAtWrite = -1)
{
    Sent s{{}, calclink::SimulatedCalculator(t.model, switches)};
    const auto engine = calclink::makeEngine(t.protocol, {t.name, kTimeoutMs});
    s.driven = drive(*engine, s.calc, v, cancelAtWrite);
    return s;
}

}  // namespace

// These types are QFETCH columns, so the test data needs them registered as metatypes.
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(calclink::SimulatorSwitches)

class TestLinkProto : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sendsWhole_data();
    void sendsWhole();
    void calculatorFails_data();
    void calculatorFails();
    void platformFails_data();
    void platformFails();
    void answerWithinTimeout();
    void oversizedAnswerRefused_data();
    void oversizedAnswerRefused();
    void refusesFile_data();
    void refusesFile();
    void identifiesDevice_data();
    void identifiesDevice();

private:
    SizedPrograms programs_;
};

// The sized programs are built once for every test function. A non-empty return is the build
// error, and failing here keeps every test from running.
void TestLinkProto::initTestCase()
{
    const QString built = programs_.buildAll();
    QVERIFY2(built.isEmpty(), qPrintable(built));
}

void TestLinkProto::sendsWhole_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("program");
    QTest::addColumn<calclink::SimulatorSwitches>("switches");
    // Each target sends Slime and every size from SizedPrograms::sizes() with no switches, so all
    // three engines meet the same awkward sizes.
    for (const Target& t : kTargets) {
        QTest::addRow("%s, Slime", t.name) << t << QString("Slime") << calclink::SimulatorSwitches{};
        for (const int size : SizedPrograms::sizes())
            QTest::addRow("%s, %d bytes", t.name, size)
                << t << SizedPrograms::nameFor(size) << calclink::SimulatorSwitches{};
    }
    // The calculator asks for a buffer again after the contents' first raw
    // packet: the same size, a smaller one, and the CE's on a TI-84 Plus,
    // clamped to what the engine may send.
    for (const int asked : {250, 100, 1018})
        for (const char* program : {"Slime", "S5000"})
            QTest::addRow("TI-84 Plus, buffer %d asked mid-transfer, %s", asked, program)
                << kTI84Plus << QString(program) << calclink::SimulatorSwitches{false, false, -1, std::uint32_t(asked)};
    // The CE's own case of a buffer asked mid-transfer uses 1018, the size the TI-84 Plus rows
    // above show clamped.
    QTest::addRow("TI-84 Plus CE, buffer asked mid-transfer")
        << kTI84PlusCE << QString("S5000") << calclink::SimulatorSwitches{false, false, -1, 1018};
    // A delay asked is waited, up to 400 ms however long it asks.
    QTest::addRow("TI-84 Plus, delayed") << kTI84Plus << QString("Slime")
                                         << calclink::SimulatorSwitches{false, false, -1, 0, 120};
    // This row asks for 100000 ms, but sendsWhole expects 50 + min(100000, 400) = 450 ms, which
    // shows the cap.
    QTest::addRow("TI-84 Plus CE, delayed long")
        << kTI84PlusCE << QString("S5000") << calclink::SimulatorSwitches{false, false, -1, 0, 100000};
}

// Name, type, announced size and bytes as the file read by hand holds them,
// the end of transmission, progress that only grows to all, and nothing
// the calculator found wrong (packets over its buffer, a packet filling
// its last USB packet left unclosed, bad sums).
void TestLinkProto::sendsWhole()
{
    QFETCH(Target, target);
    QFETCH(QString, program);
    QFETCH(calclink::SimulatorSwitches, switches);
    const Program expected = readProgram(readAll(programs_.path(program)));
    QVERIFY2(expected.error.isEmpty(), qPrintable(expected.error));

    const Sent s = send(target, variableOf(programs_.path(program)), switches);

    // A hung drive would leave every later check meaningless, so this is checked first.
    QVERIFY(!s.driven.hung);
    QCOMPARE(s.driven.outcome.failure, Failure::None);
    QCOMPARE(QString::fromStdString(s.driven.outcome.calculator), QString(target.name));
    QVERIFY2(s.calc.fault().empty(), s.calc.fault().c_str());
    QCOMPARE(QByteArray::fromStdString(s.calc.received().name), expected.name);
    QCOMPARE(s.calc.received().type, int(expected.type));
    QCOMPARE(qsizetype(s.calc.received().size), expected.data.size());
    QCOMPARE(bytes(s.calc.received().data), expected.data);
    QVERIFY(s.calc.received().ended);
    // The only time spent: the delay asked, and the USB calculators'
    // settling pause after the end of transmission.
    QCOMPARE(s.driven.elapsedMs, std::uint64_t((target.model == Model::TI83PlusSilverLink ? 0 : 50) +
                                               std::min<std::uint32_t>(switches.delayMs, 400)));

    // Each report must give the whole size as its total and must never go backwards. The last one
    // must reach the full size, so a send that reports no progress at all fails, because last
    // stays 0.
    std::uint32_t last = 0;
    for (const calclink::Progress& p : s.driven.progress) {
        QCOMPARE(qsizetype(p.total), expected.data.size());
        QVERIFY(p.done >= last);
        last = p.done;
    }
    QCOMPARE(qsizetype(last), expected.data.size());

    // A SilverLink send resets the link exactly once.
    if (target.model == Model::TI83PlusSilverLink)
        QCOMPARE(s.calc.resets(), 1);
    // The two sizes chosen for the CE's empty closing transfer got one.
    if (target.model == Model::TI84PlusCEUsb && (program == "S53" || program == "S1071"))
        QCOMPARE(s.calc.zeroLengthWrites(), 1);
    // The count holds only when the buffer size stays 250. Worked for S5000: (5000 − 244 + 249) /
    // 250 = 5005 / 250 = 20 in integer division, which is 4756 / 250 rounded up, so 21 content
    // packets are expected. A buffer asked mid-transfer changes the packet sizes, so those rows
    // are skipped.
    if (target.model == Model::TI84PlusUsb && program == "S5000" && !switches.bufferRequestMidTransfer)
        QCOMPARE(s.calc.contentPackets(), 1 + (5000 - 244 + 249) / 250);
}

// Every row sends S5000. That is why the out-of-memory and name-skipped messages name S5000 and
// 5000 bytes.
void TestLinkProto::calculatorFails_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<calclink::SimulatorSwitches>("switches");
    QTest::addColumn<int>("cancelAtWrite");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");

    // The expected texts are whole messages compared exactly, so any change in the desktop's
    // wording must be made here too.
    const QString memory = "The calculator does not have enough free RAM for S5000 (5000 bytes).";
    const QString silent = "The calculator did not answer.";
    const QString busy = "The calculator is busy. Leave any menu or program, go to the home screen, and try again.";
    const QString cancelled = "Sending was cancelled.";
    using S = calclink::SimulatorSwitches;
    for (const Target& t : kTargets) {
        // The USB and SilverLink exchanges differ in length, so the rows that go silent at the
        // request and mid-transfer pick a different switch value for each.
        const bool usb = t.model != Model::TI83PlusSilverLink;
        QTest::addRow("%s, out of memory", t.name) << t << S{true} << -1 << Failure::OutOfMemory << memory;
        QTest::addRow("%s, busy", t.name) << t << S{false, true} << -1 << Failure::NotReady << busy;
        QTest::addRow("%s, silent", t.name) << t << S{false, false, 0} << -1 << Failure::NoAnswer << silent;
        QTest::addRow("%s, silent at the request", t.name)
            << t << S{false, false, usb ? 3 : 1} << -1 << Failure::NoAnswer << silent;
        QTest::addRow("%s, silent mid-transfer", t.name)
            << t << S{false, false, usb ? 7 : 5} << -1 << Failure::NoAnswer << silent;
        // With 8 the cancel comes after some writes, and with 0 it comes before the first. Both
        // must end as Cancelled with the same words.
        QTest::addRow("%s, cancelled mid-transfer", t.name) << t << S{} << 8 << Failure::Cancelled << cancelled;
        QTest::addRow("%s, cancelled at once", t.name) << t << S{} << 0 << Failure::Cancelled << cancelled;
    }
    // Only the TI-83 Plus gets this row: its calculator skips the name and the send ends Rejected.
    S skips;
    skips.skipsName = true;
    QTest::newRow("TI-83 Plus, name skipped") << kTI83Plus << skips << -1 << Failure::Rejected
                                              << "The calculator refused S5000. A locked or archived program of "
                                                 "that name may be in the way: delete or unarchive it and try again.";
}

// The desktop's words for each failure, nothing of the variable kept as
// received whole, no end of transmission, and the send over within the
// caller's timeout.
void TestLinkProto::calculatorFails()
{
    QFETCH(Target, target);
    QFETCH(calclink::SimulatorSwitches, switches);
    QFETCH(int, cancelAtWrite);
    QFETCH(Failure, failure);
    QFETCH(QString, message);

    const Sent s = send(target, variableOf(programs_.path("S5000")), switches, cancelAtWrite);

    QVERIFY(!s.driven.hung);
    QCOMPARE(s.driven.outcome.failure, failure);
    QCOMPARE(QString::fromStdString(s.driven.outcome.message), message);
    // A calculator gone silent may have had all the data, unacknowledged.
    if (failure != Failure::NoAnswer)
        QVERIFY(s.calc.received().data.size() < 5000);
    // No row here may reach the end of transmission, whether the failure is the calculator's, the
    // caller's or a cancel.
    QVERIFY(!s.calc.received().ended);
    // The elapsed time goes into the failure message, so an overrun shows by how much.
    QVERIFY2(s.driven.elapsedMs <= kTimeoutMs, qPrintable(QString::number(s.driven.elapsedMs)));
    QVERIFY2(s.calc.fault().empty(), s.calc.fault().c_str());
}

// The LinkError text carries "link error 5" because platformFails reports code 5, and the TI-84
// Plus named in it comes from the engine's options.
void TestLinkProto::platformFails_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("no calculator") << Failure::NoCalculator
                                   << "No calculator found. Connect the cable, turn the calculator on at the home "
                                      "screen, and try again.";
    QTest::newRow("access denied") << Failure::NoPermission
                                   << "A TI-84 Plus is connected, but this account may not use it. The package "
                                      "libticables2-8 installs the permission rule; unplug and replug the cable, "
                                      "and log in at the machine itself.";
    QTest::newRow("transfer broke") << Failure::LinkError
                                    << "The transfer to the TI-84 Plus failed (link error 5). Check the cable, turn "
                                       "the calculator on at the home screen, and try again.";
}

// What the platform reports ends the send with the desktop's words.
void TestLinkProto::platformFails()
{
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    // Drives the engine by hand, with no simulator: start it, take its first request (which must
    // be a write), then report the platform's failure in place of completed(). The engine must be
    // done at once.
    const auto engine = calclink::makeEngine(Protocol::Usb84Plus, {"TI-84 Plus", kTimeoutMs});
    engine->start(variableOf(programs_.path("Slime")));
    QCOMPARE(engine->next().kind, calclink::Request::Kind::Write);
    engine->ioFailed(failure, 5);
    QVERIFY(engine->done());
    QCOMPARE(engine->outcome().failure, failure);
    QCOMPARE(QString::fromStdString(engine->outcome().message), message);
}

// An answer that trickles in shares one timeout: each read is given what
// is left, and the send ends when it is spent.
void TestLinkProto::answerWithinTimeout()
{
    // Run for one USB engine and for the SilverLink engine, because each keeps its own read
    // deadline.
    for (const Protocol protocol : {Protocol::Usb84Plus, Protocol::SilverLink}) {
        const auto engine = calclink::makeEngine(protocol, {"TI-84 Plus", kTimeoutMs});
        engine->start(variableOf(programs_.path("Slime")));
        // Every request before the first read is completed with nothing returned, which brings the
        // engine to its first awaited answer.
        while (engine->next().kind != calclink::Request::Kind::Read)
            engine->completed();
        // The first read gets the whole timeout. Two bytes arrive after 1500 ms, so the next read
        // gets 2000 − 1500 = 500. One more byte after 500 ms uses up the budget with the answer
        // still unfinished, and the send ends NoAnswer.
        QCOMPARE(engine->next().ms, kTimeoutMs);
        const std::uint8_t start[] = {0, 0};
        engine->received(start, 1500);
        QCOMPARE(engine->next().kind, calclink::Request::Kind::Read);
        QCOMPARE(engine->next().ms, kTimeoutMs - 1500);
        engine->received(std::span(start, 1), 500);
        QVERIFY(engine->done());
        QCOMPARE(engine->outcome().failure, Failure::NoAnswer);
    }
}

void TestLinkProto::oversizedAnswerRefused_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QByteArray>("answer");
    // Each row holds only a header (five bytes for USB, four for SilverLink) whose claim the
    // engine must refuse without waiting for more.
    QTest::newRow("USB raw packet of 4 GiB") << int(Protocol::Usb84Plus) << QByteArray("\xFF\xFF\xFF\xF0\x02", 5);
    QTest::newRow("USB raw packet of 1024") << int(Protocol::Usb84PlusCE) << QByteArray("\x00\x00\x04\x00\x02", 5);
    QTest::newRow("link packet of 64 KiB") << int(Protocol::SilverLink) << QByteArray("\x73\x36\xFF\xFF", 4);
    QTest::newRow("link checksum error") << int(Protocol::SilverLink) << QByteArray("\x73\x5A\x00\x00", 4);
}

// An answer whose header claims more than any calculator sends is refused
// from the header alone: nothing is awaited or kept for it.
void TestLinkProto::oversizedAnswerRefused()
{
    QFETCH(int, protocol);
    QFETCH(QByteArray, answer);
    const auto engine = calclink::makeEngine(Protocol(protocol), {"TI-84 Plus", kTimeoutMs});
    engine->start(variableOf(programs_.path("Slime")));
    while (engine->next().kind != calclink::Request::Kind::Read)
        engine->completed();
    // The answer is passed with 0 ms elapsed, so the refusal cannot come from the timeout. The
    // LinkError has to come from the header alone.
    engine->received(std::span(reinterpret_cast<const std::uint8_t*>(answer.constData()), answer.size()), 0);
    QVERIFY(engine->done());
    QCOMPARE(engine->outcome().failure, Failure::LinkError);
}

void TestLinkProto::refusesFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    const QByteArray slime = readAll(programs_.path("Slime"));
    QByteArray damaged = slime;
    // Flips the low bit of one byte near the end, so the stored checksum no longer matches and the
    // file reads as damaged.
    damaged[damaged.size() - 5] = char(damaged[damaged.size() - 5] ^ 0x01);
    QByteArray string = slime;  // a string variable, its sum mended
    const int typeAt = 55 + 4;
    // Keeps the file's checksum valid after the type byte changes: le16 reads the stored sum from
    // the last two bytes, the old type byte is subtracted and the new one added, and the result is
    // written back low byte first. Only the lack of a program is then left to refuse.
    const quint16 sum = quint16(le16(slime, slime.size() - 2) - quint8(slime[typeAt]) + 0x04);
    string[typeAt] = 0x04;
    string[string.size() - 2] = char(sum & 0xFF);
    string[string.size() - 1] = char(sum >> 8);
    QTest::newRow("text") << QByteArray("just some words\n")
                          << ": is not a TI-83 Plus / TI-84 Plus program file (.8XP)";
    QTest::newRow("damaged") << damaged << ": is damaged (its checksum does not match)";
    // Dropping the last 9 bytes makes the file fail as not a program file, not as damaged.
    QTest::newRow("cut short") << slime.left(slime.size() - 9)
                               << ": is not a TI-83 Plus / TI-84 Plus program file (.8XP)";
    QTest::newRow("no program") << string << ": holds no program";
    // One byte over kMaxProgramFile is refused on size alone, whatever the content, and gets the
    // extra ": too large".
    QTest::newRow("too large") << QByteArray(int(calclink::kMaxProgramFile) + 1, 'x')
                               << ": is not a TI-83 Plus / TI-84 Plus program file (.8XP): too large";
}

// A file refused says so in the words the desktop uses for it, after the
// file's name.
void TestLinkProto::refusesFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // The name passed here must open the refusal message, followed by the row's reason.
    const calclink::ProgramRead read = calclink::readProgramFile(
        std::span(reinterpret_cast<const std::uint8_t*>(content.constData()), content.size()), "Other.8XP");
    QVERIFY(!read.variable);
    QCOMPARE(read.refusal.failure, Failure::Refused);
    QCOMPARE(QString::fromStdString(read.refusal.message), "Other.8XP" + reason);
}

// The same product ID can resolve differently. For 0xE008 the name or the release decides between
// TI-84 Plus, TI-84 Plus CE and the colour calculator, and with an empty name the release alone
// decides.
void TestLinkProto::identifiesDevice_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<int>("release");
    QTest::addColumn<int>("protocol");  // -1: takes no enemies, -2: not TI's calculator or cable
    QTest::addColumn<QString>("calculator");
    QTest::newRow("TI-84 Plus") << 0xE003 << "TI-84 Plus" << 0x0100 << int(Protocol::Usb84Plus) << "TI-84 Plus";
    QTest::newRow("TI-84 Plus, no name") << 0xE003 << "" << 0x0110 << int(Protocol::Usb84Plus) << "TI-84 Plus";
    QTest::newRow("TI-84 Plus SE") << 0xE008 << "TI-84 Plus Silver Edition" << 0x0100 << int(Protocol::Usb84Plus)
                                   << "TI-84 Plus";
    QTest::newRow("TI-84 Plus CE") << 0xE008 << "TI-84 Plus CE" << 0x0220 << int(Protocol::Usb84PlusCE)
                                   << "TI-84 Plus CE";
    QTest::newRow("TI-84 Plus CE, no name") << 0xE008 << "" << 0x0220 << int(Protocol::Usb84PlusCE) << "TI-84 Plus CE";
    QTest::newRow("colour calculator") << 0xE008 << "TI-84 Plus C Silver Edition" << 0x0120 << -1
                                       << "TI-84 Plus C Silver Edition";
    QTest::newRow("TI-82 Advanced") << 0xE003 << "TI-82 Advanced" << 0x0190 << -1 << "TI-82 Advanced";
    QTest::newRow("SilverLink") << 0xE001 << "TI-GRAPH LINK USB" << 0x0300 << int(Protocol::SilverLink)
                                << "TI-83 Plus / TI-84 Plus";
    QTest::newRow("TI-Nspire") << 0xE012 << "TI-Nspire" << 0x0100 << -2 << "";
}

void TestLinkProto::identifiesDevice()
{
    QFETCH(int, product);
    QFETCH(QString, productName);
    QFETCH(int, release);
    QFETCH(int, protocol);
    QFETCH(QString, calculator);
    const std::string name = productName.toStdString();
    // Each row is also tried under another vendor ID, which must give nothing whatever the
    // product, name and release.
    const auto found = calclink::identifyUsbDevice(0x0451, std::uint16_t(product), name, std::uint16_t(release));
    QVERIFY(!calclink::identifyUsbDevice(0x1234, std::uint16_t(product), name, std::uint16_t(release)));
    // Rows marked -2 expect no match at all, so there is no calculator name to check.
    if (protocol == -2) {
        QVERIFY(!found);
        return;
    }
    QVERIFY(found);
    // A device that is recognised but takes no enemies comes back with no protocol, shown here as
    // -1, while its calculator name is still reported.
    QCOMPARE(found->protocol ? int(*found->protocol) : -1, protocol);
    QCOMPARE(QString::fromStdString(found->calculator), calculator);
}

QTEST_GUILESS_MAIN(TestLinkProto)
#include "tst_linkproto.moc"
