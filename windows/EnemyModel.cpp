/*
 * Holds the document and its History, and keeps the Undo and Redo actions, the clean flag and the
 * views in step with them. Each change path first ends any live edit with commitLive, then goes
 * through History, then calls done. done refreshes the actions, checks whether the unsaved state
 * flipped, and emits documentReplaced or poseChanged. A live edit writes into the document as it
 * goes and is recorded in History only when committed, with its state at beginLive as the before
 * state. keepWritten changes the document outside History.
 */
#include "EnemyModel.h"

#include <QAction>
#include <QKeySequence>

#include <palvorn/core/Rules.h>

EnemyModel::EnemyModel(QObject* parent) : QObject(parent)
{
    undoAction_ = new QAction(tr("Undo"), this);
    undoAction_->setShortcuts(QKeySequence::Undo);
    redoAction_ = new QAction(tr("Redo"), this);
    redoAction_->setShortcuts(QKeySequence::Redo);
    connect(undoAction_, &QAction::triggered, this, &EnemyModel::undo);
    connect(redoAction_, &QAction::triggered, this, &EnemyModel::redo);
    // Sets the enabled state and tooltips for the empty history straight away.
    showActions();
}

int EnemyModel::spriteSize(int pose) const
{
    return document_.enemy.sprites.at(static_cast<std::size_t>(pose)).packedSize();
}

QString EnemyModel::name() const
{
    // Empty while saved holds nothing, even if the settings already carry a name.
    return document_.saved ? QString::fromStdString(document_.enemy.settings.name) : QString();
}

void EnemyModel::apply(std::unique_ptr<palvorn::Change> change)
{
    commitLive();
    // The unique_ptr is empty after the move, so done reaches the same Change through this
    // reference.
    const palvorn::Change& applied = *change;
    history_.apply(std::move(change), document_);
    done(applied);
}

bool EnemyModel::undo()
{
    commitLive();
    // A null result means there was nothing to undo; the bool returned is whether a step was
    // taken.
    const palvorn::Change* change = history_.undo(document_);
    if (change)
        done(*change);
    return change;
}

bool EnemyModel::redo()
{
    commitLive();
    const palvorn::Change* change = history_.redo(document_);
    if (change)
        done(*change);
    return change;
}

void EnemyModel::replaceDocument(const std::string& name, palvorn::EnemyDocument document)
{
    // Ends a live edit before document_ is read into the DocumentChange, so the edit is recorded
    // as its own step ahead of the replacement.
    commitLive();
    apply(std::make_unique<palvorn::DocumentChange>(name, document_, std::move(document)));
}

void EnemyModel::open(palvorn::Enemy enemy, const std::filesystem::path& file)
{
    palvorn::EnemyDocument opened;
    opened.enemy = std::move(enemy);
    opened.file = file;
    // The opened enemy counts as saved, so the document starts clean.
    opened.saved = opened.enemy;
    replaceDocument(tr("Open %1").arg(QString::fromStdU16String(file.filename().u16string())).toStdString(),
                    std::move(opened));
}

void EnemyModel::changePose(int pose, const QString& name, palvorn::PoseState after)
{
    commitLive();
    if (after == this->pose(pose)) {
        emit poseChanged(pose);
        return;
    }
    apply(std::make_unique<palvorn::SpriteChange>(name.toStdString(), document_, pose, std::move(after)));
}

void EnemyModel::beginLive(int pose, const QString& name, const void* tag)
{
    commitLive();
    // before is the pose as it stands now; commitLive compares the final state against it.
    live_ = LiveEdit{pose, this->pose(pose), name, tag};
}

void EnemyModel::updateLive(palvorn::PoseState state, const QString& name)
{
    // A live edit must be going on, since live_ is used without a check. A non-empty name replaces
    // the edit's name, so the step is named after the last one given.
    if (!name.isEmpty())
        live_->name = name;
    const auto i = static_cast<std::size_t>(live_->pose);
    // The document changes directly, outside History; only commitLive records the edit.
    document_.enemy.sprites.at(i) = std::move(state.sprite);
    document_.marked.at(i) = std::move(state.marked);
    document_.sources.at(i) = std::move(state.source);
    emit poseChanged(live_->pose);
}

void EnemyModel::editLive(const std::function<void(palvorn::Sprite&)>& edit, const QString& name)
{
    if (!name.isEmpty())
        live_->name = name;
    edit(document_.enemy.sprites.at(static_cast<std::size_t>(live_->pose)));
    emit poseChanged(live_->pose);
}

void EnemyModel::commitLive()
{
    if (!live_)
        return;
    LiveEdit live = std::move(*live_);
    // Cleared before the record is made, so that anything reacting to poseChanged below sees
    // isLive() as false.
    live_.reset();
    palvorn::PoseState after = pose(live.pose);
    if (after == live.before)
        return;  // a click on a pixel already so, a drag back to where it began
    // The document shows the edit's end already: the history only records it.
    history_.record(std::make_unique<palvorn::SpriteChange>(live.name.toStdString(), live.pose, std::move(live.before),
                                                            std::move(after)));
    showActions();
    followClean();
    emit poseChanged(live.pose);
}

void EnemyModel::keepWritten(const palvorn::Enemy& enemy, const std::filesystem::path& file)
{
    commitLive();
    // Only the settings come from enemy; the document keeps its own sprites.
    document_.enemy.settings = enemy.settings;
    document_.file = file;
    // saved becomes what was written, so the document stays clean until it differs from that.
    document_.saved = enemy;
    followClean();
    emit settingsChanged();
}

void EnemyModel::done(const palvorn::Change& change)
{
    showActions();
    followClean();
    // A replaced document affects every pose, so it gets its own signal instead of poseChanged.
    if (change.replacesDocument())
        emit documentReplaced();
    else
        emit poseChanged(change.pose());
}

void EnemyModel::showActions()
{
    const palvorn::Change* undo = history_.nextUndo();
    const palvorn::Change* redo = history_.nextRedo();
    // Each action is enabled exactly when History has a step for it.
    undoAction_->setEnabled(undo);
    redoAction_->setEnabled(redo);
    undoAction_->setToolTip(undo ? tr("Undo: %1").arg(QString::fromStdString(undo->name())) : tr("Nothing to undo"));
    redoAction_->setToolTip(redo ? tr("Redo: %1").arg(QString::fromStdString(redo->name())) : tr("Nothing to redo"));
}

void EnemyModel::followClean()
{
    const bool clean = !document_.unsaved();
    // cleanChanged fires only when the state flips; clean_ starts true for the empty document.
    if (clean == clean_)
        return;
    clean_ = clean;
    emit cleanChanged(clean);
}
