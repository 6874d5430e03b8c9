#pragma once

// What the link service tests share: image files in a temporary folder, a document with image
// frames, a backend that counts (and can hold back) its probes, and a service over both.

#include "DocumentBuilder.h"

#include "io/image/ImageBackend.h"
#include "io/placing/ImagePlacement.h"
#include "model/document/Document.h"
#include "services/EventWait.h"
#include "services/links/LinkService.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace qv::test {

/// Longest a test waits for a check; never reached when the check comes back.
inline constexpr int kLinkWaitMs = 20000;
/// Dots per metre of 72 ppi, the resolution the test images carry (one pixel is one point).
inline constexpr int kDotsPerMetreAt72Ppi = 2835;

/// Counts the probes of a backend and, while closed, holds each probe until it is opened.
struct ProbeGate
{
    std::atomic<int> probes { 0 };
    std::atomic<bool> closed { false };
    QSemaphore entered; ///< released as each probe begins
    QSemaphore opened; ///< held probes wait for it

    /// Lets every held and later probe through.
    void open()
    {
        closed = false;
        opened.release(1000);
    }
};

/// The system's full backend with its file probes counted by `gate`.
inline services::ImageBackend gatedBackend(const std::shared_ptr<ProbeGate>& gate)
{
    services::ImageBackend backend = services::makeImageBackend();
    backend.probeFile = [gate, probe = backend.probeFile](const QString& path) {
        ++gate->probes;
        gate->entered.release();
        if (gate->closed)
            gate->opened.acquire();
        return probe(path);
    };
    return backend;
}

/// A document of two pages, image files in a temporary folder, and a link service made on demand.
class LinkFixture
{
public:
    LinkFixture()
        : document(makePagedDocument(2, false))
        , builder(*document)
        , gate(std::make_shared<ProbeGate>())
    { }

    /// Writes a PNG of `size` pixels at 72 ppi named `name` into the folder (or a path below it);
    /// its absolute path. `shade` changes the bytes and so the file's size.
    QString writeImage(const QString& name, QSize size = QSize(40, 20), int shade = 0)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(shade % 256, 80, 120));
        for (int i = 0; i < shade; ++i)
            image.setPixel(i % size.width(), (i / size.width()) % size.height(), qRgb(i % 256, i % 7, 3));
        image.setDotsPerMeterX(kDotsPerMetreAt72Ppi);
        image.setDotsPerMeterY(kDotsPerMetreAt72Ppi);
        const QString path = QDir::cleanPath(folder.filePath(name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    /// Writes `bytes` as a file named `name`; its absolute path.
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir::cleanPath(folder.filePath(name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    /// Moves the file's modification time by `seconds`.
    static void touch(const QString& path, int seconds)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QDateTime time = QFileInfo(path).lastModified(QTimeZone::UTC).addSecs(seconds);
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    /// An empty graphic frame on the page at `pageIndex`.
    core::Id addFrame(int pageIndex = 0, const QRectF& rect = QRectF(10, 10, 100, 100))
    {
        return builder.addRect(rect, model::ObjectKind::graphicFrame, pageIndex);
    }

    /// A graphic frame on the page at `pageIndex` placed with `link` (as stored, the file need not
    /// exist) at `points` and `pixels`, through the document alone.
    core::Id addLinkedFrame(const model::ImageLink& link, int pageIndex = 0, QSizeF points = QSizeF(40, 20),
        QSize pixels = QSize(40, 20))
    {
        const core::Id frame = addFrame(pageIndex);
        EXPECT_TRUE(document->placeImage(frame, link, points, pixels)) << document->lastError().toStdString();
        return frame;
    }

    /// A graphic frame placed with the file at `path` as it is now.
    core::Id addFileFrame(const QString& path, int pageIndex = 0)
    {
        const io::ImagePlacementInfo info = io::probeImageForPlacing(path, QString());
        EXPECT_TRUE(info.ok) << info.error.toStdString();
        return addLinkedFrame(info.link, pageIndex, info.pointSize, info.pixelSize);
    }

    /// Embeds `bytes` under `name` into the frame's link, whose absolute path becomes `path`, as the
    /// document file can hold it (any name, any path or none).
    void embedInto(core::Id frame, const QString& name, const QByteArray& bytes, const QString& path)
    {
        builder.build([&](model::Draft& draft) {
            const core::Id id = draft.newId();
            draft.data.embedded.insert(id, model::EmbeddedFile { name, bytes });
            model::ImageLink& link = draft.object(frame)->image.link;
            link.embedded = true;
            link.embeddedId = id;
            link.absolutePath = path;
            link.relativePath.clear();
        });
    }

    /// The link of a file that is not there, with a size and time recorded.
    model::ImageLink missingLink(const QString& name) const
    {
        model::ImageLink link;
        link.absolutePath = QDir::cleanPath(folder.filePath(name));
        link.fileSize = 1234;
        link.modifiedMs = 1700000000000;
        return link;
    }

    /// The service over the document and the counting backend; checks run at the next turn of
    /// the event loop instead of after the real delay.
    services::LinkService& startService()
    {
        service = std::make_unique<services::LinkService>(*document, gatedBackend(gate));
        service->setRefreshDelay(0);
        return *service;
    }

    /// Lets the scheduled and running checks finish and their results arrive.
    bool settle() const
    {
        return services::waitProcessingEvents(kLinkWaitMs, [this] { return !service->isRefreshing(); });
    }

    /// The frame's placement in the current snapshot.
    model::ImagePlacement imageOf(core::Id frame) const { return document->data()->object(frame)->image; }

    QTemporaryDir folder;
    std::unique_ptr<model::Document> document;
    DocumentBuilder builder;
    std::shared_ptr<ProbeGate> gate;
    std::unique_ptr<services::LinkService> service;
};

} // namespace qv::test
