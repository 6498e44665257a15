// Open: an enemy source file back into the wizard and the settings window,
// and Create right after it writing the same bytes.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <random>

#include <palvorn/core/Create.h>
#include <palvorn/core/EnemySource.h>
#include "FileBytes.h"
#include <palvorn/platform/Platform.h>
#include "SlimePictures.h"
#include "WindowsFixture.h"

namespace {

// A random enemy the tool could have written, as its file.
QByteArray randomEnemyFile(std::mt19937& random)
{
    // pick returns a uniformly drawn integer in the closed range [low, high], with both ends
    // possible. Every call advances the one generator passed in, so a given seed always yields the
    // same enemy.
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    palvorn::Enemy e;
    // Each sprite of the enemy gets its own random size and random pixels, each pixel set or clear
    // with equal odds.
    for (palvorn::Sprite& s : e.sprites) {
        const int width = pick(1, 40);
        // The height is at most 200 divided by the row byte count for this width, so height times
        // bytesPerRow(width) stays at or under 200.
        s = palvorn::Sprite(width, pick(1, 200 / palvorn::bytesPerRow(width)));
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                s.setPixel(x, y, pick(0, 1) == 1);
    }
    // This s is the settings and hides the sprite reference from the loop above.
    palvorn::EnemySettings& s = e.settings;
    // A name such as "RndK42": "Rnd", one capital letter, then a number from 0 to 999.
    s.name = std::string("Rnd") + char('A' + pick(0, 25)) + std::to_string(pick(0, 999));
    // Items run from -1 to 5. A negative item takes arbitrary text, and any other item takes its
    // own kItems entry, so indexes up to 5 are read from kItems.
    s.item = pick(-1, 5);
    s.itemText = s.item < 0 ? "whatever" : std::string(palvorn::kItems[static_cast<std::size_t>(s.item)]);
    // The minimum HP lies in 1..255 and the maximum is drawn strictly above it, so the maximum is
    // never equal to or below the minimum.
    const int min = pick(1, 255);
    s.minHP = std::to_string(min);
    s.maxHP = std::to_string(pick(min + 1, 999));
    s.money = std::to_string(pick(0, 99));
    // The loop runs over pointers to members, so these six integer settings each get 1..9 in one
    // pass.
    for (int palvorn::EnemySettings::*slider :
         {&palvorn::EnemySettings::highDefense, &palvorn::EnemySettings::lowDefense,
          &palvorn::EnemySettings::highAttack, &palvorn::EnemySettings::lowAttack,
          &palvorn::EnemySettings::specialAttack, &palvorn::EnemySettings::attacks})
        s.*slider = pick(1, 9);
    s.blockChance = pick(2, 9);
    // The bytes come from the same writing path the tool uses, so the round-trip test can demand
    // that Create reproduces them exactly.
    return QByteArray::fromStdString(palvorn::enemySourceText(palvorn::fileValues(e)));
}

}  // namespace

// wizard_, warnings_ and the folder and file helpers used below come privately from
// WindowsFixture.
class TestWizardOpen : public QObject, private WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openFillsEverything();
    void createAfterOpenWritesTheSameBytes_data();
    void createAfterOpenWritesTheSameBytes();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();

private:
    // open() drives the real Open path, by Ctrl+O or by the Open button, and the stubbed dialog
    // answers with the given file.
    void open(const QString& file, bool byShortcut = false);

    // Every request the stubbed open dialog received, in order. cleanup clears it.
    QList<platform::OpenFileRequest> requests_;
    // The path the stubbed dialog returns. It is read during the click, so open() sets it first.
    QString answer_;
};

void TestWizardOpen::init()
{
    // The stub takes the place of the platform's open dialog, so no real dialog blocks the test.
    // It records each request and answers with answer_. It is installed before the windows are set
    // up.
    platform::setOpenFileDialog([this](QWidget*, const platform::OpenFileRequest& request) {
        requests_ << request;
        return answer_;
    });
    QVERIFY(setUpWindows());
}

void TestWizardOpen::cleanup()
{
    requests_.clear();
    // The lambda captures this, so it is removed here with an empty function and does not outlive
    // the test object.
    platform::setOpenFileDialog({});
    QVERIFY(tearDownWindows());
}

void TestWizardOpen::open(const QString& file, bool byShortcut)
{
    // This must be set before the click, because the stub reads answer_ while the click is being
    // handled.
    answer_ = file;
    if (byShortcut)
        QTest::keyClick(wizard_.get(), Qt::Key_O, Qt::ControlModifier);
    else
        QTest::mouseClick(control<QPushButton>(wizard_.get(), "OpenBut"), Qt::LeftButton);
}

void TestWizardOpen::openFillsEverything()
{
    // The button reads "Open...", and Ctrl+O is used below, so both ways in are covered.
    QCOMPARE(control<QPushButton>(wizard_.get(), "OpenBut")->text(), QStringLiteral("Open..."));
    open(slimeGoldenPath(), true);
    // A single open makes exactly one dialog request, and its filter offers only .asm enemy
    // sources.
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_[0].filter, QStringLiteral("Enemy sources (*.asm)"));
    QVERIFY(warnings_->warnings.isEmpty());

    const auto pictures = slimePictures();
    QCOMPARE(wizard_->currentPose(), 0);
    // Each of the five poses gets a sprite whose model size equals the height of the matching
    // golden picture.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(wizard_->model().spriteSize(i), pictures[i].height());
    SettingsWindow* settings = harness::openWindow<SettingsWindow>();
    QVERIFY(settings);
    QCOMPARE(control<QLineEdit>(settings, "CharName")->text(), QStringLiteral("Slime"));
    QCOMPARE(control<QLineEdit>(settings, "txtMinHP")->text(), QStringLiteral("20"));
    QCOMPARE(control<QLineEdit>(settings, "txtMaxHP")->text(), QStringLiteral("65"));  // 20 + 9 x 5
    QCOMPARE(control<QLineEdit>(settings, "txtRobotMoney")->text(), QStringLiteral("15"));
    QCOMPARE(control<QComboBox>(settings, "cmbItem")->currentText(), QStringLiteral("Heal Leaf"));
    // Both the text and the index are checked, so the item is selected from the list and not only
    // shown as text.
    QCOMPARE(control<QComboBox>(settings, "cmbItem")->currentIndex(), 1);
    const QList<QPair<const char*, int>> sliders{{"UpDefSlider", 5},  {"LowDefSlider", 4},  {"UpAtkSlider", 6},
                                                 {"LowAtkSlider", 3}, {"SpecAtkSlider", 7}, {"BlksSlider", 3},
                                                 {"AtksSlider", 5}};
    // Each slider in the settings window must sit at the value read from the file.
    for (const auto& [name, value] : sliders)
        QCOMPARE(control<QSlider>(settings, name)->value(), value);
    // The label beside a slider follows the opened value as well.
    QCOMPARE(control<QLabel>(settings, "lblLowDef")->text(), QStringLiteral("Low Defense: 4"));
}

void TestWizardOpen::createAfterOpenWritesTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("settingsOpenBefore");

    // The same golden file is used twice: once into a fresh wizard, and once over a settings
    // window already showing an edited name.
    QTest::newRow("Slime") << readAll(slimeGoldenPath()) << false;
    QTest::newRow("Slime over an open settings window") << readAll(slimeGoldenPath()) << true;
    // A fixed seed makes the eight random rows identical on every run, so any failing row can be
    // reproduced.
    std::mt19937 random(20261210u);
    for (int i = 0; i < 8; ++i)
        QTest::addRow("random enemy %d", i) << randomEnemyFile(random) << false;
}

void TestWizardOpen::createAfterOpenWritesTheSameBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, settingsOpenBefore);

    // With this flag the golden file is opened first and its name edited to "Other". The second
    // open must then overwrite that window's fields rather than keep the edited name.
    if (settingsOpenBefore) {
        open(slimeGoldenPath());
        replaceText(control<QLineEdit>(harness::openWindow<SettingsWindow>(), "CharName"), "Other");
    }
    // The file lives in a subfolder, so the check below shows that Create writes next to the
    // opened file and not to the top folder.
    const QString source = folderPath("opened/enemy.asm");
    // The folder is created before the write.
    QVERIFY(QDir(programFolder()).mkpath("opened"));
    QVERIFY(writeFile(source, file));
    open(source);
    SettingsWindow* settings = harness::openWindow<SettingsWindow>();
    QVERIFY(settings);
    // The name is read from the filled window, because Create names its output after it.
    const QString name = control<QLineEdit>(settings, "CharName")->text();
    QTest::mouseClick(control<QPushButton>(settings, "CreateBut"), Qt::LeftButton);
    // When the check fails, the first warning's text is printed. value(0) gives an empty entry
    // when the list is empty.
    QVERIFY2(warnings_->warnings.isEmpty(), qPrintable(warnings_->warnings.value(0).text));
    // Written back beside the file it was opened from.
    QCOMPARE(readAll(folderPath("opened/" + name + ".asm")), file);
}

void TestWizardOpen::refusedFileChangesNothing_data()
{
    // Each row gives the text to find in the golden file, what replaces it, and a fragment the
    // warning must contain.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("line");

    // Each row damages the golden file at a single spot: a non-hex digit, a row missing its byte,
    // a wrong count, or a first line that is not an enemy header.
    QTest::newRow("bad hex byte") << QByteArray("$3C") << QByteArray("$3G") << "Line 7: expected a byte like $3C";
    QTest::newRow("short row") << QByteArray(" .db $FF\r\n .db $81") << QByteArray(" .db \r\n .db $81") << "Line 8:";
    QTest::newRow("count disagrees") << QByteArray(" .db 3\r\n") << QByteArray(" .db 4\r\n") << "Line 6:";
    QTest::newRow("not an enemy at all") << QByteArray(";Created") << QByteArray("hello") << "Line 1:";
}

void TestWizardOpen::refusedFileChangesNothing()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, line);

    // Something in the wizard and the settings window that a refusal must keep.
    wizard_->takeIn(palvorn::Sprite(16, 3));
    QTest::mouseClick(control<QPushButton>(wizard_.get(), "NextBut"), Qt::LeftButton);
    const palvorn::Enemy before = wizard_->enemy();

    QByteArray bytes = readAll(slimeGoldenPath());
    // The search text is checked first, so a golden file without it fails here instead of quietly
    // testing an unchanged file.
    QVERIFY(bytes.contains(from));
    // indexOf finds the first occurrence, so only that one is replaced.
    bytes.replace(bytes.indexOf(from), from.size(), to);
    const QString damaged = folderPath("damaged.asm");
    QVERIFY(writeFile(damaged, bytes));
    open(damaged);

    // A refusal gives exactly one warning.
    QCOMPARE(warnings_->warnings.size(), 1);
    const QString text = warnings_->warnings[0].text;
    // The warning must name the damaged file with native separators and give the expected line
    // reference.
    QVERIFY2(text.contains(QDir::toNativeSeparators(damaged)) && text.contains(line), qPrintable(text));
    QCOMPARE(wizard_->enemy(), before);
    // The wizard stays on pose 1 and does not jump back to step 1 as a successful open would.
    QCOMPARE(wizard_->currentPose(), 1);
    // A refused file never opens the settings window.
    QVERIFY(!harness::openWindow<SettingsWindow>());
}

QTEST_MAIN(TestWizardOpen)
#include "tst_wizardopen.moc"
