/*
 * Sends a program on a worker thread while a window-modal progress dialog shows its count. The
 * worker passes progress back by queued calls and reads the shared cancel flag, which the cancel
 * button and the destructor set. When the thread ends, finish hides the dialog and emits sent with
 * the stored outcome.
 */
#include "SendProgress.h"

#include <QFileInfo>
#include <QThread>
#include <climits>

#include "CoreText.h"

namespace {

calclink::CableFactory& cableFactory()
{
    // Set by setCableFactory for every dialog made afterwards.
    static calclink::CableFactory factory = calclink::systemCable;
    return factory;
}

}  // namespace

void SendProgress::setCableFactory(calclink::CableFactory factory)
{
    cableFactory() = std::move(factory);
}

SendProgress::SendProgress(const QString& programFile, QWidget* parent) : QProgressDialog(parent)
{
    setObjectName(QStringLiteral("SendProgress"));
    setWindowTitle(tr("Send to Calculator"));
    setLabelText(tr("Sending %1\u2026").arg(QFileInfo(programFile).fileName()));
    setWindowModality(Qt::WindowModal);
    // The dialog stays up through a full bar and a cancel until finish hides it.
    setAutoReset(false);
    setAutoClose(false);
    setMinimumDuration(0);
    setRange(0, 0);  // busy until the library counts
    connect(this, &QProgressDialog::canceled, this, [this] {
        cancel_->store(true);
        setLabelText(tr("Cancelling\u2026"));
    });

    const std::filesystem::path file(programFile.toStdU16String());
    // Copied now, so a later setCableFactory leaves a running send alone.
    const calclink::CableFactory factory = cableFactory();
    worker_ = QThread::create([this, file, factory, cancel = cancel_] {
        const calclink::ProgressFn progress = [this, cancel](const calclink::Progress& p) {
            // Queued, because this runs on the worker thread and widgets belong to the dialog's
            // thread.
            QMetaObject::invokeMethod(this, "showProgress", Qt::QueuedConnection, Q_ARG(quint32, p.done),
                                      Q_ARG(quint32, p.total));
            return !cancel->load();
        };
        outcome_ = calclink::sendProgram(file, {}, progress, factory);
    });
    connect(worker_, &QThread::finished, this, &SendProgress::finish);
    worker_->start();
    show();
}

SendProgress::~SendProgress()
{
    // Cancels and waits, so the worker never writes outcome_ or posts to a destroyed dialog.
    cancel_->store(true);
    worker_->wait();
    delete worker_;
}

void SendProgress::showProgress(quint32 done, quint32 total)
{
    if (total == 0 || cancel_->load())
        return;  // still uncounted (the busy bar stays), or being cancelled
    // The library counts in its own units; the bar takes ints.
    setMaximum(int(std::min<quint32>(total, INT_MAX)));
    // Done is held to total: done 5 of 3 shows 3 of 3.
    setValue(int(std::min(done, total)));
}

void SendProgress::finish()
{
    hide();
    emit sent(outcome_.failure == calclink::Failure::None, coreText(outcome_.message));
}
