/*
 * Runs Create for the settings window and reports what happened. create() works out the target
 * folder and makes the Sprites window when none exists yet. It then gives palvorn::create
 * callbacks that make the enemy folder, start the build script and ask before replacing another
 * enemy's file. The outcome's title and text are translated with coreText. Only a written outcome
 * reaches the model through keepWritten and shows the Sprites window; other outcomes are warned
 * about, except NotReplaced, and a window made just for them is dropped.
 */
#include "CreateController.h"

#include <QDateTime>
#include <QDir>
#include <QWidget>

#include <palvorn/core/Create.h>
#include <palvorn/core/Rules.h>
#include "CoreText.h"
#include "EnemyModel.h"
#include <palvorn/platform/Platform.h>

CreateController::CreateController(EnemyModel& model, QWidget* window) : QObject(window), model_(model), window_(window)
{
}

QString CreateController::folder() const
{
    const std::filesystem::path& file = model_.document().file;
    // A document without a file yet is written to the platform's enemy folder.
    return file.empty() ? platform::enemyFolder() : QString::fromStdU16String(file.parent_path().u16string());
}

bool CreateController::mayReplace(const std::filesystem::path& target)
{
    const QString file = QString::fromStdU16String(target.filename().u16string());
    const QString where = QDir::toNativeSeparators(QString::fromStdU16String(target.parent_path().u16string()));
    // Called back from palvorn::create through the Replacing built in create; it returns the
    // user's choice between Replace and Cancel.
    return platform::ask(window_,
                         {tr("Create"), tr("%1 holds another enemy. Replace it?\n\nFolder: %2").arg(file, where),
                          tr("Replace"), tr("Cancel")});
}

void CreateController::create(const palvorn::Enemy& enemy)
{
    const QString folder = this->folder();
    // Read before create runs, because a written outcome then sets the document's file through
    // keepWritten.
    const bool toEnemyFolder = model_.document().file.empty();
    // Made before Create runs, so that the build it starts reports to it;
    // a window made for a Create that wrote nothing goes again.
    const bool fresh = !sprites_;
    if (fresh) {
        sprites_ = new SpritesWindow(model_);
        connect(sprites_.get(), &SpritesWindow::okClicked, this, &CreateController::okClicked);
    }
    // The per-user folder is made by the first Create that writes into it;
    // a refused enemy leaves no trace.
    palvorn::FolderMaker makeFolder;
    if (toEnemyFolder)
        makeFolder = [] { return platform::makeEnemyFolder().toStdString(); };
    QString notStarted;
    QDateTime started;
    // Captures by reference because notStarted and started are read after palvorn::create returns.
    // The status file comes from sprites_, which is why the window must exist before this runs.
    const palvorn::ScriptStarter start = [&](const std::string& name, const std::filesystem::path&) {
        const QString statusFile = sprites_->newStatusFile();
        started = QDateTime::currentDateTime();
        notStarted = platform::startScript(platform::buildScript(), QString::fromStdString(name), folder, statusFile);
        return notStarted.toStdString();
    };
    const palvorn::Replacing replacing{model_.document().file,
                                       [this](const std::filesystem::path& target) { return mayReplace(target); }};
    const palvorn::CreateOutcome outcome = palvorn::create(enemy, std::filesystem::path(folder.toStdU16String()), start,
                                                           replacing, palvorn::kWindowsFileNames, makeFolder);

    using Status = palvorn::CreateOutcome::Status;
    const QString title = coreText(outcome.title);
    const QString text = coreText(outcome.text);
    const bool written =
        outcome.status == Status::Written || outcome.status == Status::NotStarted || outcome.status == Status::Started;
    if (!written) {
        // A window made for this call is dropped, so a failed first Create leaves no Sprites
        // window. An existing window keeps the last written enemy and only gets a note.
        if (fresh)
            sprites_.reset();
        else if (outcome.status != Status::NotReplaced)
            sprites_->showNotWritten(text);
        // NotReplaced: the user kept the other enemy's file, nothing was written.
        if (outcome.status != Status::NotReplaced)
            platform::warn(window_, title, text,
                           outcome.status == Status::Refused ? platform::Buttons::OkCancel : platform::Buttons::Ok);
        return;
    }
    // The model keeps what was written first: the Sprites window shows it.
    model_.keepWritten(enemy, outcome.source);
    sprites_->showWritten(outcome);
    if (outcome.status == Status::NotStarted)
        sprites_->showNotStarted(notStarted);
    else if (outcome.status == Status::Started)
        sprites_->watchBuild(folder, QString::fromStdString(enemy.settings.name), started);
    // Shown, raised and activated, so that a window already open behind others comes to the front.
    sprites_->show();
    sprites_->raise();
    sprites_->activateWindow();
    // The warning comes after the window is up, so the written result is visible behind it.
    if (outcome.status == Status::NotStarted)
        platform::warn(window_, title, text);
}
