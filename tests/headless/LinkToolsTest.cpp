// The links tool over real image files: the list with its status, the edits as one "Links" step
// each, relinking from a folder (sub-folders walked without following links), and its refusals.

#include "DocumentBuilder.h"
#include "HeadlessSessionFixture.h"

#include "model/geometry/ObjectFactory.h"
#include "services/links/LinkService.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace qv::headless;
using qv::core::Id;

// The images are real files below the test's own folder, so a link goes missing when a test
// deletes the file. Frames are filled through the link service, and the tool is then called on the
// result.
class LinkToolsTest : public HeadlessTest
{
protected:
    LinkToolsTest()
    {
        // A document has to be open first, because links() goes through the session's current
        // document.
        openNew();
        links().setRefreshDelay(0);
    }

    // Needs an open document: neither the current document nor its service is tested before use.
    qv::services::LinkService& links() const { return *session->current()->linkService(); }

    /// A PNG of 40 x 20 pixels at `relative` below the files folder; its absolute path.
    QString writeImage(const QString& relative, int shade = 0)
    {
        // The shade changes only the red part, so images of the same size can still differ in
        // content. It has to lie between 0 and 255 to give a valid colour.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(QColor(shade, 90, 30));
        // Cleaning the path gives one spelling to compare with the answer. The folders have to be
        // made before saving, since QImage::save does not create them.
        const QString path = QDir::cleanPath(filePath(relative));
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    /// A graphic frame on the first page holding the image at `path`.
    Id placedFrame(const QString& path)
    {
        DocumentBuilder builder(doc());
        const Id frame = builder.addRect(QRectF(10, 10, 80, 40), qv::model::ObjectKind::graphicFrame, 0);
        // The image is placed by the service and not by the tool under test, so a failure here is
        // reported apart from the tool's own results.
        const qv::services::OpResult placed = links().relink(frame, path);
        EXPECT_TRUE(placed.ok) << placed.message.toStdString();
        return frame;
    }

    Result linksCall(const QString& args) { return callText(QStringLiteral("links"), args); }
};

TEST_F(LinkToolsTest, ListsEachImageWithItsFileAndStatus)
{
    // The op is accepted in capitals. The whole answer is compared, so an empty document may add
    // no other key to it, and listing must leave the document as it was.
    const DocumentState before(doc());
    const Result empty = call("links", R"({"op": "LIST"})");
    ASSERT_TRUE(empty.ok()) << empty.error.toStdString();
    EXPECT_EQ(empty.data, (QJsonObject { { "links", QJsonArray() }, { "missing", 0 }, { "modified", 0 } }));
    EXPECT_TRUE(before.unchangedIn(doc()));

    const QString path = writeImage("photo.png");
    const Id frame = placedFrame(path);
    const Result listed = call("links", R"({"op": "list"})");
    ASSERT_EQ(listed.data.value("links").toArray().size(), 1);
    const QJsonObject entry = listed.data.value("links").toArray().at(0).toObject();
    EXPECT_EQ(entry.value("object").toInteger(), qint64(frame));
    EXPECT_EQ(entry.value("name").toString(), "photo.png");
    EXPECT_EQ(entry.value("path").toString(), QDir::toNativeSeparators(path));
    EXPECT_EQ(entry.value("status").toString(), "ok");
    EXPECT_EQ(entry.value("embedded").toBool(), false);
    EXPECT_EQ(entry.value("page").toString(), "1");
    // The pixels are those of the file, 40 x 20, and not the 80 x 40 points of the frame that
    // holds it.
    EXPECT_EQ(entry.value("pixels").toArray(), (QJsonArray { 40, 20 }));
    EXPECT_EQ(entry.value("format").toString(), "PNG");

    // Nothing tells the document that the file is gone; the next list has to find that out for
    // itself.
    QFile::remove(path);
    const Result gone = call("links", R"({"op": "list"})");
    EXPECT_EQ(gone.data.value("missing").toInt(), 1);
    EXPECT_EQ(gone.data.value("links").toArray().at(0).toObject().value("status").toString(), "missing");
}

TEST_F(LinkToolsTest, EditsAreOneStepAndRefusalsChangeNothing)
{
    const Id frame = placedFrame(writeImage("first.png"));
    const QString second = writeImage("second.png", 200);
    DocumentBuilder builder(doc());
    const Id text = builder.addTextFrame(QStringLiteral("words"));

    // Taken after both frames exist, so it serves every refusal and is also the base for the count
    // of undo steps after the relink.
    const DocumentState before(doc());
    struct Refusal
    {
        QString args;
        QString message;
    };
    // "folder" is checked for its type even with unembed, which has no use for a folder. A number
    // in "src" gets the message for a missing key, while a number in "folder" gets one about its
    // type; a folder that does not exist reads like one not given.
    const QList<Refusal> refusals {
        { R"({"op": "shuffle"})",
            R"("op" must be one of: list, relink, update, update_all, relink_folder, embed, unembed.)" },
        { R"({"op": "relink", "src": "x.png"})", R"(links op relink needs "object": the graphic frame.)" },
        { QStringLiteral(R"({"op": "relink", "object": %1, "src": 5})").arg(frame), R"(relink needs "src": the new file.)" },
        { QStringLiteral(R"({"op": "relink", "object": %1, "src": ""})").arg(frame), R"(relink needs "src": the new file.)" },
        { QStringLiteral(R"({"op": "embed", "object": %1})").arg(text), QStringLiteral("Object %1 holds no image.").arg(text) },
        { R"({"op": "embed", "object": 9999})", "There is no object with id 9999 (list_objects shows what exists)." },
        { QStringLiteral(R"({"op": "unembed", "object": %1, "folder": 3})").arg(frame), R"("folder" must be text.)" },
        { R"({"op": "relink_folder", "folder": "/no/such/folder"})", R"(relink_folder needs "folder": an existing folder.)" },
        { R"({"op": "relink_folder"})", R"(relink_folder needs "folder": an existing folder.)" },
        { R"({"op": "relink_folder", "folder": 7})", R"("folder" must be text.)" },
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(linksCall(refusal.args).error, refusal.message) << refusal.args.toStdString();
        EXPECT_TRUE(before.unchangedIn(doc())) << refusal.args.toStdString();
    }

    const Result relinked = linksCall(QStringLiteral(R"({"op": "relink", "object": %1, "src": "%2"})").arg(frame).arg(second));
    ASSERT_TRUE(relinked.ok()) << relinked.error.toStdString();
    EXPECT_EQ(relinked.data.value("object").toInteger(), qint64(frame));
    EXPECT_EQ(relinked.data.value("links").toArray().at(0).toObject().value("name").toString(), "second.png");
    // The count is one above the snapshot taken before the refusals, which also shows that none of
    // them left a step behind.
    EXPECT_EQ(doc().undoLabels().size(), before.undoLabels.size() + 1);
    EXPECT_EQ(doc().undoText(), "Links");

    // Embed, update and unembed build on each other: the update fails only because the image is
    // embedded at that point, and the unembed brings the link back.
    const Result embedded = linksCall(QStringLiteral(R"({"op": "embed", "object": %1})").arg(frame));
    ASSERT_TRUE(embedded.ok()) << embedded.error.toStdString();
    EXPECT_EQ(embedded.data.value("links").toArray().at(0).toObject().value("status").toString(), "embedded");
    const Result again = linksCall(QStringLiteral(R"({"op": "update", "object": %1})").arg(frame));
    EXPECT_FALSE(again.ok()) << "an embedded image has no file to update from";
    const Result unembedded = linksCall(QStringLiteral(R"({"op": "unembed", "object": %1})").arg(frame));
    ASSERT_TRUE(unembedded.ok()) << unembedded.error.toStdString();
    EXPECT_EQ(unembedded.data.value("links").toArray().at(0).toObject().value("embedded").toBool(), false);

    // Having nothing to update is a success with a count of 0, not a refusal.
    const Result current = call("links", R"({"op": "update_all"})");
    ASSERT_TRUE(current.ok()) << current.error.toStdString();
    EXPECT_EQ(current.data.value("updated").toInt(), 0);
}

TEST_F(LinkToolsTest, RelinksByNameFromAFolderAndItsSubfolders)
{
    const QString gone = writeImage("old/lost.png");
    const QString kept = writeImage("old/kept.png");
    const Id lost = placedFrame(gone);
    const Id present = placedFrame(kept);
    // Removed only after the frame was filled, so the frame keeps its link and the link becomes
    // missing.
    QFile::remove(gone);
    // Both names exist again below "new", but lost.png lies one folder deeper than kept.png. That
    // difference separates the flat search from the one through sub-folders.
    writeImage("new/deep/lost.png", 10);
    writeImage("new/kept.png", 20);
    // A link back up the tree: a walk that followed it would go round for ever.
    ASSERT_TRUE(QFile::link(filePath("new"), filePath("new/deep/loop")));
    const QString folder = filePath("new");

    // The folder itself holds only kept.png, so the one missing link is not found. The link to
    // old/kept.png is intact and is neither relinked nor counted.
    const Result flat = linksCall(QStringLiteral(R"({"op": "relink_folder", "folder": "%1"})").arg(folder));
    ASSERT_TRUE(flat.ok()) << flat.error.toStdString();
    EXPECT_EQ(flat.data.value("relinked").toInt(), 0);
    EXPECT_EQ(flat.data.value("not_found").toInt(), 1);

    const Result deep
        = linksCall(QStringLiteral(R"({"op": "relink_folder", "folder": "%1", "subfolders": true})").arg(folder));
    ASSERT_TRUE(deep.ok()) << deep.error.toStdString();
    EXPECT_EQ(deep.data.value("relinked").toInt(), 1) << "only the missing link";
    EXPECT_EQ(deep.data.value("objects").toArray(), (QJsonArray { qint64(lost) }));
    EXPECT_EQ(deep.data.value("missing").toInt(), 0);
    EXPECT_FALSE(deep.data.contains("notice"));

    // Naming frames replaces the choice by missing links: this frame's file still exists, and it
    // is moved to new/kept.png all the same.
    const Result named = linksCall(
        QStringLiteral(R"({"op": "relink_folder", "folder": "%1", "objects": [%2]})").arg(folder).arg(present));
    ASSERT_TRUE(named.ok()) << named.error.toStdString();
    EXPECT_EQ(named.data.value("objects").toArray(), (QJsonArray { qint64(present) })) << "named frames need not be missing";
    // An empty list is refused here and not read as "all missing links", which is what leaving the
    // key out means.
    EXPECT_EQ(linksCall(QStringLiteral(R"({"op": "relink_folder", "folder": "%1", "objects": []})").arg(folder)).ok(), false);
}
