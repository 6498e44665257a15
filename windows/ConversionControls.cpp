/*
 * Edits how the shown pose's kept picture is converted into its sprite, writing every change to
 * EnemyModel. showPose loads the pose's Conversion into the controls with their signals blocked.
 * It then enables each control, or gives it a tip explaining why not, by whether a picture is kept
 * and which mode is chosen. Each slot reads the pose again from the model, alters one field of the
 * Conversion, and passes palvorn::reconverted's result to the model as one named step. A drag of
 * the slider or a hold of the scale box opens a live edit tagged with this object instead, updated
 * for each value and committed when the drag or hold ends.
 */
#include "ConversionControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>

#include "CoreText.h"
#include "EnemyModel.h"
#include <palvorn/platform/Platform.h>
#include <palvorn/core/Auto.h>
#include <palvorn/core/Rules.h>
#include <palvorn/core/Scale.h>
#include "Widgets.h"

namespace {

// The tip used when the pose has a sprite but no kept picture.
const char* const kNoPictureTip = QT_TRANSLATE_NOOP(
    "ConversionControls",
    "No picture to convert: this sprite was opened, drawn here, or taken from a picture too large to keep.");
// The tip used when the pose has neither a sprite nor a picture. Both tips are marked with
// QT_TRANSLATE_NOOP and translated with tr where they are shown.
const char* const kNoSpriteTip =
    QT_TRANSLATE_NOOP("ConversionControls", "No picture to convert: take a picture into this step first.");

QString thresholdText(int value)
{
    return QCoreApplication::translate("ConversionControls", "Threshold: %1%").arg(value);
}

// The largest scale that fits the pose's picture (Auto: its subject's
// frame) into the size limit.
std::optional<int> fitOf(const palvorn::PoseState& state)
{
    // Dereferences the picture, so callers check it first. An empty result means even kMinScale is
    // over the size limit, which Fit reports.
    return palvorn::fitScaleFor(*state.source.picture, state.source.conversion);
}

bool isSteppingKey(int key)
{
    // A press of one of these keys starts a hold of the scale box. Only its final, non-repeated
    // release ends the hold.
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

}  // namespace

ConversionControls::ConversionControls(EnemyModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    modeBox_ = new QComboBox(this);
    modeBox_->setObjectName(QStringLiteral("ConvertMode"));
    modeBox_->setAccessibleName(tr("Conversion"));
    // Items are added in enum order, so a combo index is a ConvertMode value; showPose and
    // changeMode cast between the two.
    for (int mode = 0; mode < palvorn::kConvertModes; ++mode)
        modeBox_->addItem(coreText(palvorn::convertModeName(palvorn::ConvertMode(mode))));
    thresholdLabel_ = widgets::label(this, "ThresholdLbl", QString());
    thresholdSlider_ = new QSlider(Qt::Horizontal, this);
    thresholdSlider_->setObjectName(QStringLiteral("ThresholdSlider"));
    thresholdSlider_->setAccessibleName(tr("Threshold"));
    thresholdSlider_->setRange(palvorn::kMinThreshold, palvorn::kMaxThreshold);
    thresholdSlider_->setValue(palvorn::kDefaultThreshold);
    // PageUp and PageDown move the threshold by 10 points.
    thresholdSlider_->setPageStep(10);

    keepBackgroundBox_ = new QCheckBox(tr("Keep background"), this);
    keepBackgroundBox_->setObjectName(QStringLiteral("KeepBackgroundBox"));
    outlineBox_ = new QCheckBox(tr("Outline"), this);
    outlineBox_->setObjectName(QStringLiteral("OutlineBox"));
    outlineBox_->setChecked(true);

    scaleBox_ = new QSpinBox(this);
    scaleBox_->setObjectName(QStringLiteral("ScaleBox"));
    scaleBox_->setAccessibleName(tr("Scale"));
    scaleBox_->setRange(palvorn::kMinScale, palvorn::kMaxScale);
    scaleBox_->setValue(palvorn::kMaxScale);
    scaleBox_->setPrefix(tr("Scale: "));
    scaleBox_->setSuffix(QStringLiteral(" %"));
    // One change per value typed and confirmed, not one per digit.
    scaleBox_->setKeyboardTracking(false);
    // The filter watches the box's mouse, key, wheel and focus events to tell a hold from a single
    // typed value.
    scaleBox_->installEventFilter(this);
    // The window's controls outlive the model, its member, while the window is
    // torn down: the focus leaving the box then must not reach the model.
    connect(&model_, &QObject::destroyed, scaleBox_, [this] { scaleBox_->removeEventFilter(this); });
    fitButton_ = widgets::button(this, "FitBut", tr("Fit"), widgets::kSmallButtonWidth);
    applyAllButton_ = widgets::button(this, "ApplyAllBut", tr("Use for All Poses"), 2 * widgets::kButtonWidth);
    wheelEnd_ = new QTimer(this);
    wheelEnd_->setSingleShot(true);
    // A wheel turn counts as a hold until 400 ms pass with no further wheel event. The timeout
    // then calls endHold to commit the hold.
    wheelEnd_->setInterval(400);

    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(scaleBox_, 1);
    scaleRow->addWidget(fitButton_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(modeBox_);
    column->addWidget(thresholdLabel_);
    column->addWidget(thresholdSlider_);
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(keepBackgroundBox_);
    autoRow->addWidget(outlineBox_);
    autoRow->addStretch(1);
    column->addLayout(autoRow);
    column->addLayout(scaleRow);
    column->addWidget(applyAllButton_, 0, Qt::AlignRight);

    // Connected only after every initial value is set, so the setters above trigger no slot and
    // write nothing to the model.
    connect(modeBox_, &QComboBox::currentIndexChanged, this, &ConversionControls::changeMode);
    connect(thresholdSlider_, &QSlider::valueChanged, this, &ConversionControls::moveThreshold);
    connect(thresholdSlider_, &QSlider::sliderReleased, this, &ConversionControls::endDrag);
    connect(keepBackgroundBox_, &QCheckBox::toggled, this, &ConversionControls::changeAutoOptions);
    connect(outlineBox_, &QCheckBox::toggled, this, &ConversionControls::changeAutoOptions);
    connect(scaleBox_, &QSpinBox::valueChanged, this, &ConversionControls::changeScale);
    connect(wheelEnd_, &QTimer::timeout, this, &ConversionControls::endHold);
    connect(fitButton_, &QPushButton::clicked, this, &ConversionControls::fit);
    connect(applyAllButton_, &QPushButton::clicked, this, &ConversionControls::applyToAll);
}

void ConversionControls::showPose(int pose)
{
    pose_ = pose;
    const palvorn::PoseState state = model_.pose(pose);
    const bool hasSprite = !state.sprite.isEmpty();
    const bool hasPicture = state.source.picture != nullptr;
    const palvorn::Conversion& conversion = state.source.conversion;
    {
        // While these blockers live, the setters below fire no slot. Otherwise showing a pose
        // would write its own values back to the model as changes.
        const QSignalBlocker blockMode(modeBox_);
        const QSignalBlocker blockThreshold(thresholdSlider_);
        const QSignalBlocker blockKeep(keepBackgroundBox_);
        const QSignalBlocker blockOutline(outlineBox_);
        modeBox_->setCurrentIndex(static_cast<int>(conversion.mode));
        thresholdSlider_->setValue(conversion.threshold);
        keepBackgroundBox_->setChecked(conversion.keepBackground);
        outlineBox_->setChecked(conversion.outline);
    }
    // Keep background and Outline apply only to Auto with a picture. In other cases they are
    // disabled but still show the stored values.
    const bool isAuto = hasPicture && conversion.mode == palvorn::ConvertMode::Auto;
    keepBackgroundBox_->setEnabled(isAuto);
    outlineBox_->setEnabled(isAuto);
    keepBackgroundBox_->setToolTip(isAuto ? tr("Draw the whole picture; otherwise only the subject, framed, "
                                               "with the background clear")
                                          : tr("Only Auto finds the subject and its background"));
    outlineBox_->setToolTip(isAuto ? tr("Set the pixels where the subject meets the background")
                                   : tr("Only Auto outlines the subject"));
    thresholdLabel_->setText(thresholdText(conversion.threshold));
    // Exact black ignores the threshold, so in that mode the slider and its label are disabled.
    const bool thresholdCounts = hasPicture && conversion.mode != palvorn::ConvertMode::ExactBlack;
    modeBox_->setEnabled(hasPicture);
    thresholdLabel_->setEnabled(thresholdCounts);
    thresholdSlider_->setEnabled(thresholdCounts);
    // Without a picture, the tip tells a sprite that came another way apart from a step with
    // nothing in it yet.
    const QString noPicture = hasPicture ? QString() : tr(hasSprite ? kNoPictureTip : kNoSpriteTip);
    modeBox_->setToolTip(hasPicture ? tr("How the picture becomes the sprite") : noPicture);
    const QString thresholdTip = !hasPicture ? noPicture
                                 : isAuto    ? tr("How much of the subject's inside is drawn dark")
                                 : thresholdCounts
                                     ? tr("How dark a pixel must be to be set, in percent of full brightness")
                                     : tr("Exact black sets fully opaque pure black only: it has no threshold");
    thresholdLabel_->setToolTip(thresholdTip);
    thresholdSlider_->setToolTip(thresholdTip);
    showScaleControls(state);
}

void ConversionControls::showScaleControls(const palvorn::PoseState& state)
{
    const palvorn::Conversion& conversion = state.source.conversion;
    const bool hasPicture = state.source.picture != nullptr;
    {
        const QSignalBlocker block(scaleBox_);
        // Blocked so that showing a scale does not run changeScale.
        scaleBox_->setValue(conversion.scale);
    }
    const QString noPicture = hasPicture ? QString() : state.sprite.isEmpty() ? tr(kNoSpriteTip) : tr(kNoPictureTip);
    scaleBox_->setEnabled(hasPicture);
    scaleBox_->setToolTip(hasPicture ? tr("The picture's size before it is converted, in percent of its own")
                                     : noPicture);
    const std::optional<int> fits = hasPicture ? fitOf(state) : std::nullopt;
    // An empty fits never equals an int, so a picture that cannot fit leaves Fit enabled. fit()
    // then explains the problem in a warning.
    fitButton_->setEnabled(hasPicture && fits != conversion.scale);
    fitButton_->setToolTip(
        !hasPicture ? noPicture
        : !fits     ? tr("Even at %1 % this picture's sprite is over the limit of %2 bytes")
                      .arg(palvorn::kMinScale)
                      .arg(palvorn::kSizeLimit)
        : fits == conversion.scale
            ? tr("The picture is at its fit already: %1 %").arg(*fits)
            : tr("The largest scale at which the sprite fits into %1 bytes: %2 %").arg(palvorn::kSizeLimit).arg(*fits));
    // Only other poses that have a picture with a different Conversion count. Poses without a
    // picture never enable Use for All Poses.
    bool anyOther = false;
    for (int pose = 0; pose < palvorn::kPoses; ++pose) {
        const palvorn::PoseSource& other = model_.document().sources.at(std::size_t(pose));
        anyOther = anyOther || (pose != pose_ && other.picture && other.conversion != conversion);
    }
    applyAllButton_->setEnabled(hasPicture && anyOther);
    applyAllButton_->setToolTip(!hasPicture ? noPicture
                                : anyOther  ? tr("Give every pose that has a picture this conversion, "
                                                  "threshold and scale")
                                            : tr("Every other pose with a picture has this conversion "
                                                  "already, or none has a picture"));
}

void ConversionControls::changeMode(int index)
{
    const palvorn::PoseState state = model_.pose(pose_);
    // The combo is disabled without a picture, but this check also keeps a signal from writing a
    // change then.
    if (!state.source.picture)
        return;  // disabled: nothing to convert
    palvorn::Conversion conversion = state.source.conversion;
    conversion.mode = static_cast<palvorn::ConvertMode>(index);
    const QString name =
        tr("%1 for %2").arg(coreText(palvorn::convertModeName(conversion.mode)), widgets::poseName(pose_));
    model_.changePose(pose_, name, palvorn::reconverted(state, conversion));
}

void ConversionControls::changeAutoOptions()
{
    const palvorn::PoseState state = model_.pose(pose_);
    if (!state.source.picture)
        return;  // disabled: nothing to convert
    palvorn::Conversion conversion = state.source.conversion;
    conversion.keepBackground = keepBackgroundBox_->isChecked();
    conversion.outline = outlineBox_->isChecked();
    // Both boxes share this slot, and an unchanged Conversion writes no step. A single toggle
    // changes one option, so the keepBackground comparison picks the step's name.
    if (conversion == state.source.conversion)
        return;
    const QString what = conversion.keepBackground != state.source.conversion.keepBackground
                             ? (conversion.keepBackground ? tr("Keep background") : tr("Clear background"))
                             : (conversion.outline ? tr("Outline") : tr("No outline"));
    model_.changePose(pose_, tr("%1 for %2").arg(what, widgets::poseName(pose_)),
                      palvorn::reconverted(state, conversion));
}

void ConversionControls::moveThreshold(int value)
{
    // The label follows the slider even when no picture is kept.
    thresholdLabel_->setText(thresholdText(value));
    palvorn::PoseState state = model_.pose(pose_);
    if (!state.source.picture)
        return;
    palvorn::Conversion conversion = state.source.conversion;
    conversion.threshold = value;
    const QString name = tr("Threshold %1% for %2").arg(value).arg(widgets::poseName(pose_));
    if (!thresholdSlider_->isSliderDown()) {
        // A key, a click beside the handle: one step each.
        model_.changePose(pose_, name, palvorn::reconverted(std::move(state), conversion));
        return;
    }
    // A drag: the sprite follows it, and it is one step when it ends.
    if (!model_.isLive() || model_.liveTag() != this)
        model_.beginLive(pose_, name, this);
    model_.updateLive(palvorn::reconverted(std::move(state), conversion), name);
}

void ConversionControls::endDrag()
{
    // Commits only a live edit this object opened. A release after a keyed change, or while
    // another control's live edit is open, does nothing.
    if (model_.isLive() && model_.liveTag() == this)
        model_.commitLive();
}

bool ConversionControls::liveIsMine() const
{
    return model_.isLive() && model_.liveTag() == this;
}

bool ConversionControls::eventFilter(QObject* watched, QEvent* event)
{
    // Events from the scale box only. Other watched objects pass straight through.
    if (watched == scaleBox_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            scaleHeld_ = true;
            break;
        case QEvent::MouseButtonRelease:
            // The commit waits one event-loop turn so it comes after the box handles its own
            // release.
            scaleHeld_ = false;
            QTimer::singleShot(0, this, &ConversionControls::endHold);  // after the box's own release
            break;
        case QEvent::KeyPress:
            if (isSteppingKey(static_cast<QKeyEvent*>(event)->key()))
                scaleHeld_ = true;
            break;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A held key sends auto-repeated releases between its presses. Ignoring those keeps
            // the hold open until the key really comes up.
            if (isSteppingKey(key->key()) && !key->isAutoRepeat()) {
                scaleHeld_ = false;
                endHold();
            }
            break;
        }
        case QEvent::Wheel:
            // Every wheel event restarts the 400 ms timer, so a turning wheel keeps the hold
            // alive.
            wheelEnd_->start();
            break;
        case QEvent::FocusOut:
            // Leaving the box ends any hold, so no live edit from it stays open. The destroyed
            // connection in the constructor removes this filter before teardown reaches this
            // point.
            scaleHeld_ = false;
            endHold();
            break;
        default:
            break;
        }
    }
    // Nothing is consumed here: the box still receives every event.
    return QObject::eventFilter(watched, event);
}

void ConversionControls::changeScale(int value)
{
    palvorn::PoseState state = model_.pose(pose_);
    if (!state.source.picture)
        return;
    palvorn::Conversion conversion = state.source.conversion;
    conversion.scale = value;
    const QString name = tr("Scale %1 % for %2").arg(value).arg(widgets::poseName(pose_));
    // No key or mouse hold and no recent wheel turn. With keyboard tracking off, this is a typed
    // value confirmed once.
    if (!scaleHeld_ && !wheelEnd_->isActive()) {
        // A value typed, or set at once: one step.
        model_.changePose(pose_, name, palvorn::reconverted(std::move(state), conversion));
        return;
    }
    // A hold: the sprite follows it, and it is one step when it ends.
    if (!liveIsMine())
        model_.beginLive(pose_, name, this);
    model_.updateLive(palvorn::reconverted(std::move(state), conversion), name);
}

void ConversionControls::endHold()
{
    // Commits only when both the press and the wheel have ended and the live edit is this
    // object's. A wheel timeout while an arrow is still held does nothing, and the later release
    // commits instead.
    if (!scaleHeld_ && !wheelEnd_->isActive() && liveIsMine())
        model_.commitLive();
}

void ConversionControls::fit()
{
    const palvorn::PoseState state = model_.pose(pose_);
    if (!state.source.picture)
        return;
    const std::optional<int> fits = fitOf(state);
    // The picture is too large even at the smallest scale. A warning names its size and the limit,
    // and no step is written.
    if (!fits) {
        platform::warn(window(), widgets::caption(),
                       tr("This picture of %1 x %2 pixels is too large to fit: even at %3 % its sprite "
                          "packs into more than %4 bytes. Crop it, or take a smaller picture.")
                           .arg(state.source.picture->width())
                           .arg(state.source.picture->height())
                           .arg(palvorn::kMinScale)
                           .arg(palvorn::kSizeLimit));
        return;
    }
    palvorn::Conversion conversion = state.source.conversion;
    // Fit writes only the scale; mode, threshold and options stay as they were.
    conversion.scale = *fits;
    model_.changePose(pose_, tr("Fit %1 at %2 %").arg(widgets::poseName(pose_)).arg(*fits),
                      palvorn::reconverted(state, conversion));
}

void ConversionControls::applyToAll()
{
    model_.commitLive();  // a hold going on is a step of its own, before this one
    // Read after the commit, so a held value is already part of the conversion copied to the other
    // poses.
    const palvorn::Conversion conversion = model_.pose(pose_).source.conversion;
    // The array holds every pose, changed or not, and goes whole to PosesChange.
    std::array<palvorn::PoseState, palvorn::kPoses> after;
    bool any = false;
    for (int pose = 0; pose < palvorn::kPoses; ++pose) {
        after[std::size_t(pose)] = model_.pose(pose);
        palvorn::PoseState& state = after[std::size_t(pose)];
        // Poses without a picture, and poses that already match, are left as they are.
        if (state.source.picture && state.source.conversion != conversion) {
            state = palvorn::reconverted(std::move(state), conversion);
            any = true;
        }
    }
    // When nothing differs, no empty step is added to the history.
    if (!any)
        return;
    // The step's name gives only the mode, though threshold, options and scale are copied too.
    const QString name = tr("%1 for all poses").arg(coreText(palvorn::convertModeName(conversion.mode)));
    model_.apply(
        std::make_unique<palvorn::PosesChange>(name.toStdString(), model_.document(), std::move(after), pose_));
}
