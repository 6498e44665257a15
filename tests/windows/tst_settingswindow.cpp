// The settings window's controls as it opens: their texts, the item box, the
// sliders, the order of the focus, the name's lines, and a layout that holds.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "SettingsWindowFixture.h"
#include "Suites.h"

class TestSettingsControls : public QObject, private SettingsWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void texts_data();
    void texts();
    void itemBox();
    void sliders_data();
    void sliders();
    void focusOrder();
    void nameLines_data();
    void nameLines();
    void layoutHolds();
};

// init runs before each test function and before each data row, so every check starts from a
// freshly opened settings window that cleanup tears down again.
void TestSettingsControls::init()
{
    setUpSettings();
}

void TestSettingsControls::cleanup()
{
    tearDownSettings();
}

void TestSettingsControls::window()
{
    QCOMPARE(settings_->objectName(), QStringLiteral("CharSettings"));
    QCOMPARE(settings_->windowTitle(), QStringLiteral("Character Settings"));
    // No parent and not modal: the window stands on its own and does not block the others.
    QVERIFY(!settings_->parentWidget());
    QVERIFY(!settings_->isModal());
    // harness::openWindow must find exactly the fixture's window as the open SettingsWindow.
    QCOMPARE(harness::openWindow<SettingsWindow>(), settings_);
    // Create is the default button, so Return in a field presses it, and the focus starts in the
    // name field.
    QVERIFY(control<QPushButton>(settings_, "CreateBut")->isDefault());
    QCOMPARE(settings_->focusWidget(), control<QLineEdit>(settings_, "CharName"));
    // Opening it builds nothing: no Sprites window before the first Create.
    QVERIFY(!settings_->spritesWindow());
    QVERIFY(!harness::openWindow<SpritesWindow>());
    // Opening the window must raise no warning.
    QCOMPARE(warnings_->warnings.size(), 0);

    // Rows from top to bottom.
    const char* rows[] = {"CharName",    "ProgramName",  "cmbItem",     "txtMinHP",     "txtRobotMoney",
                          "UpDefSlider", "LowDefSlider", "UpAtkSlider", "LowAtkSlider", "SpecAtkSlider",
                          "AtksSlider",  "BlksSlider",   "Instruct",    "CreateBut"};
    // Starting at 1 compares each row with the one above it. geometry().bottom() is the last pixel
    // row, so a row above at y 10 with height 20 ends at 29, and the row below may start at 29 or
    // lower down.
    for (std::size_t i = 1; i < std::size(rows); ++i) {
        const QWidget* above = control<QWidget>(settings_, rows[i - 1]);
        const QWidget* below = control<QWidget>(settings_, rows[i]);
        // The failure message names the row that moved up.
        QVERIFY2(below->y() >= above->geometry().bottom(), rows[i]);
    }
    // The program name stands under the name field, ending where it ends.
    QCOMPARE(control<QWidget>(settings_, "ProgramName")->geometry().right(),
             control<QWidget>(settings_, "CharName")->geometry().right());
    // txtMaxHP is missing from the rows because it shares the Min HP row, to the right of it.
    const QWidget* minHP = control<QWidget>(settings_, "txtMinHP");
    const QWidget* maxHP = control<QWidget>(settings_, "txtMaxHP");
    QVERIFY(maxHP->x() > minHP->geometry().right());
    QCOMPARE(maxHP->y(), minHP->y());
    // Cancel shares the row of Create and stands to its right.
    const QWidget* create = control<QWidget>(settings_, "CreateBut");
    const QWidget* cancel = control<QWidget>(settings_, "CancelBut");
    QVERIFY(cancel->x() > create->geometry().right());
    QCOMPARE(cancel->y(), create->y());
    // Only the first and last sliders are checked. slider[0] picks the caption: "UpDefSlider" maps
    // to "lblUpDef" and "BlksSlider" to "lblBlks". The caption must end left of its slider.
    for (const char* slider : {"UpDefSlider", "BlksSlider"}) {
        const QWidget* caption = control<QWidget>(settings_, slider[0] == 'U' ? "lblUpDef" : "lblBlks");
        QVERIFY(caption->geometry().right() < control<QWidget>(settings_, slider)->x());
    }
}

void TestSettingsControls::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");  // 0: a label or button

    // clang-format off
    QTest::newRow("NameLbl") << "NameLbl" << "Robot Name:" << 0;
    // The name field starts with "Robot" and takes at most 8 characters.
    QTest::newRow("CharName") << "CharName" << "Robot" << 8;
    QTest::newRow("ProgramName") << "ProgramName" << "Calculator program: ROBOT" << 0;
    QTest::newRow("lblItem") << "lblItem" << "Earned Item:" << 0;
    QTest::newRow("lblMinHP") << "lblMinHP" << "Min HP:" << 0;
    // Both HP fields start empty and take three characters. The money field takes two.
    QTest::newRow("txtMinHP") << "txtMinHP" << "" << 3;
    QTest::newRow("lblMaxHP") << "lblMaxHP" << "Max HP:" << 0;
    QTest::newRow("txtMaxHP") << "txtMaxHP" << "" << 3;
    QTest::newRow("lblRobotMoney") << "lblRobotMoney" << "Base Money:" << 0;
    QTest::newRow("txtRobotMoney") << "txtRobotMoney" << "" << 2;
    QTest::newRow("Instruct") << "Instruct" << "This program willl create the files Robot.8XP." << 0;
    QTest::newRow("CreateBut") << "CreateBut" << "Create" << 0;
    QTest::newRow("CancelBut") << "CancelBut" << "Cancel" << 0;
    // clang-format on
}

void TestSettingsControls::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QWidget* widget = settings_->findChild<QWidget*>(name);
    QVERIFY(widget);
    // The check follows the widget type: line edits also check maxLength, labels and buttons only
    // their text. Any other type fails at QVERIFY(button).
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        QCOMPARE(field->text(), text);
        QCOMPARE(field->maxLength(), maxLength);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
    } else {
        auto* button = qobject_cast<QPushButton*>(widget);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
    }
}

void TestSettingsControls::itemBox()
{
    // The editable box shows "Select Item" with no entry chosen (index -1), and that text is not
    // one of the entries.
    auto* item = control<QComboBox>(settings_, "cmbItem");
    QVERIFY(item->isEditable());
    QCOMPARE(item->currentText(), QStringLiteral("Select Item"));
    QCOMPARE(item->currentIndex(), -1);
    const QStringList entries = {"Potion", "Heal Leaf", "Full Heal", "STR Apple", "DEF Apple", "BLK Apple"};
    QCOMPARE(item->count(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(item->itemText(i), entries[i]);
        // Each entry's data is its own index, so Potion is 0 and BLK Apple is 5.
        QCOMPARE(item->itemData(i).toInt(), i);
    }
    QCOMPARE(item->findText(QStringLiteral("Select Item")), -1);
    // The enemy mirrors the unchosen state: item -1 with the placeholder text.
    QCOMPARE(enemy().item, -1);
    QCOMPARE(enemy().itemText, std::string("Select Item"));
}

void TestSettingsControls::sliders_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minimum");

    // clang-format off
    QTest::newRow("UpAtkSlider") << "UpAtkSlider" << "lblUpAtk" << "High Attack: 5" << 1;
    QTest::newRow("LowAtkSlider") << "LowAtkSlider" << "lblLowAtk" << "Low Attack: 5" << 1;
    QTest::newRow("SpecAtkSlider") << "SpecAtkSlider" << "lblSpecAtk" << "Special Attack: 5" << 1;
    QTest::newRow("UpDefSlider") << "UpDefSlider" << "lblUpDef" << "High Defense: 5" << 1;
    QTest::newRow("LowDefSlider") << "LowDefSlider" << "lblLowDef" << "Low Defense: 5" << 1;
    QTest::newRow("AtksSlider") << "AtksSlider" << "lblAtks" << "Attacks: 5" << 1;
    QTest::newRow("BlksSlider") << "BlksSlider" << "lblBlks" << "Block Chance: 5" << 2;
    // clang-format on
}

void TestSettingsControls::sliders()
{
    QFETCH(QString, slider);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, minimum);
    auto* s = settings_->findChild<QSlider*>(slider);
    QVERIFY(s);
    QCOMPARE(settings_->findChild<QLabel*>(caption)->text(), text);
    QCOMPARE(s->orientation(), Qt::Horizontal);
    QCOMPARE(s->minimum(), minimum);
    // Every slider runs to 9, starts at 5, moves 1 per arrow and 2 per page, with a tick below
    // each value.
    QCOMPARE(s->maximum(), 9);
    QCOMPARE(s->value(), 5);
    QCOMPARE(s->singleStep(), 1);
    QCOMPARE(s->pageStep(), 2);
    QCOMPARE(s->tickPosition(), QSlider::TicksBelow);
    QCOMPARE(s->tickInterval(), 1);

    // The keyboard cannot take it past either end.
    s->setFocus();
    // Twelve PageDown presses at page step 2 would move 24, far more than the 4 steps from 5 down
    // to 1, so the value must stop at the minimum.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(s, Qt::Key_PageDown);
    QCOMPARE(s->value(), minimum);
    // enemySlider reads the matching field of the enemy, so the slider must write through to the
    // model.
    QCOMPARE(enemySlider(enemy(), slider), minimum);
    // Twelve Up presses at step 1 exceed the 7 or 8 steps from the minimum to 9.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(s, Qt::Key_Up);
    QCOMPARE(s->value(), 9);
    QCOMPARE(enemySlider(enemy(), slider), 9);
}

void TestSettingsControls::focusOrder()
{
    // Reading order, top to bottom, and round to the start.
    const QStringList order = {"CharName",    "cmbItem",      "txtMinHP",    "txtMaxHP",     "txtRobotMoney",
                               "UpDefSlider", "LowDefSlider", "UpAtkSlider", "LowAtkSlider", "SpecAtkSlider",
                               "AtksSlider",  "BlksSlider",   "CreateBut",   "CancelBut",    "CharName"};
    QWidget* widget = control<QWidget>(settings_, "CharName");
    QCOMPARE(QApplication::focusWidget(), widget);
    QStringList seen = {widget->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        // Each Tab goes to whichever widget holds the focus at that moment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // The item box's text part holds the focus for the box.
        if (focused && !focused->objectName().size() && focused->parentWidget())
            focused = focused->parentWidget();
        // A null focus records "(none)", so a broken chain still fails with a readable list.
        seen.append(focused ? focused->objectName() : QStringLiteral("(none)"));
    }
    QCOMPARE(seen, order);
}

void TestSettingsControls::nameLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("instruct");
    QTest::addColumn<QString>("program");

    // Any name that yields no usable calculator program name shows this line.
    const QString none = QStringLiteral("No calculator program name: start with a letter");
    // clang-format off
    QTest::newRow("Slime") << "Slime" << "This program will create the files Slime.8XP." << "Calculator program: SLIME";
    // The program name drops spaces and is uppercased: "Big Bat" becomes "BIGBAT". The instruction
    // line keeps the name as typed.
    QTest::newRow("space dropped") << "Big Bat" << "This program will create the files Big Bat.8XP."
                                   << "Calculator program: BIGBAT";
    QTest::newRow("letters and digits") << "a1b2c3d4" << "This program will create the files a1b2c3d4.8XP."
                                        << "Calculator program: A1B2C3D4";
    // A name must start with a letter, so "9Lives", "___" and an empty name all get the same
    // refusal.
    QTest::newRow("starts with a digit") << "9Lives" << "This program will create the files 9Lives.8XP." << none;
    QTest::newRow("no letter or digit") << "___" << "This program will create the files ___.8XP." << none;
    QTest::newRow("emptied") << "" << "This program will create the files .8XP." << none;
    // clang-format on
}

void TestSettingsControls::nameLines()
{
    QFETCH(QString, name);
    QFETCH(QString, instruct);
    QFETCH(QString, program);
    // replaceText sets the field's text, and both labels must follow it.
    replaceText(control<QLineEdit>(settings_, "CharName"), name);
    QCOMPARE(control<QLabel>(settings_, "Instruct")->text(), instruct);
    QCOMPARE(control<QLabel>(settings_, "ProgramName")->text(), program);
}

// The instruction line stays one line whatever the name, and the warning
// about the name wraps under the field instead of widening the window.
void TestSettingsControls::layoutHolds()
{
    // Pending events are processed before the width is taken, so the layout has settled before it
    // becomes the reference.
    QCoreApplication::processEvents();
    const int width = settings_->width();
    auto* instruct = control<QLabel>(settings_, "Instruct");
    auto* program = control<QLabel>(settings_, "ProgramName");
    // Wide W and M names at the full eight characters, plus "9Lives", whose refusal line is the
    // longer text that has to wrap.
    for (const QString name : {"Robot", "WWWWWWWW", "9Lives", "MMMMMMMM"}) {
        replaceText(control<QLineEdit>(settings_, "CharName"), name);
        // Posted LayoutRequest events are delivered first, so the layout has reacted to the new
        // text before anything is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QCOMPARE(settings_->width(), width);
        QVERIFY(!instruct->wordWrap());
        // The instruction label must be as wide as its text in its own font, so nothing is cut off
        // without wrapping.
        QVERIFY2(instruct->width() >= instruct->fontMetrics().horizontalAdvance(instruct->text()), qPrintable(name));
        // The program label must be as tall as heightForWidth needs at its current width, so every
        // wrapped line fits.
        QVERIFY2(program->height() >= program->heightForWidth(program->width()), qPrintable(name));
    }
    // The last name in the loop, "MMMMMMMM", leaves this program line.
    QCOMPARE(program->text(), QStringLiteral("Calculator program: MMMMMMMM"));
    replaceText(control<QLineEdit>(settings_, "CharName"), QStringLiteral("Big "));
    // A trailing space brings a different refusal, and the width still holds.
    QCOMPARE(program->text(), QStringLiteral("A name cannot start or end with a space"));
    QCOMPARE(settings_->width(), width);
}

PALVORN_TEST_SUITE(TestSettingsControls)
#include "tst_settingswindow.moc"
