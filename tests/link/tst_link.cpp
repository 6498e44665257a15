// Sending a program file to a calculator through the real link libraries,
// with a fake calculator at the other end of a dummy cable. The programs are
// built by asm.sh and palvorn-8xp; what the fake receives is compared with
// the file as read by hand (ProgramFile.h), not by the library.

#include <QtTest>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "BuiltPrograms.h"
#include "CableFactory.h"
#include "ChooseDevice.h"
#include "FakeCalculator.h"
#include "ProgramFile.h"
#include "TiLink.h"

namespace {

using Behaviour = FakeCalculator::Behaviour;
using Protocol = FakeCalculator::Protocol;

// One calculator the tool sends to, as the factory would name it.
struct Target {
    Protocol protocol;
    CalcModel model;
    const char* name;
    // Zero for the link-port targets; takeLink never reads it.
    std::uint32_t usbPacketSize;
};
// The two link-port targets differ only in model and name. The USB ones also differ in buffer
// size, 250 against 1018, which send hands to the fake.
constexpr Target kTI83PlusLink{Protocol::Link, CALC_TI83P, "TI-83 Plus", 0};
constexpr Target kTI84PlusLink{Protocol::Link, CALC_TI84P, "TI-84 Plus", 0};
constexpr Target kTI84PlusUsb{Protocol::Usb, CALC_TI84P_USB, "TI-84 Plus", 250};
constexpr Target kTI84PlusCEUsb{Protocol::Usb, CALC_TI84PCE_USB, "TI-84 Plus CE", 1018};
constexpr Target kTargets[] = {kTI83PlusLink, kTI84PlusLink, kTI84PlusUsb, kTI84PlusCEUsb};

// A missing or unreadable file reads as empty, so the missing-file row of refusesInput compares
// equal to its empty content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lets QCOMPARE show the fake's received bytes next to the file's.
QByteArray bytes(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

}  // namespace

// Registered so these types can be QTest data columns read back with QFETCH.
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Behaviour)
Q_DECLARE_METATYPE(calclink::Failure)

class TestLink : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sendsBuiltProgram_data();
    void sendsBuiltProgram();
    void calculatorFails_data();
    void calculatorFails();
    void cancelFromProgress_data();
    void cancelFromProgress();
    void refusesInput_data();
    void refusesInput();
    void libraryChatterSilenced();
    void chooseDevice_data();
    void chooseDevice();

private:
    // Sends `file` to a fake of `target`; the progress reports land in
    // `reports`, and with cancelMidway the first report of a transfer under
    // way (some but not all done) asks to cancel.
    calclink::Outcome send(FakeCalculator& fake, const Target& target, const QString& file,
                           std::vector<calclink::Progress>* reports = nullptr, bool cancelMidway = false)
    {
        // The fake speaks the target's protocol. For link targets, usbPacketSize becomes zero and
        // goes unused.
        fake.protocol = target.protocol;
        fake.usbPacketSize = target.usbPacketSize;
        // Captures reports and cancelMidway by reference and is only called during the sendProgram
        // call below.
        const calclink::ProgressFn progress = [&](const calclink::Progress& p) {
            if (reports)
                reports->push_back(p);
            // Returning false asks the library to cancel. With cancelMidway this happens on the
            // first report where 0 < done < total, such as done 250 of 1000, but not at 0 or 1000.
            return !(cancelMidway && p.total > 0 && p.done > 0 && p.done < p.total);
        };
        // No options are passed, and the factory gives the library a dummy cable wired to the fake
        // in place of a real device.
        return calclink::sendProgram(file.toStdString(), {}, progress, fake.factory(target.model, target.name));
    }

    BuiltPrograms programs_;
};

void TestLink::initTestCase()
{
    // Builds the programs every test below reads. A non-empty string is the reason the build
    // failed, and failing here skips every test.
    const QString built = programs_.buildBoth();
    QVERIFY2(built.isEmpty(), qPrintable(built));
}

void TestLink::sendsBuiltProgram_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("program");
    // Each target is sent both programs, giving eight rows.
    for (const Target& t : kTargets) {
        const QString protocol = t.protocol == Protocol::Link ? "link port" : "USB";
        for (const char* program : {"Slime", "Large"})
            QTest::addRow("%s, %s, %s", t.name, qPrintable(protocol), program) << t << QString(program);
    }
}

// The whole exchange, the fake's record of it against the file read by hand,
// the progress the caller saw, and the file left as it was.
void TestLink::sendsBuiltProgram()
{
    QFETCH(Target, target);
    QFETCH(QString, program);
    const QString file = programs_.path(program + ".8XP");
    // Content and modification time are taken before sending, so the end of the test can show the
    // send only read the file.
    const QByteArray before = readAll(file);
    const QDateTime modified = QFileInfo(file).lastModified();
    // The expected values come from reading the file by hand, apart from the library.
    const Program expected = readProgram(before);
    QVERIFY2(expected.error.isEmpty(), qPrintable(expected.error));

    FakeCalculator fake;
    std::vector<calclink::Progress> reports;
    const calclink::Outcome outcome = send(fake, target, file, &reports);

    QCOMPARE(outcome.failure, calclink::Failure::None);
    QCOMPARE(QString::fromStdString(outcome.message), QString("Sent %1.8XP to the %2").arg(program, target.name));
    QVERIFY2(fake.fault.empty(), fake.fault.c_str());
    QCOMPARE(QByteArray::fromStdString(fake.name), expected.name);
    QCOMPARE(fake.type, int(expected.type));
    // The announced size must match the data actually received, not the file's length.
    QCOMPARE(qsizetype(fake.announcedSize), expected.data.size());
    QCOMPARE(bytes(fake.data), expected.data);
    QVERIFY(fake.ended);

    // The last report is the end; before it, a program over one packet is
    // reported in steps that only grow, a small one not at all.
    QVERIFY(!reports.empty());
    // The last report is the end: its total is known and done equals it.
    QVERIFY(reports.back().total > 0 && reports.back().done == reports.back().total);
    std::vector<calclink::Progress> steps;
    // Keeps only reports of a transfer under way, leaving out the final report and any with no
    // total.
    for (const calclink::Progress& p : reports)
        if (p.total > 0 && p.done < p.total)
            steps.push_back(p);
    if (program == "Large") {
        QVERIFY2(steps.size() >= 2, qPrintable(QString::number(steps.size())));
        // Done may repeat between steps but never fall.
        for (std::size_t i = 1; i < steps.size(); ++i)
            QVERIFY(steps[i].done >= steps[i - 1].done);
        // For USB, Large must span more than one raw packet of variable contents. The link
        // protocol's packet count is not checked for Large.
        if (target.protocol == Protocol::Usb)
            QVERIFY2(fake.dataPackets > 1, qPrintable(QString::number(fake.dataPackets)));
    } else {
        QVERIFY(steps.empty());
        // Slime arrives in exactly one data packet on either protocol.
        QCOMPARE(fake.dataPackets, 1);
    }

    QCOMPARE(readAll(file), before);
    // Both the bytes and the modification time must be unchanged.
    QCOMPARE(QFileInfo(file).lastModified(), modified);
}

void TestLink::calculatorFails_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<calclink::Failure>("failure");
    QTest::addColumn<QString>("message");

    using F = calclink::Failure;
    const QString memory = "The calculator does not have enough free RAM for SLIME (59 bytes).";
    const QString silent = "The calculator did not answer.";
    const QString busy = "The calculator is busy. Leave any menu or program, go to the home screen, and try again.";
    QTest::newRow("out of memory, link port") << kTI84PlusLink << Behaviour::OutOfMemory << F::OutOfMemory << memory;
    QTest::newRow("out of memory, USB") << kTI84PlusUsb << Behaviour::OutOfMemory << F::OutOfMemory << memory;
    QTest::newRow("out of memory, CE") << kTI84PlusCEUsb << Behaviour::OutOfMemory << F::OutOfMemory << memory;
    // The permission failure is expected only on a USB row, and the Silent and Busy rows use the
    // link and 84 Plus USB targets.
    QTest::newRow("silent, link port") << kTI83PlusLink << Behaviour::Silent << F::NoAnswer << silent;
    QTest::newRow("silent, USB") << kTI84PlusUsb << Behaviour::Silent << F::NoAnswer << silent;
    QTest::newRow("busy, link port") << kTI84PlusLink << Behaviour::Busy << F::NotReady << busy;
    QTest::newRow("busy, USB") << kTI84PlusUsb << Behaviour::Busy << F::NotReady << busy;
    QTest::newRow("USB open refused") << kTI84PlusUsb << Behaviour::OpenFails << F::NoPermission
                                      << "A TI-84 Plus is connected, but this account may not use it. The package "
                                         "libticables2-8 installs the permission rule; unplug and replug the cable, "
                                         "and log in at the machine itself.";
}

// Each failure gives our own message, nothing reached the calculator's
// memory, and the file is as it was.
void TestLink::calculatorFails()
{
    QFETCH(Target, target);
    QFETCH(Behaviour, behaviour);
    QFETCH(calclink::Failure, failure);
    QFETCH(QString, message);
    const QString file = programs_.path("Slime.8XP");
    const QByteArray before = readAll(file);

    FakeCalculator fake;
    fake.behaviour = behaviour;
    const calclink::Outcome outcome = send(fake, target, file);

    QCOMPARE(outcome.failure, failure);
    QCOMPARE(QString::fromStdString(outcome.message), message);
    // Beyond the failure kind, the message must be the library's own text, with no "System:" part
    // in it.
    QVERIFY(!QString::fromStdString(outcome.message).contains("System:"));
    // In none of these cases did data or an end of transmission reach the fake.
    QVERIFY(fake.data.empty());
    QVERIFY(!fake.ended);
    QCOMPARE(readAll(file), before);
}

void TestLink::cancelFromProgress_data()
{
    QTest::addColumn<Target>("target");
    QTest::addRow("link port") << kTI84PlusLink;
    QTest::addRow("USB") << kTI84PlusUsb;
    QTest::addRow("CE") << kTI84PlusCEUsb;
}

// A cancel asked while the data goes ends the transfer at the library's next
// step: no more reports, not all the data, no end of transmission.
void TestLink::cancelFromProgress()
{
    QFETCH(Target, target);
    FakeCalculator fake;
    std::vector<calclink::Progress> reports;
    // Large is sent with cancelMidway, so its first in-progress report asks to cancel.
    const calclink::Outcome outcome = send(fake, target, programs_.path("Large.8XP"), &reports, true);

    QCOMPARE(outcome.failure, calclink::Failure::Cancelled);
    QCOMPARE(QString::fromStdString(outcome.message), QString("Sending was cancelled."));
    QVERIFY(!reports.empty());
    // The cancelling report stays the last, since no report follows the cancel, and it was
    // mid-transfer.
    QVERIFY(reports.back().done > 0 && reports.back().done < reports.back().total);
    QVERIFY(!fake.ended);
    // Some data may have arrived, but less than the whole program.
    QVERIFY(fake.data.size() < std::size_t(BuiltPrograms::kLargeSize));
}

void TestLink::refusesInput_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << QByteArray() << "no such file";
    QTest::newRow("text") << QByteArray("just some words\n") << "is not a TI-83 Plus / TI-84 Plus program file";
    QByteArray damaged = readAll(programs_.path("Slime.8XP"));
    // Flips the lowest bit of one byte near the file's end, so the file's checksum no longer
    // matches.
    damaged[damaged.size() - 5] = char(damaged[damaged.size() - 5] ^ 0x01);
    QTest::newRow("damaged") << damaged << "checksum";
}

// A file that is not a sound program file is refused before any cable is
// asked for, and left as it was.
void TestLink::refusesInput()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath("Other.8XP");
    // Empty content means no file is written at all; the temporary directory goes away with the
    // test.
    if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    bool askedForCable = false;
    // Flags any request for a cable, since refused input must fail before one is asked for.
    const calclink::CableFactory factory = [&](const calclink::Options&) {
        askedForCable = true;
        return calclink::Found{};
    };
    // No options and no progress callback are needed, because the file is refused first.
    const calclink::Outcome outcome = calclink::sendProgram(file.toStdString(), {}, {}, factory);
    QCOMPARE(outcome.failure, calclink::Failure::Refused);
    QVERIFY2(QString::fromStdString(outcome.message).contains(reason), outcome.message.c_str());
    // The message starts with the file's path, so it says which file was refused.
    QVERIFY2(QString::fromStdString(outcome.message).startsWith(file), outcome.message.c_str());
    QVERIFY(!askedForCable);
    // For the missing row this reads the absent file as empty, matching the empty content.
    QCOMPARE(readAll(file), content);
}

// Once the libraries are in use, their log domains write nothing to
// standard error, where their critical messages would otherwise go.
void TestLink::libraryChatterSilenced()
{
    FakeCalculator fake;
    fake.behaviour = Behaviour::Silent;
    // This first send brings the libraries into use before standard error is captured.
    send(fake, kTI84PlusUsb, programs_.path("Slime.8XP"));

    QTemporaryFile capture;
    QVERIFY(capture.open());
    // Flushing first keeps earlier buffered output out of the capture.
    std::fflush(stderr);
    // Saves stderr's descriptor and puts the temporary file's in its place, so anything written to
    // standard error lands in the file.
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    // Critical messages sent straight to each library's log domain must write nothing.
    for (const char* domain : {"ticables", "ticalcs", "tifiles"})
        g_log(domain, G_LOG_LEVEL_CRITICAL, "chatter from %s", domain);
    FakeCalculator again;
    again.behaviour = Behaviour::Silent;
    // A second failing send while captured checks the libraries' own messages too.
    send(again, kTI84PlusUsb, programs_.path("Slime.8XP"));
    // Flushed before restoring, so buffered output reaches the capture rather than the terminal.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QCOMPARE(readAll(capture.fileName()), QByteArray());
}

void TestLink::chooseDevice_data()
{
    QTest::addColumn<QList<int>>("listed");  // family, variant, family, variant, ...
    QTest::addColumn<QString>("cable");
    QTest::addColumn<QString>("calc");
    QTest::addColumn<calclink::Failure>("failure");
    QTest::addColumn<int>("cableModel");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("calcModel");
    QTest::addColumn<QString>("name");  // the calculator's name, or a part of the message

    using F = calclink::Failure;
    const int usb = CABLE_FAMILY_USB_TI8X;
    const int slv = CABLE_FAMILY_DBUS;
    const QList<int> ti84p{usb, CABLE_VARIANT_TI84P};
    const QList<int> silverLink{slv, CABLE_VARIANT_TIGLUSB};
    const QString none = "No calculator found.";
    // Failure rows expect no chosen device and give 0 for cable, port and model; name is then the
    // start of the message.
    QTest::newRow("nothing listed") << QList<int>{} << "auto"
                                    << "auto" << F::NoCalculator << 0 << 0 << 0 << none;
    QTest::newRow("TI-84 Plus") << ti84p << "auto"
                                << "auto" << F::None << int(CABLE_USB) << 1 << int(CALC_TI84P_USB) << "TI-84 Plus";
    QTest::newRow("TI-84 Plus SE") << QList<int>{usb, CABLE_VARIANT_TI84PSE} << "auto"
                                   << "auto" << F::None << int(CABLE_USB) << 1 << int(CALC_TI84P_USB) << "TI-84 Plus";
    QTest::newRow("TI-84 Plus CE") << QList<int>{usb, CABLE_VARIANT_TI84PCE} << "usb"
                                   << "84+ce" << F::None << int(CABLE_USB) << 1 << int(CALC_TI84PCE_USB)
                                   << "TI-84 Plus CE";
    QTest::newRow("SilverLink") << silverLink << "auto"
                                << "auto" << F::None << int(CABLE_SLV) << 1 << int(CALC_TI84P)
                                << "TI-83 Plus / TI-84 Plus";
    QTest::newRow("SilverLink to a TI-83 Plus")
        << silverLink << "silverlink"
        << "83+" << F::None << int(CABLE_SLV) << 1 << int(CALC_TI83P) << "TI-83 Plus";
    // With the SilverLink listed first and the USB calculator second, auto picks the USB one at
    // port 2.
    QTest::newRow("own USB before SilverLink")
        << silverLink + ti84p << "auto"
        << "auto" << F::None << int(CABLE_USB) << 2 << int(CALC_TI84P_USB) << "TI-84 Plus";
    // Asking for the SilverLink picks it at port 2 even though the USB calculator comes first.
    QTest::newRow("SilverLink asked") << ti84p + silverLink << "silverlink"
                                      << "84+" << F::None << int(CABLE_SLV) << 2 << int(CALC_TI84P) << "TI-84 Plus";
    QTest::newRow("USB asked, SilverLink only") << silverLink << "usb"
                                                << "auto" << F::NoCalculator << 0 << 0 << 0 << none;
    QTest::newRow("CE asked, TI-84 Plus there")
        << ti84p << "auto"
        << "84+ce" << F::Unsupported << 0 << 0 << 0 << "A TI-84 Plus is connected, but";
    QTest::newRow("colour calculator") << QList<int>{usb, CABLE_VARIANT_TI84PCSE} << "auto"
                                       << "auto" << F::Unsupported << 0 << 0 << 0
                                       << "A TI-84 Plus C Silver Edition is connected, but";
    QTest::newRow("TI-Nspire") << QList<int>{CABLE_FAMILY_USB_NSPIRE, CABLE_VARIANT_NSPIRE} << "auto"
                               << "auto" << F::NoCalculator << 0 << 0 << 0 << none;
}

// The listed devices and the choices give the cable, its port (the place in
// the list), the calculator model and its name; or why there is none.
void TestLink::chooseDevice()
{
    QFETCH(QList<int>, listed);
    QFETCH(QString, cable);
    QFETCH(QString, calc);
    QFETCH(calclink::Failure, failure);
    QFETCH(int, cableModel);
    QFETCH(int, port);
    QFETCH(int, calcModel);
    QFETCH(QString, name);

    std::vector<calclink::Listed> devices;
    // Entries come in family, variant pairs. The port is the pair's place in the list counting
    // from 1, so the third and fourth numbers give port 2.
    for (int i = 0; i + 1 < listed.size(); i += 2)
        devices.push_back({CableDeviceInfo{CableFamily(listed[i]), CableVariant(listed[i + 1])}, i / 2 + 1});
    // The parsed words are dereferenced, so every cable and calc word in the rows must be one the
    // parsers accept.
    const calclink::Options options{*calclink::cableFromWord(cable.toStdString()),
                                    *calclink::calcFromWord(calc.toStdString())};
    const calclink::Choice choice = calclink::chooseDevice(devices, options);

    QCOMPARE(choice.failure, failure);
    // On failure only the start of the message is compared, against name.
    if (failure != calclink::Failure::None) {
        QVERIFY(!choice.chosen);
        QVERIFY2(QString::fromStdString(choice.message).startsWith(name), choice.message.c_str());
        return;
    }
    QVERIFY(choice.chosen);
    QCOMPARE(int(choice.chosen->cable), cableModel);
    QCOMPARE(choice.chosen->port, port);
    QCOMPARE(int(choice.chosen->calc), calcModel);
    QCOMPARE(QString::fromStdString(choice.chosen->calculator), name);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
