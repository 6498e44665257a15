// Leaving the settings window: Enter pressing Create, closing dropping the
// edits, Finish again keeping them, and the window going with a field focused.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "SettingsWindowFixture.h"
#include "Suites.h"

class TestSettingsClosing : public QObject, private SettingsWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enterPressesCreate();
    void closingDropsEdits_data();
    void closingDropsEdits();
    void finishAgainKeepsEntries();
    void destroyedWithTypedItemFocused();
};

void TestSettingsClosing::init()
{
    setUpSettings();
}

void TestSettingsClosing::cleanup()
{
    tearDownSettings();
}

void TestSettingsClosing::enterPressesCreate()
{
    QTest::keyClick(control<QLineEdit>(settings_, "CharName"), Qt::Key_Return);
    QCOMPARE(warnings_->warnings.size(), 1);
    QCOMPARE(warnings_->warnings.first().title, QStringLiteral("Select Item"));
}

void TestSettingsClosing::closingDropsEdits_data()
{
    QTest::addColumn<bool>("titleBar");  // otherwise the Cancel button
    QTest::addColumn<bool>("afterCreate");

    QTest::newRow("Cancel") << false << false;
    QTest::newRow("title bar") << true << false;
    QTest::newRow("Cancel after Create") << false << true;
    QTest::newRow("title bar after Create") << true << true;
}

// The window edits a copy: closing it drops the edits made since it opened,
// and only those; what Create wrote stays in the wizard's enemy.
void TestSettingsClosing::closingDropsEdits()
{
    QFETCH(bool, titleBar);
    QFETCH(bool, afterCreate);
    const palvorn::Enemy given = wizard_->enemy();
    road::enterSlime(settings_);
    QCOMPARE(wizard_->enemy(), given);  // nothing reaches the wizard by itself
    QPointer<SpritesWindow> sprites;
    palvorn::Enemy kept = given;
    if (afterCreate) {
        road::clickCreate(settings_);
        QCOMPARE(warnings_->warnings.size(), 0);
        sprites = settings_->spritesWindow();
        QVERIFY(sprites && sprites->isVisible());
        kept = settings_->enemy();
        QCOMPARE(wizard_->enemy(), kept);
        replaceText(control<QLineEdit>(settings_, "txtMinHP"), QStringLiteral("30"));
    }

    const QPointer<SettingsWindow> old(settings_);
    if (titleBar)
        settings_->close();
    else
        road::click(settings_, "CancelBut");
    QVERIFY(!old || !old->isVisible());
    QVERIFY(!harness::openWindow<SpritesWindow>());
    QCOMPARE(wizard_->enemy(), kept);
    road::returnToEventLoop();
    QVERIFY(old.isNull());
    QVERIFY(sprites.isNull());

    settings_ = road::finish(wizard_.get());
    QVERIFY(settings_);
    QVERIFY(settings_ != old.data());
    QCOMPARE(settings_->enemy(), kept);
    QCOMPARE(control<QLineEdit>(settings_, "CharName")->text(), QString::fromStdString(kept.settings.name));
    QCOMPARE(control<QLineEdit>(settings_, "txtMinHP")->text(), QString::fromStdString(kept.settings.minHP));
    QCOMPARE(control<QComboBox>(settings_, "cmbItem")->currentText(), QString::fromStdString(kept.settings.itemText));
    QCOMPARE(control<QSlider>(settings_, "LowDefSlider")->value(), kept.settings.lowDefense);
    QVERIFY(!settings_->spritesWindow());
    if (!afterCreate)
        QCOMPARE(control<QLabel>(settings_, "Instruct")->text(),
                 QStringLiteral("This program willl create the files Robot.8XP."));
}

void TestSettingsClosing::finishAgainKeepsEntries()
{
    replaceText(control<QLineEdit>(settings_, "CharName"), QStringLiteral("Slime"));
    settings_->hide();
    QCOMPARE(road::finish(wizard_.get()), settings_);
    QCOMPARE(control<QLineEdit>(settings_, "CharName")->text(), QStringLiteral("Slime"));
    QCOMPARE(settings_->enemy().settings.name, std::string("Slime"));
}

void TestSettingsClosing::destroyedWithTypedItemFocused()
{
    // Destroying the window hides the item box, and the focus leaving it
    // makes it answer to the typed entry name; the sanitizer build shows a
    // slot of the half-destroyed window running then.
    auto* item = control<QComboBox>(settings_, "cmbItem");
    item->lineEdit()->setFocus();
    QTest::keyClick(item->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    typeInto(item->lineEdit(), QStringLiteral("Potion"));
    QVERIFY(item->hasFocus());
    const QPointer<SettingsWindow> alive(settings_);
    wizard_.reset();
    QVERIFY(alive.isNull());
}

PALVORN_TEST_SUITE(TestSettingsClosing)
#include "settingswindow_closing.moc"
