// A tool of the build: draws the application icon's SVG at the hicolor sizes.
//
//   qv_render_icons SOURCE.svg OUTPUT_FOLDER NAME SIZE...
//
// writes OUTPUT_FOLDER/SIZExSIZE/apps/NAME.png for each size, the picture filling the square.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

/// The smallest and largest icon side the tool draws, in pixels.
constexpr int kLeastSide = 8;
constexpr int kMostSide = 4096;

/// Draws `renderer`'s picture at `side` x `side` into `path`; false with a message when it fails.
bool renderIcon(QSvgRenderer& renderer, int side, const QString& path)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, side, side));
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG")) {
        std::fprintf(stderr, "qv_render_icons: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: qv_render_icons SOURCE.svg OUTPUT_FOLDER NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "qv_render_icons: %s is no SVG picture\n", argv[1]);
        return 1;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int side = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || side < kLeastSide || side > kMostSide) {
            std::fprintf(stderr, "qv_render_icons: %s is no icon size\n", argv[i]);
            return 2;
        }
        const QString path = output.filePath(QStringLiteral("%1x%1/apps/%2.png").arg(side).arg(name));
        if (!renderIcon(renderer, side, path))
            return 1;
    }
    return 0;
}
