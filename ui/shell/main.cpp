// QuorvaneSellevon: the desktop program.

#include "core/MemoryReserve.h"
#include "services/settings/AppPaths.h"
#include "ui/shell/startup/ActivationToken.h"
#include "ui/shell/startup/InstanceKey.h"
#include "ui/shell/startup/ProgramArguments.h"
#include "ui/shell/startup/ProgramIdentity.h"
#include "ui/shell/startup/SingleInstance.h"
#include "ui/shell/startup/StartUp.h"
#include "ui/shell/window/FrameFacts.h"
#include "ui/shell/window/MainWindow.h"
#include "ui/widgets/state/FrameWatch.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>

namespace {

/// Longest the start waits for the window's first picture before it opens the documents named.
constexpr int kFirstFrameWaitMs = 2000;

/// The arguments handed to a running instance: this start's, with its launch token, which lets
/// the running window come to the front.
QStringList forwardedArguments(const QStringList& arguments)
{
    QStringList forwarded = arguments;
    const QString token = qv::ui::activationTokenArgument();
    if (!token.isEmpty())
        forwarded.append(token);
    return forwarded;
}

} // namespace

int main(int argc, char** argv)
{
    // Memory that runs out then fails the layout or the edit it happened in, not the program.
    qv::core::MemoryReserve::arm();
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    qv::ui::setProgramIdentity();
    const bool hermetic = qv::ui::applyHermeticSettings();
    QApplication application(argc, argv);
    qv::ui::Theme::ensureResources();
    QApplication::setWindowIcon(qv::ui::Theme::appIcon());

    const QString user = qv::ui::instanceUserName();
    qv::ui::SingleInstance instance(
        qv::ui::singleInstanceKey(user, hermetic ? qv::services::AppPaths::dataDir() : QString()));
    const QStringList arguments = qv::ui::absoluteArguments(QCoreApplication::arguments());
    if (instance.forwardOrListen(forwardedArguments(arguments)))
        return 0;

    qv::ui::Theme::apply(&application, qv::ui::storedLookIsLight());
    qv::ui::MainWindow window;
    QObject::connect(&instance, &qv::ui::SingleInstance::messageReceived, &window, &qv::ui::MainWindow::onInstanceMessage);
    window.setUpdatesAllowed(true);
    qv::ui::startFrameTraceFromEnvironment(&window);
    window.show();

    // Once the window has shown its first picture, so that it paints before the documents are
    // read and before any question or warning (on X11 the window is exposed only after the event
    // loop has run a while, which a timer of no delay does not wait for).
    const QStringList documents = qv::ui::collectDocumentArguments(arguments);
    qv::ui::afterFirstFrame(
        &window, kFirstFrameWaitMs, [&window, documents] { qv::ui::openStartupDocuments(window, documents); });
    return QApplication::exec();
}
