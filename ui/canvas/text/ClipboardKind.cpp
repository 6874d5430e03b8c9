#include "ui/canvas/text/ClipboardKind.h"

#include "services/clipboard/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <optional>

namespace qv::ui {

namespace {

/// The kind last probed; none once the clipboard or the program's state changed.
std::optional<int>& cachedKind()
{
    static std::optional<int> kind;
    return kind;
}

/// Forgets the kept kind whenever it may no longer hold, once per application.
void watchClipboard()
{
    static QGuiApplication* watched = nullptr;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application || application == watched)
        return;
    watched = application;
    const auto forget = [] { cachedKind().reset(); };
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, application, forget);
    // Where the platform tells no change of another program's clipboard, coming back to the
    // front is when it may have changed.
    QObject::connect(application, &QGuiApplication::applicationStateChanged, application,
        [forget](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                forget();
        });
    QObject::connect(application, &QObject::destroyed, [] {
        watched = nullptr;
        cachedKind().reset();
    });
    forget();
}

} // namespace

void forgetSystemClipboardKind()
{
    cachedKind().reset();
}

int systemClipboardKind()
{
    watchClipboard();
    std::optional<int>& kind = cachedKind();
    if (!kind)
        kind = services::clipboard::probe(QGuiApplication::clipboard()->mimeData());
    return *kind;
}

} // namespace qv::ui
