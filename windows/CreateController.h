#pragma once
// Create, for the settings window: writes the model's sprites with the
// settings it is given into the enemy's folder, starts the build of
// NAME.8XP, shows what was written in the Sprites window, which it owns, and
// makes the written settings the model's. A refused or failed Create is
// reported and leaves the model as it was.

#include <QObject>
#include <QString>
#include <filesystem>

#include <palvorn/core/Enemy.h>
#include "OwnedWindow.h"
#include "SpritesWindow.h"

class QWidget;
class EnemyModel;

class CreateController : public QObject {
    Q_OBJECT

public:
    // Creates model's enemy, model outliving it; window, its parent, parents
    // the questions and messages.
    CreateController(EnemyModel& model, QWidget* window);

    // Where Create writes: the folder the enemy was opened from or last
    // written to, or the enemy folder for a new enemy.
    QString folder() const;
    // The Sprites window of the last Create that wrote, or nullptr.
    SpritesWindow* spritesWindow() const { return sprites_.get(); }

    // Writes enemy, which has the model's sprites, and starts its build.
    void create(const palvorn::Enemy& enemy);
    // Closes the Sprites window, when there is one.
    void closeSprites() { sprites_.close(); }

signals:
    // "Ok" in the Sprites window: this enemy is done.
    void okClicked();

private:
    bool mayReplace(const std::filesystem::path& target);

    EnemyModel& model_;
    QWidget* window_;
    OwnedWindow<SpritesWindow> sprites_;
};
