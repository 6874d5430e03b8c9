/*
 * Downloads one update package into a file and keeps that file until it is released, replaced or
 * cancelled. start() opens the file and creates the transfer, whose bytes are written as they
 * arrive; onDownloadFinished closes the file and reports. A non-empty m_filePath means this object
 * still owns the file and will delete it, so a caller verifies first and then takes it with
 * releaseFile().
 */
#include "ui/update/UpdateDownloader.h"

#include "ui/update/UpdateFeed.h"
#include "ui/update/UpdatePackage.h"
#include "ui/update/UpdateTransfer.h"

#include <QNetworkAccessManager>

#include <utility>

namespace qv::update {

namespace {

/// How long a download waits without data.
constexpr int kDownloadIdleTimeoutMs = 60000;

} // namespace

UpdateDownloader::UpdateDownloader(QObject* parent)
    : QObject(parent)
    , m_networkManager(new QNetworkAccessManager(this))
    , m_idleTimeoutMs(kDownloadIdleTimeoutMs)
{
}

// Also deletes a finished package that was not released.
UpdateDownloader::~UpdateDownloader()
{
    cancel();
}

void UpdateDownloader::start(const UpdateInfo& info)
{
    // Must come before m_info and m_filePath change, so that the earlier transfer stops and its
    // file is removed under the old name.
    cancel();
    m_info = info;
    const QString refusal = checkUpdateAddress(info.url);
    if (!refusal.isEmpty()) {
        Q_EMIT downloadFailed(refusal);
        return;
    }
    QString error;
    if (!openPackageFile(&error)) {
        Q_EMIT downloadFailed(error);
        return;
    }
    // A feed size counts only between 0 and kMaxPackageBytes, both excluded. A size of 5000 limits
    // the transfer to 5000 bytes; a size of 0 falls back to the general maximum.
    const bool sized = info.size > 0 && info.size < kMaxPackageBytes;
    const TransferLimits limits { sized ? info.size : kMaxPackageBytes,
        sized ? QStringLiteral("The update package is larger than the feed says (%1 bytes).").arg(info.size)
              : QStringLiteral("The update package is larger than %1 MiB.").arg(kMaxPackageBytes / (1024 * 1024)),
        m_idleTimeoutMs };
    m_transfer = new UpdateTransfer(m_networkManager, makeUpdateRequest(info.url), limits,
        [this](QByteArrayView bytes) {
            if (m_file->write(bytes.data(), bytes.size()) != bytes.size())
                return QStringLiteral("Failed to write update file");
            return QString();
        },
        this);
    connect(m_transfer, &UpdateTransfer::progress, this, &UpdateDownloader::downloadProgress);
    connect(m_transfer, &UpdateTransfer::finished, this, &UpdateDownloader::onDownloadFinished);
}

bool UpdateDownloader::openPackageFile(QString* error)
{
    const QString folder = preparePackageFolder(error);
    if (folder.isEmpty())
        return false;
    m_filePath = folder + QLatin1Char('/') + packageFileName(m_info);
    // Whatever lies there from an earlier run goes, a link only as a link; the new file is made
    // afresh, so nothing but this download is ever written through its name.
    QFile::remove(m_filePath);
    m_file = std::make_unique<QFile>(m_filePath);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_file.reset();
        m_filePath.clear();
        *error = QStringLiteral("Failed to write update file");
        return false;
    }
    return true;
}

void UpdateDownloader::onDownloadFinished(const QString& error)
{
    if (m_transfer)
        m_transfer->deleteLater();
    m_transfer = nullptr;
    // Flushing first brings out write errors still hidden in the buffer, such as a full disk.
    const bool written = m_file && m_file->flush();
    if (m_file)
        m_file->close();
    m_file.reset();
    if (!error.isEmpty() || !written) {
        removeFile();
        Q_EMIT downloadFailed(error.isEmpty() ? QStringLiteral("Failed to write update file") : error);
        return;
    }
    Q_EMIT downloadComplete(m_filePath);
}

// Emits nothing and may be called repeatedly. The transfer is stopped before the file goes, since
// its callback writes through m_file.
void UpdateDownloader::cancel()
{
    if (m_transfer) {
        m_transfer->abortSilently();
        m_transfer->deleteLater();
    }
    m_transfer = nullptr;
    if (m_file)
        m_file->close();
    m_file.reset();
    removeFile();
}

void UpdateDownloader::removeFile()
{
    if (!m_filePath.isEmpty())
        QFile::remove(m_filePath);
    m_filePath.clear();
}

// False while a transfer runs and after releaseFile().
bool UpdateDownloader::verify() const
{
    return !m_filePath.isEmpty() && !m_transfer && fileMatchesDigest(m_filePath, m_info.sha256);
}

// Clearing the path passes ownership to the caller: later calls and the destructor no longer
// delete the file.
QString UpdateDownloader::releaseFile()
{
    return std::exchange(m_filePath, QString());
}

} // namespace qv::update
