#include "SettingsWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QValidator>

#include <palvorn/core/Create.h>
#include "CoreText.h"
#include "EnemyModel.h"
#include <palvorn/core/EnemyReader.h>
#include "Remembered.h"
#include <palvorn/core/Rules.h>
#include "SettingsRules.h"
#include "Widgets.h"

namespace {

// Refuses any edit, typed or pasted, that would put a character into the
// name that cannot stand in its file name or its field in the file.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        if (!nameFieldTakes(input))
            return Invalid;
        // "Big " on the way to "Big Rat": typed, but not a name yet.
        return palvorn::nameAllowed(input.toStdString(), palvorn::kWindowsFileNames) ? Acceptable : Intermediate;
    }
};

QLineEdit* digitsField(QWidget* parent, const char* name, int digits, const std::string& text)
{
    auto* field = new QLineEdit(QString::fromStdString(text), parent);
    field->setObjectName(QLatin1String(name));
    field->setMaxLength(digits);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), field));
    return field;
}

// The caption of a field, which names it to a screen reader too.
QLabel* captionFor(QWidget* field, const char* name, const QString& text)
{
    QLabel* caption = widgets::label(field->parentWidget(), name, text);
    caption->setBuddy(field);
    return caption;
}

// The fighting values' sliders in the window's order, with the names the
// tests and users' scripts find them by; the rest comes from the value table.
struct SliderName {
    palvorn::Field field;
    const char* slider;
    const char* caption;
};
constexpr SliderName kSliderNames[] = {
    {palvorn::Field::HighDefense, "UpDefSlider", "lblUpDef"},
    {palvorn::Field::LowDefense, "LowDefSlider", "lblLowDef"},
    {palvorn::Field::HighAttack, "UpAtkSlider", "lblUpAtk"},
    {palvorn::Field::LowAttack, "LowAtkSlider", "lblLowAtk"},
    {palvorn::Field::SpecialAttack, "SpecAtkSlider", "lblSpecAtk"},
    {palvorn::Field::Attacks, "AtksSlider", "lblAtks"},
    {palvorn::Field::BlockChance, "BlksSlider", "lblBlks"},
};

QString captionOf(const palvorn::ValueField& row)
{
    // French sets a space before the colon.
    return QCoreApplication::translate("SettingsWindow", "%1:").arg(coreText(row.caption));
}

}  // namespace

SettingsWindow::SettingsWindow(EnemyModel& model, QWidget* parent)
    : QWidget(parent), model_(model), settings_(model.enemy().settings)
{
    setObjectName(QStringLiteral("CharSettings"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Character Settings"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    creator_ = new CreateController(model_, this);
    connect(creator_, &CreateController::okClicked, this, &SettingsWindow::okClicked);
    grid_ = new QGridLayout(this);
    setUpNameRows();
    setUpItemAndNumbers();
    setUpSliders();
    setUpInstructionAndButtons();
    setUpTabOrder();
    bindFields();
    nameEdit_->setFocus();
    showItemNote();
    showMaxHPNote();

    resize(265, 425);
    remembered::restoreGeometry(this);
}

void SettingsWindow::setUpNameRows()
{
    const int row = grid_->rowCount();
    nameEdit_ = new QLineEdit(QString::fromStdString(settings_.name), this);
    grid_->addWidget(captionFor(nameEdit_, "NameLbl", tr("Robot Name:")), row, 0, 1, 2);
    nameEdit_->setObjectName(QStringLiteral("CharName"));
    nameEdit_->setMaxLength(palvorn::kNameLength);
    nameEdit_->setValidator(new NameValidator(nameEdit_));
    grid_->addWidget(nameEdit_, row, 2, 1, 2);
    // The calculator program the build will make from the name, across the
    // whole row so that its changing width never moves the fields; a warning
    // too long for the row wraps instead of widening the window.
    programNameLabel_ = widgets::label(this, "ProgramName", QString());
    programNameLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    programNameLabel_->setWordWrap(true);
    programNameLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    programNameLabel_->setMinimumHeight(programNameLabel_->fontMetrics().lineSpacing() * 2);
    grid_->addWidget(programNameLabel_, row + 1, 0, 1, 4);
}

void SettingsWindow::setUpItemAndNumbers()
{
    using palvorn::Field;
    int row = grid_->rowCount();
    itemBox_ = new QComboBox(this);
    grid_->addWidget(captionFor(itemBox_, "lblItem", tr("Earned Item:")), row, 0, 1, 2);
    itemBox_->setObjectName(QStringLiteral("cmbItem"));
    itemBox_->setEditable(true);
    // Typed text stays what was typed: no entry is added or completed for it.
    itemBox_->setInsertPolicy(QComboBox::NoInsert);
    itemBox_->setCompleter(nullptr);
    for (std::size_t position = 0; position < palvorn::kItems.size(); ++position)
        itemBox_->addItem(QString::fromLatin1(palvorn::kItems[position].data()), int(position));
    itemBox_->setCurrentIndex(settings_.item);
    itemBox_->setEditText(QString::fromStdString(settings_.itemText));
    grid_->addWidget(itemBox_, row++, 2, 1, 2);
    // Says when the typed text gives no item; wraps rather than widening.
    itemNoteLabel_ = widgets::label(this, "ItemNote", QString());
    itemNoteLabel_->setWordWrap(true);
    itemNoteLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    widgets::setWarning(itemNoteLabel_, true);
    grid_->addWidget(itemNoteLabel_, row++, 0, 1, 4);

    const palvorn::ValueField& minHP = palvorn::valueField(Field::MinHP);
    minHpEdit_ = digitsField(this, "txtMinHP", minHP.digits, settings_.*minHP.text);
    grid_->addWidget(captionFor(minHpEdit_, "lblMinHP", tr("Min HP:")), row, 0);
    grid_->addWidget(minHpEdit_, row, 1);
    maxHpEdit_ = digitsField(this, "txtMaxHP", palvorn::kHPDigits, settings_.maxHP);
    grid_->addWidget(captionFor(maxHpEdit_, "lblMaxHP", tr("Max HP:")), row, 2);
    grid_->addWidget(maxHpEdit_, row++, 3);
    // What the file will keep of Max HP, when it is not what was typed.
    maxHpNoteLabel_ = widgets::label(this, "MaxHPNote", QString());
    maxHpNoteLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    maxHpNoteLabel_->setWordWrap(true);
    maxHpNoteLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid_->addWidget(maxHpNoteLabel_, row++, 0, 1, 4);

    const palvorn::ValueField& money = palvorn::valueField(Field::Money);
    moneyEdit_ = digitsField(this, "txtRobotMoney", money.digits, settings_.*money.text);
    grid_->addWidget(captionFor(moneyEdit_, "lblRobotMoney", tr("Base Money:")), row, 0, 1, 2);
    grid_->addWidget(moneyEdit_, row++, 2, 1, 2);
}

void SettingsWindow::setUpSliders()
{
    for (const SliderName& names : kSliderNames) {
        const palvorn::ValueField& row = palvorn::valueField(names.field);
        const int at = grid_->rowCount();
        const int start = settings_.*row.slider;
        QLabel* caption = widgets::label(this, names.caption, sliderCaption(captionOf(row), start));
        grid_->addWidget(caption, at, 0, 1, 2);
        sliderCaptions_ << caption;
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QLatin1String(names.slider));
        // The caption beside it also shows the value, which the slider itself tells.
        slider->setAccessibleName(coreText(row.caption));
        slider->setRange(row.range.minimum, row.range.maximum);
        slider->setValue(start);
        slider->setSingleStep(1);
        slider->setPageStep(2);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(1);
        grid_->addWidget(slider, at, 2, 1, 2);
        sliders_ << slider;
    }
}

void SettingsWindow::setUpInstructionAndButtons()
{
    int row = grid_->rowCount();
    instructionLabel_ = widgets::label(this, "Instruct", QString());
    // One line, never broken inside the file name: the window is wide
    // enough for the widest name the field takes.
    instructionLabel_->setWordWrap(false);
    instructionLabel_->setMinimumWidth(instructionLabel_->fontMetrics().horizontalAdvance(
        instructionLine(QString(palvorn::kNameLength, QLatin1Char('W')))));
    grid_->addWidget(instructionLabel_, row++, 0, 1, 4);
    // Where Create writes: the opened enemy's folder, beside the program,
    // or the per-user folder.
    enemyFolderLabel_ = widgets::label(this, "EnemyFolder", QString());
    enemyFolderLabel_->setWordWrap(true);
    enemyFolderLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showEnemyFolder();
    grid_->addWidget(enemyFolderLabel_, row++, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    createButton_ = new QPushButton(tr("Create"), this);
    createButton_->setObjectName(QStringLiteral("CreateBut"));
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelBut"));
    // Enter presses the focused button, and "Create" anywhere else (keyPressEvent).
    createButton_->setAutoDefault(true);
    createButton_->setDefault(true);
    cancelButton_->setAutoDefault(true);
    buttons->addWidget(createButton_);
    buttons->addWidget(cancelButton_);
    grid_->addLayout(buttons, row, 0, 1, 4);
}

void SettingsWindow::setUpTabOrder()
{
    // Reading order, top to bottom.
    QList<QWidget*> order{nameEdit_, itemBox_, minHpEdit_, maxHpEdit_, moneyEdit_};
    order << sliders_ << createButton_ << cancelButton_;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void SettingsWindow::bindFields()
{
    // Each text field writes its text into its setting, then what shows it
    // follows; the validators keep typed and pasted text to ASCII, and text
    // set by code is kept whole in UTF-8, so that the core's rules refuse
    // what does not belong rather than a "?" standing in for it.
    using palvorn::Field;
    struct TextField {
        QLineEdit* edit;
        std::string palvorn::EnemySettings::*text;
        void (SettingsWindow::*follow)();
    };
    const TextField texts[] = {
        {nameEdit_, &palvorn::EnemySettings::name, &SettingsWindow::showName},
        {minHpEdit_, palvorn::valueField(Field::MinHP).text, &SettingsWindow::showMaxHPNote},
        {maxHpEdit_, &palvorn::EnemySettings::maxHP, &SettingsWindow::showMaxHPNote},
        {moneyEdit_, palvorn::valueField(Field::Money).text, nullptr},
    };
    for (const TextField& field : texts) {
        connect(field.edit, &QLineEdit::textChanged, &bindings_, [this, field](const QString& text) {
            settings_.*field.text = text.toStdString();
            if (field.follow)
                (this->*field.follow)();
        });
    }
    // Every slider's value and caption follow it, however it moved.
    for (std::size_t i = 0; i < std::size(kSliderNames); ++i) {
        auto* slider = static_cast<QSlider*>(sliders_[qsizetype(i)]);
        const palvorn::ValueField& row = palvorn::valueField(kSliderNames[i].field);
        QLabel* caption = sliderCaptions_[qsizetype(i)];
        connect(slider, &QSlider::valueChanged, &bindings_, [this, &row, caption](int value) {
            settings_.*row.slider = value;
            caption->setText(sliderCaption(captionOf(row), value));
        });
    }
    connect(itemBox_->lineEdit(), &QLineEdit::textEdited, &bindings_,
            [this](const QString& text) { takeItemText(text); });
    connect(itemBox_, &QComboBox::activated, &bindings_, [this](int position) { chooseItem(position); });
    connect(createButton_, &QPushButton::clicked, this, &SettingsWindow::create);
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);
    showName();
    // "willl" is the window's own first text, kept as it always read until
    // the name is first edited; an enemy opened under another name shows
    // the line the name gives.
    if (settings_.name == palvorn::EnemySettings{}.name)
        instructionLabel_->setText(tr("This program willl create the files Robot.8XP."));
}

palvorn::Enemy SettingsWindow::enemy() const
{
    palvorn::Enemy enemy = model_.enemy();
    enemy.settings = settings_;
    return enemy;
}

void SettingsWindow::showName()
{
    const std::string& name = settings_.name;
    instructionLabel_->setText(instructionLine(QString::fromStdString(name)));
    const std::optional<std::string> program = palvorn::calculatorName(name);
    const bool spaced = !name.empty() && (name.front() == ' ' || name.back() == ' ');
    // Typed on the way to a longer name; Create refuses it as it stands.
    programNameLabel_->setText(spaced    ? tr("A name cannot start or end with a space")
                               : program ? tr("Calculator program: %1").arg(QString::fromStdString(*program))
                                         : tr("No calculator program name: start with a letter"));
    widgets::setWarning(programNameLabel_, spaced || !program);
}

void SettingsWindow::showMaxHPNote()
{
    // The file keeps the increment, not Max HP: it reopens as Min HP plus
    // nine increments, which may not be what was typed.
    const int minHP = palvorn::fieldValue(settings_.minHP);
    const int maxHP = palvorn::fieldValue(settings_.maxHP);
    const int increment = palvorn::hpIncrement(maxHP, minHP);
    const std::optional<int> kept = maxHP > minHP ? palvorn::maxHPFor(minHP, increment) : std::nullopt;
    const bool differs = kept && *kept != maxHP;
    maxHpNoteLabel_->setText(differs ? tr("Kept as %1 (Min HP + 9 \u00d7 %2)").arg(*kept).arg(increment) : QString());
    maxHpNoteLabel_->setVisible(differs);
}

void SettingsWindow::takeItemText(const QString& text)
{
    // Typed text is the entry it names, ignoring case and spaces around it;
    // any other text gives no item.
    settings_.itemText = text.toStdString();
    settings_.item = palvorn::itemFromText(settings_.itemText);
    showItemNote();
}

void SettingsWindow::chooseItem(int position)
{
    // From the list, or Enter and leaving the box picking the entry the
    // typed text names: either way that entry, as it reads in the list.
    settings_.item = position;
    settings_.itemText = itemBox_->itemText(position).toStdString();
    showItemNote();
}

void SettingsWindow::showItemNote()
{
    if (settings_.item >= 0 || settings_.itemText == palvorn::kNoItemChosen) {
        itemNoteLabel_->clear();
        itemNoteLabel_->hide();
        return;
    }
    const QString text = QString::fromStdString(settings_.itemText).trimmed();
    itemNoteLabel_->setText(text.isEmpty() || text == QLatin1String(palvorn::kNoItemText.data())
                                ? tr("The enemy leaves no item.")
                                : tr("The enemy leaves no item: \"%1\" is not in the list.").arg(text));
    itemNoteLabel_->show();
}

void SettingsWindow::showEnemyFolder()
{
    enemyFolderLabel_->setText(tr("Enemies go to: %1").arg(QDir::toNativeSeparators(createFolder())));
}

void SettingsWindow::create()
{
    showEnemyFolder();
    creator_->create(enemy());
    showEnemyFolder();
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    // The working copy goes with the window; the Sprites window of its
    // enemy goes too.
    remembered::saveGeometry(this);
    creator_->closeSprites();
    QWidget::closeEvent(event);
    emit closed();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    // The window's default button: Enter that no control took presses "Create".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        createButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
