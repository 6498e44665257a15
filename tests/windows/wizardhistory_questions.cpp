// The questions before work or another enemy's file is lost, the settings
// window keeping what it was given, and what is remembered between runs;
// all through the real windows.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include "HistoryFixture.h"
#include "Suites.h"

// Drives the wizard and settings windows with scripted dialog answers and reads the questions,
// warnings and program starts they record.
class TestWizardQuestions : public QObject, private HistoryFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cancelAfterOpenKeepsTheFile_data();
    void cancelAfterOpenKeepsTheFile();
    void createAsksBeforeReplacingAnother_data();
    void createAsksBeforeReplacingAnother();
    void closingAsksOnlyWhenWorkIsLost_data();
    void closingAsksOnlyWhenWorkIsLost();
    void rememberedBetweenRuns();
};

// Runs once; the check makes sure the settings file lies under XDG_CONFIG_HOME, so the clear below
// only empties a file in that folder.
void TestWizardQuestions::initTestCase()
{
    // What the windows remember goes to the test's own folder, and starts empty.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Palvorn"),
                    QStringLiteral("palvorn-enemy-creator"));
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY2(!config.isEmpty() && store.fileName().startsWith(config), qPrintable(store.fileName()));
    store.clear();
}

void TestWizardQuestions::init()
{
    setUpHistory();
}

void TestWizardQuestions::cleanup()
{
    tearDownHistory();
}

// Both ways of leaving the settings window without Create: its Cancel button, or closing it as the
// title bar does.
void TestWizardQuestions::cancelAfterOpenKeepsTheFile_data()
{
    QTest::addColumn<bool>("titleBar");
    QTest::newRow("Cancel") << false;
    QTest::newRow("title bar") << true;
}

// Open an enemy, close the settings window without Create, press Finish:
// the file's values come back, not the defaults.
void TestWizardQuestions::cancelAfterOpenKeepsTheFile()
{
    QFETCH(bool, titleBar);
    dialogAnswer_ = slimeGoldenPath();
    road::click(wizard_.get(), "OpenBut");
    SettingsWindow* settings = wizard_->settingsWindow();
    QVERIFY(settings);
    const palvorn::Enemy opened = wizard_->enemy();
    // An unsaved edit to minimum HP must not reach the wizard's enemy once the window is left.
    replaceText(control<QLineEdit>(settings, "txtMinHP"), QStringLiteral("99"));
    if (titleBar)
        settings->close();
    else
        road::click(settings, "CancelBut");
    road::returnToEventLoop();
    QCOMPARE(wizard_->enemy(), opened);

    // Walking four steps and pressing Finish opens the settings window again, now filled from the
    // opened file: 20, 65 and Heal Leaf.
    road::walk(wizard_.get(), 4);
    settings = road::finish(wizard_.get());
    QVERIFY(settings);
    QCOMPARE(settings->enemy(), opened);
    QCOMPARE(control<QLineEdit>(settings, "CharName")->text(), QStringLiteral("Slime"));
    QCOMPARE(control<QLineEdit>(settings, "txtMinHP")->text(), QStringLiteral("20"));
    QCOMPARE(control<QLineEdit>(settings, "txtMaxHP")->text(), QStringLiteral("65"));
    QCOMPARE(control<QComboBox>(settings, "cmbItem")->currentText(), QStringLiteral("Heal Leaf"));
}

// Create asks only when the file holds bytes that are neither this enemy's own nor identical to
// what it would write; "own, New" loses the link to the file, and undoing New brings it back.
void TestWizardQuestions::createAsksBeforeReplacingAnother_data()
{
    QTest::addColumn<QString>("before");  // what happened before the Create looked at
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("replace");  // the answer

    QTest::newRow("no file there") << "" << false << false;
    QTest::newRow("another enemy there, Cancel") << "other" << true << false;
    QTest::newRow("another enemy there, Replace") << "other" << true << true;
    QTest::newRow("the same bytes there") << "same" << false << false;
    QTest::newRow("its own file, changed and created again") << "own" << false << false;
    QTest::newRow("opened from there, changed") << "opened" << false << false;
    QTest::newRow("its own file forgotten by New") << "own, New" << true << false;
    QTest::newRow("New undone: its own file again") << "own, New, undo" << false << false;
}

void TestWizardQuestions::createAsksBeforeReplacingAnother()
{
    QFETCH(QString, before);
    QFETCH(bool, asks);
    QFETCH(bool, replace);
    // The fake question returns this as the user's answer: true for Replace.
    warnings_->answer = replace;
    const QString target = folderPath("Slime.asm");
    const QByteArray golden = readAll(slimeGoldenPath());
    // QByteArray::replace changes each " .db 20," to " .db 21,", giving bytes of another enemy.
    const QByteArray other = QByteArray(golden).replace(" .db 20,", " .db 21,");

    SettingsWindow* settings = nullptr;
    if (before == "opened") {
        QVERIFY(writeFile(target, golden));
        dialogAnswer_ = target;
        road::click(wizard_.get(), "OpenBut");
        settings = wizard_->settingsWindow();
    } else {
        road::takeInAll(wizard_.get());
        settings = road::finish(wizard_.get());
        QVERIFY(settings);
        road::enterSlime(settings);
    }
    QVERIFY(settings);
    if (before == "other")
        QVERIFY(writeFile(target, other));
    if (before == "same")
        QVERIFY(writeFile(target, golden));
    // The first Create writes exactly the golden bytes, which makes the file the document's own.
    if (before.startsWith("own")) {
        road::clickCreate(settings);
        QCOMPARE(readAll(target), golden);
    }
    if (before.startsWith("own, New")) {
        road::click(settings->spritesWindow(), "OkBut");  // done: a new enemy
        road::returnToEventLoop();
        // Undo brings back the document that knows its file; otherwise the enemy is built again
        // from pictures.
        if (before.endsWith("undo")) {
            road::click(wizard_.get(), "UndoBut");
        } else {
            road::takeInAll(wizard_.get());
            settings = road::finish(wizard_.get());
            road::enterSlime(settings);
        }
        // Walks from wherever the pose now is to step 4 before finishing.
        road::walk(wizard_.get(), 4 - wizard_->currentPose());
        settings = road::finish(wizard_.get());
        QVERIFY(settings);
    }
    // A changed minimum HP makes the bytes differ from the file, so these rows test that changed
    // bytes alone do not cause the question.
    if (before == "own" || before == "opened" || before.endsWith("undo") || before == "own, New")
        replaceText(control<QLineEdit>(settings, "txtMinHP"), QStringLiteral("21"));
    // The file and the start count are kept so that a Cancel can be shown to write nothing and
    // start nothing.
    const QByteArray there = readAll(target);
    const int starts = launcher_->starts.size();

    road::clickCreate(settings);
    QVERIFY(warnings_->warnings.isEmpty());
    QCOMPARE(warnings_->questions.size(), asks ? 1 : 0);
    if (asks) {
        const platform::Question& q = warnings_->questions[0];
        QCOMPARE(q.text, QStringLiteral("Slime.asm holds another enemy. Replace it?\n\nFolder: ") +
                             QDir::toNativeSeparators(programFolder()));
        QCOMPARE(q.accept, QStringLiteral("Replace"));
        QCOMPARE(q.reject, QStringLiteral("Cancel"));
    }
    if (asks && !replace) {
        // Cancel writes nothing and starts nothing.
        QCOMPARE(readAll(target), there);
        QCOMPARE(launcher_->starts.size(), starts);
        return;
    }
    QCOMPARE(launcher_->starts.size(), starts + 1);
    // The first value field reads 21 where the minimum HP was changed, else the golden 20.
    QCOMPARE(road::valueFields(target).value(0),
             settings->enemy().settings.minHP == "21" ? QByteArray("21") : QByteArray("20"));
    // After Create the document points at the written file and has no unsaved work.
    QCOMPARE(wizard_->document().file, std::filesystem::path(target.toStdString()));
    QVERIFY(!wizard_->document().unsaved());
}

// Opening or creating counts as saved work; a taken picture not yet in a file asks, even after
// New.
void TestWizardQuestions::closingAsksOnlyWhenWorkIsLost_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing taken") << "" << false;
    QTest::newRow("a picture taken") << "picture" << true;
    QTest::newRow("a picture taken, then New") << "picture, New" << true;
    QTest::newRow("opened") << "opened" << false;
    QTest::newRow("opened, then a picture") << "opened, picture" << true;
    QTest::newRow("created") << "created" << false;
    QTest::newRow("created, then Ok") << "created, Ok" << false;
}

void TestWizardQuestions::closingAsksOnlyWhenWorkIsLost()
{
    QFETCH(QString, state);
    QFETCH(bool, asks);
    // The question is answered no, so close must refuse whenever it asks.
    warnings_->answer = false;
    if (state.startsWith("picture"))
        road::takeFromClipboard(wizard_.get(), block(8, 8));
    if (state.startsWith("opened")) {
        dialogAnswer_ = slimeGoldenPath();
        road::click(wizard_.get(), "OpenBut");
    }
    if (state.endsWith(", picture"))
        road::takeFromClipboard(wizard_.get(), block(8, 8));
    if (state.endsWith("New"))
        road::click(wizard_.get(), "NewBut");
    if (state.startsWith("created")) {
        road::takeInAll(wizard_.get());
        SettingsWindow* settings = road::finish(wizard_.get());
        road::enterSlime(settings);
        road::clickCreate(settings);
        if (state.endsWith("Ok"))
            road::click(settings->spritesWindow(), "OkBut");
    }
    // close() returns false exactly when a question was asked and refused.
    QCOMPARE(wizard_->close(), !asks);
    QCOMPARE(warnings_->questions.size(), asks ? 1 : 0);
}

// The picture folder and filter, the Open folder and the window's size and
// place come back in the next run.
void TestWizardQuestions::rememberedBetweenRuns()
{
    QTemporaryDir pictures;
    QTemporaryDir enemies;
    dialogAnswer_ = QDir(pictures.path()).filePath("normal.png");
    QVERIFY(block(8, 8).save(dialogAnswer_));
    // Browse returns the bmp filter as the one chosen, while its own request offers the combined
    // pictures filter.
    dialogFilterAnswer_ = QStringLiteral("Bitmaps (.bmp) (*.bmp)");
    road::click(wizard_.get(), "Browse");
    QCOMPARE(requests_.size(), 1);
    QCOMPARE(requests_[0].selectedFilter, QStringLiteral("Pictures (*.bmp *.png *.gif *.jpg *.jpeg *.webp)"));
    dialogAnswer_ = QDir(enemies.path()).filePath("Slime.asm");
    QVERIFY(writeFile(dialogAnswer_, readAll(slimeGoldenPath())));
    // No filter answer for Open, so only the picture filter gets stored.
    dialogFilterAnswer_.clear();
    road::click(wizard_.get(), "OpenBut");
    wizard_->settingsWindow()->close();
    wizard_->resize(700, 420);
    wizard_->move(40, 30);
    // Lets the resize and move take effect before the size is read.
    QCoreApplication::processEvents();
    const QSize size = wizard_->size();
    QVERIFY(wizard_->close());
    // Destroying the wizard before showing a new one makes the next one read only what was stored.
    wizard_.reset();

    requests_.clear();
    dialogAnswer_.clear();
    wizard_ = harness::showWizard();
    QCOMPARE(wizard_->size(), size);
    road::click(wizard_.get(), "Browse");
    road::click(wizard_.get(), "OpenBut");
    // The new run's Browse request comes first and Open's second, each starting in the folder used
    // last time.
    QCOMPARE(requests_.size(), 2);
    QCOMPARE(requests_[0].folder, pictures.path());
    QCOMPARE(requests_[0].selectedFilter, QStringLiteral("Bitmaps (.bmp) (*.bmp)"));
    QVERIFY(requests_[0].filter.contains(QStringLiteral("Bitmaps (.bmp) (*.bmp)")));
    QCOMPARE(requests_[1].folder, enemies.path());
}

PALVORN_TEST_SUITE(TestWizardQuestions)
#include "wizardhistory_questions.moc"
