// What Create checks of the settings and the sprites before it writes, and
// the values it writes: HP, money, the sprites' limits, the item typed.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "CreateFixture.h"
#include "Suites.h"

using road::valueFields;

// Qt Test runs init before each data row and cleanup after it.
class TestCreateValues : public QObject, private CreateFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void validation_data();
    void validation();
    void hpAndMoney_data();
    void hpAndMoney();
    void spriteLimits_data();
    void spriteLimits();
    void typedItemWritesWhatItNames_data();
    void typedItemWritesWhatItNames();
};

void TestCreateValues::init()
{
    setUpCreate();
}

void TestCreateValues::cleanup()
{
    tearDownCreate();
}

// The rows fix which check wins when several fail: the item is checked before HP, and HP before
// the name. That is why "Select Item with bad HP and no name" gets the item warning and "bad HP
// and no name" gets the HP warning.
void TestCreateValues::validation_data()
{
    QTest::addColumn<int>("itemDowns");  // 0: the item text is left alone
    QTest::addColumn<QString>("typedItem");
    QTest::addColumn<QString>("maxHP");
    QTest::addColumn<QString>("minHP");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");  // empty: Create proceeds
    QTest::addColumn<QString>("text");   // the whole text, or "..." and a part of it

    const QString item = QStringLiteral("Select Item");
    const QString itemText = QStringLiteral("You must select an item!");
    const QString hp = QStringLiteral("Figuring HP");
    const QString hpText = QStringLiteral("Max HP must be higher than Min HP!");
    const QString name = QStringLiteral("Robot Name");
    // clang-format off
    QTest::newRow("Select Item with good HP") << 0 << "" << "100" << "50" << "Robot" << item << itemText;
    QTest::newRow("Select Item with bad HP") << 0 << "" << "50" << "50" << "Robot" << item << itemText;
    QTest::newRow("Select Item with bad HP and no name") << 0 << "" << "50" << "50" << "" << item << itemText;
    // Text typed into the item box in a different case from the placeholder is not treated as the
    // placeholder, and Create proceeds.
    QTest::newRow("typed item text") << 0 << "select item" << "100" << "50" << "Robot" << "" << "";
    QTest::newRow("100 over 50") << 1 << "" << "100" << "50" << "Robot" << "" << "";
    QTest::newRow("50 equal 50") << 1 << "" << "50" << "50" << "Robot" << hp << hpText;
    QTest::newRow("bad HP and no name") << 1 << "" << "40" << "50" << "" << hp << hpText;
    // An empty Max HP is refused even against a Min HP of 0, while an empty Min HP under a Max of
    // 5 is accepted.
    QTest::newRow("empty max") << 1 << "" << "" << "0" << "Robot" << hp << hpText;
    QTest::newRow("5 over empty min") << 1 << "" << "5" << "" << "Robot" << "" << "";
    // A Min HP of 255 passes and 256 is refused as "at most 255", the edge of what a byte holds.
    QTest::newRow("min HP 255") << 1 << "" << "999" << "255" << "Robot" << "" << "";
    QTest::newRow("min HP 256") << 1 << "" << "999" << "256" << "Robot" << hp << "...at most 255";
    QTest::newRow("min HP 300") << 1 << "" << "400" << "300" << "Robot" << hp << "...at most 255";
    QTest::newRow("min HP 300 and no name") << 1 << "" << "400" << "300" << "" << hp << "...at most 255";
    QTest::newRow("empty name") << 1 << "" << "100" << "50" << "" << name << "You must enter a name!";
    // The name must give a calculator program name: a leading digit or no letter or digit at all
    // is refused, but a digit after a letter is accepted.
    QTest::newRow("name starting with a digit") << 1 << "" << "100" << "50" << "9Lives" << name
                                                << "...\"9Lives\" gives no calculator program name";
    QTest::newRow("name without letter or digit") << 1 << "" << "100" << "50" << "___" << name
                                                  << "...\"___\" gives no calculator program name";
    QTest::newRow("digit after a letter") << 1 << "" << "100" << "50" << "Lives9" << "" << "";
    // clang-format on
}

// An accepted row must write only NAME.asm, start the script once and show the Sprites window. A
// refused row must give one warning with that title, OkCancel buttons, no file, no start, and the
// settings window still open with no Sprites window.
void TestCreateValues::validation()
{
    QFETCH(int, itemDowns);
    QFETCH(QString, typedItem);
    QFETCH(QString, maxHP);
    QFETCH(QString, minHP);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, text);
    road::FakeLauncher& launcher = recordStarts();
    SettingsWindow* settings = openSettings();
    road::chooseItem(settings, itemDowns);
    if (!typedItem.isEmpty())
        replaceText(control<QComboBox>(settings, "cmbItem")->lineEdit(), typedItem);
    replaceText(control<QLineEdit>(settings, "txtMaxHP"), maxHP);
    replaceText(control<QLineEdit>(settings, "txtMinHP"), minHP);
    replaceText(control<QLineEdit>(settings, "CharName"), name);
    road::clickCreate(settings);

    if (title.isEmpty()) {
        QCOMPARE(warnings_->warnings.size(), 0);
        QCOMPARE(tree(folder_), QStringList{name + ".asm"});
        QCOMPARE(launcher.starts.size(), 1);
        QVERIFY(settings->spritesWindow() && settings->spritesWindow()->isVisible());
    } else {
        QCOMPARE(warnings_->warnings.size(), 1);
        const Warning& warning = warnings_->warnings[0];
        QCOMPARE(warning.title, title);
        // Expected text beginning with "..." is matched as a part: everything after those three
        // characters must appear in the warning.
        if (text.startsWith("..."))
            QVERIFY2(warning.text.contains(text.mid(3)), qPrintable(warning.text));
        else
            QCOMPARE(warning.text, text);
        QCOMPARE(warning.buttons, platform::Buttons::OkCancel);
        QCOMPARE(tree(folder_), QStringList());
        QCOMPARE(launcher.starts.size(), 0);
        QVERIFY(!settings->spritesWindow());
        QVERIFY(!harness::openWindow<SpritesWindow>());
        QCOMPARE(harness::openWindow<SettingsWindow>(), settings);
    }
}

// The increments fit (Max − Min) / 9 rounded to the nearest whole number whenever Min HP is above
// 0: 65 − 20 = 45 gives 5, 999 − 255 = 744 gives 82.7 and so 83, 4 gives 0.44 and so 0, and 5
// gives 0.56 and so 1. An empty or zero Min HP writes an increment of 0, and empty fields write 0,
// never an empty value.
void TestCreateValues::hpAndMoney_data()
{
    QTest::addColumn<QString>("minHP");
    QTest::addColumn<QString>("maxHP");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("minAfterMax");        // Min HP typed again after Max HP; "-": not
    QTest::addColumn<QList<QByteArray>>("written");  // Min HP, increment, money

    using F = QList<QByteArray>;
    // clang-format off
    QTest::newRow("Slime") << "20" << "65" << "15" << "-" << F{"20", "5", "15"};
    // clang-format on
    // An empty field was once written as an empty value.
    // clang-format off
    QTest::newRow("money empty") << "20" << "65" << "" << "-" << F{"20", "5", "0"};
    QTest::newRow("min HP empty") << "" << "65" << "15" << "-" << F{"0", "0", "15"};
    QTest::newRow("min HP and money empty") << "" << "9" << "" << "-" << F{"0", "0", "0"};
    QTest::newRow("min HP 0") << "0" << "9" << "1" << "-" << F{"0", "0", "1"};
    QTest::newRow("min HP 255, the most a byte holds") << "255" << "999" << "99" << "-" << F{"255", "83", "99"};
    QTest::newRow("increment rounded down") << "10" << "14" << "0" << "-" << F{"10", "0", "0"};
    QTest::newRow("increment rounded up") << "10" << "15" << "0" << "-" << F{"10", "1", "0"};
    // clang-format on
    // The increment was once taken when Max HP was typed, and kept.
    // clang-format off
    QTest::newRow("min HP changed after max HP") << "10" << "100" << "15" << "90" << F{"90", "1", "15"};
    QTest::newRow("min HP emptied after max HP") << "10" << "100" << "15" << "" << F{"0", "0", "15"};
    // clang-format on
}

// Only Min HP, the increment and money may differ from the Slime fields; slimeFieldsWith puts the
// three expected values at their places and keeps the rest.
void TestCreateValues::hpAndMoney()
{
    QFETCH(QString, minHP);
    QFETCH(QString, maxHP);
    QFETCH(QString, money);
    QFETCH(QString, minAfterMax);
    QFETCH(QList<QByteArray>, written);
    recordStarts();
    SettingsWindow* settings = enterSlime();
    // Money and Min HP are typed before Max HP, so rows that retype Min HP afterwards test the
    // value used at Create, not the one seen when Max HP was typed.
    replaceText(control<QLineEdit>(settings, "txtRobotMoney"), money);
    replaceText(control<QLineEdit>(settings, "txtMinHP"), minHP);
    replaceText(control<QLineEdit>(settings, "txtMaxHP"), maxHP);
    if (minAfterMax != "-")
        replaceText(control<QLineEdit>(settings, "txtMinHP"), minAfterMax);
    road::clickCreate(settings);
    QCOMPARE(warnings_->warnings.size(), 0);
    QCOMPARE(valueFields(folderPath(QStringLiteral("Slime.asm"))),
             slimeFieldsWith({{kMinHP, written[0]}, {kIncrement, written[1]}, {kMoney, written[2]}}));
}

// Each row sets one pose's picture to the given size. At Finish or at Create, the row expects
// either the exact refusal or acceptance. For a normal sprite at the largest accepted sizes, it
// expects the three placement fields, whose values reach -128 at one end.
void TestCreateValues::spriteLimits_data()
{
    QTest::addColumn<QString>("at");  // "Finish", or "Create" with the settings window open
    QTest::addColumn<int>("step");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("refusal");              // empty: accepted
    QTest::addColumn<QList<QByteArray>>("placement");  // when accepted with a new normal sprite

    using P = QList<QByteArray>;
    const auto placementRefusal = [](int width, int height) {
        return QStringLiteral("The normal sprite is %1 x %2 pixels; its place on the screen fits the file only up "
                              "to 208 pixels wide and 192 high.")
            .arg(width)
            .arg(height);
    };
    const QString poses[] = {"normal", "high attack", "low attack", "special attack", "hurt"};

    // "Finish" once stored the hurt sprite before measuring it.
    QTest::newRow("Finish, hurt 41 x 40")
        << "Finish" << 5 << QSize(41, 40) << "The hurt sprite packs into 240 bytes; the limit is 200." << P{};
    QTest::newRow("Finish, hurt 40 x 40") << "Finish" << 5 << QSize(40, 40) << "" << P{};
    // Placement values that fit no byte.
    QTest::newRow("Finish, normal 209 x 1") << "Finish" << 1 << QSize(209, 1) << placementRefusal(209, 1) << P{};
    QTest::newRow("Finish, normal 1 x 193") << "Finish" << 1 << QSize(1, 193) << placementRefusal(1, 193) << P{};
    QTest::newRow("Finish, normal 208 x 1") << "Finish" << 1 << QSize(208, 1) << "" << P{"63", "-112", "-128"};
    QTest::newRow("Finish, normal 1 x 192") << "Finish" << 1 << QSize(1, 192) << "" << P{"-128", "95", "79"};
    // One Create row for each pose, steps 1 to 5, each refused with that pose's name in the text.
    for (int step = 1; step <= 5; ++step)
        QTest::addRow("Create, %s 41 x 40", qPrintable(poses[step - 1]))
            << "Create" << step << QSize(41, 40)
            << QStringLiteral("The %1 sprite packs into 240 bytes; the limit is 200.").arg(poses[step - 1]) << P{};
    QTest::newRow("Create, hurt 40 x 40") << "Create" << 5 << QSize(40, 40) << "" << P{};
    QTest::newRow("Create, normal 209 x 1") << "Create" << 1 << QSize(209, 1) << placementRefusal(209, 1) << P{};
    QTest::newRow("Create, normal 1 x 193") << "Create" << 1 << QSize(1, 193) << placementRefusal(1, 193) << P{};
    QTest::newRow("Create, normal 208 x 1") << "Create" << 1 << QSize(208, 1) << "" << P{"63", "-112", "-128"};
}

// At Finish, one picture in the Slime set is replaced before all are taken in. At Create, the
// wizard moves by step − 5, which is 0 for the hurt pose and −4 for the normal one, and the
// picture comes from the clipboard. Either way the test then checks the refusal or the values
// written.
void TestCreateValues::spriteLimits()
{
    QFETCH(QString, at);
    QFETCH(int, step);
    QFETCH(QSize, size);
    QFETCH(QString, refusal);
    QFETCH(QList<QByteArray>, placement);
    road::FakeLauncher& launcher = recordStarts();
    const QImage picture = harness::testSprite(size.width(), size.height());

    SettingsWindow* settings = nullptr;
    if (at == "Finish") {
        auto pictures = slimePictures();
        pictures[step - 1] = picture;
        road::takeInAll(wizard_.get(), pictures);
        settings = road::finish(wizard_.get());
        // At Finish only the 41-wide rows break the packing limit; they hold the Finish button
        // disabled with the reason in its tooltip, without any warning box.
        if (!refusal.isEmpty() && size.width() == 41) {
            // Over the limit, the step holds Finish and says why.
            auto* finish = control<QPushButton>(wizard_.get(), "FinishBut");
            QVERIFY(!finish->isEnabled());
            QVERIFY2(finish->toolTip().contains(QStringLiteral("packs into 240 bytes; the limit is 200")),
                     qPrintable(finish->toolTip()));
            QCOMPARE(warnings_->warnings.size(), 0);
            QVERIFY(!settings);
            return;
        }
        // A placement refusal at Finish shows one "Sprites" warning with only Ok, and no settings
        // window opens.
        if (!refusal.isEmpty()) {
            QCOMPARE(warnings_->warnings.size(), 1);
            QCOMPARE(warnings_->warnings[0].title, QStringLiteral("Sprites"));
            QCOMPARE(warnings_->warnings[0].text, refusal);
            QCOMPARE(warnings_->warnings[0].buttons, platform::Buttons::Ok);
            QVERIFY(!settings);
            QVERIFY(!harness::openWindow<SettingsWindow>());
            return;
        }
        QVERIFY(settings);
        road::enterSlime(settings);
    } else {
        settings = enterSlime();
        road::walk(wizard_.get(), step - 5);
        road::takeFromClipboard(wizard_.get(), picture);
    }
    road::clickCreate(settings);

    if (!refusal.isEmpty()) {
        QCOMPARE(warnings_->warnings.size(), 1);
        QCOMPARE(warnings_->warnings[0].title, QStringLiteral("Sprites"));
        QCOMPARE(warnings_->warnings[0].text, refusal);
        // The same refusal at Create offers Ok and Cancel and leaves the folder empty.
        QCOMPARE(warnings_->warnings[0].buttons, platform::Buttons::OkCancel);
        QCOMPARE(tree(folder_), QStringList());
        QCOMPARE(launcher.starts.size(), 0);
        QVERIFY(!settings->spritesWindow());
        return;
    }
    QCOMPARE(warnings_->warnings.size(), 0);
    QCOMPARE(launcher.starts.size(), 1);
    const QList<QByteArray> fields = valueFields(folderPath(QStringLiteral("Slime.asm")));
    // The file holds 24 value fields. The three from kRobotY must match the row's placement, or
    // those of the golden Slime file when the normal sprite is unchanged.
    QCOMPARE(fields.size(), 24);
    if (!placement.isEmpty())
        QCOMPARE(fields.mid(kRobotY, 3), placement);
    else
        QCOMPARE(fields.mid(kRobotY, 3), valueFields(slimeGoldenPath()).mid(kRobotY, 3));
}

// Typed text must select the entry it names, whatever key ends the typing: " blk apple", with its
// leading space and lower case, still gives 6, and "Bone", which names no entry, gives 0. Without
// typing, Heal Leaf gives 2, Up from it gives 1, and four Downs reach the last entry, 6.
void TestCreateValues::typedItemWritesWhatItNames_data()
{
    QTest::addColumn<QString>("typed");   // over the chosen "Heal Leaf"; empty: none
    QTest::addColumn<QString>("ending");  // the key after it
    QTest::addColumn<QByteArray>("written");

    // Typed text is the entry it names, however the typing ends; other text no item.
    for (const char* ending : {"none", "Enter", "Tab"}) {
        QTest::addRow("Potion typed, %s", ending) << "Potion" << ending << QByteArray("1");
        QTest::addRow("blk apple typed, %s", ending) << " blk apple" << ending << QByteArray("6");
        QTest::addRow("Bone typed, %s", ending) << "Bone" << ending << QByteArray("0");
    }
    // clang-format off
    QTest::newRow("Heal Leaf chosen") << "" << "none" << QByteArray("2");
    QTest::newRow("Potion chosen with the up key") << "" << "Up" << QByteArray("1");
    QTest::newRow("BLK Apple chosen with the down key") << "" << "Down" << QByteArray("6");
    // clang-format on
}

void TestCreateValues::typedItemWritesWhatItNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QFETCH(QByteArray, written);
    recordStarts();
    SettingsWindow* settings = enterSlime();
    auto* item = control<QComboBox>(settings, "cmbItem");
    item->setFocus();
    if (!typed.isEmpty()) {
        // Ctrl+A selects the chosen "Heal Leaf" so the typed text replaces it instead of adding to
        // it.
        QTest::keyClick(item->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        typeInto(item->lineEdit(), typed);
    }
    if (ending == "Enter")
        QTest::keyClick(item->lineEdit(), Qt::Key_Return);
    else if (ending == "Tab")
        QTest::keyClick(item->lineEdit(), Qt::Key_Tab);
    else if (ending == "Up")
        QTest::keyClick(item, Qt::Key_Up);
    else if (ending == "Down")
        for (int i = 0; i < 4; ++i)  // from "Heal Leaf" to the last entry
            QTest::keyClick(item, Qt::Key_Down);
    road::clickCreate(settings);
    QCOMPARE(warnings_->warnings.size(), 0);
    // value returns an empty byte array when the item field is missing, so a missing field fails
    // the comparison as well.
    QCOMPARE(valueFields(folderPath(QStringLiteral("Slime.asm"))).value(kItem), written);
}

PALVORN_TEST_SUITE(TestCreateValues)
#include "create_values.moc"
