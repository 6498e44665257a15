// Every window by keyboard alone and read by a screen reader: each control
// has visible text, a caption that names it (a label's buddy) or an
// accessible name; Tab and Shift+Tab from the window's first control reach
// every control and come back to it; and an enemy is made with keys only.
#include <QtTest>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "SendProgress.h"
#include "SlimePictures.h"
#include "WindowsFixture.h"

namespace {

// A part of a control made of widgets (a spin box's or a combo box's text
// field, a list's scroll bar) belongs to that control, which is what a user
// meets.
bool isPart(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

bool takesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// What a user acts on, and the pictures a user reads: the sprite box, the
// calculator screen, a label showing a picture (not the icon Qt puts in a
// message box, which only repeats its kind).
bool isControl(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (widget->objectName() == QLatin1String("qt_msgboxex_icon_label"))
        return false;
    return takesTab(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           (label && !label->pixmap().isNull()) || widget->inherits("SpriteView") || widget->inherits("ScreenPreview");
}

QList<QWidget*> controlsOf(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisibleTo(window) && !widget->isWindow() && !isPart(widget, window) && isControl(widget))
            controls << widget;
    return controls;
}

// What a screen reader calls it, whatever the platform: its accessible
// name, a button's text, or the text of the label that is its buddy.
QString nameOf(QWidget* widget, QWidget* window)
{
    if (!widget->accessibleName().trimmed().isEmpty())
        return widget->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        button && !button->text().trimmed().isEmpty())
        return button->text();
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == widget && !label->text().trimmed().isEmpty())
            return label->text();
    return {};
}

QString described(const QWidget* widget)
{
    return QStringLiteral("%1 (%2)").arg(widget->objectName(), QLatin1String(widget->metaObject()->className()));
}

QWidget* focused(QWidget* window)
{
    return window->focusWidget();
}

void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = focused(window);
    QTest::keyClick(target ? target : window, key, modifiers);
}

// The controls Tab (or Shift+Tab) visits from the window's first control,
// in order, that one first; empty when the keys never come back to it.
QList<QWidget*> tabCycle(QWidget* window, bool backwards)
{
    if (!focused(window))
        press(window, Qt::Key_Tab);  // nothing has the focus yet: Tab gives it to the first control
    QWidget* first = focused(window);
    if (!first)
        return {};
    QList<QWidget*> visited{first};
    for (int i = 0; i < 200; ++i) {
        press(window, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = focused(window);
        if (now == first)
            return visited;
        if (!now || visited.contains(now))
            return {};  // a trap: round and round, without the first control
        visited << now;
    }
    return {};
}

bool reached(const QList<QWidget*>& visited, const QWidget* control)
{
    return std::any_of(visited.begin(), visited.end(),
                       [control](const QWidget* f) { return f == control || control->isAncestorOf(f); });
}

// What is wrong in the window as it is now, each fault named; `tabbed`
// gets the names of the controls Tab visits.
QStringList faultsIn(QWidget* window, QStringList* tabbed = nullptr)
{
    QStringList faults;
    const QList<QWidget*> controls = controlsOf(window);
    if (controls.isEmpty())
        faults << QStringLiteral("no controls found");
    for (QWidget* control : controls)
        if (nameOf(control, window).trimmed().isEmpty())
            faults << described(control) + QStringLiteral(" has no name");
    const QList<QWidget*> forward = tabCycle(window, false);
    const QList<QWidget*> backward = tabCycle(window, true);
    if (tabbed)
        for (const QWidget* control : forward)
            *tabbed << control->objectName();
    if (forward.isEmpty())
        faults << QStringLiteral("Tab never comes back to the first control");
    if (backward.isEmpty())
        faults << QStringLiteral("Shift+Tab never comes back to the first control");
    for (QWidget* control : controls) {
        if (!control->isEnabled() || !takesTab(control))
            continue;
        if (!forward.isEmpty() && !reached(forward, control))
            faults << described(control) + QStringLiteral(" is not reached by Tab");
        if (!backward.isEmpty() && !reached(backward, control))
            faults << described(control) + QStringLiteral(" is not reached by Shift+Tab");
    }
    return faults;
}

// The faults of the modal dialog that `open` shows, found while it is up;
// then Escape must close it.
QStringList faultsInModal(const std::function<void()>& open)
{
    QStringList faults{QStringLiteral("no dialog came up")};
    QTimer::singleShot(0, [&faults] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        faults = faultsIn(dialog);
        press(dialog, Qt::Key_Escape);
        if (dialog->isVisible()) {
            faults << QStringLiteral("Escape does not close the dialog");
            dialog->close();
        }
    });
    open();
    return faults;
}

// The names of `order` in the order Tab visits them, from the first of them
// round the cycle.
QStringList visitedInOrder(QStringList tabbed, const QStringList& order)
{
    const qsizetype start = tabbed.indexOf(order.value(0));
    if (start < 0)
        return {};
    tabbed = tabbed.mid(start) + tabbed.mid(0, start);
    tabbed.removeIf([&order](const QString& name) { return !order.contains(name); });
    return tabbed;
}

}  // namespace

class TestKeyboard : public QObject, private WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyControlNamedAndReached_data();
    void everyControlNamedAndReached();
    void enemyMadeWithKeysOnly();

private:
    // Tabs (or Shift+Tabs) until the control of that name has the focus.
    [[nodiscard]] bool tabTo(QWidget* window, const char* name, bool backwards = false);
    void typeInto(QWidget* window, const char* field, const QString& text);

    SettingsWindow* settings_ = nullptr;
};

void TestKeyboard::init()
{
    QVERIFY(setUpWindows());
}

void TestKeyboard::cleanup()
{
    settings_ = nullptr;
    platform::setOpenFileDialog({});
    QVERIFY(tearDownWindows());
}

enum class Shown { EmptyStep, StepWithPicture, LastStep, Settings, Sprites, Sending, Question, Open, Export };

void TestKeyboard::everyControlNamedAndReached_data()
{
    // Where it matters, the order Tab follows: the step's buttons, then the
    // pose editor as it reads, left column then right, top to bottom.
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("wizard at an empty step") << Shown::EmptyStep << QStringList{};
    QTest::newRow("wizard with a picture")
        << Shown::StepWithPicture
        << QStringList{"NextBut",     "Browse",       "Sprite",  "SpriteWidth", "SpriteHeight", "FlipHBut",
                       "FlipVBut",    "InvertBut",    "PlayBut", "SpeedSlider", "ConvertMode",  "ScaleBox",
                       "SavePoseBut", "ClipboardBut", "NewBut",  "OpenBut",     "UndoBut",      "StepThumb0"};
    QTest::newRow("wizard at the last step") << Shown::LastStep << QStringList{};
    QTest::newRow("settings window") << Shown::Settings << QStringList{};
    QTest::newRow("sprites window") << Shown::Sprites
                                    << QStringList{"ExportBut", "ExportScale", "OpenFolderBut", "OkBut"};
    QTest::newRow("send dialog") << Shown::Sending << QStringList{};
    QTest::newRow("question box") << Shown::Question << QStringList{};
    QTest::newRow("open dialog") << Shown::Open << QStringList{};
    QTest::newRow("export dialog") << Shown::Export << QStringList{};
}

void TestKeyboard::everyControlNamedAndReached()
{
    QFETCH(Shown, shown);
    QFETCH(QStringList, order);
    QStringList faults;
    QStringList tabbed;
    switch (shown) {
    case Shown::EmptyStep:
        faults = faultsIn(wizard_.get());
        break;
    case Shown::StepWithPicture:
        road::takeFromClipboard(wizard_.get(), slimePictures()[0]);
        faults = faultsIn(wizard_.get(), &tabbed);
        break;
    case Shown::LastStep:
        road::takeInAll(wizard_.get());
        faults = faultsIn(wizard_.get());
        break;
    case Shown::Settings:
        settings_ = finishWizard();
        QVERIFY(settings_);
        faults = faultsIn(settings_);
        break;
    case Shown::Sprites:
    case Shown::Export: {
        settings_ = finishWizard();
        QVERIFY(settings_);
        road::enterSlime(settings_);
        road::clickCreate(settings_);
        SpritesWindow* sprites = settings_->spritesWindow();
        QVERIFY(sprites);
        if (shown == Shown::Sprites) {
            faults = faultsIn(sprites, &tabbed);
        } else {
            platform::setSaveFileDialog({});
            faults = faultsInModal([sprites] { road::click(sprites, "ExportBut"); });
        }
        break;
    }
    case Shown::Sending: {
        // The dialog as it comes up; the send itself ends at once, the file
        // being missing, but its end waits for the event loop.
        auto* sending = new SendProgress(folderPath(QStringLiteral("NONE.8XP")), wizard_.get());
        QSignalSpy ended(sending, &SendProgress::sent);
        faults = faultsIn(sending);
        QVERIFY(ended.wait());
        delete sending;
        break;
    }
    case Shown::Question:
        platform::setQuestionBox({});
        faults = faultsInModal([this] {
            platform::ask(wizard_.get(), {QStringLiteral("Title"), QStringLiteral("Go on?"), QStringLiteral("Go on"),
                                          QStringLiteral("Cancel")});
        });
        break;
    case Shown::Open:
        platform::setOpenFileDialog({});
        faults = faultsInModal([this] { road::click(wizard_.get(), "Browse"); });
        break;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    if (!order.isEmpty())
        QCOMPARE(visitedInOrder(tabbed, order), order);
}

bool TestKeyboard::tabTo(QWidget* window, const char* name, bool backwards)
{
    const QWidget* target = window->findChild<QWidget*>(QLatin1String(name));
    for (int i = 0; target && i < 40; ++i) {
        if (QWidget* now = focused(window); now && (now == target || target->isAncestorOf(now)))
            return true;
        press(window, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return false;
}

void TestKeyboard::typeInto(QWidget* window, const char* field, const QString& text)
{
    QVERIFY2(tabTo(window, field), field);
    press(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(window), text);
}

void TestKeyboard::enemyMadeWithKeysOnly()
{
    // The five Slime pictures as files, chosen in turn by Browse's dialog.
    QTemporaryDir pictures;
    QStringList files;
    for (int pose = 0; pose < palvorn::kPoses; ++pose) {
        files << pictures.filePath(QStringLiteral("pose%1.png").arg(pose));
        QVERIFY(slimePictures()[std::size_t(pose)].save(files.last()));
    }
    platform::setOpenFileDialog([&files](QWidget*, platform::OpenFileRequest&) { return files.takeFirst(); });

    // The wizard: Browse with Enter, Next with Space, Finish with Enter.
    WizardWindow* wizard = wizard_.get();
    QCOMPARE(focused(wizard)->objectName(), QStringLiteral("NextBut"));
    for (int pose = 0; pose < palvorn::kPoses; ++pose) {
        QVERIFY(tabTo(wizard, "Browse"));
        press(wizard, Qt::Key_Return);
        QVERIFY2(wizard->model().spriteSize(pose) > 0, "Enter on Browse took no picture");
        const bool last = pose == palvorn::kPoses - 1;
        QVERIFY(tabTo(wizard, last ? "FinishBut" : "NextBut", true));
        press(wizard, last ? Qt::Key_Enter : Qt::Key_Space);
        if (!last)
            QCOMPARE(wizard->currentPose(), pose + 1);
    }
    settings_ = wizard->settingsWindow();
    QVERIFY2(settings_ && settings_->isVisible(), "Enter on Finish opened no settings window");

    // The Slime settings, typed and moved with keys, Tab between them.
    QCOMPARE(focused(settings_)->objectName(), QStringLiteral("CharName"));
    typeInto(settings_, "CharName", QStringLiteral("Slime"));
    QVERIFY(tabTo(settings_, "cmbItem"));
    press(settings_, Qt::Key_Down);
    press(settings_, Qt::Key_Down);
    typeInto(settings_, "txtMinHP", QStringLiteral("20"));
    typeInto(settings_, "txtMaxHP", QStringLiteral("65"));
    typeInto(settings_, "txtRobotMoney", QStringLiteral("15"));
    const struct {
        const char* slider;
        int steps;
    } moves[] = {{"LowDefSlider", -1},
                 {"UpAtkSlider", 1},
                 {"LowAtkSlider", -2},
                 {"SpecAtkSlider", 2},
                 {"BlksSlider", -2}};
    for (const auto& move : moves) {
        QVERIFY(tabTo(settings_, move.slider));
        for (int i = 0; i < std::abs(move.steps); ++i)
            press(settings_, move.steps < 0 ? Qt::Key_Left : Qt::Key_Right);
    }
    // Enter in a field that does not take it presses Create.
    QVERIFY(tabTo(settings_, "txtRobotMoney", true));
    press(settings_, Qt::Key_Return);
    QCOMPARE(readAll(folderPath(QStringLiteral("Slime.asm"))), readAll(slimeGoldenPath()));
    QCOMPARE(launcher_->starts.size(), 1);

    // The Sprites window's Ok, with Enter, ends the enemy: the wizard starts over.
    SpritesWindow* sprites = settings_->spritesWindow();
    QVERIFY(sprites);
    QVERIFY(tabTo(sprites, "OkBut"));
    QPointer<SpritesWindow> shown = sprites;
    press(sprites, Qt::Key_Return);
    road::returnToEventLoop();
    QVERIFY(!shown);
    QCOMPARE(wizard->currentPose(), 0);
    QCOMPARE(wizard->model().spriteSize(0), 0);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
