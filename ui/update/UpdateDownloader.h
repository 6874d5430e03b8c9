#pragma once

// Fetching an update package into the user's update folder, and checking it against its digest.

#include "ui/update/UpdateTypes.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QNetworkAccessManager;

namespace qv::update {

class UpdateTransfer;

/// Downloads one package at a time over HTTPS, written to its file as it arrives. A download ends
/// in exactly one of: cancelled (no signal, no file), failed (`downloadFailed`, no file) or
/// complete (`downloadComplete`). The file is removed when the download is cancelled or replaced
/// and when the downloader goes, unless `releaseFile` handed it on. GUI thread only; its own
/// messages are not translated.
class UpdateDownloader : public QObject
{
    Q_OBJECT

public:
    /// The largest package taken, whatever the feed says.
    static constexpr qint64 kMaxPackageBytes = qint64(2) * 1024 * 1024 * 1024;

    /// A downloader without a download.
    explicit UpdateDownloader(QObject* parent = nullptr);
    /// Cancels a running download and removes a file not handed on.
    ~UpdateDownloader() override;
    UpdateDownloader(const UpdateDownloader&) = delete;
    UpdateDownloader& operator=(const UpdateDownloader&) = delete;

    /// Cancels an earlier download and fetches `info.url`: refused unless https; stopped past
    /// `info.size` (when stated), past kMaxPackageBytes, or after the idle time without data.
    void start(const UpdateInfo& info);
    /// Aborts a running download without a signal and removes its file.
    void cancel();
    /// The downloaded file matches the feed's digest; false without a digest or a file.
    bool verify() const;
    /// Where the package is (being) written; empty when there is no file.
    QString filePath() const { return m_filePath; }
    /// What is being downloaded.
    UpdateInfo info() const { return m_info; }
    /// Hands the file over: the downloader forgets it and no longer removes it.
    QString releaseFile();
    /// How long the download waits without data before it fails (60 s); for tests.
    void setIdleTimeout(int milliseconds) { m_idleTimeoutMs = milliseconds; }

Q_SIGNALS:
    /// Bytes received and the total (0 or less while unknown).
    void downloadProgress(qint64 received, qint64 total);
    /// The whole package is in `filePath`.
    void downloadComplete(const QString& filePath);
    /// The download failed; no file is left.
    void downloadFailed(const QString& error);

private:
    void onDownloadFinished(const QString& error);
    bool openPackageFile(QString* error);
    void removeFile();

    QNetworkAccessManager* m_networkManager;
    QPointer<UpdateTransfer> m_transfer;
    std::unique_ptr<QFile> m_file;
    UpdateInfo m_info;
    QString m_filePath;
    int m_idleTimeoutMs;
};

} // namespace qv::update
