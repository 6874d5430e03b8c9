// place_image and the image keys it shares with the object specs: new frames sized to the image or
// fitted, existing frames and shapes, the content transform, embedding, and refusals that leave the
// document as it was. The image is made by ImageMagick, so its pixels and resolution are known
// from outside.

#include "HeadlessSessionFixture.h"

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

using qv::core::Id;
using qv::model::ObjectKind;

namespace {

/// A PNG of 254 × 127 pixels at 50 pixels per centimetre (127 per inch, which a PNG stores
/// exactly): 144 × 72 points.
constexpr int kPlacedPixelsWide = 254;
// In points the image is 254 / 127 × 72 = 144 wide and 127 / 127 × 72 = 72 high. Twice as wide as
// high, it leaves a gap in a square frame when fitted and overflows when filling, which the
// expected offsets and scales below rely on.
constexpr int kPlacedPixelsHigh = 127;

// `more` goes in before the closing brace, so it has to start with its own comma. Both texts are
// filled in by one arg() call, so a "%" sequence inside the path is not taken for a place marker.
QString placeImageArgs(const QString& src, const QString& more = {})
{
    return QStringLiteral(R"({"src": "%1"%2})").arg(src, more);
}

} // namespace

// Gives each test an open document and a freshly made PNG. Tests may therefore delete the file or
// change the document without affecting one another.
class PlaceImageTest : public HeadlessTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on the
        // document and the image being there.
        ASSERT_NE(openNew(), nullptr);
        png = filePath(QStringLiteral("photo.png"));
        QProcess convert;
        convert.start(QStringLiteral("convert"),
            { QStringLiteral("-size"), QStringLiteral("%1x%2").arg(kPlacedPixelsWide).arg(kPlacedPixelsHigh),
                QStringLiteral("xc:#336699"), QStringLiteral("-units"), QStringLiteral("PixelsPerCentimeter"),
                QStringLiteral("-density"), QStringLiteral("50"), png });
        // Also false when the program could not be started, so a machine without ImageMagick fails
        // here and not later with a confusing message.
        ASSERT_TRUE(convert.waitForFinished(60000));
        ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
        // Kept in memory to show later that linking leaves the file alone and that embedding
        // copies it byte for byte. It also lets a test write the image again after deleting the
        // file.
        pngBytes = readBytes(png);
    }

    Result place(const QString& args)
    {
        return session->call(QStringLiteral("place_image"), jsonObject(args.toUtf8().constData()));
    }
    // A file that cannot be opened gives an empty array, which differs from the bytes of any PNG.
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    /// A new object of `kind` 100 points square at (50, 50) of the first page.
    Id addFrame(ObjectKind kind)
    {
        // Adds the object straight to the document, without a tool call, so the tests of existing
        // frames do not depend on the tool that creates objects.
        const Id page = doc().data()->pages.front().id;
        return doc().addObject(qv::model::makeRectObject(kind, QRectF(50, 50, 100, 100)), page, true);
    }

    QString png;
    QByteArray pngBytes;
};

TEST_F(PlaceImageTest, SourceAloneMakesAFrameOfTheImagesSize)
{
    const QStringList undoBefore = doc().undoLabels();
    // A relative path is taken against the current folder.
    const QString folder = QDir::currentPath();
    // The current folder belongs to the whole process. It is set back right after the call, before
    // the ASSERT on the result could leave the test early.
    ASSERT_TRUE(QDir::setCurrent(files.path()));
    // No folder "pics" is made here: the path is tidied as text, and the reported "src" has to
    // equal the plain absolute path.
    const Result placed = place(placeImageArgs(QStringLiteral("pics/../photo.png")));
    QDir::setCurrent(folder);
    ASSERT_TRUE(placed.ok()) << placed.error.toStdString();
    const QJsonObject& d = placed.data;
    EXPECT_EQ(d["type"], "graphic_frame");
    EXPECT_EQ(d["x"], 0);
    EXPECT_EQ(d["y"], 0);
    EXPECT_EQ(d["width"], 144);
    EXPECT_EQ(d["height"], 72);
    EXPECT_EQ(d["src"], png);
    // Scales are percentages of the natural size, so 100 with no offset means the image fills the
    // frame exactly.
    EXPECT_EQ(compactJson(d["image"]), R"({"rotation":0,"scale_x":100,"scale_y":100,"x":0,"y":0})");
    EXPECT_EQ(compactJson(d["link"]), R"({"effective_ppi":[127,127],"pixels":[254,127],"status":"ok"})");
    EXPECT_NE(d["fit"], "frameToContent") << "frame to content fits once and is not stored";

    // One undo step takes the frame away again.
    EXPECT_EQ(doc().undoLabels().size(), undoBefore.size() + 1);
    // The frame and its image count as one step. Two steps would let an undo leave an empty frame
    // behind.
    EXPECT_EQ(doc().undoLabels().last(), "Place Image");
    doc().undo();
    // The id comes from the result of the call, which still holds it although the object is gone.
    EXPECT_EQ(doc().data()->object(Id(d["id"].toInteger())), nullptr);
    EXPECT_EQ(readBytes(png), pngBytes) << "a linked file is only read";
}

TEST_F(PlaceImageTest, GivenSizesAndFitsKeepTheFrame)
{
    // The first fit takes the smaller scale. In the inch square that is 72 / 144 = 0.5, so the
    // image is 72 × 36 and sits (72 - 36) / 2 = 18 down. In 144 × 144 the scale is 1 and the
    // offset (144 - 72) / 2 = 36. In 100 × 100 it is 100 / 144 = 0.694444, which makes the image
    // 100 × 50, and the frame then takes that height.
    const struct
    {
        const char* more;
        double width, height;
        const char* image;
    } cases[] = {
        // The frame stays an inch square; the image, first fitted into it, sits in its middle.
        { R"(, "fit": "center")", 72, 72, R"({"rotation":0,"scale_x":50,"scale_y":50,"x":0,"y":18})" },
        // A given size is kept; the first placing fits proportionally.
        { R"(, "x": "1in", "y": 10, "width": 144, "height": 144)", 144, 144,
            R"({"rotation":0,"scale_x":100,"scale_y":100,"x":0,"y":36})" },
        // Fitted proportionally into 100 × 100 first, then the frame takes the image's size.
        { R"(, "width": 100, "height": 100, "fit": "frame_to_content")", 100, 50,
            R"({"rotation":0,"scale_x":69.4444,"scale_y":69.4444,"x":0,"y":0})" },
        { R"(, "image": {"scale_x": 50})", 72, 72,
            R"({"rotation":0,"scale_x":50,"scale_y":50,"x":0,"y":18})" },
    };
    // All cases run in one document. Each call makes a frame of its own, so no case builds on the
    // one before.
    for (const auto& c : cases) {
        const Result placed = place(placeImageArgs(png, QString::fromLatin1(c.more)));
        ASSERT_TRUE(placed.ok()) << c.more << placed.error.toStdString();
        EXPECT_EQ(placed.data["width"].toDouble(), c.width) << c.more;
        EXPECT_EQ(placed.data["height"].toDouble(), c.height) << c.more;
        EXPECT_EQ(compactJson(placed.data["image"]), c.image) << c.more;
        EXPECT_NE(placed.data["fit"], "frameToContent") << c.more;
    }
}

TEST_F(PlaceImageTest, ExistingFramesAndShapesTakeTheImage)
{
    const Id shape = addFrame(ObjectKind::shape);
    Result placed = place(placeImageArgs(png,
        QStringLiteral(
            R"(, "object": %1, "fit": "fill proportional", "fit_align": "top_left", "auto_fit": true)")
            .arg(shape)));
    ASSERT_TRUE(placed.ok()) << placed.error.toStdString();
    EXPECT_EQ(placed.data["type"], "graphic_frame") << "an unassigned shape becomes a graphic frame";
    EXPECT_EQ(placed.data["width"], 100);
    // Values may be given with spaces or underscores, but the answer uses the stored spelling:
    // "fill proportional" comes back as "fillProportional" and "top_left" as "topLeft".
    EXPECT_EQ(placed.data["fit"], "fillProportional");
    EXPECT_EQ(placed.data["fit_align"], "topLeft");
    EXPECT_EQ(placed.data["auto_fit"], true);
    // Filling takes the larger scale: 100 / 72 = 1.388889 against 100 / 144. The image is then 200
    // × 100 points and overflows on the right, because the top left alignment keeps both offsets
    // at 0.
    EXPECT_EQ(compactJson(placed.data["image"]),
        R"({"rotation":0,"scale_x":138.8889,"scale_y":138.8889,"x":0,"y":0})");

    // A relink keeps the content transform the frame has; "image" then changes it.
    placed = place(placeImageArgs(png,
        QStringLiteral(
            R"(, "object": %1, "image": {"scale_x": 50, "scale_y": 25, "x": "-1in", "rotation": 30})")
            .arg(shape)));
    ASSERT_TRUE(placed.ok()) << placed.error.toStdString();
    // "-1in" is -72 points. "y" was not given and keeps the 0 of the earlier placing.
    EXPECT_EQ(
        compactJson(placed.data["image"]), R"({"rotation":30,"scale_x":50,"scale_y":25,"x":-72,"y":0})");
    // Scaling down packs the pixels closer: 127 / 0.5 = 254 across and 127 / 0.25 = 508 down. The
    // rotation plays no part.
    EXPECT_EQ(compactJson(placed.data["link"].toObject()["effective_ppi"]), "[254,508]");
}

TEST_F(PlaceImageTest, EmbeddingStoresTheBytesOfTheFile)
{
    const Id frame = addFrame(ObjectKind::graphicFrame);
    const Result placed
        = place(placeImageArgs(png, QStringLiteral(R"(, "object": %1, "embed": true)").arg(frame)));
    ASSERT_TRUE(placed.ok()) << placed.error.toStdString();
    EXPECT_EQ(placed.data["embed"], true);
    EXPECT_EQ(placed.data["link"].toObject()["status"], "embedded");
    // `link` refers into the snapshot, so the snapshot is held in a variable for as long as the
    // link is used.
    const auto snapshot = doc().data();
    const qv::model::ImageLink& link = snapshot->object(frame)->image.link;
    EXPECT_EQ(link.absolutePath, png) << "the file it came from is remembered";
    // The link carries only an id; the bytes are kept in the document's own table under that id.
    EXPECT_EQ(snapshot->embedded.value(link.embeddedId).data, pngBytes);
    EXPECT_EQ(doc().undoLabels().last(), "Place Image");
}

TEST_F(PlaceImageTest, RefusalsLeaveTheDocumentAsItWas)
{
    const Id text = addFrame(ObjectKind::textFrame);
    const Id frame = addFrame(ObjectKind::graphicFrame);
    const QString fifo = filePath(QStringLiteral("pipe.png"));
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does. A tool that simply opened the path would hang the test.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString missing = filePath(QStringLiteral("gone.png"));
    const QString textFile = filePath(QStringLiteral("words.png"));
    {
        QFile file(textFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The name ends in .png but the content is text, so the refusal has to come from reading
        // the file and not from its suffix.
        file.write("not an image at all");
    }
    // Builds the text that takes the place of the closing brace, so `more` must bring the brace
    // back: for object 7 the arguments end in `, "object": 7}`. The replacement hits every "}",
    // which works only because the arguments it is applied to contain just one.
    const auto at = [](Id id, const char* more) {
        return QStringLiteral(R"(, "object": %1%2)").arg(id).arg(QString::fromLatin1(more));
    };
    const struct
    {
        // In the overflow case "x" and "width" are each finite, but their sum of 3.4e308 is beyond
        // the largest double, about 1.8e308. The message names "width".
        QString args;
        QString error;
    } cases[] = {
        { placeImageArgs(missing),
            QStringLiteral("place_image: The file \"%1\" does not exist.").arg(missing) },
        // A FIFO is no regular file: refused at once, never waited on.
        { placeImageArgs(fifo),
            QStringLiteral("place_image: Cannot open %1: It is not a regular file.").arg(fifo) },
        { placeImageArgs(textFile).replace(u'}', at(frame, "}")),
            QStringLiteral("place_image: \"words.png\" cannot be read as an image: ") },
        { placeImageArgs(QString()), QStringLiteral("place_image: \"src\" is the path of an image file.") },
        { placeImageArgs(png).replace(u'}', at(frame, R"(, "x": 3})")),
            QStringLiteral("\"x\" describes a new frame; with \"object\" the image goes into that frame.") },
        { placeImageArgs(png).replace(u'}', at(text, "}")),
            QStringLiteral("Object %1 is a text_frame: images go into graphic frames (or unassigned shapes).")
                .arg(text) },
        { placeImageArgs(png, QStringLiteral(R"(, "width": 100)")),
            QStringLiteral(
                "Give both \"width\" and \"height\", or neither (the frame then takes the image's size).") },
        { placeImageArgs(png, QStringLiteral(R"(, "x": 1.7e308, "width": 1.7e308, "height": 10)")),
            QStringLiteral(
                "\"width\" must be a length: a number (points) or a string with a unit such as \"210mm\", "
                "\"1in\", \"3p6\".") },
        // The image keys fail after the frame was made and the image placed: all of it goes.
        { placeImageArgs(png, QStringLiteral(R"(, "image": {"zoom": 2})")),
            QStringLiteral(
                "Unknown key \"zoom\" in \"image\". Accepted keys: x, y, scale_x, scale_y, rotation.") },
        { placeImageArgs(png, QStringLiteral(R"(, "image": {"scale_x": 0})")),
            QStringLiteral("\"image.scale_x\" must be a number from 0.01 to 100000.") },
        { placeImageArgs(png, QStringLiteral(R"(, "image": 5)")),
            QStringLiteral("place_image: \"image\" must be { x , y , scale_x , scale_y , rotation }.") },
        { placeImageArgs(png, QStringLiteral(R"(, "fit": "stretch")")),
            QStringLiteral("\"fit\" must be one of: none, contentToFrame, frameToContent, proportional, "
                           "fillProportional, center.") },
        { placeImageArgs(png, QStringLiteral(R"(, "embed": "yes")")),
            QStringLiteral("\"embed\" must be true or false.") },
    };
    for (const auto& c : cases) {
        // Taken anew for each case, after the two frames were added, so those count as part of the
        // state to be kept.
        const DocumentState before(doc());
        const Result placed = place(c.args);
        EXPECT_FALSE(placed.ok()) << c.args.toStdString();
        // Compared by its beginning only, since the message for an unreadable image goes on with a
        // reason that is not fixed here.
        EXPECT_TRUE(placed.error.startsWith(c.error)) << placed.error.toStdString() << "\n"
                                                      << c.error.toStdString();
        EXPECT_TRUE(before.unchangedIn(doc())) << c.args.toStdString();
    }
}

TEST_F(PlaceImageTest, ObjectSpecsShareTheImageKeys)
{
    const Id frame = addFrame(ObjectKind::graphicFrame);
    const QString label = QStringLiteral("object %1 (graphic_frame)").arg(frame);
    // As with placeImageArgs, `keys` starts with its own comma. It is filled in last, so nothing
    // in it is taken for a place marker.
    const auto modify = [&](const QString& keys) {
        return session->call(QStringLiteral("modify_objects"),
            jsonObject(QStringLiteral(R"({"objects": {"object": %1%2}})")
                           .arg(frame)
                           .arg(keys)
                           .toUtf8()
                           .constData()));
    };
    // This has to run before an image is placed, because a fit needs an image to work on.
    Result modified = modify(QStringLiteral(R"(, "fit": "center")"));
    EXPECT_EQ(modified.error, label + QStringLiteral(": the frame holds no image yet; give \"src\"."));

    modified = modify(QStringLiteral(R"(, "src": "%1", "image": {"scale_x": 50}, "embed": true)").arg(png));
    ASSERT_TRUE(modified.ok()) << modified.error.toStdString();
    // A copy, so it stays usable after the document moves on to another snapshot.
    qv::model::ImagePlacement image = doc().data()->object(frame)->image;
    EXPECT_EQ(image.scaleX, 0.5);
    // "scale_x" alone sets both scales. The first fit into the 100 point frame would have left 100
    // / 144 = 0.6944 here. The model stores factors, where the tools speak in percent.
    EXPECT_EQ(image.scaleY, 0.5);
    EXPECT_TRUE(image.link.embedded);

    // create_objects takes them too.
    const Result created = session->call(QStringLiteral("create_objects"),
        jsonObject(QStringLiteral(
            R"({"objects": {"type": "graphic_frame", "width": 144, "height": 72, "src": "%1"}})")
                       .arg(png)
                       .toUtf8()
                       .constData()));
    ASSERT_TRUE(created.ok()) << created.error.toStdString();
    // The answer lists the created objects in an array, even for a single one.
    const Id made = Id(created.data["created"].toArray().at(0).toObject()["id"].toInteger());
    ASSERT_NE(doc().data()->object(made), nullptr);
    EXPECT_EQ(doc().data()->object(made)->image.link.absolutePath, png);

    // The same embedding again changes nothing and makes no step.
    const int steps = doc().undoIndex();
    ASSERT_TRUE(modify(QStringLiteral(R"(, "embed": true)")).ok());
    // Compares the position in the undo history, so an empty step would show up as well.
    EXPECT_EQ(doc().undoIndex(), steps);

    // Unembedding while the file is gone links it again, shown as missing; nothing is written.
    ASSERT_TRUE(QFile::remove(png));
    modified = modify(QStringLiteral(R"(, "embed": false)"));
    ASSERT_TRUE(modified.ok()) << modified.error.toStdString();
    EXPECT_FALSE(doc().data()->object(frame)->image.link.embedded);
    // Unembedding must not write the stored bytes back to the old path on its own.
    EXPECT_FALSE(QFile::exists(png));
    const Result described = session->call(QStringLiteral("get_object"),
        jsonObject(QStringLiteral(R"({"object": %1})").arg(frame).toUtf8().constData()));
    EXPECT_EQ(described.data["link"].toObject()["status"], "missing");

    EXPECT_FALSE(modify(QStringLiteral(R"(, "embed": true)")).ok()) << "there is no file to embed";

    // An image that never came from a file has nowhere to be linked to.
    const Id nameless = addFrame(ObjectKind::graphicFrame);
    // The original PNG has been deleted by now, so the bytes kept in SetUp are written to a new
    // file.
    const QString copy = filePath(QStringLiteral("copy.png"));
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes);
    }
    ASSERT_TRUE(
        place(placeImageArgs(copy, QStringLiteral(R"(, "object": %1, "embed": true)").arg(nameless))).ok());
    // Replaces the link that remembers copy.png with a default one, so the "embed": false below
    // finds no file to go back to.
    ASSERT_TRUE(doc().updateLink(nameless, qv::model::ImageLink {}));
    const DocumentState before(doc());
    const Result refused = session->call(QStringLiteral("modify_objects"),
        jsonObject(QStringLiteral(R"({"objects": {"object": %1, "embed": false}})")
                       .arg(nameless)
                       .toUtf8()
                       .constData()));
    EXPECT_EQ(refused.error,
        QStringLiteral(
            "object %1 (graphic_frame): The image was never linked to a file. Choose a folder to save it to.")
            .arg(nameless));
    EXPECT_TRUE(before.unchangedIn(doc()));
}
