// What each edit of the settings window writes into its working copy: the
// fields and what they refuse, the slider captions, the item typed or chosen.
#include <QtTest>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include "SettingsWindowFixture.h"
#include "Suites.h"

namespace {

// A point in the slider's channel near its left or right end, clear of the thumb.
QPoint channelPoint(const QSlider* slider, bool left)
{
    // The option is filled from the slider's own state, so the style works out the groove as this
    // slider would draw it.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.subControls = QStyle::SC_All;
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    // Two pixels in from the chosen end of the groove, at its vertical middle, keeps the point
    // inside the channel.
    return {left ? groove.left() + 2 : groove.right() - 2, groove.center().y()};
}

// One notch of a mouse wheel over the widget; up is away from the user.
void turnWheel(QWidget* widget, bool up)
{
    const QPointF centre = QRectF(widget->rect()).center();
    // An angle delta of 120 is one standard wheel notch, and a positive y means away from the
    // user. The position is the widget's centre, with its global point mapped to match.
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event at once, so the slider or box has moved before this returns.
    QApplication::sendEvent(widget, &event);
}

}  // namespace

// QtTest calls init before each test function and cleanup after it, so every test gets a new
// settings window from the fixture.
class TestSettingsEdits : public QObject, private SettingsWindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editsGoIntoTheEnemy_data();
    void editsGoIntoTheEnemy();
    void fieldsRefuse_data();
    void fieldsRefuse();
    void sliderCaptions_data();
    void sliderCaptions();
    void typedItem_data();
    void typedItem();
    void listChoiceSelects_data();
    void listChoiceSelects();
};

void TestSettingsEdits::init()
{
    setUpSettings();
}

void TestSettingsEdits::cleanup()
{
    tearDownSettings();
}

void TestSettingsEdits::editsGoIntoTheEnemy_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");

    QTest::newRow("name") << "CharName"
                          << "Slime";
    QTest::newRow("name emptied") << "CharName"
                                  << "";
    QTest::newRow("min HP") << "txtMinHP"
                            << "20";
    QTest::newRow("max HP") << "txtMaxHP"
                            << "999";
    QTest::newRow("money") << "txtRobotMoney"
                           << "15";
    QTest::newRow("money emptied") << "txtRobotMoney"
                                   << "";
}

void TestSettingsEdits::editsGoIntoTheEnemy()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    // The field comes from the data row by its object name.
    auto* edit = control<QLineEdit>(settings_, qPrintable(field));
    edit->setFocus();
    // Select all, then Delete, starts the field empty; the check below confirms that the working
    // copy sees the empty text too.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(enemyField(enemy(), field), QString());
    // Every key reaches the enemy, not only the last one.
    for (const QChar c : typed) {
        QTest::keyClick(edit, char(c.unicode()));
        // After each key, the working copy holds the edit's whole text so far.
        QCOMPARE(enemyField(enemy(), field), edit->text());
    }
    QCOMPARE(enemyField(enemy(), field), typed);
}

void TestSettingsEdits::fieldsRefuse_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("expected");

    // Typed keys are judged one at a time, so the letters and signs drop out and the digits
    // remain.
    QTest::newRow("max HP typed letters and signs") << "txtMaxHP"
                                                    << "1a-2.e3" << false << "123";
    // Max HP takes three digits, so the fourth key is refused.
    QTest::newRow("max HP typed four digits") << "txtMaxHP"
                                              << "1234" << false << "123";
    // A paste with a refused character is refused as a whole, which leaves the field empty, while
    // typing keeps the good keys.
    QTest::newRow("min HP pasted minus") << "txtMinHP"
                                         << "-5" << true << "";
    QTest::newRow("min HP pasted digits") << "txtMinHP"
                                          << "42" << true << "42";
    // Money takes two digits.
    QTest::newRow("money typed three digits") << "txtRobotMoney"
                                              << "150" << false << "15";
    QTest::newRow("money pasted with space") << "txtRobotMoney"
                                             << "1 5" << true << "";
    QTest::newRow("name typed separators and quote") << "CharName"
                                                     << "a/b\\c\"d" << false << "abcd";
    QTest::newRow("name typed non-ASCII") << "CharName" << QStringLiteral("\u00E9t\u03A9e") << false << "te";
    // These characters are allowed in a name and pass unchanged.
    QTest::newRow("name typed shell characters") << "CharName"
                                                 << "a'b;$(x)" << false << "a'b;$(x)";
    // A name holds eight characters, so the ninth key is refused.
    QTest::newRow("name typed nine characters") << "CharName"
                                                << "abcdefghi" << false << "abcdefgh";
    QTest::newRow("name pasted path") << "CharName"
                                      << "../../x" << true << "";
    QTest::newRow("name pasted line feed") << "CharName"
                                           << "ab\ncd" << true << "";
    // A paste of allowed characters that is too long is cut to its first eight, "Big Bat " with
    // its trailing space.
    QTest::newRow("name pasted too long") << "CharName"
                                          << "Big Bat Cave" << true << "Big Bat ";
}

void TestSettingsEdits::fieldsRefuse()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(QString, expected);
    auto* edit = settings_->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    // The field is emptied first, so the expected text depends only on this input.
    replaceText(edit, QString());
    if (paste) {
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        typeInto(edit, input);
    }
    // The edit and the working copy must agree on what was kept.
    QCOMPARE(edit->text(), expected);
    QCOMPARE(enemyField(enemy(), field), expected);
}

void TestSettingsEdits::sliderCaptions_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("move");

    // addRow names each row after its slider and its move, which gives 7 × 7 = 49 rows.
    const struct {
        const char* slider;
        const char* caption;
        const char* prefix;
    } sliders[] = {{"UpDefSlider", "lblUpDef", "High Defense:"},       {"LowDefSlider", "lblLowDef", "Low Defense:"},
                   {"UpAtkSlider", "lblUpAtk", "High Attack:"},        {"LowAtkSlider", "lblLowAtk", "Low Attack:"},
                   {"SpecAtkSlider", "lblSpecAtk", "Special Attack:"}, {"AtksSlider", "lblAtks", "Attacks:"},
                   {"BlksSlider", "lblBlks", "Block Chance:"}};
    // High Defense, Low Defense, Attacks and Block Chance once kept their old
    // caption when the keyboard or the wheel moved them.
    for (const auto& s : sliders)
        for (const char* move :
             {"arrow key", "page key", "end key", "wheel up", "wheel down", "click in channel", "released away"})
            QTest::addRow("%s %s", s.slider, move) << s.slider << s.caption << s.prefix << move;
}

void TestSettingsEdits::sliderCaptions()
{
    QFETCH(QString, slider);
    QFETCH(QString, caption);
    QFETCH(QString, prefix);
    QFETCH(QString, move);
    auto* s = control<QSlider>(settings_, qPrintable(slider));
    auto* label = control<QLabel>(settings_, qPrintable(caption));
    // Focus is needed for the key moves to reach the slider.
    s->setFocus();
    const int before = s->value();
    if (move == "arrow key") {
        QTest::keyClick(s, Qt::Key_Right);
    } else if (move == "page key") {
        QTest::keyClick(s, Qt::Key_PageDown);
    } else if (move == "end key") {
        QTest::keyClick(s, Qt::Key_End);
    } else if (move == "wheel up") {
        turnWheel(s, true);
    } else if (move == "wheel down") {
        turnWheel(s, false);
    } else if (move == "click in channel") {
        QTest::mouseClick(s, Qt::LeftButton, {}, channelPoint(s, true));
    } else {
        // Pressed in the channel, released away from the slider: no click.
        QTest::mousePress(s, Qt::LeftButton, {}, channelPoint(s, false));
        // The release point lies the slider's height plus 40 pixels down, outside the widget, so
        // only the press moves the slider.
        QTest::mouseRelease(s, Qt::LeftButton, {}, channelPoint(s, false) + QPoint(0, s->height() + 40));
    }
    // If the value stayed put, the caption check would pass with the old caption and prove
    // nothing.
    QVERIFY2(s->value() != before, "the move did not move the slider");
    // The caption is the prefix, one space, and the value.
    QCOMPARE(label->text(), prefix + ' ' + QString::number(s->value()));
    QCOMPARE(enemySlider(enemy(), slider), s->value());
}

void TestSettingsEdits::typedItem_data()
{
    QTest::addColumn<bool>("chosenFirst");  // "Heal Leaf" chosen from the list before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("item");  // the entry written; -1 for none

    QTest::newRow("exact entry") << false << "Potion" << 0;
    QTest::newRow("entry in other case") << false << "potion" << 0;
    QTest::newRow("entry with spaces around") << false << "  full HEAL " << 2;
    QTest::newRow("entry over a chosen entry") << true << "blk apple" << 5;
    QTest::newRow("other word") << false << "Bone" << -1;
    QTest::newRow("other word over a chosen entry") << true << "Bone" << -1;
    QTest::newRow("part of an entry") << false << "Potio" << -1;
    QTest::newRow("entry with a space inside changed") << false << "FullHeal" << -1;
}

// The item written is the item shown: typed text is the entry it names, or
// no item with a note saying so, however the typing ends.
void TestSettingsEdits::typedItem()
{
    QFETCH(bool, chosenFirst);
    QFETCH(QString, typed);
    QFETCH(int, item);
    // The window is filled in so that Create can write Slime.asm at the end of each pass.
    road::enterSlime(settings_);
    auto* box = control<QComboBox>(settings_, "cmbItem");
    // The same typing is ended four ways, and each way must write the same item.
    for (const QString ending : {"nothing", "Enter", "Tab", "click elsewhere"}) {
        // Starting every pass with no entry chosen keeps one pass's result from carrying into the
        // next.
        box->setCurrentIndex(-1);
        if (chosenFirst) {
            road::chooseItem(settings_, 2);
            // Choosing the list's entry 2 writes item 1.
            QCOMPARE(enemy().item, 1);
        }
        QLineEdit* edit = box->lineEdit();
        edit->setFocus();
        // Select all makes the typed text replace what the box shows.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        typeInto(edit, typed);
        if (ending == "Enter")
            QTest::keyClick(edit, Qt::Key_Return);
        else if (ending == "Tab")
            QTest::keyClick(edit, Qt::Key_Tab);
        else if (ending == "click elsewhere")
            QTest::mouseClick(control<QLineEdit>(settings_, "txtMinHP"), Qt::LeftButton);

        // The ending is named in the failure message, so a failing pass can be told apart.
        QVERIFY2(enemy().item == item, qPrintable(ending));
        // An editable QComboBox adds text confirmed with Enter as a new entry by default, and the
        // count staying at 6 shows the typed text was not added.
        QCOMPARE(box->count(), 6);
        auto* note = control<QLabel>(settings_, "ItemNote");
        // The note shows exactly when no item is written.
        QVERIFY2(note->isVisible() == (item < 0), qPrintable(ending));
        if (item < 0) {
            // An unmatched word stays in the box as typed and is quoted in the note.
            QCOMPARE(box->currentText(), typed);
            QCOMPARE(note->text(), QStringLiteral("The enemy leaves no item: \"%1\" is not in the list.").arg(typed));
        }
        // What Create writes is what the box and the note say.
        road::clickCreate(settings_);
        QVERIFY(warnings_->warnings.isEmpty());
        // The tenth value field of Slime.asm holds item + 1, so no item writes 0 and entry 0
        // writes 1.
        QCOMPARE(road::valueFields(folderPath("Slime.asm")).value(9), QByteArray::number(item + 1));
    }
}

void TestSettingsEdits::listChoiceSelects_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("position");

    // After the typed word, no entry is current, so the first Down reaches entry 0 and the second
    // reaches entry 1.
    QTest::newRow("down key twice") << "down key" << 1;
    QTest::newRow("wheel down") << "wheel" << 0;
    QTest::newRow("list opened, entry clicked") << "list click" << 2;
    QTest::newRow("list opened, entry taken with Enter") << "list enter" << 0;
}

void TestSettingsEdits::listChoiceSelects()
{
    QFETCH(QString, how);
    QFETCH(int, position);
    auto* item = control<QComboBox>(settings_, "cmbItem");
    // Typed text first, so the choice has to replace it.
    QLineEdit* edit = item->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    typeInto(edit, QStringLiteral("Bone"));
    // The typed word names no entry, so the working copy starts with no item.
    QCOMPARE(enemy().item, -1);

    if (how == "down key") {
        QTest::keyClick(item, Qt::Key_Down);
        QTest::keyClick(item, Qt::Key_Down);
    } else if (how == "wheel") {
        turnWheel(item, false);
    } else {
        item->showPopup();
        QAbstractItemView* list = item->view();
        // Clicks and keys go to the list only after its popup window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        if (how == "list click") {
            const QRect entry = list->visualRect(list->model()->index(position, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
        } else {
            list->setCurrentIndex(list->model()->index(position, 0));
            QTest::keyClick(list, Qt::Key_Return);
        }
        // Closing the popup happens through the event loop, so the check is retried until the
        // window has gone.
        QTRY_VERIFY(!list->window()->isVisible());
    }
    const QString entry = QString::fromLatin1(palvorn::kItems[std::size_t(position)].data());
    // The index, the shown text, the item number and the item text must all name the same entry.
    QCOMPARE(item->currentIndex(), position);
    QCOMPARE(item->currentText(), entry);
    QCOMPARE(enemy().item, position);
    QCOMPARE(QString::fromStdString(enemy().itemText), entry);

    // Leaving the box keeps the choice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(item->currentIndex(), position);
    QCOMPARE(enemy().item, position);
}

PALVORN_TEST_SUITE(TestSettingsEdits)
#include "settingswindow_edits.moc"
