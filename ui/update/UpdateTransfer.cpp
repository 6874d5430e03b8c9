/*
 * Runs one GET and passes its body to a sink piece by piece, within a byte limit and an idle
 * limit. The reply's signals drive it: headers are checked first, body pieces are counted and
 * handed on, and `finish` reports the result. Failures found on the way go through `fail`, which
 * records the message and aborts the reply so that `finish` still does the reporting. `m_reply`
 * doubles as the running flag, and the handlers do nothing once it is null.
 */
#include "ui/update/UpdateTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

namespace qv::update {

namespace {

/// Redirects a request follows: a feed or package moved once or twice, never a loop.
constexpr int kMaxRedirects = 5;
/// The HTTP statuses whose body is the document asked for.
constexpr int kFirstSuccessStatus = 200;
constexpr int kLastSuccessStatus = 299;

QList<QSslCertificate>& testAuthorities()
{
    static QList<QSslCertificate> authorities;
    return authorities;
}

} // namespace

// Replaces the earlier list. Requests already made keep the configuration they were built with.
void setTestCertificateAuthorities(const QList<QSslCertificate>& authorities)
{
    testAuthorities() = authorities;
}

QNetworkRequest makeUpdateRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!testAuthorities().isEmpty())
        tls.addCaCertificates(testAuthorities());
    request.setSslConfiguration(tls);
    return request;
}

UpdateTransfer::UpdateTransfer(QNetworkAccessManager* manager, const QNetworkRequest& request,
    const TransferLimits& limits, Sink sink, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
    , m_sink(std::move(sink))
{
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("The update server sent nothing for %1 seconds.").arg(m_limits.idleTimeoutMs / 1000.0));
    });
    m_reply = manager->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateTransfer::takeHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateTransfer::takeBody);
    // Progress also counts as a sign of life: it restarts the single-shot timer, so the limit
    // measures silence and not the transfer's total duration.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (m_limits.idleTimeoutMs > 0)
            m_idleTimer.start(m_limits.idleTimeoutMs);
        Q_EMIT progress(received, total);
    });
    connect(m_reply, &QNetworkReply::finished, this, &UpdateTransfer::finish);
    if (m_limits.idleTimeoutMs > 0)
        m_idleTimer.start(m_limits.idleTimeoutMs);
}

UpdateTransfer::~UpdateTransfer()
{
    abortSilently();
}

void UpdateTransfer::abortSilently()
{
    m_idleTimer.stop();
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Cleared and disconnected before the abort, because `abort` makes the reply emit `finished`,
    // which would otherwise reach `finish`.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

bool UpdateTransfer::bodyIsWanted(const QNetworkReply* reply)
{
    // A reply without an HTTP status reads as 0 and so counts as unwanted.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= kFirstSuccessStatus && status <= kLastSuccessStatus;
}

void UpdateTransfer::takeHeaders()
{
    if (!m_reply || !bodyIsWanted(m_reply))
        return;
    // An announced length above the limit fails before the body is taken. A missing length passes
    // here, and the running count in `consume` enforces the limit instead.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_limits.maxBytes)
        fail(m_limits.tooLargeMessage);
}

void UpdateTransfer::takeBody()
{
    if (!m_reply || !m_failure.isEmpty())
        return;
    if (m_limits.idleTimeoutMs > 0)
        m_idleTimer.start(m_limits.idleTimeoutMs);
    const QString refusal = consume(m_reply);
    if (!refusal.isEmpty())
        fail(refusal);
}

QString UpdateTransfer::consume(QNetworkReply* reply)
{
    // Read before the status test, so the body of an error page is drained and dropped without
    // reaching the sink.
    const QByteArray bytes = reply->readAll();
    if (bytes.isEmpty() || !bodyIsWanted(reply))
        return {};
    // Counted before the sink sees the piece: with a limit of 100 and 90 received, a piece of 20
    // makes 110 and is refused whole.
    m_received += bytes.size();
    if (m_received > m_limits.maxBytes)
        return m_limits.tooLargeMessage;
    return m_sink ? m_sink(bytes) : QString();
}

void UpdateTransfer::fail(const QString& message)
{
    // The first failure wins; a later one cannot overwrite its message.
    if (!m_reply || !m_failure.isEmpty())
        return;
    m_failure = message;
    // The abort ends the reply, whose `finished` reports this failure in place of Qt's own.
    m_reply->abort();
}

void UpdateTransfer::finish()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    m_idleTimer.stop();
    reply->disconnect(this);
    reply->deleteLater();
    QString error = m_failure;
    if (error.isEmpty() && reply->error() != QNetworkReply::NoError)
        error = reply->errorString();
    // The last piece may still wait in the reply's buffer.
    if (error.isEmpty())
        error = consume(reply);
    // Emitted last, with `m_reply` already null, so `isRunning` is false for the receivers.
    Q_EMIT finished(error);
}

} // namespace qv::update
