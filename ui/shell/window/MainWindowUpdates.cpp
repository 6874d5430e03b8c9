// Updates in the main window: the checker's feed and schedule from the settings, the notices of
// a check, the prompt, the download with its progress, and handing the verified package over.

#include "ui/shell/window/MainWindow.h"

#include "services/settings/Preferences.h"
#include "ui/contracts/ShellStrings.h"
#include "ui/shell/window/MainWindow_p.h"
#include "ui/update/UpdateChecker.h"
#include "ui/update/UpdateDownloader.h"
#include "ui/update/UpdateInstaller.h"

#include <QMessageBox>
#include <QProgressDialog>

namespace qv::ui {

namespace {

/// The base address of the channels' feeds when it is not the build's.
const QString kFeedAddressKey = QStringLiteral("updates/feedAddress");
/// How long the status bar says that a check runs.
constexpr int kCheckingMessageMs = 3000;

/// True while the environment names a feed of its own (a value of blanks counts).
bool environmentNamesFeed()
{
    // An unset variable and an empty one count the same. Blanks are not trimmed here, unlike the
    // stored address in updateFeedBase().
    return !qEnvironmentVariableIsEmpty(update::kUpdateFeedVariable);
}

/// Closes a progress dialog without its closing counting as the user's Cancel.
void dismissProgress(QPointer<QProgressDialog>& progress)
{
    // The reference is the window's own pointer, so it is cleared before the dialog goes and
    // nothing can reach the dialog through it meanwhile. Disconnecting comes before hiding: a
    // `canceled` from here on no longer reaches the downloader.
    QProgressDialog* dialog = progress;
    progress = nullptr;
    if (!dialog)
        return;
    dialog->disconnect();
    dialog->hide();
    dialog->deleteLater();
}

} // namespace

update::UpdateChecker* MainWindow::updateChecker() const
{
    return d->updateChecker;
}

// The stored address wins over the built-in one. It is trimmed first, so a setting of blanks falls
// back to the built-in address.
QString MainWindow::updateFeedBase() const
{
    const QString configured = preferences()->value(kFeedAddressKey).toString().trimmed();
    return configured.isEmpty() ? update::builtInFeedBase() : configured;
}

// Must run before the feed, the schedule or a manual check is touched, since those methods use the
// checker without testing it.
void MainWindow::createUpdateChecker()
{
    d->updateChecker = new update::UpdateChecker(preferences(), updateFeedBase(), this);
    // Only the beta channel needs a call here; for any other value the checker keeps the feed it
    // was constructed with. A feed named by the environment overrides the channel.
    if (!environmentNamesFeed() && preferences()->value(QLatin1String(kUpdateChannelKey)).toString() == QLatin1String("beta"))
        d->updateChecker->setFeed(update::feedForChannel(update::UpdateChannel::Beta, updateFeedBase()));
    connect(d->updateChecker, &update::UpdateChecker::updateAvailable, this, &MainWindow::onUpdateAvailable);
    connect(d->updateChecker, &update::UpdateChecker::upToDate, this, &MainWindow::onUpToDate);
    connect(d->updateChecker, &update::UpdateChecker::updateCheckFailed, this, &MainWindow::onUpdateCheckFailed);
}

// Unlike at creation, the stable feed is set explicitly too, so that switching from beta back to
// stable takes effect. Any value but "beta" means stable.
void MainWindow::applyUpdateFeed()
{
    if (environmentNamesFeed())
        return;
    const bool beta = preferences()->value(QLatin1String(kUpdateChannelKey)).toString() == QLatin1String("beta");
    d->updateChecker->setFeed(
        update::feedForChannel(beta ? update::UpdateChannel::Beta : update::UpdateChannel::Stable, updateFeedBase()));
}

void MainWindow::setUpdatesAllowed(bool allowed)
{
    d->updatesAllowed = allowed;
    applyUpdateSchedule();
}

// Reads the checker's current feed, so a changed feed has to be applied first.
void MainWindow::applyUpdateSchedule()
{
    // Without a feed address there is nothing to ask, so nothing is scheduled.
    const bool feedSet = !d->updateChecker->feed().url.isEmpty();
    const update::UpdateSchedule schedule
        = update::makeSchedule(d->updatesAllowed && feedSet, preferences()->value(QLatin1String(kAutoCheckUpdatesKey), true).toBool());
    // Only a change between on and off is applied, so saving unrelated preferences leaves a
    // running schedule alone.
    if (d->updateChecker->isScheduled() != schedule.enabled)
        d->updateChecker->applySchedule(schedule);
}

void MainWindow::applyPreferences()
{
    for (services::OpenDocument* document : d->session->documents())
        applyUndoLimit(document);
    d->session->updateAutosaveTimer();
    setTheme(preferences()->theme());
    // The feed goes before the schedule, which is switched off when the feed's address is empty.
    applyUpdateFeed();
    applyUpdateSchedule();
    refreshRecentMenu();
    refreshStatusBar();
}

void MainWindow::checkForUpdates()
{
    // Set before the check starts, because the three result handlers read it to tell the user's
    // check from a background one. Each of them clears it when it finds it set.
    d->manualUpdateCheck = true;
    showStatusMessage(tr("Checking for updates..."), kCheckingMessageMs);
    d->updateChecker->check();
}

void MainWindow::onUpdateAvailable(const update::UpdateInfo& info)
{
    d->pendingUpdate = info;
    if (d->manualUpdateCheck) {
        // Cleared before the prompt opens, so that a background result arriving while the question
        // stands is not taken for the user's.
        d->manualUpdateCheck = false;
        showUpdatePrompt(info);
        return;
    }
    QPushButton* indicator = d->updateIndicator;
    const QString text = tr("Update available: %1").arg(info.version);
    indicator->setText(text);
    indicator->setToolTip(tr("Sellevon %1 is available. Click to see what's new and update.").arg(info.version));
    indicator->setAccessibleName(text);
    indicator->show();
}

// A background check that finds nothing new stays silent.
void MainWindow::onUpToDate(const QString&)
{
    if (!d->manualUpdateCheck)
        return;
    d->manualUpdateCheck = false;
    ask({ QStringLiteral("updateUpToDate"), tr("Check for Updates"),
        tr("You're up to date. Sellevon %1 is the latest version.").arg(d->updateChecker->currentVersion()), QString(),
        { tr("OK") }, 0, -1, QMessageBox::Information });
}

// A background failure goes to the log only; a message box appears just for a check the user asked
// for.
void MainWindow::onUpdateCheckFailed(const QString& error)
{
    if (!d->manualUpdateCheck) {
        qInfo("Background update check failed: %s", qUtf8Printable(error));
        return;
    }
    d->manualUpdateCheck = false;
    ask({ QStringLiteral("updateCheckFailed"), tr("Check for Updates"),
        tr("Couldn't contact the update server. Please try again later."), error, { tr("OK") }, 0, -1,
        QMessageBox::Warning });
}

void MainWindow::showUpdatePrompt(const update::UpdateInfo& info)
{
    const QString text = info.mandatory ? tr("Sellevon %1 is available. This update is required.").arg(info.version)
                                        : tr("Sellevon %1 is available.").arg(info.version);
    // The answer is the button's index. The -1 leaves the escape button to escapeButtonIndex(),
    // which takes the last: 2 - 1 = 1, so Escape means Later. A mandatory update changes the
    // wording only.
    const int answer = ask({ QStringLiteral("updatePrompt"), tr("Update Available"), text, info.notes,
        { tr("Download and Install"), tr("Later") }, 0, -1, QMessageBox::Information });
    if (answer != 0)
        return;
    d->updateIndicator->hide();
    downloadUpdate(info);
}

// One download exists at a time: an earlier one is cancelled and its dialog dismissed before both
// pointers are set anew. A finished downloader is kept, since installDownloadedUpdate() still
// needs its file and info.
void MainWindow::downloadUpdate(const update::UpdateInfo& info)
{
    if (d->updateDownloader) {
        d->updateDownloader->cancel();
        d->updateDownloader->deleteLater();
    }
    dismissProgress(d->updateProgress);
    auto* downloader = new update::UpdateDownloader(this);
    d->updateDownloader = downloader;

    auto* progress = new QProgressDialog(tr("Downloading Sellevon %1...").arg(info.version), tr("Cancel"), 0, 100, this);
    progress->setObjectName(QStringLiteral("updateDownload"));
    progress->setWindowTitle(tr("Downloading Update"));
    progress->setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and hide itself on reaching 100, before the downloader
    // reports that it is done.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    progress->setValue(0);
    d->updateProgress = progress;
    // Cancel stops the download and then deletes the dialog; the guarded pointer in the window's
    // state becomes null by itself.
    connect(progress, &QProgressDialog::canceled, downloader, &update::UpdateDownloader::cancel);
    connect(progress, &QProgressDialog::canceled, progress, &QObject::deleteLater);
    // The dialog is the connection's context, so a late report cannot reach a deleted dialog.
    connect(downloader, &update::UpdateDownloader::downloadProgress, progress, [progress](qint64 received, qint64 total) {
        if (total <= 0) {
            // The size is unknown: an empty range shows a busy bar, and returning avoids a
            // division by zero.
            progress->setRange(0, 0);
            return;
        }
        progress->setRange(0, 100);
        // Multiplied before dividing, as whole numbers would lose the fraction: 30 of 120 bytes
        // gives 3000 / 120 = 25, while 30 / 120 would give 0.
        progress->setValue(int(received * 100 / total));
    });
    connect(downloader, &update::UpdateDownloader::downloadFailed, this, [this](const QString& error) {
        dismissProgress(d->updateProgress);
        ask({ QStringLiteral("updateDownloadFailed"), tr("Update"), tr("The update could not be downloaded."), error,
            { tr("OK") }, 0, -1, QMessageBox::Warning });
    });
    connect(downloader, &update::UpdateDownloader::downloadComplete, this, &MainWindow::installDownloadedUpdate);
    downloader->start(info);
}

void MainWindow::installDownloadedUpdate(const QString& filePath)
{
    dismissProgress(d->updateProgress);
    // Guarded, because the questions below and the window's closing can outlast the downloader.
    const QPointer<update::UpdateDownloader> downloader = d->updateDownloader;
    if (!downloader)
        return;
    // A copy, so the version and checksum stay valid even if the downloader goes.
    const update::UpdateInfo info = downloader->info();
    if (!downloader->verify()) {
        ask({ QStringLiteral("updateVerificationFailed"), tr("Update"),
            tr("The downloaded update failed its integrity check and will not be installed."), QString(), { tr("OK") },
            0, -1, QMessageBox::Warning });
        downloader->cancel();
        return;
    }
    // The program never runs what it downloaded: the user opens the verified package once the
    // window has closed.
    const int answer = ask({ QStringLiteral("updateInstall"), tr("Install Update"),
        tr("Sellevon %1 has been downloaded and verified.").arg(info.version),
        tr("Install it now? Sellevon will close and show the package in the file manager, where you open it to "
           "install it."),
        { tr("Install Now"), tr("Not Now") }, 0, -1, QMessageBox::Question });
    // The window is closed only after a yes. close() returns false when the closing is refused,
    // and then nothing is installed.
    if (answer != 0 || !close())
        return;
    auto* installer = new update::UpdateInstaller(this);
    // The launcher and the failure connection are in place before install() runs, so a failure
    // during the call is still reported.
    installer->launcher = updateLauncherHook;
    connect(installer, &update::UpdateInstaller::launchFailed, this, &MainWindow::onInstallerLaunchFailed);
    // The file is released only once install() has succeeded, and only if the downloader still
    // exists.
    if (installer->install(filePath, info.sha256) && downloader)
        downloader->releaseFile();
}

// The window has already closed by the time the installer runs, hence the advice to start the
// program again.
void MainWindow::onInstallerLaunchFailed(const QString& reason)
{
    ask({ QStringLiteral("updateInstallFailed"), tr("Update"), tr("The update package could not be shown."),
        reason + QStringLiteral("\n\n") + tr("Start Sellevon again to keep working."), { tr("OK") }, 0, -1,
        QMessageBox::Warning });
}

} // namespace qv::ui
