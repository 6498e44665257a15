/*
 * Edits one pose's sprite: the picture box with its pen, the size boxes and shape tools under it,
 * and at the right the calculator screen, the battle player, the conversion controls, copying from
 * another pose and saving as PNG. Each tool builds a new PoseState from current() and hands it to
 * change(), so that every edit becomes one named change on the model. The model's poseChanged
 * drives followModel, which repaints only during a live edit of the shown pose. showPose switches
 * the pose and refreshes everything. showEditControls rewrites the controls with their signals
 * blocked, so showing a state never turns into a new change.
 */
#include "PoseEditor.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "BattlePlayer.h"
#include "ConversionControls.h"
#include "CoreText.h"
#include "EnemyModel.h"
#include <palvorn/render/Export.h>
#include <palvorn/platform/Platform.h>
#include "Remembered.h"
#include <palvorn/core/Rules.h>
#include <palvorn/pictures/SavePicture.h>
#include "ScreenPreview.h"
#include "Pen.h"
#include <palvorn/core/PictureSteps.h>
#include <palvorn/core/SpriteOps.h>
#include "SpriteView.h"
#include <palvorn/pictures/TakePicture.h>
#include "Widgets.h"

using palvorn::pictures::kMaxPicturePixels;
using palvorn::pictures::kMaxPictureSide;
using palvorn::pictures::kThresholdNote;
using palvorn::pictures::spritePng;

using widgets::poseName;

namespace {

// The same key PictureIntake uses, so Browse and Save Picture start in the same remembered folder.
const QString kPictureFolderKey = QStringLiteral("pictures/folder");

// The marks moved with their sprite by op, or none when there were none.
template <class Op>
palvorn::PoseState transformed(palvorn::PoseState state, Op op)
{
    // Every transform here keeps a sprite and its marks the same size, since op runs on both.
    state.sprite = op(state.sprite);
    // An empty marked layer stays empty: resizing an 8 x 8 sprite without marks to 10 x 8 gives a
    // 10 x 8 sprite and still no marks, rather than a blank 10 x 8 mark layer.
    if (!state.marked.isEmpty())
        state.marked = op(state.marked);
    return state;
}

// The pose after a picture step (PictureSteps.h) on its sprite and marks.
palvorn::PoseState stepped(palvorn::PoseState state, palvorn::MarkedSprite (*step)(const palvorn::MarkedSprite&))
{
    // The sprite and marks are moved into the step and replaced by its result; the pose's source
    // (picture and conversion) is left as it was.
    palvorn::MarkedSprite done = step({std::move(state.sprite), std::move(state.marked)});
    state.sprite = std::move(done.sprite);
    state.marked = std::move(done.marked);
    return state;
}

}  // namespace

// The order matters: the layout places widgets that setUpControls creates, and the connections
// need all of them to exist.
PoseEditor::PoseEditor(EnemyModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setUpControls();
    setUpLayout();
    setUpConnections();
}

void PoseEditor::setUpControls()
{
    using widgets::button;
    using widgets::kSmallButtonWidth;
    // The picture box; the pen created below listens to its strokes.
    spriteView_ = new SpriteView(this);
    spriteView_->setObjectName(QStringLiteral("Sprite"));
    spriteView_->setAccessibleName(tr("Sprite"));
    spriteView_->setAccessibleDescription(
        tr("The left button sets pixels, the right button clears them; the arrow keys move the sprite"));
    sizeLabel_ = widgets::label(this, "SizeLbl", tr("Size:"));
    sizeLabel_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    spriteNoteLabel_ = widgets::label(this, "SpriteNote", QString());
    spriteNoteLabel_->setWordWrap(true);
    // Room for the longest note at the window's smallest width: a sprite over
    // the limit from a kept picture at Threshold takes three lines.
    spriteNoteLabel_->setMinimumHeight(spriteNoteLabel_->fontMetrics().lineSpacing() * 3);
    spriteNoteLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    screen_ = new ScreenPreview(this);
    screen_->setAccessibleName(tr("Calculator screen"));
    screenNoteLabel_ = widgets::label(this, "ScreenNote", QString());
    screenNoteLabel_->setWordWrap(true);
    // As wide as the screen above it, so that a long note wraps under the screen instead of
    // widening the right column.
    screenNoteLabel_->setFixedWidth(screen_->width());
    // Room for the longest note kept whether or not one is shown, so that the
    // layout never has to find it while the window is at its smallest.
    screenNoteLabel_->setMinimumHeight(screenNoteLabel_->fontMetrics().lineSpacing() * 3);
    screenNoteLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Up to the largest side a sprite has; the area is bounded as a picture's.
    // A step without a sprite shows no size; setting one makes a blank sprite.
    const auto makeSide = [this](const char* name, const QString& accessibleName, const QString& tip) {
        auto* side = new QSpinBox(this);
        side->setObjectName(QLatin1String(name));
        side->setAccessibleName(accessibleName);
        // The 0 end of the range is shown by the special text "-"; showEditControls raises the
        // minimum to 1 once there is a sprite.
        side->setRange(0, palvorn::Sprite::kMaxSide);
        side->setSpecialValueText(QStringLiteral("-"));
        // One change per value typed and confirmed, not one per digit.
        side->setKeyboardTracking(false);
        side->setToolTip(tip);
        return side;
    };
    widthBox_ = makeSide("SpriteWidth", tr("Sprite width"),
                         tr("Width in pixels: grows with clear pixels at the right, or crops there"));
    timesLabel_ = widgets::label(this, "TimesLbl", QStringLiteral("x"));
    heightBox_ = makeSide("SpriteHeight", tr("Sprite height"),
                          tr("Height in pixels: grows with clear pixels at the bottom, or crops there"));
    trimButton_ = button(this, "TrimBut", tr("Trim"), kSmallButtonWidth);
    flipHorizontalButton_ = button(this, "FlipHBut", tr("Flip H"), kSmallButtonWidth);
    flipHorizontalButton_->setToolTip(tr("Flip left to right"));
    flipVerticalButton_ = button(this, "FlipVBut", tr("Flip V"), kSmallButtonWidth);
    flipVerticalButton_->setToolTip(tr("Flip top to bottom"));
    invertButton_ = button(this, "InvertBut", tr("Invert"), kSmallButtonWidth);
    invertButton_->setToolTip(tr("Swap set and clear pixels"));
    // The right column's controls next, top to bottom, so that Tab reads them in order.
    battle_ = new BattlePlayer(screen_, this);
    battle_->setFixedWidth(screen_->width());
    conversion_ = new ConversionControls(model_, this);
    copyFromBox_ = new QComboBox(this);
    copyFromBox_->setObjectName(QStringLiteral("CopyFrom"));
    copyFromBox_->setToolTip(tr("Copy another step's sprite into this one"));
    copyFromBox_->setAccessibleName(tr("Copy from"));
    savePoseButton_ = button(this, "SavePoseBut", tr("Save Picture..."), 2 * widgets::kButtonWidth);
    // Created after spriteView_, which it draws through. It draws on pose 0 until showPose calls
    // setPose.
    pen_ = new Pen(model_, spriteView_, this);
}

void PoseEditor::setUpLayout()
{
    // At the left the picture box, under it its size and shape tools and its
    // note; at the right the size, the calculator screen, how the picture is
    // converted, then copying and saving the sprite.
    auto* tools = new QHBoxLayout;
    tools->addWidget(widthBox_);
    tools->addWidget(timesLabel_);
    tools->addWidget(heightBox_);
    tools->addSpacing(6);
    for (QWidget* tool : {trimButton_, flipHorizontalButton_, flipVerticalButton_, invertButton_})
        tools->addWidget(tool);
    tools->addStretch(1);
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(spriteView_, 1);
    pictureColumn->addLayout(tools);
    pictureColumn->addWidget(spriteNoteLabel_);
    auto* screenColumn = new QVBoxLayout;
    // The list type is spelled out because the widgets have different pointer types, from which a
    // braced list cannot deduce one element type.
    for (QWidget* item : std::initializer_list<QWidget*>{sizeLabel_, screen_, battle_, screenNoteLabel_})
        screenColumn->addWidget(item);
    screenColumn->addWidget(conversion_);
    screenColumn->addStretch(1);
    screenColumn->addWidget(copyFromBox_);
    screenColumn->addWidget(savePoseButton_, 0, Qt::AlignRight);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    // Only the picture column stretches, so extra width goes to the picture box and the right
    // column keeps its fixed width.
    top->addLayout(pictureColumn, 1);
    top->addLayout(screenColumn);
}

void PoseEditor::setSpacing(int spacing)
{
    // The conversion controls have their own layout, so that one is set as well to keep the
    // spacing even.
    layout()->setSpacing(spacing);
    conversion_->layout()->setSpacing(spacing);
}

void PoseEditor::setUpConnections()
{
    // Every model change of a pose reaches followModel, which filters out all but live edits of
    // the shown pose.
    connect(&model_, &EnemyModel::poseChanged, this, &PoseEditor::followModel);
    connect(spriteView_, &SpriteView::scaleTextChanged, this, &PoseEditor::showSpriteNote);
    connect(spriteView_, &SpriteView::noteChanged, this, &PoseEditor::showSpriteNote);
    // The screen's note comes from the core and is passed through coreText before it is shown.
    connect(screen_, &ScreenPreview::noteChanged, screenNoteLabel_,
            [this](const QString& note) { screenNoteLabel_->setText(coreText(note)); });
    // Both boxes call the same slot, which reads both values. Keyboard tracking is off, so this
    // fires once per confirmed value.
    connect(widthBox_, &QSpinBox::valueChanged, this, &PoseEditor::changeSize);
    connect(heightBox_, &QSpinBox::valueChanged, this, &PoseEditor::changeSize);
    connect(trimButton_, &QPushButton::clicked, this, &PoseEditor::trim);
    connect(flipHorizontalButton_, &QPushButton::clicked, this, &PoseEditor::flipLeftRight);
    connect(flipVerticalButton_, &QPushButton::clicked, this, &PoseEditor::flipTopBottom);
    connect(invertButton_, &QPushButton::clicked, this, &PoseEditor::invert);
    // copyFrom resets the box to its first entry, so picking the same pose again fires again.
    connect(copyFromBox_, &QComboBox::currentIndexChanged, this, &PoseEditor::copyFrom);
    connect(savePoseButton_, &QPushButton::clicked, this, &PoseEditor::savePicture);
    connect(spriteView_, &SpriteView::shiftRequested, this, &PoseEditor::shift);
}

// Called whenever the pose to show may have changed, including after a done change to the shown
// pose.
void PoseEditor::showPose(int pose)
{
    // A stroke being ended left the views showing the pose as it stays.
    const bool shown = pose == pose_ && pen_->isEnding();
    // The shown flag is computed first because it compares the new pose with the old pose_. When
    // it holds, the pen's last points already painted the final sprite, so only the note is
    // refreshed, without a full setSprite.
    pose_ = pose;
    pen_->setPose(pose);
    sizeLabel_->setText(tr("Size: %1").arg(model_.spriteSize(pose_)));
    if (shown)
        showSpriteNote();
    else
        showSprite();
    // Refreshed in every case, because a done change can alter the size, the trim state or which
    // poses can be copied.
    showEditControls();
}

void PoseEditor::showReading(const QString& name)
{
    // Replaced by the next showSpriteNote, for example after the intake's change lands or when its
    // endedUnchanged leads to the pose being shown again.
    spriteNoteLabel_->setText(tr("Reading %1…").arg(name));
}

void PoseEditor::followModel(int pose)
{
    // A live edit repaints only what it changes; the window shows a done
    // change's pose itself.
    if (!model_.isLive() || pose != pose_)
        return;
    // A pen stroke repaints only the rectangle its latest point changed. Any other live edit of
    // this pose redraws the whole sprite.
    if (pen_->isDrawing())
        showStroke();
    else
        showSprite();
}

void PoseEditor::showSprite()
{
    // The second scene argument is always pose 0's sprite, whatever pose is being edited. The
    // battle player gets the whole enemy.
    const palvorn::Enemy& enemy = model_.enemy();
    const auto index = static_cast<std::size_t>(pose_);
    spriteView_->setSprite(enemy.sprites.at(index), model_.document().marked.at(index));
    screen_->setScene(enemy.sprites.at(index), enemy.sprites[0]);
    battle_->setEnemy(enemy);
    showSpriteNote();
}

void PoseEditor::showStroke()
{
    // At most the pixels the latest point touched; the screen and battle player are then told the
    // scene changed in place.
    spriteView_->pixelsChanged(pen_->lastChanged());
    screen_->sceneChanged();
    battle_->setEnemy(model_.enemy());
    showSpriteNote();
}

void PoseEditor::showSpriteNote()
{
    // The size is the packed byte count, compared against kSizeLimit. When it is over, the warning
    // replaces the usual scale text and view note.
    const int size = model_.spriteSize(pose_);
    const bool tooLarge = size > palvorn::kSizeLimit;
    const QString start = startNote();
    if (tooLarge) {
        // Why the picture is at Threshold still counts once it is fitted.
        // A kept picture can be scaled down right beside the note, which is
        // quicker than taking another; a sprite without one cannot.
        const bool scalable = current().source.picture != nullptr;
        const QString note = scalable ? tr("Too large: this sprite packs into %1 bytes, over the limit of %2. "
                                           "Take a smaller picture, or use Fit or a smaller scale, to go on.%3")
                                      : tr("Too large: this sprite packs into %1 bytes, over the limit of %2. "
                                           "Take a smaller picture to go on.%3");
        // The start note is appended after one space, or not at all: %3 becomes either empty or "
        // " plus the note.
        spriteNoteLabel_->setText(
            note.arg(size).arg(palvorn::kSizeLimit).arg(start.isEmpty() ? QString() : QLatin1Char(' ') + start));
    } else {
        // Up to three parts joined by spaces, in order: the packing scale, the start note, the
        // view's own note. Each is skipped when empty.
        QStringList lines;
        if (!spriteView_->scaleText().isEmpty())
            lines << tr("As it will be packed, %1.").arg(coreText(spriteView_->scaleText()));
        if (!start.isEmpty())
            lines << start;
        if (!spriteView_->note().isEmpty())
            lines << coreText(spriteView_->note());
        spriteNoteLabel_->setText(lines.join(QLatin1Char(' ')));
    }
    widgets::setWarning(spriteNoteLabel_, tooLarge);
}

// Returns a note only for a kept picture converted at Threshold mode, and only when anyPureBlack
// finds no pure black pixel in it.
QString PoseEditor::startNote()
{
    const palvorn::PoseSource source = current().source;
    if (!source.picture || source.conversion.mode != palvorn::ConvertMode::Threshold)
        return {};
    // The scan of the whole picture runs again only when the pose's picture object differs from
    // the one last scanned. Repeated note refreshes during a stroke then cost nothing.
    if (blackChecked_.lock() != source.picture) {
        blackChecked_ = source.picture;
        blackFound_ = palvorn::anyPureBlack(*source.picture);
    }
    return blackFound_ ? QString() : coreText(QString::fromLatin1(kThresholdNote).arg(source.conversion.threshold));
}

void PoseEditor::showEditControls()
{
    conversion_->showPose(pose_);
    const palvorn::PoseState pose = current();
    const bool hasSprite = !pose.sprite.isEmpty();
    for (QSpinBox* side : {widthBox_, heightBox_}) {
        // Blocked so that setting the minimum and the value does not call changeSize. Without the
        // block, showing a pose would make a size change.
        const QSignalBlocker block(side);
        // With a sprite the sides stay at 1 or more; without one, 0 shows as "-" until a side is
        // typed.
        side->setMinimum(hasSprite ? 1 : 0);
        // "-" stands for no sprite (0) only: a side of 1 shows as 1.
        side->setSpecialValueText(hasSprite ? QString() : QStringLiteral("-"));
        side->setValue(side == widthBox_ ? pose.sprite.width() : pose.sprite.height());
    }
    // Enabled only when trimming would change something. The tooltip tells apart no sprite, no set
    // pixel and an already tight sprite.
    const bool trims = palvorn::trimChanges(pose.sprite);
    trimButton_->setEnabled(trims);
    trimButton_->setToolTip(!hasSprite || trims ? tr("Remove clear rows and columns at the edges")
                            : palvorn::setBounds(pose.sprite).isEmpty()
                                ? tr("Nothing to trim: no pixel is set")
                                : tr("Nothing to trim: no clear row or column at the edges"));
    // Save Picture is in this list too, so it is disabled when the pose has no sprite.
    for (QPushButton* button : {flipHorizontalButton_, flipVerticalButton_, invertButton_, savePoseButton_})
        button->setEnabled(hasSprite);
    savePoseButton_->setToolTip(hasSprite ? tr("Save this sprite as a black and white PNG picture")
                                          : tr("No sprite to save in this step"));
    showCopyChoices();
}

void PoseEditor::showCopyChoices()
{
    // clear() and addItem() change the current index; blocking keeps copyFrom from running while
    // the list is rebuilt.
    const QSignalBlocker block(copyFromBox_);
    copyFromBox_->clear();
    // The first entry carries no data, which copyFrom reads as -1 and ignores.
    copyFromBox_->addItem(tr("Copy from\u2026"));
    auto* items = qobject_cast<QStandardItemModel*>(copyFromBox_->model());
    bool any = false;
    // Each entry is one of the other poses, with its index as data. An entry is disabled when that
    // pose has no sprite (size 0), and the whole box is disabled when no entry is enabled.
    for (int pose = 0; pose < palvorn::kPoses; ++pose) {
        if (pose == pose_)
            continue;
        copyFromBox_->addItem(poseName(pose), pose);
        const bool has = model_.spriteSize(pose) > 0;
        items->item(copyFromBox_->count() - 1)->setEnabled(has);
        any = any || has;
    }
    copyFromBox_->setEnabled(any);
}

// A copy of the pose as the model holds it now, which the tools change and hand back through
// change().
palvorn::PoseState PoseEditor::current() const
{
    return model_.pose(pose_);
}

// Each call is one named change on the model for the shown pose.
void PoseEditor::change(const QString& name, palvorn::PoseState after)
{
    model_.changePose(pose_, name, std::move(after));
}

// Example: with no sprite, typing width 12 while height still shows "-" (0) makes a blank 12 x 12
// sprite.
void PoseEditor::changeSize()
{
    palvorn::PoseState pose = current();
    int width = widthBox_->value();
    int height = heightBox_->value();
    if (pose.sprite.isEmpty()) {
        // A blank sprite to draw on: square until the other side is set.
        width = width ? width : height;
        height = height ? height : width;
    }
    // A zero side or an unchanged size makes no change. The boxes are rewritten to show the pose's
    // actual size.
    if (width == 0 || height == 0 || (width == pose.sprite.width() && height == pose.sprite.height())) {
        showEditControls();
        return;
    }
    // The product is taken in 64 bits so a large width times height cannot overflow int. Each side
    // is already at most Sprite::kMaxSide, but the area has its own limit, kMaxPicturePixels.
    if (qint64(width) * height > kMaxPicturePixels) {
        // Messages and dialogs belong to the window, as the intake's do.
        platform::warn(window(), widgets::caption(),
                       tr("A sprite of %1 x %2 pixels is too large: Width times Height may be at most %3 "
                          "pixels (%4 x %4).")
                           .arg(width)
                           .arg(height)
                           .arg(kMaxPicturePixels)
                           .arg(kMaxPictureSide));
        // After the refusal the boxes go back to the pose's current size.
        showEditControls();
        return;
    }
    pose = transformed(std::move(pose),
                       [width, height](const palvorn::Sprite& s) { return palvorn::resized(s, width, height); });
    change(tr("Size %1 x %2 for %3").arg(width).arg(height).arg(poseName(pose_)), std::move(pose));
}

void PoseEditor::trim()
{
    // Checked again here so that a call with nothing to trim adds no empty undo step.
    if (palvorn::trimChanges(current().sprite))
        change(tr("Trim %1").arg(poseName(pose_)), stepped(current(), palvorn::trimStep));
}

void PoseEditor::flipLeftRight()
{
    // The button is disabled without a sprite, but the slot checks anyway before making a change.
    if (!current().sprite.isEmpty())
        change(tr("Flip %1 left to right").arg(poseName(pose_)), stepped(current(), palvorn::flipLeftRightStep));
}

void PoseEditor::flipTopBottom()
{
    if (!current().sprite.isEmpty())
        change(tr("Flip %1 top to bottom").arg(poseName(pose_)), stepped(current(), palvorn::flipTopBottomStep));
}

void PoseEditor::invert()
{
    if (!current().sprite.isEmpty())
        change(tr("Invert %1").arg(poseName(pose_)), stepped(current(), palvorn::invertStep));
}

// Reached from the picture box's arrow keys. The change's name is chosen by dx first: dx = -1, dy
// = 0 gives "Shift … left".
void PoseEditor::shift(int dx, int dy)
{
    if (current().sprite.isEmpty())
        return;
    const QString way = dx < 0   ? tr("Shift %1 left")
                        : dx > 0 ? tr("Shift %1 right")
                        : dy < 0 ? tr("Shift %1 up")
                                 : tr("Shift %1 down");
    change(way.arg(poseName(pose_)),
           transformed(current(), [dx, dy](const palvorn::Sprite& s) { return palvorn::shifted(s, dx, dy); }));
}

void PoseEditor::copyFrom(int index)
{
    // The chosen item's data must be read before the index is reset to the first entry below.
    const QVariant data = copyFromBox_->itemData(index);
    {
        const QSignalBlocker block(copyFromBox_);
        copyFromBox_->setCurrentIndex(0);  // a command, not a choice that stays
    }
    const int from = data.isValid() ? data.toInt() : -1;
    // Rejects the placeholder (-1), an index out of range, the shown pose itself and a pose with
    // no sprite.
    if (from < 0 || from >= palvorn::kPoses || from == pose_ || model_.spriteSize(from) == 0)
        return;
    // Copies the other pose's whole state: its sprite, marks and source picture with its
    // conversion.
    change(tr("Copy %1 into %2").arg(poseName(from), poseName(pose_)), model_.pose(from));
}

void PoseEditor::savePicture()
{
    const palvorn::Sprite& sprite = model_.enemy().sprites.at(static_cast<std::size_t>(pose_));
    if (sprite.isEmpty())
        return;
    QString name = poseName(pose_);
    // Spaces in the pose name become hyphens for the suggested file name, placed in the remembered
    // folder when there is one.
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString folder = remembered::value(kPictureFolderKey).toString();
    platform::SaveFileRequest request{tr("Save the %1 sprite as a picture").arg(poseName(pose_)),
                                      folder.isEmpty() ? name + QStringLiteral(".png")
                                                       : QDir(folder).filePath(name + QStringLiteral(".png")),
                                      tr("PNG pictures (*.png)"), QStringLiteral("png"), QString()};
    const QString file = platform::saveFile(window(), request);
    if (file.isEmpty())
        return;  // cancelled
    // saveWhole returns an error text, empty on success; the folder is remembered only after the
    // picture was saved.
    if (const QString error = exporting::saveWhole(file, spritePng(sprite)); !error.isEmpty()) {
        platform::warn(window(), widgets::caption(),
                       tr("The picture could not be saved to \"%1\": %2").arg(QDir::toNativeSeparators(file), error));
        return;
    }
    remembered::setValue(kPictureFolderKey, QFileInfo(file).absolutePath());
}
