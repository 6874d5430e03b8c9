#include "ui/shell/startup/ActivationToken.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>

#include <qpa/qplatformnativeinterface.h>

namespace qv::ui {

namespace {

/// Longest token passed on; real ones are far shorter.
constexpr qsizetype kMaxTokenLength = 512;

/// True for a token that is safe to hand to the window system: printable ASCII, no spaces.
bool isPlainToken(const QString& token)
{
    if (token.isEmpty() || token.size() > kMaxTokenLength)
        return false;
    for (const QChar c : token) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return false;
    }
    return true;
}

/// The launch time an X11 startup id carries ("..._TIME<milliseconds>"); 0 when none.
quint32 startupIdTime(const QString& token)
{
    static const QRegularExpression timePattern(QStringLiteral("_TIME(\\d{1,10})$"));
    const QRegularExpressionMatch match = timePattern.match(token);
    bool ok = false;
    const quint32 time = match.hasMatch() ? match.captured(1).toUInt(&ok) : 0;
    return ok ? time : 0;
}

/// The xcb platform's integration function `resource` as a `Function`; null when it has none.
/// The platform hands every such function out under one generic type.
template<typename Function> Function integrationFunction(QPlatformNativeInterface* native, const char* resource)
{
    const auto generic = native->nativeResourceFunctionForIntegration(resource);
    // Through `void (*)()`, the type every function pointer converts to without a warning.
    return generic ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(generic)) : nullptr;
}

/// Hands an X11 startup id to the xcb platform: the window's next activation carries the launch's
/// user time, which the window manager's focus-stealing prevention accepts.
void useX11StartupId(const QString& token)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return;
    using SetTime = void (*)(quint32);
    using SetStartupId = void (*)(const char*);
    if (const quint32 time = startupIdTime(token)) {
        for (const char* resource : { "setappusertime", "setapptime" }) {
            if (const auto setTime = integrationFunction<SetTime>(native, resource))
                setTime(time);
        }
    }
    if (const auto setStartupId = integrationFunction<SetStartupId>(native, "setstartupid"))
        setStartupId(token.toLatin1().constData());
}

} // namespace

QString activationTokenArgument()
{
    QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (token.isEmpty())
        token = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    return isPlainToken(token) ? QLatin1String(kActivationTokenOption) + token : QString();
}

QString activationTokenIn(const QStringList& arguments)
{
    for (qsizetype i = arguments.size() - 1; i >= 1; --i) {
        if (!arguments.at(i).startsWith(QLatin1String(kActivationTokenOption)))
            continue;
        const QString token = arguments.at(i).mid(qsizetype(sizeof(kActivationTokenOption) - 1));
        return isPlainToken(token) ? token : QString();
    }
    return {};
}

void bringToFront(QWidget* window, const QString& token)
{
    if (!window)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    if (!token.isEmpty()) {
        const QString platform = QGuiApplication::platformName();
        // Qt's Wayland activation takes the token from the environment and clears it after use.
        if (platform.startsWith(QLatin1String("wayland")))
            qputenv("XDG_ACTIVATION_TOKEN", token.toLatin1());
        else if (platform == QLatin1String("xcb"))
            useX11StartupId(token);
    }
    window->activateWindow();
}

} // namespace qv::ui
