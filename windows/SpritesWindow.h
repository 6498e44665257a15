#pragma once
// The Sprites window ("PicMatrix"): what Create wrote and how its build goes.
// It shows the five sprites as written, the path of NAME.asm and, in
// BuildStatus, the build of NAME.8XP from the moment the script starts until
// it ends. The enemy shown is the one the document was last written as. The
// create controller makes it before its Create runs, shows it after a
// successful write and closes it with the settings window; its "Ok" asks
// for a new enemy (okClicked). "Export..." gives the written enemy out as a pose
// sheet, the battle sketch or the calculator screen. "Send to Calculator"
// sends a built NAME.8XP, one transfer at a time; the outcome joins the
// build's status lines.

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <array>
#include <QPointer>
#include <memory>

#include <palvorn/core/Create.h>
#include <palvorn/core/Enemy.h>

class QLabel;
class SendProgress;
class QPushButton;
class QSpinBox;
class QTemporaryDir;
class QTimer;
class EnemyModel;

class SpritesWindow : public QWidget {
    Q_OBJECT

public:
    // Shows what model's document was last written as; model must outlive it.
    explicit SpritesWindow(const EnemyModel& model, QWidget* parent = nullptr);
    ~SpritesWindow() override;

    // Shows the sprites of the enemy the document was just written as, and
    // where outcome says it went.
    void showWritten(const palvorn::CreateOutcome& outcome);

    // A fresh file for the build script's exit status, to hand to the
    // launcher before the build starts; a build watched earlier is let go.
    QString newStatusFile();
    // Follows the build started at `started` in folder until its status file
    // holds the exit status, then judges it: success needs status 0 and a
    // NAME.8XP written since the start.
    void watchBuild(const QString& folder, const QString& name, const QDateTime& started);
    // The script could not be started at all.
    void showNotStarted(const QString& reason);
    // A Create wrote nothing, for `reason`: the lines of an earlier write and
    // its build go, so they are not taken for this enemy's; the sprites stay
    // for Export, but nothing built is left to send.
    void showNotWritten(const QString& reason);

    QString buildStatus() const;

signals:
    void okClicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void finishEnemy();
    void openFolder();
    void exportWritten();
    void sendProgram();
    void showSent(bool ok, const QString& message);
    void checkBuild();
    // The build's status lines, which a send's outcome joins below.
    void showBuildLines(const QString& lines);
    // Send to Calculator can be pressed: a NAME.8XP is built, no transfer runs.
    void updateSendButton();

private:
    const EnemyModel& model_;
    std::array<QLabel*, palvorn::kPoses> spriteLabels_{};
    std::array<QLabel*, palvorn::kPoses> captionLabels_{};
    QLabel* sourcePathLabel_ = nullptr;
    QLabel* buildStatusLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* openFolderButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QSpinBox* exportScaleBox_ = nullptr;  // the battle's and the screen's enlargement
    QPushButton* sendButton_ = nullptr;
    QString programFile_;             // the NAME.8XP the last build made; empty while none
    QString buildReport_;             // the build's status lines, above a send's outcome
    QPointer<SendProgress> sending_;  // the transfer under way
    QString writtenFolder_;           // where NAME.asm went, for "Open Folder"
    QTimer* buildTimer_ = nullptr;
    std::unique_ptr<QTemporaryDir> statusDir_;
    QString folder_;
    QString name_;
    QDateTime started_;
};
