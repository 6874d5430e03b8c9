/*
 * Runs one colour pick at a time as an asynchronous D-Bus exchange. A start subscribes to the
 * Response signal on a path worked out in advance and then sends PickColor; the reply to that call
 * only confirms or corrects the path, and the colour arrives later in the signal. The pending flag
 * and the request path carry the state between these steps. Each end of a pending request goes
 * through finish, which clears both before a signal is emitted, so a connected slot may start the
 * next request at once.
 */
#include "ui/widgets/desktop/ColorPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Response codes of org.freedesktop.portal.Request.Response: 0 done, 1 cancelled, 2 other.
constexpr uint kResponseDone = 0;
constexpr uint kResponseCancelled = 1;

// Returned by reference so that the reader and the test setter share one slot, which is built on
// the first call.
std::optional<QDBusConnection>& portalConnectionOverride()
{
    static std::optional<QDBusConnection> connection;
    return connection;
}

/// A handle token of this process that no earlier request used.
QString nextHandleToken()
{
    static int counter = 0;
    return QStringLiteral("qv_color_%1").arg(++counter);
}

/// The path the portal gives a request made with `token` by `uniqueName`, empty without a name
/// (a peer connection has none).
QString predictedRequestPath(const QString& uniqueName, const QString& token)
{
    // For example, ":1.42" with the token "qv_color_1" gives
    // "/org/freedesktop/portal/desktop/request/1_42/qv_color_1".
    if (uniqueName.isEmpty())
        return {};
    QString sender = uniqueName;
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

/// A colour component 0..1 as read from the portal; NaN when it is no finite number.
double portalComponent(double value)
{
    // Finiteness is tested first because a clamp would turn infinity into a valid-looking 1.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : std::nan("");
}

/// The colour of a portal answer's "color" entry, three doubles 0..1 (clamped); invalid when it
/// is missing, malformed, or a component is not finite.
QColor colorFromPortalResults(const QVariantMap& results)
{
    const QVariant entry = results.value(QStringLiteral("color"));
    // A missing key yields an invalid QVariant, which fails this test too.
    if (!entry.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = entry.value<QDBusArgument>();
    // The signature is checked before extraction because the reads below expect exactly three
    // doubles in a structure.
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return {};
    double red = 0;
    double green = 0;
    double blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    red = portalComponent(red);
    green = portalComponent(green);
    blue = portalComponent(blue);
    if (std::isnan(red) || std::isnan(green) || std::isnan(blue))
        return {};
    // Clamping keeps each product within 0 to 255; a component of 0.5 gives 127.5, which rounds to
    // 128.
    return QColor(int(std::lround(red * 255)), int(std::lround(green * 255)), int(std::lround(blue * 255)));
}

} // namespace

ColorPortalRequest::ColorPortalRequest(const QDBusConnection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
{
}

ColorPortalRequest::~ColorPortalRequest()
{
    cancel();
}

void ColorPortalRequest::start(const QString& parentWindow)
{
    if (m_pending)
        return;
    // This signal is emitted before start returns, so slots must be connected beforehand; the
    // pending flag is still false at that point.
    if (!m_connection.isConnected()) {
        Q_EMIT unavailable();
        return;
    }
    m_pending = true;
    m_token = nextHandleToken();
    // Listen before asking: the answer may come before the reply names the request's path.
    listenOn(predictedRequestPath(m_connection.baseService(), m_token));

    // A peer connection (a test's own portal) has no bus names to address.
    const QString service = m_connection.baseService().isEmpty() ? QString() : kPortalService;
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPortalPath, kScreenshotInterface,
                                                       QStringLiteral("PickColor"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), m_token);
    call << parentWindow << options;
    // As a child of this object the watcher dies with it, so no reply reaches a destroyed request.
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ColorPortalRequest::handleCallFinished);
}

void ColorPortalRequest::handleCallFinished(QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    // A response or a cancel can end the request before its reply is handled; subscribing then
    // would leave a listener with no request.
    if (!m_pending)
        return;
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    // A failed call created no request to wait for, so the pick ends here.
    if (reply.isError()) {
        finish();
        Q_EMIT unavailable();
        return;
    }
    const QString path = reply.value().path();
    // With a matching path the early subscription stays in place. Without a unique name nothing
    // was predicted, and this is the first subscription.
    if (path != m_requestPath)
        listenOn(path);
}

void ColorPortalRequest::listenOn(const QString& requestPath)
{
    // Dropping the previous path first keeps at most one subscription per object.
    stopListening();
    if (requestPath.isEmpty())
        return;
    m_requestPath = requestPath;
    // The slot is looked up by its text at run time, so handleResponse must stay a slot with this
    // exact signature.
    m_connection.connect(QString(), m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(handleResponse(QDBusMessage)));
}

void ColorPortalRequest::stopListening()
{
    if (m_requestPath.isEmpty())
        return;
    m_connection.disconnect(QString(), m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                            SLOT(handleResponse(QDBusMessage)));
    // Cleared last, since the disconnect has to name the same path as the connect did.
    m_requestPath.clear();
}

void ColorPortalRequest::handleResponse(const QDBusMessage& message)
{
    if (!m_pending || message.path() != m_requestPath)
        return;
    const QList<QVariant> arguments = message.arguments();
    // A message without arguments reads as code 0, but it carries no colour either and so ends as
    // unavailable below.
    const uint response = arguments.value(0).toUInt();
    QVariantMap results;
    if (arguments.size() > 1 && arguments.at(1).canConvert<QDBusArgument>()) {
        const QDBusArgument resultsArgument = arguments.at(1).value<QDBusArgument>();
        if (resultsArgument.currentSignature() == QLatin1String("a{sv}"))
            resultsArgument >> results;
    }
    finish();
    const QColor color = colorFromPortalResults(results);
    if (response == kResponseDone && color.isValid())
        Q_EMIT picked(color);
    else if (response == kResponseCancelled)
        Q_EMIT cancelled();
    else
        Q_EMIT unavailable();
}

void ColorPortalRequest::cancel()
{
    if (!m_pending)
        return;
    // Copied because finish clears the member, and Close still needs the path.
    const QString path = m_requestPath;
    finish();
    if (path.isEmpty())
        return;
    const QString service = m_connection.baseService().isEmpty() ? QString() : kPortalService;
    // The reply is not watched: the request has already ended on this side, whatever the portal
    // answers.
    m_connection.asyncCall(QDBusMessage::createMethodCall(service, path, kRequestInterface, QStringLiteral("Close")));
}

void ColorPortalRequest::finish()
{
    m_pending = false;
    stopListening();
}

QDBusConnection colorPortalConnection()
{
    if (portalConnectionOverride())
        return *portalConnectionOverride();
    return QDBusConnection::sessionBus();
}

void setColorPortalConnectionForTesting(const std::optional<QDBusConnection>& connection)
{
    portalConnectionOverride() = connection;
}

} // namespace qv::ui
