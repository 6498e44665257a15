// The link engines write what the calculator link library writes: the same
// program files sent to the same simulated calculator, once through the
// library on its dummy cable (every write caught by the cable's event
// hook), once through an engine, give the same writes byte for byte and in
// the same pieces, the empty ones included, and the same words when the
// calculator refuses. The library never resets the SilverLink when it
// sends; the engine's reset is not a write and so not compared.

#include <QtTest>

#include <palvorn/link/Protocols.h>

#include "SimCable.h"
#include "SimDriver.h"
#include "SizedPrograms.h"
#include "TiLink.h"

namespace {

using calclink::Failure;
using calclink::Protocol;
using Model = calclink::SimulatedCalculator::Model;
using Writes = std::vector<std::vector<std::uint8_t>>;

struct Target {
    Protocol protocol;
    Model model;
    CalcModel libraryModel;
    const char* name;
};
constexpr Target kTargets[] = {
    {Protocol::Usb84Plus, Model::TI84PlusUsb, CALC_TI84P_USB, "TI-84 Plus"},
    {Protocol::Usb84PlusCE, Model::TI84PlusCEUsb, CALC_TI84PCE_USB, "TI-84 Plus CE"},
    {Protocol::SilverLink, Model::TI83PlusSilverLink, CALC_TI83P, "TI-83 Plus"},
};

QString hex(const Writes& writes, std::size_t from)
{
    QStringList shown;
    for (std::size_t i = from; i < std::min(writes.size(), from + 3); ++i)
        shown << QString("[%1] %2").arg(i).arg(
            QByteArray(reinterpret_cast<const char*>(writes[i].data()), qsizetype(writes[i].size()))
                .toHex(' ')
                .left(120));
    return shown.join("\n");
}

}  // namespace

Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(calclink::SimulatorSwitches)

class TestLinkDiff : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameWrites_data();
    void sameWrites();

private:
    SizedPrograms programs_;
};

void TestLinkDiff::initTestCase()
{
    const QString built = programs_.buildAll();
    QVERIFY2(built.isEmpty(), qPrintable(built));
}

void TestLinkDiff::sameWrites_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("program");
    QTest::addColumn<calclink::SimulatorSwitches>("switches");
    using S = calclink::SimulatorSwitches;
    for (const Target& t : kTargets) {
        QTest::addRow("%s, Slime", t.name) << t << QString("Slime") << S{};
        for (const int size : SizedPrograms::sizes())
            QTest::addRow("%s, %d bytes", t.name, size) << t << SizedPrograms::nameFor(size) << S{};
        QTest::addRow("%s, out of memory", t.name) << t << QString("S5000") << S{true};
        QTest::addRow("%s, busy", t.name) << t << QString("S5000") << S{false, true};
    }
    // The library speaks to a TI-84 Plus on its link port as to a TI-83 Plus.
    const Target ti84PlusLinkPort{Protocol::SilverLink, Model::TI83PlusSilverLink, CALC_TI84P, "TI-84 Plus"};
    for (const char* program : {"Slime", "S122", "S65000"})
        QTest::addRow("TI-84 Plus on its link port, %s", program) << ti84PlusLinkPort << QString(program) << S{};
    S skips;
    skips.skipsName = true;
    QTest::addRow("TI-83 Plus, name skipped") << kTargets[2] << QString("Slime") << skips;
    const Target& usb = kTargets[0];
    for (const std::uint32_t asked : {250u, 100u})
        QTest::addRow("TI-84 Plus, buffer of %u asked mid-transfer", asked)
            << usb << QString("S5000") << S{false, false, -1, asked};
    QTest::addRow("TI-84 Plus, delayed") << usb << QString("Slime") << S{false, false, -1, 0, 5};
}

void TestLinkDiff::sameWrites()
{
    QFETCH(Target, target);
    QFETCH(QString, program);
    QFETCH(calclink::SimulatorSwitches, switches);
    const QString file = programs_.path(program);

    calclink::SimulatedCalculator libraryCalc(target.model, switches);
    SimCable cable(libraryCalc);
    const calclink::Outcome library =
        calclink::sendProgram(file.toStdString(), {}, {}, cable.factory(target.libraryModel, target.name));

    const QByteArray raw = readAll(file);
    const calclink::ProgramRead read = calclink::readProgramFile(
        std::span(reinterpret_cast<const std::uint8_t*>(raw.constData()), raw.size()), file.toStdString());
    QVERIFY(read.variable);
    calclink::SimulatedCalculator engineCalc(target.model, switches);
    const auto engine = calclink::makeEngine(target.protocol, {target.name, 2000});
    const Driven ours = drive(*engine, engineCalc, *read.variable);

    QCOMPARE(ours.outcome.failure, library.failure);
    if (library.failure != Failure::None)
        QCOMPARE(QString::fromStdString(ours.outcome.message), QString::fromStdString(library.message));
    QVERIFY2(libraryCalc.fault().empty(), libraryCalc.fault().c_str());
    QVERIFY2(engineCalc.fault().empty(), engineCalc.fault().c_str());
    QVERIFY(!cable.writes.empty());
    for (std::size_t i = 0; i < std::min(cable.writes.size(), ours.writes.size()); ++i)
        QVERIFY2(cable.writes[i] == ours.writes[i], qPrintable(QString("write %1 differs\nlibrary:\n%2\nengine:\n%3")
                                                                   .arg(i)
                                                                   .arg(hex(cable.writes, i), hex(ours.writes, i))));
    QCOMPARE(ours.writes.size(), cable.writes.size());
    QCOMPARE(engineCalc.received().data, libraryCalc.received().data);
    QCOMPARE(engineCalc.received().ended, libraryCalc.received().ended);
}

QTEST_GUILESS_MAIN(TestLinkDiff)
#include "tst_linkdiff.moc"
