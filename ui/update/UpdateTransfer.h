#pragma once

// One request of the update code: a GET over HTTPS with the peer verified, redirects followed only
// when they stay as safe, the body handed on as it arrives, bounded in bytes and in time without
// data. The feed check and the package download both go through it.

#include <QByteArrayView>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QSslCertificate;
class QUrl;

namespace qv::update {

/// Certificate authorities trusted beside the system's, for tests that serve a feed from a local
/// server with a certificate made for the test; the program adds none. Peers are always verified.
void setTestCertificateAuthorities(const QList<QSslCertificate>& authorities);

/// A GET request of `url` with the update code's rules: the peer verified against the system's
/// authorities (and the tests'), redirects followed unless one leads from https to http, at most
/// five of them.
QNetworkRequest makeUpdateRequest(const QUrl& url);

/// How much a transfer takes and how long it waits.
struct TransferLimits
{
    qint64 maxBytes = 0; ///< the most body bytes taken; one more stops the transfer
    QString tooLargeMessage; ///< the failure when the body is longer
    int idleTimeoutMs = 0; ///< how long without data the transfer waits; 0 or less waits forever
};

/// One GET in flight. Each piece of a successful (2xx) response body goes to the sink as it
/// arrives; the transfer ends with exactly one `finished`, unless it is aborted silently first.
class UpdateTransfer : public QObject
{
    Q_OBJECT

public:
    /// Takes a piece of the body; a non-empty answer stops the transfer with that failure.
    using Sink = std::function<QString(QByteArrayView bytes)>;

    /// Sends `request` through `manager` at once.
    UpdateTransfer(QNetworkAccessManager* manager, const QNetworkRequest& request, const TransferLimits& limits,
        Sink sink, QObject* parent = nullptr);
    /// Aborts a transfer still in flight without any signal.
    ~UpdateTransfer() override;
    UpdateTransfer(const UpdateTransfer&) = delete;
    UpdateTransfer& operator=(const UpdateTransfer&) = delete;

    /// Stops the transfer; no signal follows.
    void abortSilently();
    /// True until `finished` was emitted or the transfer was aborted.
    bool isRunning() const { return !m_reply.isNull(); }

Q_SIGNALS:
    /// Bytes received so far and the announced total (0 or less when unknown).
    void progress(qint64 received, qint64 total);
    /// The transfer ended: `error` is empty when the whole body arrived.
    void finished(const QString& error);

private:
    void takeHeaders();
    void takeBody();
    void finish();
    /// Hands what the reply holds to the sink; the failure that stops the transfer, or empty.
    QString consume(QNetworkReply* reply);
    void fail(const QString& message);
    static bool bodyIsWanted(const QNetworkReply* reply);

    QPointer<QNetworkReply> m_reply;
    TransferLimits m_limits;
    Sink m_sink;
    QTimer m_idleTimer;
    qint64 m_received = 0;
    QString m_failure;
};

} // namespace qv::update
