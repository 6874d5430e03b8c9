/*
 * Drives LinkService over a real document and real files, from the rows it lists to the status
 * checks, placements and image decoding behind them. A check runs in the background and its
 * results arrive through the event loop, so the tests change a file, call refresh(), let the
 * fixture settle() and then read the rows. Edits of the document reach the service through signals
 * and may schedule a check themselves. Tests that need a check or placement caught midway close
 * the probe gate first and open it again later.
 */
#include "LinkFixture.h"
#include "ServicesFixture.h"

#include "render/ColorResolver.h"
#include "render/ImageCache.h"
#include "render/ImageSource.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace qv::services;
using qv::core::Id;
using qv::test::LinkFixture;

/// The frame ids of the rows, in their order.
QList<Id> framesOf(const QList<LinkInfo>& rows)
{
    QList<Id> frames;
    for (const LinkInfo& row : rows)
        frames.append(row.frame);
    return frames;
}

TEST(LinkList, RowsSortByPageWithFramesOffTheDocumentPagesLast)
{
    // The frames are made in an order unlike the expected one, so rows listed as created would
    // fail.
    LinkFixture f;
    const Id second = f.addLinkedFrame(f.missingLink(QStringLiteral("a.png")), 1);
    qv::model::PageObject off
        = qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(0, 0, 50, 50));
    // Without a page the object lies on the pasteboard, which the row shows as "PB" with no page
    // id.
    off.page = qv::core::kNoId;
    const Id pasteboard = f.builder.addObjectAsIs(off);
    ASSERT_TRUE(f.document->placeImage(
        pasteboard, f.missingLink(QStringLiteral("b.png")), QSizeF(5, 5), QSize(5, 5)));
    const Id first = f.addLinkedFrame(f.missingLink(QStringLiteral("c.png")), 0);
    // The same object is added again, now on the first master page; its row carries the master's
    // name "A" and sorts after the pasteboard.
    off.page = f.document->data()->masters.constFirst().pages.constFirst().id;
    const Id master = f.builder.addObjectAsIs(off);
    ASSERT_TRUE(
        f.document->placeImage(master, f.missingLink(QStringLiteral("d.png")), QSizeF(5, 5), QSize(5, 5)));
    // Shares its page with the first frame made. The two keep the order in which they were added.
    const Id alsoSecond = f.addLinkedFrame(f.missingLink(QStringLiteral("e.png")), 1);
    f.addFrame(0); // an empty frame is no row

    LinkService& service = f.startService();
    // Read before any check has run: the list comes from the document, not from the files.
    const QList<LinkInfo> rows = service.links();
    EXPECT_EQ(framesOf(rows), QList<Id>({ first, second, alsoSecond, pasteboard, master }));
    QStringList pageNames;
    for (const LinkInfo& row : rows)
        pageNames.append(row.pageName);
    EXPECT_EQ(pageNames, QStringList({ "1", "2", "2", "PB", "A" }));
    EXPECT_EQ(rows.at(3).page, qv::core::kNoId);
}

TEST(LinkList, ARowDescribesTheImageAndWhatTheCheckFound)
{
    LinkFixture f;
    const QString path = f.writeImage(QStringLiteral("photo.png"), QSize(40, 20));
    const Id frame
        = f.addLinkedFrame(qv::io::imageLinkForFile(path, QString()), 0, QSizeF(40, 20), QSize(40, 20));
    // Scales the content to half its width and a quarter of its height, mirrored vertically by the
    // minus sign.
    ASSERT_TRUE(f.document->transformContent(frame, {}, 0.5, -0.25, 0));
    const Id text = f.builder.addTextFrame(QStringLiteral("words"));
    LinkService& service = f.startService();

    // No event loop has turned yet, so what this row holds comes from the link and the placement.
    LinkInfo row = service.linkInfo(frame);
    EXPECT_EQ(row.frame, frame);
    EXPECT_EQ(row.name, QStringLiteral("photo.png"));
    EXPECT_EQ(row.path, path);
    EXPECT_EQ(row.status, kLinkOk);
    EXPECT_FALSE(row.hasImageInfo) << "nothing is known of the file before the first check";
    EXPECT_EQ(row.fileSize, QFileInfo(path).size()) << "the size the link recorded";
    EXPECT_EQ(row.pixelSize, QSize(40, 20));
    EXPECT_EQ(row.actualPpi, QSizeF(72, 72));
    // Shrinking packs the pixels closer: 72 / 0.5 = 144 across and 72 / 0.25 = 288 down. The
    // mirroring leaves the resolution positive, and the scale below too, as 25 rather than -25.
    EXPECT_EQ(row.effectivePpi, QSizeF(144, 288));
    EXPECT_EQ(row.scaleX, 50);
    EXPECT_EQ(row.scaleY, 25);

    ASSERT_TRUE(f.settle());
    // A LinkInfo is a copy of the state when it was asked for, so the row has to be fetched again
    // after the check.
    row = service.linkInfo(frame);
    EXPECT_TRUE(row.hasImageInfo);
    EXPECT_EQ(row.format, QStringLiteral("PNG"));
    EXPECT_EQ(row.colorSpace, QStringLiteral("RGB"));
    EXPECT_EQ(row.bitDepth, 8);
    EXPECT_EQ(row.modified, QFileInfo(path).lastModified(QTimeZone::UTC));
    EXPECT_EQ(row.modified.timeSpec(), Qt::UTC);

    // A frame without an image, and no frame at all, give the default row.
    for (const Id none : { text, Id(987654) }) {
        // The text frame exists but holds no image, while the other id belongs to no object; both
        // must give the same row, whose -1 sizes mean unknown and whose scale is 100 percent.
        const LinkInfo empty = service.linkInfo(none);
        EXPECT_EQ(empty.frame, qv::core::kNoId);
        EXPECT_EQ(empty.pixelSize, QSize(-1, -1));
        EXPECT_EQ(empty.fileSize, -1);
        EXPECT_EQ(empty.scaleX, 100);
    }
}

TEST(LinkStatus, MovesFromOkToModifiedToMissingAsTheFileChanges)
{
    LinkFixture f;
    const QString path = f.writeImage(QStringLiteral("a.png"));
    const Id frame = f.addFrame();
    LinkService& service = f.startService();
    // Relinking an empty frame places the file and records its size and time, which later checks
    // compare with the disk.
    ASSERT_TRUE(service.relink(frame, path).ok);
    EXPECT_EQ(service.linkInfo(frame).status, kLinkOk) << "a placed file shows status 0 before any check";
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(service.linkInfo(frame).status, kLinkOk);

    // Another time at the same size.
    LinkFixture::touch(path, 5);
    service.refresh();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(service.linkInfo(frame).status, kLinkModified);
    EXPECT_EQ(service.modifiedCount(), 1);
    // Updating takes over the file's new time, so the row is back to ok at once, without waiting
    // for a check.
    ASSERT_TRUE(service.update(frame).ok);
    EXPECT_EQ(service.linkInfo(frame).status, kLinkOk);

    // Another size at the time the link recorded.
    const QDateTime recorded = QFileInfo(path).lastModified(QTimeZone::UTC);
    // Shade 200 scatters other pixels over the image and so changes the PNG's size. Writing also
    // gives the file a new time, which the block below sets back, leaving the size as the sole
    // difference.
    f.writeImage(QStringLiteral("a.png"), QSize(40, 20), 200);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(recorded, QFileDevice::FileModificationTime));
    }
    service.refresh();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(service.linkInfo(frame).status, kLinkModified);

    // Read from the link while the file still exists, since nothing on disk can tell the size
    // after the removal.
    const qint64 recordedSize = f.imageOf(frame).link.fileSize;
    ASSERT_TRUE(QFile::remove(path));
    service.refresh();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(service.linkInfo(frame).status, kLinkMissing);
    EXPECT_EQ(service.missingCount(), 1);
    // A missing file is not counted as modified as well, although it was modified at the check
    // before.
    EXPECT_EQ(service.modifiedCount(), 0);
    EXPECT_EQ(service.linkInfo(frame).fileSize, recordedSize)
        << "a missing file shows the size its link recorded";
}

TEST(LinkStatus, SomethingAtALinksPathThatIsNoFileIsNamedAsWhatItIs)
{
    LinkFixture f;
    // The links are made first and the things at their paths afterwards, because missingLink()
    // names a file without creating it. Opening a pipe that has no writer would block the reader,
    // so a check that simply opened whatever it found could hang here.
    const Id pipe = f.addLinkedFrame(f.missingLink(QStringLiteral("feed.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.imageOf(pipe).link.absolutePath).constData(), 0600), 0);
    const Id folder = f.addLinkedFrame(f.missingLink(QStringLiteral("pictures.png")));
    ASSERT_TRUE(QDir().mkpath(f.imageOf(folder).link.absolutePath));
    const Id gone = f.addLinkedFrame(f.missingLink(QStringLiteral("gone.png")));
    LinkService& service = f.startService();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(service.missingCount(), 3) << "none of them is an image to place";
    EXPECT_EQ(service.linkInfo(pipe).notAFile, QStringLiteral("a named pipe"));
    EXPECT_EQ(service.linkInfo(folder).notAFile, QStringLiteral("a folder"));
    EXPECT_EQ(service.linkInfo(gone).notAFile, QString());

    // A file put in the pipe's place is found at the next check.
    ASSERT_TRUE(QFile::remove(f.imageOf(pipe).link.absolutePath));
    f.writeImage(QStringLiteral("feed.png"));
    service.refresh();
    ASSERT_TRUE(f.settle());
    // The new image differs from the size of 1234 bytes that missingLink() recorded, so ok cannot
    // be expected; what counts is that the file is found again.
    EXPECT_NE(service.linkInfo(pipe).status, kLinkMissing);
    EXPECT_EQ(service.linkInfo(pipe).notAFile, QString());
}

TEST(LinkStatus, PathsThatDifferOnlyInLetterCaseAreTwoFilesAndASharedFileIsCheckedOnce)
{
    LinkFixture f;
    // Needs a file system that tells letter case apart; otherwise the link to "logo.png" would
    // find this file.
    const QString upper = f.writeImage(QStringLiteral("Logo.png"));
    const Id one = f.addFileFrame(upper);
    const Id two = f.addFileFrame(upper);
    const Id lower = f.addLinkedFrame(f.missingLink(QStringLiteral("logo.png")));
    LinkService& service = f.startService();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(service.linkInfo(one).status, kLinkOk);
    EXPECT_EQ(service.linkInfo(two).status, kLinkOk);
    EXPECT_EQ(service.linkInfo(lower).status, kLinkMissing);
    // The frames were placed with a probe that bypasses the gate, so the count holds the service's
    // own probes alone.
    EXPECT_EQ(f.gate->probes, 1) << "one probe for the file two frames share, none for the missing one";
}

TEST(LinkStatus, ASizeAndTimeTheLinkNeverRecordedIsNoChange)
{
    LinkFixture f;
    // Has a path but no size or time, so there is nothing to compare the file with. The status
    // must stay ok, and the row shows the size found on disk instead.
    qv::model::ImageLink link;
    link.absolutePath = f.writeImage(QStringLiteral("old.png"));
    const Id frame = f.addLinkedFrame(link);
    LinkService& service = f.startService();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(service.linkInfo(frame).status, kLinkOk);
    EXPECT_EQ(service.linkInfo(frame).fileSize, QFileInfo(link.absolutePath).size());
}

TEST(LinkChecks, TriggersWithinTheDelayGiveOneCheckAndOnlyChangesOfImagesTriggerOne)
{
    LinkFixture f;
    const Id frame = f.addFileFrame(f.writeImage(QStringLiteral("a.png")));
    const Id text = f.builder.addTextFrame(QStringLiteral("words"));
    const Id story = f.document->data()->object(text)->story;
    // Made by hand rather than with startService(), which would replace the delay before it could
    // be read.
    auto service = std::make_unique<LinkService>(*f.document, gatedBackend(f.gate));
    EXPECT_EQ(service->refreshDelay(), LinkService::kRefreshDelayMs);
    EXPECT_TRUE(service->isRefreshing()) << "the first check is scheduled at once";
    f.service = std::move(service);
    // Set after the first check was already scheduled with the long delay; settle() then waits for
    // that check or its replacement, and exactly one may be counted.
    f.service->setRefreshDelay(0);
    int checks = 0;
    int listChanges = 0;
    QObject::connect(f.service.get(), &LinkService::refreshed, [&] { ++checks; });
    QObject::connect(f.service.get(), &LinkService::linksChanged, [&] { ++listChanges; });
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(checks, 1);

    // A burst of edits restarts the timer each time.
    listChanges = 0;
    // No event loop turns between the edits, so the list is announced three times while the
    // scheduled check cannot start; settling afterwards runs a single one.
    for (const double scale : { 0.5, 0.75, 1.5 })
        ASSERT_TRUE(f.document->transformContent(frame, {}, scale, scale, 0));
    EXPECT_EQ(listChanges, 3);
    EXPECT_TRUE(f.service->isRefreshing());
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(checks, 2);

    // Text changes nothing here; new pages rename and reorder rows but change no file.
    listChanges = 0;
    // The story belongs to a text frame, which has no row, so neither the list nor a check may
    // react.
    ASSERT_TRUE(f.document->insertText(story, 0, QStringLiteral("more "), false, std::nullopt));
    EXPECT_EQ(listChanges, 0);
    EXPECT_FALSE(f.service->isRefreshing());
    // The page goes in at the front, so the frame's row must show another page name. That is one
    // list change, but no file needs looking at.
    f.document->insertPages(0, 1, f.document->data()->masters.constFirst().id);
    EXPECT_EQ(listChanges, 1);
    EXPECT_FALSE(f.service->isRefreshing());

    // Coming back to the program schedules a check.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(f.service->isRefreshing());
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(checks, 3);
}

TEST(LinkChecks, RefreshCallsWhileACheckRunsGiveExactlyOneMore)
{
    LinkFixture f;
    f.addFileFrame(f.writeImage(QStringLiteral("a.png")));
    // Must be closed before the service starts, or the first probe could slip through before the
    // calls below are made.
    f.gate->closed = true;
    LinkService& service = f.startService();
    int checks = 0;
    QObject::connect(&service, &LinkService::refreshed, [&] { ++checks; });
    service.refresh();
    // Waiting on the semaphore handles no events, so a check left to the timer could not begin
    // here. The refresh() above has to start it directly.
    ASSERT_TRUE(f.gate->entered.tryAcquire(1, qv::test::kLinkWaitMs)) << "the check is probing";
    // The check is held inside its probe, so these calls cannot be answered by it; they are
    // remembered together as one further check.
    for (int i = 0; i < 3; ++i)
        service.refresh();
    EXPECT_TRUE(service.isRefreshing());
    f.gate->open();
    ASSERT_TRUE(f.settle());
    // One for the check held at the gate and one for the three calls together.
    EXPECT_EQ(checks, 2);
    EXPECT_FALSE(service.isRefreshing());
}

TEST(LinkChecks, AnUnchangedFileIsNotProbedAgainAndEmbeddedDataOnlyOnce)
{
    LinkFixture f;
    const QString path = f.writeImage(QStringLiteral("a.png"));
    f.addFileFrame(path);
    const Id embedded = f.addFileFrame(f.writeImage(QStringLiteral("b.png")));
    int dataProbes = 0;
    // Wraps the counting backend once more, so file probes and probes of embedded data are counted
    // apart.
    qv::services::ImageBackend backend = gatedBackend(f.gate);
    backend.probeData
        = [&dataProbes, probe = backend.probeData](const QByteArray& data, const QString& name) {
              ++dataProbes; // runs on the pool, but never beside another probe of this service
              return probe(data, name);
          };
    f.service = std::make_unique<LinkService>(*f.document, backend);
    f.service->setRefreshDelay(0);
    // Embedding comes before the first check, which therefore finds one file on disk, a.png, and
    // one embedded image. That gives one probe of each kind.
    ASSERT_TRUE(f.service->embed(embedded).ok);
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.gate->probes, 1);
    EXPECT_EQ(dataProbes, 1);
    EXPECT_TRUE(f.service->linkInfo(embedded).hasImageInfo);
    EXPECT_EQ(f.service->linkInfo(embedded).status, kLinkEmbedded);

    // Neither the file nor the embedded bytes have changed, so this check has to reuse what the
    // first one learned.
    f.service->refresh();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.gate->probes, 1);
    EXPECT_EQ(dataProbes, 1);

    // A new time alone is enough to have the file probed again; the bytes are the same as before.
    LinkFixture::touch(path, 3);
    f.service->refresh();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.gate->probes, 2);
}

TEST(Placing, RelinkPlacesIntoAnEmptyFrameAndRelinksAFullOneAsOneStepEach)
{
    LinkFixture f;
    const QString first = f.writeImage(QStringLiteral("first.png"));
    const QString second = f.writeImage(QStringLiteral("second.png"), QSize(80, 40));
    const Id frame = f.addFrame();
    LinkService& service = f.startService();
    qv::test::SignalLog log;
    QObject::connect(&service, &LinkService::linksChanged, [&] { log.add(QStringLiteral("links")); });
    QObject::connect(
        &service, &LinkService::imageChanged, [&](Id id) { log.add(QStringLiteral("image %1").arg(id)); });

    // Noted before the first call so that the difference of 2 shows each relink to be a single
    // undo step.
    const int steps = f.document->undoIndex();
    ASSERT_TRUE(service.relink(frame, first).ok);
    EXPECT_EQ(f.document->undoText(), QStringLiteral("Place"));
    ASSERT_TRUE(service.relink(frame, second).ok);
    EXPECT_EQ(f.document->undoText(), QStringLiteral("Relink"));
    EXPECT_EQ(f.document->undoIndex(), steps + 2);
    // The log is read without a turn of the event loop, so these seven signals were emitted during
    // the two relink() calls and none comes from a background check. A change in their order or
    // number fails the test.
    const QString image = QStringLiteral("image %1").arg(frame);
    // linksChanged from the document's own change signal comes before the service's.
    EXPECT_EQ(log.take(), QStringList({ "links", image, "links", "links", image, image, "links" }));
    EXPECT_EQ(f.imageOf(frame).link.absolutePath, second);
    EXPECT_EQ(f.imageOf(frame).pixelSize, QSize(80, 40));
    EXPECT_EQ(service.linkInfo(frame).status, kLinkOk);
    EXPECT_TRUE(service.linkInfo(frame).hasImageInfo) << "the probe of the placement is kept";
}

TEST(Placing, RefusalsLeaveTheDocumentAsItWas)
{
    LinkFixture f;
    const QString fifo = f.folder.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The name ends in .png but the content is text, so the refusal has to come from reading the
    // bytes and not from the suffix.
    const QString text = f.writeBytes(QStringLiteral("notes.png"), "not an image at all");
    const QString image = f.writeImage(QStringLiteral("fine.png"));
    const Id frame = f.addFrame();
    // Paired below with a good image: here the frame is the reason for the refusal, not the file.
    const Id textFrame = f.builder.addTextFrame(QStringLiteral("words"));
    LinkService& service = f.startService();
    struct Case
    {
        Id frame;
        QString path;
        QString message;
    };
    const Case cases[] = {
        { frame, f.folder.filePath(QStringLiteral("gone.png")),
            QStringLiteral("The file \"%1\" does not exist.")
                .arg(f.folder.filePath(QStringLiteral("gone.png"))) },
        // A folder or a FIFO is there but no regular file: named as such, not as missing.
        { frame, f.folder.path(),
            QStringLiteral("Cannot open %1: It is not a regular file.").arg(f.folder.path()) },
        { frame, fifo, QStringLiteral("Cannot open %1: It is not a regular file.").arg(fifo) },
        { frame, text,
            QStringLiteral(
                "\"notes.png\" cannot be read as an image: Not an image format that can be placed") },
        { textFrame, image, QStringLiteral("An image needs a graphic frame or an unassigned shape.") },
    };
    // Counted after the frames were made, so a refused relink that left even an empty undo step
    // behind would show.
    const int steps = f.document->undoIndex();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const OpResult result = service.relink(c.frame, c.path);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_EQ(f.document->undoIndex(), steps);
    EXPECT_TRUE(f.imageOf(frame).link.isEmpty());
}

TEST(Placing, PlaceAsyncProbesInTheBackgroundAndPlacesOnTheGuiThread)
{
    LinkFixture f;
    const QString path = f.writeImage(QStringLiteral("a.png"), QSize(30, 60));
    const Id frame = f.addFrame();
    LinkService& service = f.startService();
    std::optional<OpResult> outcome;
    service.placeAsync(frame, path, [&](const OpResult& result) { outcome = result; });
    // Nothing is reported from inside placeAsync() itself; the callback runs once the event loop
    // has delivered the probe's result.
    EXPECT_FALSE(outcome) << "the placement waits for the probe";
    ASSERT_TRUE(
        qv::services::waitProcessingEvents(qv::test::kLinkWaitMs, [&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->ok) << outcome->message.toStdString();
    EXPECT_EQ(f.imageOf(frame).pixelSize, QSize(30, 60));
    EXPECT_EQ(f.document->undoText(), QStringLiteral("Place"));

    // Without the reset the next wait would end at once on the first outcome.
    outcome.reset();
    service.placeAsync(frame, f.folder.filePath(QStringLiteral("gone.png")),
        [&](const OpResult& result) { outcome = result; });
    ASSERT_TRUE(
        qv::services::waitProcessingEvents(qv::test::kLinkWaitMs, [&] { return outcome.has_value(); }));
    // A failed probe reaches the callback too, so a caller waiting for an answer gets one either
    // way.
    EXPECT_FALSE(outcome->ok);
}

TEST(Placing, PlaceAsyncWhoseServiceIsGoneBeforeTheProbeReturnsDoesNothing)
{
    LinkFixture f;
    const QString path = f.writeImage(QStringLiteral("a.png"));
    const Id frame = f.addFrame();
    f.gate->closed = true;
    LinkService& service = f.startService();
    bool called = false;
    service.placeAsync(frame, path, [&](const OpResult&) { called = true; });
    // Makes sure the probe is already running, as a placement still waiting in the queue would
    // test something else.
    ASSERT_TRUE(f.gate->entered.tryAcquire(1, qv::test::kLinkWaitMs));
    const int steps = f.document->undoIndex();
    // The gate is still closed here, so destroying the service must not wait for the probe; if it
    // did, this line would never return.
    f.service.reset();
    f.gate->open();
    // Lets the released probe finish, then handles posted events, so that a late result has its
    // chance to do harm before the checks below.
    QThreadPool::globalInstance()->waitForDone(qv::test::kLinkWaitMs);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_EQ(f.document->undoIndex(), steps);
    EXPECT_TRUE(f.imageOf(frame).link.isEmpty());
}

TEST(ImageData, TheCacheAndOutputJobsDecodeThroughTheServicesSource)
{
    LinkFixture f;
    const Id frame = f.addFileFrame(f.writeImage(QStringLiteral("a.png"), QSize(40, 20)));
    LinkService& service = f.startService();
    // Names the image a.png and is used again at the end, after the frame has been given another
    // file.
    const qv::render::ImageRef ref = qv::render::imageRefFor(*f.document->data(), f.imageOf(frame).link);
    // Blocking makes the call return with the decoded image, so no waiting for events is needed.
    const qv::render::ImageCache::Result cached = service.imageCache()->get(
        ref, 0, 0, qv::render::ImageConversion {}, qv::render::ImageCache::Blocking);
    ASSERT_EQ(cached.status, qv::render::ImageCache::Ready) << cached.message.toStdString();
    EXPECT_EQ(cached.image.size(), QSize(40, 20));
    EXPECT_GT(service.imageCache()->bytesInUse(), 0);

    // A relink drops the old file's image from the cache.
    ASSERT_TRUE(service.relinkFrames(frame, f.writeImage(QStringLiteral("b.png"))).ok);
    // The cache held only this one image, so dropping it leaves exactly zero bytes.
    EXPECT_EQ(service.imageCache()->bytesInUse(), 0);

    // An output job's handle outlives the service.
    const std::shared_ptr<qv::render::ImageSource> source = service.imageSource();
    f.service.reset();
    const qv::render::ImageData data = source->load(ref, 0);
    EXPECT_TRUE(data.ok) << data.error.toStdString();
    EXPECT_EQ(data.image.size(), QSize(40, 20));
}

} // namespace
