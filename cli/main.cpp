// sellevon-cli: the document core without a window.

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

void printLine(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    // No display is needed: the core paints into images and PDF files.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Quorvane LLC"));
    QGuiApplication::setApplicationName(QStringLiteral("Sellevon CLI"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QV_VERSION));
    QGuiApplication::setQuitOnLastWindowClosed(false);

    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && (args.first() == u"--version" || args.first() == u"version")) {
        printLine(stdout, QStringLiteral("sellevon-cli " QV_VERSION));
        return 0;
    }
    printLine(stderr, QStringLiteral("sellevon-cli: this build has no document commands yet."));
    return 2;
}
