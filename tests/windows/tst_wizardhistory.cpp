// No lost work, no dead ends in the wizard: undo and redo of every change
// to the sprites, the history's bound, the wizard's buttons from one rule and
// the step keys; all through the real windows.
#include <QtTest>

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

#include "HistoryFixture.h"
#include "SpriteOf.h"
#include "Suites.h"
#include "Widgets.h"

class TestWizardUndo : public QObject, private HistoryFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyActionUndoes_data();
    void everyActionUndoes();
    void historyAfterUndoAndNewChange();
    void stepLabelAndHeldButtons();
    void overLimitThenNewIsNoDeadEnd();
    void stepKeys();
};

void TestWizardUndo::init()
{
    setUpHistory();
}

void TestWizardUndo::cleanup()
{
    tearDownHistory();
}

void TestWizardUndo::everyActionUndoes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");  // as the tooltips name it
    QTest::addColumn<int>("step");      // the step undo and redo show

    QTest::newRow("Browse") << "Browse"
                            << "pattern.png into high attack" << 2;
    QTest::newRow("clipboard button") << "clipboard"
                                      << "clipboard picture into high attack" << 2;
    QTest::newRow("Ctrl+V") << "Ctrl+V"
                            << "clipboard picture into high attack" << 2;
    QTest::newRow("drop") << "drop"
                          << "dropped picture into high attack" << 2;
    QTest::newRow("New") << "New"
                         << "New" << 1;
    QTest::newRow("Open") << "Open"
                          << "Open Ghoul.asm" << 1;
}

// Doing an action and undoing it gives back the enemy before, equal in
// every value; redo gives the one after; by buttons and by every key.
void TestWizardUndo::everyActionUndoes()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(int, step);
    auto* undo = control<QPushButton>(wizard_.get(), "UndoBut");
    auto* redo = control<QPushButton>(wizard_.get(), "RedoBut");
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());

    road::takeFromClipboard(wizard_.get(), block(16, 5));
    road::click(wizard_.get(), "NextBut");
    road::takeFromClipboard(wizard_.get(), block(8, 3));
    const palvorn::EnemyDocument before = wizard_->document();

    const QImage picture = block(24, 6);
    if (action == "Browse") {
        dialogAnswer_ = folderPath("pattern.png");
        QVERIFY(picture.save(dialogAnswer_));
        road::click(wizard_.get(), "Browse");
    } else if (action == "clipboard") {
        road::takeFromClipboard(wizard_.get(), picture);
    } else if (action == "Ctrl+V") {
        QGuiApplication::clipboard()->setImage(picture);
        press(QKeySequence(Qt::CTRL | Qt::Key_V));
    } else if (action == "drop") {
        QMimeData data;
        data.setImageData(picture);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wizard_.get(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wizard_.get(), &drop);
        QVERIFY(drop.isAccepted());
    } else if (action == "New") {
        road::click(wizard_.get(), "NewBut");
    } else {
        // A file an editor left a blank line and spaces after END in.
        QByteArray bytes = readAll(slimeGoldenPath()).replace("Slime   ", "Ghoul   ") + "\r\n   \r\n";
        QVERIFY(writeFile(folderPath("Ghoul.asm"), bytes));
        dialogAnswer_ = folderPath("Ghoul.asm");
        road::click(wizard_.get(), "OpenBut");
        QVERIFY(warnings_->warnings.isEmpty());
        QVERIFY(wizard_->settingsWindow());
        QCOMPARE(wizard_->enemy().settings.name, std::string("Ghoul"));
    }
    QVERIFY(warnings_->questions.isEmpty());  // New and Open ask nothing: they can be undone
    const palvorn::EnemyDocument after = wizard_->document();
    QVERIFY(after != before);
    if (action != "New" && action != "Open")
        QCOMPARE(wizard_->enemy().sprites[1], spriteOf(picture));
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo: ") + name);
    QVERIFY(undo->isEnabled() && !redo->isEnabled());

    const QList<QKeySequence> undoKeys{QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Z)};
    const QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                       QKeySequence(Qt::CTRL | Qt::Key_Y)};
    // Each time away at step 5 first, so that undo and redo have to show the step.
    for (int i = 0; i < 2; ++i) {
        road::walk(wizard_.get(), 4 - wizard_->currentPose());
        press(undoKeys[i]);
        QVERIFY(wizard_->document() == before);
        QCOMPARE(wizard_->currentPose(), step - 1);
        QVERIFY(!wizard_->settingsWindow());
        QCOMPARE(redo->toolTip(), QStringLiteral("Redo: ") + name);
        road::walk(wizard_.get(), 4 - wizard_->currentPose());
        press(redoKeys[i]);
        QVERIFY(wizard_->document() == after);
        QCOMPARE(wizard_->currentPose(), step - 1);
    }
    road::click(wizard_.get(), "UndoBut");
    QVERIFY(wizard_->document() == before);
    road::click(wizard_.get(), "RedoBut");
    QVERIFY(wizard_->document() == after);
}

// An intake after an undo drops what was undone; the history keeps its bound.
void TestWizardUndo::historyAfterUndoAndNewChange()
{
    for (int i = 1; i <= 120; ++i)
        road::takeFromClipboard(wizard_.get(), block(8, 1 + i % 20));
    QCOMPARE(wizard_->history().size(), palvorn::History::kMaxSteps);
    road::click(wizard_.get(), "UndoBut");
    road::takeFromClipboard(wizard_.get(), block(9, 9));
    QVERIFY(!control<QPushButton>(wizard_.get(), "RedoBut")->isEnabled());
    road::click(wizard_.get(), "UndoBut");
    QCOMPARE(wizard_->enemy().sprites[0], spriteOf(block(8, 1 + 119 % 20)));
}

void TestWizardUndo::stepLabelAndHeldButtons()
{
    auto* stepLabel = control<QLabel>(wizard_.get(), "StepLbl");
    const QStringList poses{"normal", "high attack", "low attack", "special attack", "hurt"};
    for (int step = 1; step <= 5; ++step) {
        QCOMPARE(stepLabel->text(), QStringLiteral("Step %1 of 5: %2").arg(step).arg(poses[step - 1]));
        if (step < 5)
            road::click(wizard_.get(), "NextBut");
    }
    road::walk(wizard_.get(), -2);

    // Over the limit: the note says so in the warning colour, with the size
    // and the limit and the controls beside it that fit the kept picture,
    // and the held buttons say why they are held.
    road::takeFromClipboard(wizard_.get(), block(64, 40));  // 8 bytes x 40 rows
    auto* note = control<QLabel>(wizard_.get(), "SpriteNote");
    QCOMPARE(note->text(), QStringLiteral("Too large: this sprite packs into 320 bytes, over the limit of 200. "
                                          "Take a smaller picture, or use Fit or a smaller scale, to go on."));
    QVERIFY(widgets::showsWarning(note));
    for (const char* name : {"BackBut", "NextBut"}) {
        auto* button = control<QPushButton>(wizard_.get(), name);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("Held: the low attack sprite packs into 320 bytes; the limit is "
                                                   "200. Take a smaller picture to go on."));
    }
    // Undoing the picture frees the step at once.
    road::click(wizard_.get(), "UndoBut");
    QVERIFY(control<QPushButton>(wizard_.get(), "NextBut")->isEnabled());
    QVERIFY(!widgets::showsWarning(note));
    QCOMPARE(note->font(), wizard_->font());
    QCOMPARE(control<QPushButton>(wizard_.get(), "NextBut")->toolTip(), QStringLiteral("Next step (Page Down, Alt+N)"));
}

// Over the limit at any step, New, then Next without a picture: nothing
// stays held, and Finish says which sprite is missing and goes there.
void TestWizardUndo::overLimitThenNewIsNoDeadEnd()
{
    road::click(wizard_.get(), "NextBut");
    road::click(wizard_.get(), "NextBut");
    road::takeFromClipboard(wizard_.get(), block(41, 40));
    road::click(wizard_.get(), "NewBut");
    for (int step = 2; step <= 5; ++step) {
        road::click(wizard_.get(), "NextBut");
        QCOMPARE(wizard_->currentPose(), step - 1);
        QVERIFY(control<QPushButton>(wizard_.get(), "BackBut")->isEnabled());
    }
    road::takeFromClipboard(wizard_.get(), block(8, 8));
    road::click(wizard_.get(), "FinishBut");
    QCOMPARE(warnings_->warnings.size(), 1);
    QCOMPARE(warnings_->warnings[0].title, QStringLiteral("Sprites"));
    QCOMPARE(warnings_->warnings[0].text,
             QStringLiteral("The normal, high attack, low attack and special attack sprites are missing."));
    QCOMPARE(wizard_->currentPose(), 0);
    QVERIFY(!harness::openWindow<SettingsWindow>());
}

void TestWizardUndo::stepKeys()
{
    const auto captions = [this] {
        return QStringList{control<QPushButton>(wizard_.get(), "NextBut")->text(),
                           control<QPushButton>(wizard_.get(), "BackBut")->text()};
    };
    const QStringList before = captions();
    press(QKeySequence(Qt::Key_PageDown));
    QCOMPARE(wizard_->currentPose(), 1);
    press(QKeySequence(Qt::ALT | Qt::Key_N));
    QCOMPARE(wizard_->currentPose(), 2);
    press(QKeySequence(Qt::Key_PageUp));
    QCOMPARE(wizard_->currentPose(), 1);
    press(QKeySequence(Qt::ALT | Qt::Key_B));
    QCOMPARE(wizard_->currentPose(), 0);
    press(QKeySequence(Qt::Key_PageUp));
    QCOMPARE(wizard_->currentPose(), 0);
    // The keys are held with the buttons.
    road::takeFromClipboard(wizard_.get(), block(41, 40));
    press(QKeySequence(Qt::Key_PageDown));
    press(QKeySequence(Qt::ALT | Qt::Key_N));
    QCOMPARE(wizard_->currentPose(), 0);
    QCOMPARE(captions(), before);
}

PALVORN_TEST_SUITE(TestWizardUndo)
#include "tst_wizardhistory.moc"
