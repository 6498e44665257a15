#pragma once
// The settings window "Character Settings" ("CharSettings"): a form over a
// working copy of the enemy's settings, never its sprites, with "Create"
// for them (CreateController). The wizard's "Finish" makes it, a window of
// its own that the wizard owns. Its fields are bound to the settings through
// the value table. A successful Create makes the written settings the
// model's; closing it ("Cancel", the title bar, the wizard's "New") drops
// the edits made since, and closes the Sprites window.

#include <QObject>
#include <QWidget>

#include <palvorn/core/Enemy.h>
#include "CreateController.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class EnemyModel;

class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    // Shows model's settings; model must outlive it.
    explicit SettingsWindow(EnemyModel& model, QWidget* parent = nullptr);

    // The settings as edited here.
    const palvorn::EnemySettings& settings() const { return settings_; }
    // The enemy Create writes: the model's sprites with these settings.
    palvorn::Enemy enemy() const;
    // Where Create writes (CreateController::folder).
    QString createFolder() const { return creator_->folder(); }

    // The Sprites window of the last Create, or nullptr.
    SpritesWindow* spritesWindow() const { return creator_->spritesWindow(); }

public slots:
    // Create with the settings as edited here.
    void create();

signals:
    // "Ok" in the Sprites window: this enemy is done.
    void okClicked();
    // Closed: the window is deleted as soon as the event loop comes to it.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setUpNameRows();
    void setUpItemAndNumbers();
    void setUpSliders();
    void setUpInstructionAndButtons();
    void setUpTabOrder();
    void bindFields();

    void showName();
    void showMaxHPNote();
    void showEnemyFolder();
    void showItemNote();
    void takeItemText(const QString& text);
    void chooseItem(int position);

    EnemyModel& model_;
    palvorn::EnemySettings settings_;  // the working copy
    CreateController* creator_ = nullptr;
    // The context of the fields' connections: it goes with the window's
    // data, before the base class hides the fields and they signal.
    QObject bindings_;

    // The controls; each one's objectName, which tests and scripts find, is set where it is made.
    QLineEdit* nameEdit_ = nullptr;
    QLabel* programNameLabel_ = nullptr;
    QComboBox* itemBox_ = nullptr;
    QLabel* itemNoteLabel_ = nullptr;
    QLineEdit* minHpEdit_ = nullptr;
    QLineEdit* maxHpEdit_ = nullptr;
    QLabel* maxHpNoteLabel_ = nullptr;
    QLineEdit* moneyEdit_ = nullptr;
    QList<QWidget*> sliders_;        // in the window's order
    QList<QLabel*> sliderCaptions_;  // each slider's, in the same order
    QLabel* instructionLabel_ = nullptr;
    QLabel* enemyFolderLabel_ = nullptr;
    QPushButton* createButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QGridLayout* grid_ = nullptr;
};
