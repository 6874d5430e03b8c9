/*
 * Checks the step from an image file to what a document needs to place it: pixel size, size in
 * points, and a link with absolute and relative paths, file size and modification time. One test
 * goes through a real file in a temporary folder, another feeds `placementFromProbe` hand-made
 * probes, and the last builds a link without probing.
 */
#include "io/placing/ImagePlacement.h"

#include "ImageTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace qv::io;
using namespace qv::test;

namespace {

// Creates missing parent folders and returns the path, or an empty string if opening or writing
// fails. The file closes on return, so its size and time are settled before a test compares them.
QString writePlacementFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

TEST(ImagePlacement, TurnedPhotographInPixelsAndPoints)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray photo = jpegHeader(
        {exifSegment({shortEntry(274, 6), rationalEntry(282, 300, 1), rationalEntry(283, 300, 1), shortEntry(296, 2)})},
        4000, 3000, 3);
    const QString path = writePlacementFile(dir.filePath(QStringLiteral("images/photo.jpg")), photo);
    ASSERT_FALSE(path.isEmpty());

    const ImagePlacementInfo info = probeImageForPlacing(path, dir.filePath(QStringLiteral("layout")));
    ASSERT_TRUE(info.ok) << info.error.toStdString();
    EXPECT_EQ(info.pixelSize, QSize(3000, 4000));
    // Points follow from the turned size at 300 dpi: 3000 / 300 × 72 = 720 and 4000 / 300 × 72 =
    // 960.
    EXPECT_EQ(info.pointSize, QSizeF(720, 960));
    EXPECT_EQ(info.meta.pixelSize, QSize(3000, 4000));
    EXPECT_EQ(info.link.absolutePath, QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // The `layout` folder is never created; one step up from it and down into `images` gives this
    // path.
    EXPECT_EQ(info.link.relativePath, QStringLiteral("../images/photo.jpg"));
    EXPECT_FALSE(info.link.embedded);
    EXPECT_EQ(info.link.fileSize, photo.size());
    EXPECT_EQ(info.link.modifiedMs, QFileInfo(path).lastModified(QTimeZone::UTC).toMSecsSinceEpoch());

    // A document never saved has no folder, so no relative path.
    EXPECT_TRUE(probeImageForPlacing(path, QString()).link.relativePath.isEmpty());
}

TEST(ImagePlacement, RefusalsCarryTheReason)
{
    const ImagePlacementInfo missing = probeImageForPlacing(QStringLiteral("/nonexistent/a.png"), QStringLiteral("/"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, QStringLiteral("The file does not exist"));
    EXPECT_TRUE(missing.link.isEmpty());

    // Sizes the header readers never accept, reaching the placing step through a probe made by hand.
    ImageProbe noResolution;
    // Both probes claim success, so the refusal has to come from the placing step's own check of
    // sizes and resolution, not from `ok`.
    noResolution.ok = true;
    noResolution.storedSize = QSize(100, 50);
    noResolution.dpiX = 0;
    ImageProbe noWidth;
    noWidth.ok = true;
    noWidth.storedSize = QSize(0, 50);
    for (const ImageProbe& probe : {noResolution, noWidth}) {
        const ImagePlacementInfo info = placementFromProbe(probe, QStringLiteral("/tmp/a.png"), QString());
        EXPECT_FALSE(info.ok);
        EXPECT_EQ(info.error, QStringLiteral("The image has no size"));
    }
}

TEST(ImagePlacement, LinkOfAMissingFileKeepsItsCleanedPath)
{
    const qv::model::ImageLink link
        = imageLinkForFile(QStringLiteral("/work/doc/../images/./gone.png"), QStringLiteral("/work/doc"));
    // `doc/..` and `.` are resolved in the text of the path, which works although nothing exists
    // there.
    EXPECT_EQ(link.absolutePath, QStringLiteral("/work/images/gone.png"));
    EXPECT_EQ(link.relativePath, QStringLiteral("../images/gone.png"));
    // A missing file leaves size and time at 0 in the link, unlike the -1 a probe reports.
    EXPECT_EQ(link.fileSize, 0);
    EXPECT_EQ(link.modifiedMs, 0);
}
