// QuorvaneSellevon: the desktop program.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QApplication::setApplicationName(QStringLiteral("Sellevon"));
    QApplication::setApplicationVersion(QStringLiteral(QV_VERSION));
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("QuorvaneSellevon"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
