/*
 * Exercises LinkService on real files in a fixture folder: relinking frames, updating changed
 * links, searching a folder for replacements, and moving image data into the document and back
 * out. A test sets up frames and files through LinkFixture, starts the service, calls it, and then
 * reads the outcome back from the document rather than trusting the returned result alone. The
 * undo index is the shared yardstick: a successful edit adds exactly one step however many frames
 * it touches, while a refusal or an idle call adds none. Link states found on disk are read after
 * settle() where a test depends on a file being missing.
 */
#include "LinkFixture.h"

#include "model/format/RecordJson.h"
#include "model/geometry/ImageFitting.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace qv::services;
using qv::core::Id;
using qv::test::LinkFixture;

// A file that cannot be opened gives an empty array, so comparing the result with known image
// bytes fails as an ordinary expectation.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The files of a folder, hidden ones and links included, by name.
QStringList filesIn(const QString& folder)
{
    // QDir leaves out links whose target does not exist unless System is set. The last test relies
    // on this to see its dangling photo.png in the listing.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Relinking has to keep the image's rectangle on the page, so the content scale absorbs the change
// in natural size. Going from 40 to 80 pixels wide doubles the natural width, and the scale drops
// from 0.5 to 0.5 * 40 / 80 = 0.25.
TEST(Relinking, AnotherPixelSizeKeepsThePlacedSizeThroughTheContentScale)
{
    LinkFixture f;
    const Id frame = f.addFileFrame(f.writeImage(QStringLiteral("small.png"), QSize(40, 20)));
    // The offset and the scale both differ from a fresh placement, so a relink that reset either
    // of them would move the rectangle compared below.
    ASSERT_TRUE(f.document->transformContent(frame, QPointF(3, 4), 0.5, 0.5, 0));
    const QRectF placed = qv::model::imageBounds(f.imageOf(frame));
    LinkService& service = f.startService();

    const int steps = f.document->undoIndex();
    const QString large = f.writeImage(QStringLiteral("large.png"), QSize(80, 40));
    // Read before the relink, which replaces naturalSize with that of the new file.
    const QSizeF smallPoints = f.imageOf(frame).naturalSize;
    // The expected size comes from the service's own backend, so the two ratio checks hold
    // whatever resolution the files carry; the later check against 0.25 pins the actual number.
    const QSizeF largePoints = service.imageBackend().probeFile(large).pointSize();
    ASSERT_TRUE(service.relinkFrames(frame, large).ok);
    EXPECT_EQ(f.document->undoIndex(), steps + 1);
    EXPECT_EQ(f.document->undoText(), QStringLiteral("Relink"));
    qv::model::ImagePlacement image = f.imageOf(frame);
    EXPECT_EQ(image.link.absolutePath, large);
    EXPECT_EQ(image.pixelSize, QSize(80, 40));
    EXPECT_EQ(image.naturalSize, largePoints);
    EXPECT_DOUBLE_EQ(image.scaleX, 0.5 * smallPoints.width() / largePoints.width());
    EXPECT_DOUBLE_EQ(image.scaleY, 0.5 * smallPoints.height() / largePoints.height());
    EXPECT_NEAR(image.scaleX, 0.25, 1e-9);
    EXPECT_EQ(qv::model::imageBounds(image), placed);
    EXPECT_EQ(service.linkInfo(frame).status, kLinkOk);

    // A file of the same size leaves the scale alone.
    ASSERT_TRUE(service.relinkFrames(frame, f.writeImage(QStringLiteral("same.png"), QSize(80, 40), 9)).ok);
    EXPECT_DOUBLE_EQ(f.imageOf(frame).scaleX, image.scaleX);
    EXPECT_EQ(qv::model::imageBounds(f.imageOf(frame)), placed);

    // Two undos take back the relink to same.png and then the one to large.png. The
    // transformContent step made during setup stays, hence 0.5 and not an untouched scale.
    ASSERT_TRUE(f.document->undo());
    ASSERT_TRUE(f.document->undo());
    EXPECT_DOUBLE_EQ(f.imageOf(frame).scaleX, 0.5);
    EXPECT_EQ(f.imageOf(frame).pixelSize, QSize(40, 20));
}

// The path and recorded file size follow the new file, while the embedded flag and the embeddedId
// stay, so the frame still refers to the same stored entry.
TEST(Relinking, AnEmbeddedImageTakesTheNewPathAndStaysEmbedded)
{
    LinkFixture f;
    const Id frame = f.addFileFrame(f.writeImage(QStringLiteral("a.png")));
    LinkService& service = f.startService();
    ASSERT_TRUE(service.embed(frame).ok);
    const Id embeddedId = f.imageOf(frame).link.embeddedId;
    const QString other = f.writeImage(QStringLiteral("b.png"));
    ASSERT_TRUE(service.relinkFrames(frame, other).ok);
    const qv::model::ImageLink link = f.imageOf(frame).link;
    EXPECT_EQ(link.absolutePath, other);
    EXPECT_EQ(link.fileSize, QFileInfo(other).size());
    EXPECT_TRUE(link.embedded);
    EXPECT_EQ(link.embeddedId, embeddedId);
}

TEST(Updating, RefusalsNameTheReasonAndChangeNothing)
{
    LinkFixture f;
    const Id embedded = f.addFileFrame(f.writeImage(QStringLiteral("a.png")));
    const Id missing = f.addLinkedFrame(f.missingLink(QStringLiteral("gone.png")));
    const Id empty = f.addFrame();
    LinkService& service = f.startService();
    ASSERT_TRUE(service.embed(embedded).ok);
    const struct
    {
        Id frame;
        QString message;
    } cases[] = {
        { embedded, QStringLiteral("An embedded image has no file to update from.") },
        { missing,
            QStringLiteral("The file \"%1\" does not exist.")
                .arg(f.folder.filePath(QStringLiteral("gone.png"))) },
        { empty, QStringLiteral("The frame holds no image.") },
    };
    // Taken after embed(), which adds a step of its own. One comparison after the loop then covers
    // all three refusals.
    const int steps = f.document->undoIndex();
    for (const auto& c : cases) {
        const OpResult result = service.update(c.frame);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
    EXPECT_EQ(f.document->undoIndex(), steps);
}

TEST(Updating, UpdateAllTakesEveryChangedFileAsOneStepAndCountsThem)
{
    LinkFixture f;
    const QString timed = f.writeImage(QStringLiteral("timed.png"));
    const QString grown = f.writeImage(QStringLiteral("grown.png"));
    const QString spoilt = f.writeImage(QStringLiteral("spoilt.png"));
    const QString same = f.writeImage(QStringLiteral("same.png"));
    // Only the path is set, so the link carries no recorded size or time to compare with the file.
    // The first updateAll() counts it as changed and fills them in.
    qv::model::ImageLink unrecorded;
    unrecorded.absolutePath = f.writeImage(QStringLiteral("unrecorded.png"));
    const Id timedFrame = f.addFileFrame(timed);
    const Id grownFrame = f.addFileFrame(grown);
    const Id spoiltFrame = f.addFileFrame(spoilt);
    const Id sameFrame = f.addFileFrame(same);
    const Id unrecordedFrame = f.addLinkedFrame(unrecorded);
    const Id missingFrame = f.addLinkedFrame(f.missingLink(QStringLiteral("missing.png")));
    LinkService& service = f.startService();
    EXPECT_EQ(service.updateAll(), 1) << "only the link that never recorded its file's size and time";
    EXPECT_GT(f.imageOf(unrecordedFrame).link.fileSize, 0);

    LinkFixture::touch(timed, 7);
    f.writeImage(QStringLiteral("grown.png"), QSize(40, 20), 300);
    f.writeBytes(QStringLiteral("spoilt.png"), "no longer an image");
    // Captured after the files change but before the update, so it still holds the old record that
    // undo must bring back.
    const qv::model::ImageLink before = f.imageOf(timedFrame).link;
    const int steps = f.document->undoIndex();

    // timed.png and grown.png make 2. spoilt.png differs but no longer reads as an image, same.png
    // is untouched, missing.png has no file, and unrecorded.png was brought up to date by the
    // first call.
    EXPECT_EQ(service.updateAll(), 2);
    EXPECT_EQ(f.document->undoIndex(), steps + 1);
    EXPECT_EQ(f.document->undoText(), QStringLiteral("Update All Links"));
    EXPECT_EQ(f.imageOf(timedFrame).link.modifiedMs,
        QFileInfo(timed).lastModified(QTimeZone::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(f.imageOf(grownFrame).link.fileSize, QFileInfo(grown).size());
    // The old size stays in the record, so the link still differs from its file and is tried again
    // by the next updateAll().
    EXPECT_NE(f.imageOf(spoiltFrame).link.fileSize, QFileInfo(spoilt).size())
        << "an unreadable file is not taken";
    EXPECT_EQ(f.imageOf(missingFrame).link, f.missingLink(QStringLiteral("missing.png")));
    EXPECT_EQ(service.linkInfo(timedFrame).status, kLinkOk);
    EXPECT_EQ(service.linkInfo(sameFrame).status, kLinkOk);

    ASSERT_TRUE(f.document->undo());
    EXPECT_EQ(f.imageOf(timedFrame).link, before);

    // What is left qualifies but cannot be read: no step.
    ASSERT_TRUE(f.document->redo());
    // Redo restores the new records for timed.png and grown.png, so they match their files again
    // and only spoilt.png is left to try.
    EXPECT_EQ(service.updateAll(), 0);
    EXPECT_EQ(f.document->undoIndex(), steps + 1);
}

// An empty frame list means the links that are missing. A given list is tried as it stands, even
// where the old file still exists, except that embedded images are passed over without counting as
// failures.
TEST(RelinkToFolder, MissingLinksByDefaultAndListedFramesWhateverTheirStatus)
{
    LinkFixture f;
    const Id missing = f.addLinkedFrame(f.missingLink(QStringLiteral("old/a.png")));
    const Id linked = f.addFileFrame(f.writeImage(QStringLiteral("old/b.png")));
    const Id embedded = f.addFileFrame(f.writeImage(QStringLiteral("old/c.png")));
    const Id unmatched = f.addLinkedFrame(f.missingLink(QStringLiteral("old/zzz.png")));
    const QString folder = f.folder.filePath(QStringLiteral("new"));
    for (const char* name : { "a.png", "b.png", "c.png" })
        f.writeImage(QStringLiteral("new/") + QLatin1String(name));
    LinkService& service = f.startService();
    ASSERT_TRUE(service.embed(embedded).ok);
    ASSERT_TRUE(f.settle());
    // Both missing links must be known as such before the call with an empty list, which picks its
    // frames by that status; settle() comes first for this reason.
    ASSERT_EQ(service.missingCount(), 2);

    const int steps = f.document->undoIndex();
    // The candidates are a.png and zzz.png. The new folder holds only the first, giving one
    // relinked and one failed; b.png has a match there too, but its link is not missing.
    RelinkToFolderResult result = service.relinkToFolder(folder, {}, false);
    EXPECT_EQ(result.relinked, 1);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.frames, QList<Id>({ missing }));
    EXPECT_FALSE(result.searchCut);
    EXPECT_EQ(f.imageOf(missing).link.absolutePath, QDir::cleanPath(folder + u"/a.png"));
    EXPECT_EQ(f.imageOf(unmatched).link, f.missingLink(QStringLiteral("old/zzz.png")));
    EXPECT_EQ(f.document->undoIndex(), steps + 1);
    EXPECT_EQ(f.document->undoText(), QStringLiteral("Relink to Folder"));

    result = service.relinkToFolder(folder, { linked, embedded }, false);
    EXPECT_EQ(result.relinked, 1);
    EXPECT_EQ(result.failed, 0) << "an embedded image is no candidate";
    EXPECT_EQ(f.imageOf(linked).link.absolutePath, QDir::cleanPath(folder + u"/b.png"));

    // Nothing to try: no folder is read and no step is made.
    result = service.relinkToFolder(f.folder.filePath(QStringLiteral("nowhere")), { embedded }, true);
    // The sum is 0 only if both counts are. The two steps on the index come from the earlier
    // calls.
    EXPECT_EQ(result.relinked + result.failed, 0);
    EXPECT_EQ(f.document->undoIndex(), steps + 2);
}

TEST(RelinkToFolder, ANameDifferingInLetterCaseCountsOnlyWhenItIsTheOnlyOne)
{
    LinkFixture f;
    const Id exact = f.addLinkedFrame(f.missingLink(QStringLiteral("old/logo.png")));
    const Id ambiguous = f.addLinkedFrame(f.missingLink(QStringLiteral("old/LOGO.png")));
    const Id single = f.addLinkedFrame(f.missingLink(QStringLiteral("old/photo.png")));
    const QString folder = f.folder.filePath(QStringLiteral("new"));
    const QString lower = f.writeImage(QStringLiteral("new/logo.png"));
    f.writeImage(QStringLiteral("new/Logo.png"));
    const QString photo = f.writeImage(QStringLiteral("new/deeper/Photo.PNG"));
    LinkService& service = f.startService();

    // The last argument is true so that the search reaches new/deeper, where the only match for
    // photo.png lies.
    const RelinkToFolderResult result = service.relinkToFolder(folder, { exact, ambiguous, single }, true);
    EXPECT_EQ(result.relinked, 2);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(f.imageOf(exact).link.absolutePath, lower);
    EXPECT_EQ(f.imageOf(ambiguous).link, f.missingLink(QStringLiteral("old/LOGO.png")));
    EXPECT_EQ(f.imageOf(single).link.absolutePath, photo);
}

TEST(Embedding, EmbedStoresTheFileOnceAsOneStep)
{
    LinkFixture f;
    const QString path = f.writeImage(QStringLiteral("a.png"));
    const Id frame = f.addFileFrame(path);
    const Id empty = f.addFrame();
    LinkService& service = f.startService();
    const int steps = f.document->undoIndex();
    ASSERT_TRUE(service.embed(frame).ok);
    EXPECT_EQ(f.document->undoText(), QStringLiteral("Embed Link"));
    const qv::model::ImageLink link = f.imageOf(frame).link;
    ASSERT_TRUE(link.embedded);
    // The link holds only an id; the bytes sit in the document's embedded table under it and must
    // equal the file exactly, not a re-encoded image.
    EXPECT_EQ(f.document->data()->embedded.value(link.embeddedId).data, bytesOf(path));
    const LinkInfo row = service.linkInfo(frame);
    EXPECT_EQ(row.status, kLinkEmbedded);
    EXPECT_EQ(row.fileSize, QFileInfo(path).size());

    // Embedding again reports success but adds no step, so callers may repeat it without filling
    // the undo history.
    EXPECT_TRUE(service.embed(frame).ok);
    EXPECT_EQ(f.document->undoIndex(), steps + 1) << "an embedded image is embedded already";
    EXPECT_EQ(service.embed(empty).message, QStringLiteral("The frame holds no image."));
    EXPECT_TRUE(service.originalPath(frame).isEmpty());
}

TEST(Embedding, OnlyRegularFilesWithinTheDocumentsLimitAreRead)
{
    LinkFixture f;
    const QString fifo = f.folder.filePath(QStringLiteral("pipe.png"));
    // Opening a FIFO for reading normally blocks until something opens it for writing, which
    // nothing here does. The service has to recognise it without such an open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = f.folder.filePath(QStringLiteral("huge.png"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte past the limit, the smallest size that must be refused.
        ASSERT_TRUE(file.resize(qv::model::kMaxEmbeddedFileBytes + 1)); // sparse: no disk used
    }
    qv::model::ImageLink toFifo;
    toFifo.absolutePath = fifo;
    qv::model::ImageLink toHuge;
    toHuge.absolutePath = huge;
    const Id fifoFrame = f.addLinkedFrame(toFifo);
    const Id hugeFrame = f.addLinkedFrame(toHuge);
    const Id goneFrame = f.addLinkedFrame(f.missingLink(QStringLiteral("gone.png")));
    // Placed as an image, since overwritten with text.
    const QString changed = f.writeImage(QStringLiteral("changed.png"));
    const Id changedFrame = f.addFileFrame(changed);
    f.writeBytes(QStringLiteral("changed.png"), "plain words, no image");
    LinkService& service = f.startService();
    const struct
    {
        Id frame;
        QString message;
    } cases[] = {
        { fifoFrame, QStringLiteral("The linked file \"pipe.png\" cannot be read.") },
        { hugeFrame,
            QStringLiteral("The linked file \"huge.png\" is larger than 256 MB and cannot be embedded.") },
        { goneFrame, QStringLiteral("The linked file \"gone.png\" cannot be read.") },
        { changedFrame, QStringLiteral("\"changed.png\" cannot be read as an image: ") },
    };
    const int steps = f.document->undoIndex();
    for (const auto& c : cases) {
        QElapsedTimer timer;
        timer.start();
        const OpResult result = service.embed(c.frame);
        EXPECT_FALSE(result.ok);
        // Only the start is compared, because the message for changed.png goes on with a reason
        // after the colon.
        EXPECT_TRUE(result.message.startsWith(c.message)) << result.message.toStdString();
        EXPECT_LT(timer.elapsed(), 5000) << "a FIFO is never waited on";
    }
    EXPECT_EQ(f.document->undoIndex(), steps);
}

TEST(Unembedding, AnImageWhoseFileIsThereOnlyDropsItsDataAndAMissingOneStaysMissing)
{
    LinkFixture f;
    const QString path = f.writeImage(QStringLiteral("a.png"));
    const Id present = f.addFileFrame(path);
    const Id gone = f.addFrame();
    // This frame has data and an original path with no file behind it; the nameless one below has
    // data and no path at all. The two take different branches when unembedded without a folder.
    f.embedInto(
        gone, QStringLiteral("gone.png"), bytesOf(path), f.folder.filePath(QStringLiteral("gone.png")));
    const Id nameless = f.addFrame();
    f.embedInto(nameless, QStringLiteral("x.png"), bytesOf(path), QString());
    const QString out = f.folder.filePath(QStringLiteral("out"));
    LinkService& service = f.startService();
    ASSERT_TRUE(service.embed(present).ok);

    ASSERT_TRUE(service.unembed(present, out).ok);
    EXPECT_EQ(f.document->undoText(), QStringLiteral("Unembed Link"));
    EXPECT_FALSE(f.imageOf(present).link.embedded);
    EXPECT_EQ(f.imageOf(present).link.absolutePath, path);
    EXPECT_FALSE(QFileInfo::exists(out)) << "nothing is written for a file that is there";
    EXPECT_EQ(service.originalPath(present), path);

    // With no folder there is nowhere to write, but a path is known, so the call succeeds with a
    // notice and the link falls back to that path.
    const OpResult missing = service.unembed(gone, QString());
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.message, QStringLiteral("The original file is missing; the link is shown as missing."));
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(service.linkInfo(gone).status, kLinkMissing);

    // Without a path or a folder, dropping the data would leave nothing to link to, so the call is
    // refused and the document stays as it was.
    const int steps = f.document->undoIndex();
    const OpResult never = service.unembed(nameless, QString());
    EXPECT_FALSE(never.ok);
    EXPECT_EQ(never.message,
        QStringLiteral("The image was never linked to a file. Choose a folder to save it to."));
    EXPECT_EQ(f.document->undoIndex(), steps);
    EXPECT_TRUE(service.unembed(f.addFrame(), out).message == QStringLiteral("The frame holds no image."));
}

TEST(Unembedding, WritesTheDataUnderTheNextFreeNameAndLinksTheFrameToIt)
{
    LinkFixture f;
    const QByteArray bytes = bytesOf(f.writeImage(QStringLiteral("source.png")));
    const QString out = f.folder.filePath(QStringLiteral("out"));
    f.writeBytes(QStringLiteral("out/photo.jpg"), "taken");
    f.writeBytes(QStringLiteral("out/photo 2.jpg"), "taken too");
    // The stored name is cut to its last component, with backslashes also counting as separators,
    // and characters such as ':' and '*' become '_'. An empty name or ".." falls back to "image".
    // A taken name gets the next free number before its extension: photo.jpg and photo 2.jpg
    // exist, so photo 3.jpg is written. Order matters, since the last case gets "image 2" only
    // because the second wrote "image".
    const struct
    {
        QString name;
        QString written;
    } cases[] = {
        { QStringLiteral("photo.jpg"), QStringLiteral("photo 3.jpg") },
        { QString(), QStringLiteral("image") },
        { QStringLiteral("../../escape.png"), QStringLiteral("escape.png") },
        { QStringLiteral("C:\\Images\\a:b*.png"), QStringLiteral("a_b_.png") },
        { QStringLiteral(".."), QStringLiteral("image 2") },
    };
    LinkService& service = f.startService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const Id frame = f.addFrame();
        // The original path points into a folder that does not exist, which forces unembed() to
        // write a file instead of linking back.
        f.embedInto(frame, c.name, bytes, f.folder.filePath(QStringLiteral("gone/") + c.written));
        const int steps = f.document->undoIndex();
        const OpResult result = service.unembed(frame, out);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_TRUE(result.message.isEmpty());
        const QString written = QDir(out).filePath(c.written);
        EXPECT_EQ(bytesOf(written), bytes);
        const qv::model::ImageLink link = f.imageOf(frame).link;
        EXPECT_FALSE(link.embedded);
        EXPECT_EQ(link.absolutePath, written);
        EXPECT_EQ(link.fileSize, bytes.size());
        EXPECT_EQ(f.document->undoIndex(), steps + 1);
        EXPECT_EQ(f.document->undoText(), QStringLiteral("Unembed Link"));
    }
    // The full listing shows that the two files already there remain and that no temporary or
    // extra file is left. A space sorts before a dot, so "photo 2.jpg" precedes "photo.jpg".
    EXPECT_EQ(filesIn(out),
        QStringList(
            { "a_b_.png", "escape.png", "image", "image 2", "photo 2.jpg", "photo 3.jpg", "photo.jpg" }));
    EXPECT_FALSE(QFileInfo::exists(f.folder.filePath(QStringLiteral("escape.png"))));
}

TEST(Unembedding, ALinkAtTheNameIsNeverFollowedAndAFailedEditLeavesNoFile)
{
    LinkFixture f;
    const QByteArray bytes = bytesOf(f.writeImage(QStringLiteral("source.png")));
    const QString out = f.folder.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString outside = f.folder.filePath(QStringLiteral("outside.png"));
    // An existence check follows links and would call this name free, and a plain write would then
    // create outside.png through it. The name has to count as taken.
    ASSERT_TRUE(QFile::link(outside, QDir(out).filePath(QStringLiteral("photo.png")))); // points nowhere yet
    const Id frame = f.addFrame();
    f.embedInto(frame, QStringLiteral("photo.png"), bytes, f.folder.filePath(QStringLiteral("gone.png")));
    LinkService& service = f.startService();

    // Set only after embedInto() has changed the document. The data is written to disk before the
    // edit is attempted, so a refused edit must remove that file again.
    f.document->setReadOnly(true);
    const OpResult refused = service.unembed(frame, out);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("The document is read-only."));
    EXPECT_EQ(filesIn(out), QStringList({ "photo.png" })) << "the file written for the refused edit is gone";
    EXPECT_FALSE(QFileInfo::exists(outside));

    f.document->setReadOnly(false);
    ASSERT_TRUE(service.unembed(frame, out).ok);
    EXPECT_FALSE(QFileInfo::exists(outside)) << "the link at the name is not written through";
    // The link occupies photo.png, so the data goes to "photo 2.png". That this number is free
    // also shows the refused attempt left nothing behind.
    EXPECT_EQ(bytesOf(QDir(out).filePath(QStringLiteral("photo 2.png"))), bytes);
}

} // namespace
