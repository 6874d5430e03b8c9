#pragma once

// An HTTPS server on 127.0.0.1 for the update tests: a certificate authority and a server
// certificate made with openssl when the tests start, and answers the test lays down by path.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace qv::ui::test {

/// A certificate authority and a certificate for 127.0.0.1 that it signed.
struct TestCertificates
{
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    QString error; ///< why they could not be made; empty when they were
};

/// Runs openssl with `arguments` in `folder`; the failure's output, or empty.
inline QString runOpenSsl(const QString& folder, const QStringList& arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return QStringLiteral("openssl %1: %2").arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(openssl.readAll()));
    return {};
}

/// The certificates of this test run, made once.
inline const TestCertificates& testCertificates()
{
    static const TestCertificates made = [] {
        TestCertificates result;
        QTemporaryDir folder;
        const QString dir = folder.path();
        const QStringList curve = { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
        QFile extensions(QDir(dir).filePath(QStringLiteral("server.ext")));
        if (!extensions.open(QIODevice::WriteOnly)
            || extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n")
                < 0) {
            result.error = QStringLiteral("the extensions file could not be written");
            return result;
        }
        extensions.close();
        for (const QStringList& step : {
                 QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + curve
                     + QStringList { QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                         QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                         QStringLiteral("/CN=Sellevon Test Authority"), QStringLiteral("-addext"),
                         QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                         QStringLiteral("keyUsage=critical,keyCertSign,cRLSign") },
                 QStringList { QStringLiteral("req") } + curve
                     + QStringList { QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                         QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1") },
                 QStringList { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                     QStringLiteral("-extfile"), QStringLiteral("server.ext") } }) {
            result.error = runOpenSsl(dir, step);
            if (!result.error.isEmpty())
                return result;
        }
        const auto read = [&dir](const char* name) {
            QFile file(QDir(dir).filePath(QLatin1String(name)));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        result.authority = QSslCertificate(read("ca.pem"));
        result.server = QSslCertificate(read("server.pem"));
        result.serverKey = QSslKey(read("server.key"), QSsl::Ec);
        if (result.authority.isNull() || result.server.isNull() || result.serverKey.isNull())
            result.error = QStringLiteral("the certificates made could not be read");
        return result;
    }();
    return made;
}

/// What the server answers for a path.
struct TestResponse
{
    int status = 200;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers; ///< besides Content-Length and Connection
    bool withLength = true; ///< false: no Content-Length, the body ends when the connection closes
    bool stall = false; ///< send the headers, then nothing, and keep the connection open
};

/// An HTTPS server on 127.0.0.1 with the test certificates; it answers each request by its path
/// (404 for an unknown one) on the thread that made it, and counts the requests.
class LocalHttpsServer
{
public:
    LocalHttpsServer()
    {
        const TestCertificates& certificates = testCertificates();
        if (!certificates.error.isEmpty()) {
            m_error = certificates.error;
            return;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificates.server);
        tls.setPrivateKey(certificates.serverKey);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] { accept(); });
        if (!m_server.listen(QHostAddress::LocalHost))
            m_error = m_server.errorString();
    }

    /// Why the server does not run; empty while it does.
    QString error() const { return m_error; }
    /// The https address of `path` ("/stable/latest.json").
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    /// The http address of `path` on the same port (which speaks only TLS).
    QUrl plainUrl(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    /// Answers `path` so from now on.
    void route(const QString& path, const TestResponse& response) { m_routes.insert(path, response); }
    /// How many requests of `path` came.
    int requests(const QString& path) const { return m_requests.value(path); }

private:
    void accept()
    {
        while (QTcpSocket* pending = m_server.nextPendingConnection()) {
            auto* socket = qobject_cast<QSslSocket*>(pending);
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
                buffer->clear();
                answer(socket, requestLine.value(1));
            });
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QSslSocket* socket, const QByteArray& target)
    {
        const QString path = QUrl(QString::fromLatin1(target)).path();
        m_requests[path] += 1;
        const TestResponse response = m_routes.value(path, TestResponse { 404, "not here", {}, true, false });
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\nConnection: close\r\n";
        if (response.withLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        socket->write(head);
        if (response.stall)
            return;
        socket->write(response.body);
        socket->disconnectFromHost();
    }

    QSslServer m_server;
    QHash<QString, TestResponse> m_routes;
    QHash<QString, int> m_requests;
    QString m_error;
};

} // namespace qv::ui::test
