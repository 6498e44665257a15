// The wizard's steps, slots, Finish, New and closing, driven through its buttons.

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <palvorn/platform/Platform.h>
#include "ScreenPreview.h"
#include "SpriteView.h"
#include "SpriteOf.h"
#include "WizardHarness.h"

using harness::control;

class WizardSteps : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startState();
    void stepTable_data();
    void stepTable();
    void pictureSurvivesLeavingTheStep();
    void finish_data();
    void finish();
    void newStartsOver_data();
    void newStartsOver();
    void closingClosesTheOtherWindows();
    void nothingOverlaps_data();
    void nothingOverlaps();

private:
    // click fails the test if the named button cannot be found, then left-clicks it.
    void click(const char* button);
    void takeFromClipboard(const QImage& picture);

    std::unique_ptr<WizardWindow> wizard_;
};

void WizardSteps::init()
{
    wizard_ = harness::showWizard();
    QVERIFY(wizard_);
}

void WizardSteps::cleanup()
{
    wizard_.reset();
    // The clipboard is cleared so a picture from one test is never taken in by the next.
    QGuiApplication::clipboard()->clear();
    QVERIFY(harness::otherWindowsGone());
}

void WizardSteps::click(const char* button)
{
    auto* target = control<QPushButton>(wizard_.get(), button);
    QVERIFY2(target, button);
    QTest::mouseClick(target, Qt::LeftButton);
}

// The picture goes onto the system clipboard, then the wizard's clipboard button takes it in.
void WizardSteps::takeFromClipboard(const QImage& picture)
{
    QGuiApplication::clipboard()->setImage(picture);
    click("ClipboardBut");
}

void WizardSteps::startState()
{
    QCOMPARE(wizard_->windowTitle(), QStringLiteral("Palvorn - Battle External Enemy Creator"));
    QCOMPARE(wizard_->objectName(), QStringLiteral("Main"));
    QCOMPARE(wizard_->currentPose(), 0);
    // A fresh wizard holds a default, empty enemy.
    QCOMPARE(wizard_->enemy(), palvorn::Enemy{});

    auto* next = control<QPushButton>(wizard_.get(), "NextBut");
    auto* back = control<QPushButton>(wizard_.get(), "BackBut");
    auto* finish = control<QPushButton>(wizard_.get(), "FinishBut");
    auto* clipboard = control<QPushButton>(wizard_.get(), "ClipboardBut");
    QVERIFY(next && back && finish && clipboard);
    QCOMPARE(control<QLabel>(wizard_.get(), "instruct")->text(),
             QStringLiteral("Select the bitmap for the normal sprite."));
    QCOMPARE(control<QLabel>(wizard_.get(), "SizeLbl")->text(), QStringLiteral("Size: 0"));
    QCOMPARE(next->text(), QStringLiteral("Next >"));
    QVERIFY(next->isVisible() && next->isEnabled());
    QVERIFY(!back->isVisible());
    QVERIFY(!finish->isVisible());
    // Finish is the same size as Next because it appears in Next's place on the last step.
    QCOMPARE(finish->size(), next->size());
    QCOMPARE(back->text(), QStringLiteral("< Back"));
    QCOMPARE(finish->text(), QStringLiteral("Finish"));
    QCOMPARE(control<QPushButton>(wizard_.get(), "NewBut")->text(), QStringLiteral("New"));
    QCOMPARE(control<QPushButton>(wizard_.get(), "Browse")->text(), QStringLiteral("Browse..."));
    // The clipboard button shows only a 16 x 16 icon and no text.
    QVERIFY(clipboard->text().isEmpty());
    QVERIFY(!clipboard->icon().isNull());
    QCOMPARE(clipboard->iconSize(), QSize(16, 16));
    QVERIFY(control<SpriteView>(wizard_.get(), "Sprite"));
    QVERIFY(control<ScreenPreview>(wizard_.get(), "ScreenPreview"));
    QVERIFY(wizard_->findChild<QWidget*>(QStringLiteral("Line1")));
    QVERIFY(wizard_->findChild<QWidget*>(QStringLiteral("Line2")));

    // Tab order, labels holding their places; the first place has the focus.
    const QStringList order{"NextBut", "FinishBut", "instruct",     "BackBut", "Browse",
                            "Sprite",  "SizeLbl",   "ClipboardBut", "NewBut"};
    // The walk follows the focus chain from Next all the way around and keeps only the listed
    // names, so unlisted widgets in between do not matter.
    QStringList chain;
    QWidget* widget = next;
    do {
        if (order.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != next);
    QCOMPARE(chain, order);
    // Focus is checked only after the window is active.
    QVERIFY(QTest::qWaitForWindowActive(wizard_.get()));
    QCOMPARE(QApplication::focusWidget(), next);
}

void WizardSteps::stepTable_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("pose");
    QTest::addColumn<bool>("backShown");
    QTest::addColumn<bool>("nextShown");
    QTest::addColumn<bool>("finishShown");

    // Back is hidden only on step 1. Next is replaced by Finish only on step 5.
    QTest::newRow("step 1 normal") << 1 << "normal" << false << true << false;
    QTest::newRow("step 2 high attack") << 2 << "high attack" << true << true << false;
    QTest::newRow("step 3 low attack") << 3 << "low attack" << true << true << false;
    QTest::newRow("step 4 special attack") << 4 << "special attack" << true << true << false;
    QTest::newRow("step 5 hurt") << 5 << "hurt" << true << false << true;
}

// Each step is reached once going forward and once coming back from step 5,
// and must look the same both ways.
void WizardSteps::stepTable()
{
    QFETCH(int, step);
    QFETCH(QString, pose);
    QFETCH(bool, backShown);
    QFETCH(bool, nextShown);
    QFETCH(bool, finishShown);

    auto* next = control<QPushButton>(wizard_.get(), "NextBut");
    auto* back = control<QPushButton>(wizard_.get(), "BackBut");
    auto* finish = control<QPushButton>(wizard_.get(), "FinishBut");
    // how labels each failure with the direction in which the step was reached.
    const auto check = [&](const char* how) {
        QVERIFY2(wizard_->currentPose() == step - 1, how);
        QVERIFY2(back->isVisible() == backShown, how);
        QVERIFY2(next->isVisible() == nextShown, how);
        QVERIFY2(finish->isVisible() == finishShown, how);
        QVERIFY2(next->isEnabled() && back->isEnabled() && finish->isEnabled(), how);
        QCOMPARE(control<QLabel>(wizard_.get(), "instruct")->text(),
                 QStringLiteral("Select the bitmap for the ") + pose + QStringLiteral(" sprite."));
        QCOMPARE(control<QLabel>(wizard_.get(), "SizeLbl")->text(), QStringLiteral("Size: 0"));
    };

    // The buttons hold their places whichever of them a step shows.
    const QRect nextPlace = next->geometry();
    // Reaching step n from step 1 takes n - 1 clicks on Next.
    for (int k = 1; k < step; ++k)
        click("NextBut");
    check("going forward");
    // Whichever button is shown, it must end up where Next first was. QTRY waits for the layout to
    // settle.
    QTRY_COMPARE((finishShown ? finish : next)->geometry(), nextPlace);
    // The test goes on to the last pose, then comes back down to the step under test.
    while (wizard_->currentPose() < 4)
        click("NextBut");
    while (wizard_->currentPose() > step - 1)
        click("BackBut");
    check("coming back");

    // Leaving a step without a picture leaves its sprite empty.
    QCOMPARE(wizard_->enemy(), palvorn::Enemy{});
}

// An intake goes into the enemy at once, and stays when the step is left.
void WizardSteps::pictureSurvivesLeavingTheStep()
{
    // The picture goes to pose 1, the high attack step.
    click("NextBut");
    const QImage picture = harness::testSprite(12, 10);
    takeFromClipboard(picture);
    // 20 is the size the model gives for the 12 x 10 test sprite, and SizeLbl shows the same
    // figure below.
    QCOMPARE(wizard_->model().spriteSize(1), 20);
    QCOMPARE(wizard_->enemy().sprites[1], spriteOf(picture));

    auto* view = control<SpriteView>(wizard_.get(), "Sprite");
    click("NextBut");
    // Pose 2 has no picture yet, so the view and the size label are empty.
    QVERIFY(view->sprite().isEmpty());
    QCOMPARE(control<QLabel>(wizard_.get(), "SizeLbl")->text(), QStringLiteral("Size: 0"));
    // A 40 x 40 picture is taken in at pose 2, so the way back must leave it alone too.
    takeFromClipboard(harness::testSprite(40, 40));

    click("BackBut");
    QCOMPARE(wizard_->currentPose(), 1);
    QCOMPARE(wizard_->enemy().sprites[1], spriteOf(picture));
    // Coming back shows pose 1's sprite in the view as well as in the enemy.
    QCOMPARE(view->sprite(), spriteOf(picture));
    QCOMPARE(control<QLabel>(wizard_.get(), "SizeLbl")->text(), QStringLiteral("Size: 20"));
    QCOMPARE(wizard_->enemy().sprites[2], spriteOf(harness::testSprite(40, 40)));
}

void WizardSteps::finish_data()
{
    QTest::addColumn<QList<QSize>>("pictures");  // per step; an empty size loads nothing
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("refusal");  // the message shown, if any
    QTest::addColumn<int>("shownStep");    // the step shown afterwards

    const QSize small(8, 8);
    // Five 8 x 8 sprites are accepted, and the wizard stays on step 5 with settings open.
    QTest::newRow("all five loaded") << QList<QSize>{small, small, small, small, small} << true << "" << 5;
    QTest::newRow("step 1 missing") << QList<QSize>{{}, small, small, small, small} << false
                                    << "The normal sprite is missing." << 1;
    QTest::newRow("step 3 missing") << QList<QSize>{small, small, {}, small, small} << false
                                    << "The low attack sprite is missing." << 3;
    QTest::newRow("steps 2 and 4 missing") << QList<QSize>{small, {}, small, {}, small} << false
                                           << "The high attack and special attack sprites are missing." << 2;
    QTest::newRow("step 5 missing") << QList<QSize>{small, small, small, small, {}} << false
                                    << "The hurt sprite is missing." << 5;
    // A 40 x 40 hurt sprite is at the limit, not over it, so Finish accepts it.
    QTest::newRow("step 5 at the limit") << QList<QSize>{small, small, small, small, QSize(40, 40)} << true << "" << 5;
    // Back from step 3 to step 2 is held by the limit, but a sprite taken in
    // at step 2 after leaving it must still be checked.
    QTest::newRow("normal too wide for its placement")
        << QList<QSize>{QSize(209, 1), small, small, small, small} << false
        << "The normal sprite is 209 x 1 pixels; its place on the screen fits the file only up to 208 pixels wide "
           "and 192 high."
        << 5;
    QTest::newRow("normal too high for its placement")
        << QList<QSize>{QSize(1, 193), small, small, small, small} << false
        << "The normal sprite is 1 x 193 pixels; its place on the screen fits the file only up to 208 pixels wide "
           "and 192 high."
        << 5;
    // A width of 208 is the largest the placement allows and is accepted.
    QTest::newRow("normal at both placement bounds")
        << QList<QSize>{QSize(208, 7), small, small, small, small} << true << "" << 5;
}

void WizardSteps::finish()
{
    QFETCH(QList<QSize>, pictures);
    QFETCH(bool, opens);
    QFETCH(QString, refusal);
    QFETCH(int, shownStep);

    QStringList warnings;
    // The stub collects each warning as "title|text" rather than showing a box.
    platform::setWarningBox([&warnings](QWidget*, const QString& title, const QString& text, platform::Buttons) {
        warnings << title + QLatin1Char('|') + text;
    });
    for (int k = 1; k <= 5; ++k) {
        const QSize size = pictures[k - 1];
        // A row's empty size leaves that step without a sprite.
        if (!size.isEmpty())
            wizard_->takeIn(spriteOf(harness::testSprite(size.width(), size.height())));
        if (k < 5)
            click("NextBut");
    }
    QCOMPARE(wizard_->currentPose(), 4);
    QVERIFY(control<QPushButton>(wizard_.get(), "FinishBut")->isEnabled());

    click("FinishBut");
    // The stub refers to the local list, so it is removed before any check that could end the test
    // early.
    platform::setWarningBox({});
    QCOMPARE(wizard_->currentPose(), shownStep - 1);
    // A refusal gives exactly one warning titled "Sprites"; an accepted Finish gives none.
    QCOMPARE(warnings, refusal.isEmpty() ? QStringList{} : QStringList{QStringLiteral("Sprites|") + refusal});
    if (!opens) {
        QVERIFY(!harness::openWindow<SettingsWindow>());
        return;
    }
    // QPointer turns null if the window is deleted, so the comparisons below would catch that.
    QPointer<SettingsWindow> settings = harness::openWindow<SettingsWindow>();
    QVERIFY(settings);
    QCOMPARE(wizard_->settingsWindow(), settings.data());
    QCOMPARE(settings->objectName(), QStringLiteral("CharSettings"));

    // A second Finish brings up the same window rather than a fresh one.
    click("FinishBut");
    // The second Finish returns the window already open rather than making another one.
    QCOMPARE(harness::openWindow<SettingsWindow>(), settings.data());
}

void WizardSteps::newStartsOver_data()
{
    QTest::addColumn<QSize>("stepThreePicture");
    QTest::addColumn<bool>("settingsOpen");

    QTest::newRow("picture at step 3") << QSize(24, 32) << false;
    // 41 x 40 is over the limit at step 3, while 40 x 40 is accepted elsewhere.
    QTest::newRow("over the limit at step 3") << QSize(41, 40) << false;
    QTest::newRow("settings window open") << QSize(8, 8) << true;
}

void WizardSteps::newStartsOver()
{
    QFETCH(QSize, stepThreePicture);
    QFETCH(bool, settingsOpen);
    // Only the over-limit row is 41 wide.
    const bool overLimit = stepThreePicture.width() == 41;

    takeFromClipboard(harness::testSprite(24, 32));
    click("NextBut");
    takeFromClipboard(harness::testSprite(8, 8));
    click("NextBut");
    takeFromClipboard(harness::testSprite(stepThreePicture.width(), stepThreePicture.height()));
    // All five steps are filled and Finish opens settings, so New must close that window too.
    if (settingsOpen) {
        takeFromClipboard(harness::testSprite(8, 8));
        click("NextBut");
        takeFromClipboard(harness::testSprite(8, 8));
        click("NextBut");
        takeFromClipboard(harness::testSprite(8, 8));
        click("FinishBut");
        QVERIFY(harness::openWindow<SettingsWindow>());
    }

    // New resets everything to a fresh start.
    click("NewBut");

    QCOMPARE(wizard_->currentPose(), 0);
    QCOMPARE(wizard_->enemy(), palvorn::Enemy{});
    QVERIFY(control<SpriteView>(wizard_.get(), "Sprite")->sprite().isEmpty());
    QCOMPARE(control<QLabel>(wizard_.get(), "instruct")->text(),
             QStringLiteral("Select the bitmap for the normal sprite."));
    QCOMPARE(control<QLabel>(wizard_.get(), "SizeLbl")->text(), QStringLiteral("Size: 0"));
    auto* next = control<QPushButton>(wizard_.get(), "NextBut");
    auto* back = control<QPushButton>(wizard_.get(), "BackBut");
    QVERIFY(next->isVisible() && next->isEnabled());
    QVERIFY(!back->isVisible());
    QVERIFY(!control<QPushButton>(wizard_.get(), "FinishBut")->isVisible());
    QVERIFY(!harness::openWindow<SettingsWindow>());
    QVERIFY(!wizard_->settingsWindow());

    // Nothing is held after New, whatever was over the limit before: the
    // buttons follow the step shown and its (empty) sprite.
    for (int step = 2; step <= 5; ++step) {
        click("NextBut");
        QCOMPARE(wizard_->currentPose(), step - 1);
        QVERIFY(back->isVisible() && back->isEnabled());
    }
    QVERIFY(control<QPushButton>(wizard_.get(), "FinishBut")->isEnabled());
    click("BackBut");
    QCOMPARE(wizard_->currentPose(), 3);

    // New is undone as one step, which shows step 1 again; an over-limit
    // sprite holds its own step only.
    click("UndoBut");
    QCOMPARE(wizard_->currentPose(), 0);
    // Undoing New brings back pose 2's sprite, with the packed size of the picture taken there.
    QCOMPARE(wizard_->model().spriteSize(2), palvorn::packedSize(stepThreePicture.width(), stepThreePicture.height()));
    QVERIFY(next->isEnabled());
    click("NextBut");
    click("NextBut");
    QCOMPARE(wizard_->currentPose(), 2);
    // The over-limit sprite locks Next and Back only while its own step is shown. Step 1 stayed
    // free.
    QCOMPARE(next->isEnabled(), !overLimit);
    QCOMPARE(back->isEnabled(), !overLimit);
}

void WizardSteps::closingClosesTheOtherWindows()
{
    for (int k = 1; k <= 5; ++k) {
        wizard_->takeIn(spriteOf(harness::testSprite(8, 8)));
        if (k < 5)
            click("NextBut");
    }
    click("FinishBut");
    QVERIFY(harness::openWindow<SettingsWindow>());

    // Work never written is what closing loses for good: it asks, and
    // "Cancel" keeps everything open.
    QList<platform::Question> questions;
    bool answer = false;
    platform::setQuestionBox([&](QWidget* parent, const platform::Question& question) {
        questions << question;
        return parent == wizard_.get() && answer;
    });
    // Declining makes close() return false and leaves both windows open.
    QVERIFY(!wizard_->close());
    QVERIFY(wizard_->isVisible());
    QVERIFY(harness::openWindow<SettingsWindow>());
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text, QStringLiteral("Close without creating?"));
    QCOMPARE(questions[0].accept, QStringLiteral("Close"));
    QCOMPARE(questions[0].reject, QStringLiteral("Cancel"));

    answer = true;
    QVERIFY(wizard_->close());
    // The stub is removed before the visibility checks, because it captures locals.
    platform::setQuestionBox({});
    QVERIFY(!wizard_->isVisible());
    // QTRY waits, since the settings window may go away only after further events.
    QTRY_VERIFY(!harness::openWindow<SettingsWindow>());
}

void WizardSteps::nothingOverlaps_data()
{
    QTest::addColumn<QSize>("size");  // empty: the window's minimum
    QTest::addColumn<int>("step");
    QTest::newRow("minimum at step 1") << QSize() << 1;
    QTest::newRow("minimum at step 5") << QSize() << 5;
    // A height of 0 is raised to the minimum height by expandedTo.
    QTest::newRow("wide and low") << QSize(1400, 0) << 3;
    QTest::newRow("large") << QSize(1200, 900) << 2;
}

// Every control whole inside the window and clear of every other, at the
// window's minimum size and larger, with a picture, the notes and the screen shown.
void WizardSteps::nothingOverlaps()
{
    QFETCH(QSize, size);
    QFETCH(int, step);

    // A dark picture too tall for the screen: both notes have something to say.
    QImage picture(30, 90, QImage::Format_RGB32);
    // A dark grey fill with one pure black pixel at (3, 3), in a picture too tall for the screen,
    // gives both notes some text.
    picture.fill(qRgb(20, 20, 20));
    picture.setPixel(3, 3, qRgb(0, 0, 0));
    for (int k = 1; k < step; ++k)
        click("NextBut");
    wizard_->takeIn(spriteOf(picture));
    // Posted layout requests are run first, so minimumSize already takes the notes' text into
    // account.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize minimum = wizard_->minimumSize();
    // The minimum is at least 424 x 202.
    QVERIFY(minimum.width() >= 424 && minimum.height() >= 202);
    QVERIFY(!control<QLabel>(wizard_.get(), "ScreenNote")->text().isEmpty());
    QVERIFY(!control<QLabel>(wizard_.get(), "SpriteNote")->text().isEmpty());
    wizard_->resize(size.isEmpty() ? minimum : size.expandedTo(minimum));
    // QTRY waits because the window system may apply the resize later.
    QTRY_COMPARE(wizard_->size(), size.isEmpty() ? minimum : size.expandedTo(minimum));
    QCoreApplication::processEvents();

    QList<QWidget*> shown;
    // Only direct children that are visible are compared, since those are the ones the layout
    // places.
    for (QWidget* child : wizard_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            shown << child;
    // At least twelve visible children are expected, so the overlap check has enough widgets to
    // compare.
    QVERIFY(shown.size() >= 12);
    for (QWidget* a : shown) {
        // Each control must lie wholly inside the window.
        QVERIFY2(wizard_->rect().contains(a->geometry()), qPrintable(a->objectName()));
        if (qobject_cast<QLabel*>(a))  // no text cut short
            QVERIFY2(a->height() >= a->minimumSizeHint().height(), qPrintable(a->objectName()));
        // Every pair is checked in both orders, and any overlap is reported with both names.
        for (QWidget* b : shown)
            if (a != b)
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + QStringLiteral(" over ") + b->objectName()));
    }
}

QTEST_MAIN(WizardSteps)
#include "tst_wizardsteps.moc"
