/*
 * Runs the battle sketch on the shared ScreenPreview. Play starts a QTimer, and each timeout moves
 * frame_ one step around palvorn::battleLoopFrames() and draws palvorn::battleFrame for that
 * frame. Stop halts the timer and asks the preview for its still scene. The slider only changes
 * the timer's interval, through frameMs. Controls must exist before the connections that use their
 * pointers.
 */
#include "BattlePlayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <palvorn/core/Battle.h>
#include "ScreenPreview.h"

BattlePlayer::BattlePlayer(ScreenPreview* screen, QWidget* parent) : QWidget(parent), screen_(screen)
{
    setObjectName(QStringLiteral("BattlePlayer"));
    setUpControls();
    setUpLayout();
    setUpConnections();
}

void BattlePlayer::setUpControls()
{
    playButton_ = new QPushButton(tr("Play"), this);
    playButton_->setObjectName(QStringLiteral("PlayBut"));
    playButton_->setToolTip(tr("Play the battle sketch on the screen"));
    speedSlider_ = new QSlider(Qt::Horizontal, this);
    speedSlider_->setObjectName(QStringLiteral("SpeedSlider"));
    speedSlider_->setRange(kMinSpeed, kMaxSpeed);
    speedSlider_->setValue(kDefaultSpeed);
    speedSlider_->setToolTip(tr("Pace of the battle sketch"));
    speedSlider_->setAccessibleName(tr("Battle sketch pace"));
    noteLabel_ = new QLabel(tr("A sketch from the file's places, not the game itself."), this);
    noteLabel_->setObjectName(QStringLiteral("BattleNote"));
    noteLabel_->setWordWrap(true);
    // Two lines kept, so the window's smallest size holds the note wrapped.
    noteLabel_->setMinimumHeight(noteLabel_->fontMetrics().lineSpacing() * 2);
    noteLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    timer_ = new QTimer(this);
    // frameMs reads speedSlider_, so the slider must already exist and hold its default value
    // here.
    timer_->setInterval(frameMs());
}

void BattlePlayer::setUpLayout()
{
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(playButton_);
    controls->addWidget(speedSlider_, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(controls);
    column->addWidget(noteLabel_);
}

void BattlePlayer::setUpConnections()
{
    connect(playButton_, &QPushButton::clicked, this, &BattlePlayer::playOrStop);
    connect(speedSlider_, &QSlider::valueChanged, this, &BattlePlayer::changeSpeed);
    connect(timer_, &QTimer::timeout, this, &BattlePlayer::showNextFrame);
}

void BattlePlayer::setEnemy(const palvorn::Enemy& enemy)
{
    enemy_ = &enemy;
    if (isPlaying())
        showFrame();
}

bool BattlePlayer::isPlaying() const
{
    return timer_->isActive();
}

int BattlePlayer::frameMs() const
{
    // The interval shrinks as the pace rises. With F as kBattleFrameMs: pace 4 gives F, pace 8
    // gives F/2, and pace 1 gives 4F. Integer division rounds down. The slider's range starts at
    // 1, so the divisor is never zero.
    return palvorn::kBattleFrameMs * kDefaultSpeed / speedSlider_->value();
}

void BattlePlayer::playOrStop()
{
    if (isPlaying()) {
        timer_->stop();
        playButton_->setText(tr("Play"));
        screen_->showScene();
        return;
    }
    // Each Play restarts at frame 0 and draws at once, not after the first interval.
    frame_ = 0;
    playButton_->setText(tr("Stop"));
    timer_->start(frameMs());
    showFrame();
}

void BattlePlayer::changeSpeed()
{
    timer_->setInterval(frameMs());
}

void BattlePlayer::showNextFrame()
{
    frame_ = (frame_ + 1) % palvorn::battleLoopFrames();
    showFrame();
}

void BattlePlayer::showFrame()
{
    // With no enemy set, a default-constructed Enemy is drawn.
    screen_->showFrame(palvorn::battleFrame(enemy_ ? *enemy_ : palvorn::Enemy{}, frame_));
}
