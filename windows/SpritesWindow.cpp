/*
 * Shows what a Create wrote and follows the build of its program. showWritten fills the five
 * copies and the source path from the model's saved enemy. newStatusFile makes a temporary folder
 * whose "status" file the build script fills, and watchBuild must come after it: it starts a timer
 * whose checkBuild polls that file until it holds text, then judges the build and keeps
 * programFile_. The send button is enabled only while a program file is known, a link is available
 * and no SendProgress runs. showSent adds a transfer's message under the kept build lines, and
 * Export writes the saved enemy as the kind its file filter names.
 */
#include "SpritesWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <palvorn/script/BuildReport.h>
#include "CoreText.h"
#include "EnemyModel.h"
#include <palvorn/render/Export.h>
#include <palvorn/platform/Platform.h>
#include "Remembered.h"
#include <palvorn/render/Render.h>
#include <palvorn/core/Rules.h>
#include "SendProgress.h"

namespace {

// renderPoses fits each sprite into this box, and each label is fixed to the same size, so the
// grid keeps its shape as pictures change.
const QSize kCopyBox(96, 72);      // each copy is scaled as the picture box scales it
constexpr int kBuildPollMs = 200;  // how often a running build is looked at

}  // namespace

SpritesWindow::SpritesWindow(const EnemyModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("PicMatrix"));
    // Closing deletes the window once control returns to the event loop, so it still exists while
    // finishEnemy emits okClicked after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Sprites"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto* grid = new QGridLayout(this);
    for (int i = 0; i < palvorn::kPoses; ++i) {
        spriteLabels_[i] = new QLabel(this);
        spriteLabels_[i]->setObjectName(QStringLiteral("CopySprite%1").arg(i + 1));
        spriteLabels_[i]->setFixedSize(kCopyBox);
        spriteLabels_[i]->setAlignment(Qt::AlignCenter);
        spriteLabels_[i]->setAccessibleName(coreText(palvorn::poseWord(i)));
        captionLabels_[i] = new QLabel(this);
        captionLabels_[i]->setObjectName(QStringLiteral("CopyCaption%1").arg(i + 1));
        captionLabels_[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    // Copies 1 to 4 side by side, copy 5 below copy 1, each with its pose
    // and packed size under it; "Ok" at the bottom right, below them all,
    // with "Open Folder" beside it.
    for (int column = 0; column < 4; ++column) {
        grid->addWidget(spriteLabels_[column], 0, column);
        grid->addWidget(captionLabels_[column], 1, column);
    }
    grid->addWidget(spriteLabels_[4], 2, 0);
    grid->addWidget(captionLabels_[4], 3, 0);

    sourcePathLabel_ = new QLabel(this);
    sourcePathLabel_->setObjectName(QStringLiteral("SourcePath"));
    sourcePathLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sourcePathLabel_->setWordWrap(true);
    // The path spans all four columns of row 4, below copy 5.
    grid->addWidget(sourcePathLabel_, 4, 0, 1, 4);
    buildStatusLabel_ = new QLabel(this);
    buildStatusLabel_->setObjectName(QStringLiteral("BuildStatus"));
    buildStatusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    buildStatusLabel_->setWordWrap(true);
    buildStatusLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(buildStatusLabel_, 5, 0, 1, 4);
    // Row 5 takes any extra height, which keeps the button row at the bottom.
    grid->setRowStretch(5, 1);
    // The bottom row: "Export..." with its scale at the left, "Open Folder"
    // beside "Ok" at the right.
    auto* buttons = new QHBoxLayout;
    exportButton_ = new QPushButton(tr("Export..."), this);
    exportButton_->setObjectName(QStringLiteral("ExportBut"));
    exportButton_->setToolTip(tr("Save the poses as one sheet, the battle sketch or the calculator screen"));
    buttons->addWidget(exportButton_);
    exportScaleBox_ = new QSpinBox(this);
    exportScaleBox_->setObjectName(QStringLiteral("ExportScale"));
    exportScaleBox_->setRange(exporting::kMinScale, exporting::kMaxScale);
    exportScaleBox_->setValue(exporting::kDefaultScale);
    exportScaleBox_->setPrefix(tr("Scale "));
    exportScaleBox_->setSuffix(QStringLiteral("\u00d7"));
    exportScaleBox_->setAccessibleName(tr("Export scale"));
    exportScaleBox_->setToolTip(tr("Screen pixels a pixel, for the battle animation and the calculator screen"));
    buttons->addWidget(exportScaleBox_);
    sendButton_ = new QPushButton(tr("Send to Calculator"), this);
    sendButton_->setObjectName(QStringLiteral("SendBut"));
    sendButton_->setToolTip(
        calclink::available() ? tr("Send the built program to a calculator connected by its USB cable or a SilverLink")
                              : coreText(calclink::unavailableReason()));
    // Stays disabled until a build yields a program file; updateSendButton decides from then on.
    sendButton_->setEnabled(false);
    buttons->addWidget(sendButton_);
    buttons->addStretch(1);
    openFolderButton_ = new QPushButton(tr("Open Folder"), this);
    openFolderButton_->setObjectName(QStringLiteral("OpenFolderBut"));
    buttons->addWidget(openFolderButton_);
    okButton_ = new QPushButton(tr("Ok"), this);
    okButton_->setObjectName(QStringLiteral("OkBut"));
    buttons->addWidget(okButton_);
    grid->addLayout(buttons, 6, 0, 1, 4, Qt::AlignBottom);
    // Enter presses the focused button, as Space does.
    for (QPushButton* button : {exportButton_, sendButton_, openFolderButton_, okButton_})
        button->setAutoDefault(true);

    // Started by watchBuild and stopped by newStatusFile, showNotStarted, showNotWritten, and by
    // checkBuild once the status is read.
    buildTimer_ = new QTimer(this);
    buildTimer_->setInterval(kBuildPollMs);
    connect(buildTimer_, &QTimer::timeout, this, &SpritesWindow::checkBuild);
    connect(okButton_, &QPushButton::clicked, this, &SpritesWindow::finishEnemy);
    connect(openFolderButton_, &QPushButton::clicked, this, &SpritesWindow::openFolder);
    connect(exportButton_, &QPushButton::clicked, this, &SpritesWindow::exportWritten);
    connect(sendButton_, &QPushButton::clicked, this, &SpritesWindow::sendProgram);

    // At least 369 by 207 even when the layout asks for less; a remembered geometry then replaces
    // this size.
    resize(sizeHint().expandedTo(QSize(369, 207)));
    remembered::restoreGeometry(this);
}

void SpritesWindow::closeEvent(QCloseEvent* event)
{
    remembered::saveGeometry(this);
    QWidget::closeEvent(event);
}

SpritesWindow::~SpritesWindow() = default;

void SpritesWindow::showWritten(const palvorn::CreateOutcome& outcome)
{
    // Before the first write, saved is empty and the window keeps what it showed.
    if (!model_.document().saved)
        return;  // nothing written to show
    const palvorn::Enemy& enemy = *model_.document().saved;
    const auto pictures = render::renderPoses(enemy.sprites, kCopyBox);
    for (int i = 0; i < palvorn::kPoses; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // A pose that renders to a null image shows an empty label.
        spriteLabels_[i]->setPixmap(pictures[index].isNull() ? QPixmap() : QPixmap::fromImage(pictures[index]));
        captionLabels_[i]->setText(QStringLiteral("%1 (%2)").arg(
            coreText(palvorn::poseWord(i)), coreText(palvorn::byteCount(enemy.sprites[index].packedSize()))));
    }
    const QFileInfo source(QString::fromStdU16String(outcome.source.u16string()));
    // The folder of the written source, used by Open Folder and as the folder Export starts in.
    writtenFolder_ = source.absolutePath();
    sourcePathLabel_->setText(tr("Wrote %1").arg(QDir::toNativeSeparators(source.filePath())));
    openFolderButton_->setToolTip(QDir::toNativeSeparators(writtenFolder_));
    // The earlier build's lines and program go; watchBuild supplies the new build's lines.
    showBuildLines({});
    programFile_.clear();
    updateSendButton();
}

QString SpritesWindow::newStatusFile()
{
    buildTimer_->stop();
    // Replacing the pointer destroys the earlier QTemporaryDir, which removes its folder, so an
    // earlier build's status can no longer be read. The timer is stopped first so no check runs in
    // between. When the folder cannot be made, the result is an empty path.
    statusDir_ = std::make_unique<QTemporaryDir>();
    return statusDir_->isValid() ? statusDir_->filePath(QStringLiteral("status")) : QString();
}

void SpritesWindow::watchBuild(const QString& folder, const QString& name, const QDateTime& started)
{
    folder_ = folder;
    name_ = name;
    started_ = started;
    showBuildLines(tr("Building %1.8XP\u2026").arg(name));
    programFile_.clear();  // held until this build is judged
    updateSendButton();
    // From here checkBuild looks every kBuildPollMs (200 ms).
    buildTimer_->start();
}

void SpritesWindow::showNotStarted(const QString& reason)
{
    buildTimer_->stop();
    showBuildLines(tr("Build failed:\nthe build script could not be started: %1").arg(reason));
}

QString SpritesWindow::buildStatus() const
{
    return buildStatusLabel_->text();
}

void SpritesWindow::checkBuild()
{
    // No status folder exists until newStatusFile has run.
    if (!statusDir_)
        return;
    QFile statusFile(statusDir_->filePath(QStringLiteral("status")));
    // The script creates the status file when it ends, so a missing file means the build is still
    // running.
    if (!statusFile.open(QIODevice::ReadOnly))
        return;  // still running
    const QByteArray status = statusFile.readAll().trimmed();
    // Empty after trimming means the file exists but its status is not yet written; the next tick
    // tries again.
    if (status.isEmpty())
        return;  // being written
    buildTimer_->stop();

    bool isNumber = false;
    // For example "0\n" trims to "0" and gives 0; text that is not a number reaches judgeBuild as
    // -1.
    const int exitStatus = status.toInt(&isNumber);
    const BuildReport report = judgeBuild(folder_, name_, started_, isNumber ? exitStatus : -1);
    showBuildLines(coreText(report.text));
    // Only a build judged successful yields folder/NAME.8XP for sending.
    if (report.built)
        programFile_ = QDir(folder_).filePath(name_ + QStringLiteral(".8XP"));
    updateSendButton();
}

void SpritesWindow::showNotWritten(const QString& reason)
{
    buildTimer_->stop();  // an earlier build's outcome no longer belongs here
    sourcePathLabel_->setText(tr("Nothing was written."));
    showBuildLines(coreText(reason));
    programFile_.clear();
    updateSendButton();
}

void SpritesWindow::showBuildLines(const QString& lines)
{
    // Kept apart from the label so that showSent adds a send's message under the build lines, and
    // a later send replaces the earlier send's message.
    buildReport_ = lines;
    buildStatusLabel_->setText(lines);
}

void SpritesWindow::updateSendButton()
{
    sendButton_->setEnabled(calclink::available() && !programFile_.isEmpty() && !sending_);
}

void SpritesWindow::sendProgram()
{
    // Ignores a click while a transfer runs or before any build.
    if (sending_ || programFile_.isEmpty())
        return;
    // Parented to the window; the QPointer turns null if the transfer object is destroyed.
    sending_ = new SendProgress(programFile_, this);
    connect(sending_, &SendProgress::sent, this, &SpritesWindow::showSent);
    updateSendButton();
}

void SpritesWindow::showSent(bool, const QString& message)
{
    // Deleted later rather than at once, since the sent signal comes from this object.
    sending_->deleteLater();
    sending_ = nullptr;
    buildStatusLabel_->setText(buildReport_ + QLatin1Char('\n') + message);
    updateSendButton();
}

void SpritesWindow::openFolder()
{
    // openFolder reports false when nothing opened the folder; only then is a warning shown.
    if (!platform::openFolder(writtenFolder_))
        platform::warn(this, tr("Open Folder"),
                       tr("The folder %1 could not be opened: no file manager took it.")
                           .arg(QDir::toNativeSeparators(writtenFolder_)));
}

void SpritesWindow::exportWritten()
{
    using exporting::Kind;
    const std::optional<palvorn::Enemy>& written = model_.document().saved;
    if (!written)
        return;  // nothing written to give out
    QStringList filters;
    // One filter per kind in kKinds order, so the position of the chosen filter gives the kind
    // back.
    for (const Kind kind : exporting::kKinds)
        filters << coreText(exporting::filterText(kind));
    const QString name = QString::fromStdString(written->settings.name);
    // Offers the enemy's name in the written folder, with the first filter chosen.
    platform::SaveFileRequest request{tr("Export"), QDir(writtenFolder_).filePath(name),
                                      filters.join(QStringLiteral(";;")), QString(), filters[0]};
    QString path = platform::saveFile(this, request);
    if (path.isEmpty())
        return;  // cancelled
    // indexOf gives -1 for a filter not in the list; clamping to 0 picks the first kind.
    const auto chosen = std::max<qsizetype>(0, filters.indexOf(request.selectedFilter));
    const Kind kind = exporting::kKinds[std::size_t(chosen)];
    // The filter's extension when the name has none, so the file opens as what it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + exporting::suffix(kind);
    const QString message = exporting::writeExport(kind, *written, exportScaleBox_->value(), path);
    // writeExport returns an empty message on success; anything else is shown as a warning.
    if (!message.isEmpty())
        platform::warn(this, tr("Export"), coreText(message));
}

void SpritesWindow::finishEnemy()
{
    // close() first, which saves the geometry through closeEvent; then the owner is asked for a
    // new enemy.
    close();
    emit okClicked();
}
