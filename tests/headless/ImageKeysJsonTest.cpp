// The image keys of a graphic frame: fitting names, the fitting options a spec asks for over the
// stored ones, the content transform over the frame's current one, the source path, and the keys
// written back.

#include "HeadlessTestSupport.h"

#include "headless/codec/ImageKeysJson.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv::headless;
using qv::model::FittingMode;
using qv::model::FrameFitting;
using qv::model::PageObject;
using qv::model::ReferencePoint;

namespace {

/// A frame at (10, 20) of 100 × 80 points whose image sits 5 points in, at 50 % and 10 degrees.
PageObject imageKeysFrame()
{
    PageObject frame;
    frame.kind = qv::model::ObjectKind::graphicFrame;
    frame.rect = QRectF(10, 20, 100, 80);
    frame.image.link.absolutePath = QStringLiteral("/images/a.png");
    // Offsets are stored in the coordinates of the frame's rectangle, not from its corner: 10 + 5
    // = 15 and 20 + 5 = 25.
    frame.image.offset = QPointF(15, 25);
    // Stored as factors, while the JSON keys use percent: 0.5 here is "scale_x": 50 there.
    frame.image.scaleX = 0.5;
    frame.image.scaleY = 0.5;
    frame.image.rotation = 10;
    return frame;
}

FrameFitting storedFitting(
    FittingMode mode, ReferencePoint align = ReferencePoint::center, bool autoFit = false)
{
    FrameFitting fitting;
    fitting.mode = mode;
    fitting.align = align;
    fitting.autoFit = autoFit;
    // Four different values that no key in these tests sets, so a merge that lost or mixed up the
    // crop would fail the comparison of the whole options.
    fitting.crop = { 1, 2, 3, 4 };
    return fitting;
}

} // namespace

TEST(ImageKeys, FittingNamesReadLooselyAndListTheirSpellings)
{
    FittingMode mode = FittingMode::none;
    QString error;
    EXPECT_TRUE(readFit(jsonValue(R"("fill_proportional")"), mode, QStringLiteral("fit"), error));
    EXPECT_EQ(mode, FittingMode::fillProportional);
    ReferencePoint align = ReferencePoint::center;
    EXPECT_TRUE(readFitAlign(jsonValue(R"("Bottom Right")"), align, QStringLiteral("fit_align"), error));
    EXPECT_EQ(align, ReferencePoint::bottomRight);

    // A number is refused rather than taken as the position of a mode in the list.
    EXPECT_FALSE(readFit(jsonValue("3"), mode, QStringLiteral("fit"), error));
    EXPECT_EQ(error,
        "\"fit\" must be one of: none, contentToFrame, frameToContent, proportional, fillProportional, "
        "center.");
    // The refused read left the value from the successful one above.
    EXPECT_EQ(mode, FittingMode::fillProportional);
    EXPECT_FALSE(readFitAlign(jsonValue(R"("middle")"), align, QStringLiteral("fit_align"), error));
    EXPECT_EQ(error,
        "\"fit_align\" must be one of: topLeft, top, topRight, left, center, right, bottomLeft, bottom, "
        "bottomRight.");
}

TEST(ImageKeys, FittingKeysMergeOntoTheStoredOptions)
{
    // `apply` is the fitting to carry out now and `after` the options to store. They usually share
    // the mode but part for frame to content: the last case applies frameToContent while
    // fillProportional stays stored.
    const struct
    {
        FrameFitting stored;
        const char* spec;
        FittingMode apply;
        FrameFitting after;
    } cases[] = {
        // A frame that never fitted is fitted proportionally, and keeps that mode.
        { storedFitting(FittingMode::none), R"({"fit_align": "top"})", FittingMode::proportional,
            storedFitting(FittingMode::proportional, ReferencePoint::top) },
        { storedFitting(FittingMode::center), R"({"auto_fit": true})", FittingMode::center,
            storedFitting(FittingMode::center, ReferencePoint::center, true) },
        { storedFitting(FittingMode::proportional), R"({"fit": "contentToFrame"})",
            FittingMode::contentToFrame, storedFitting(FittingMode::contentToFrame) },
        // Frame to content fits once; the stored mode stays.
        { storedFitting(FittingMode::fillProportional, ReferencePoint::left),
            R"({"fit": "frame-to-content"})", FittingMode::frameToContent,
            storedFitting(FittingMode::fillProportional, ReferencePoint::left) },
    };
    for (const auto& c : cases) {
        FittingChange change;
        QString error;
        ASSERT_TRUE(readFittingKeys(jsonObject(c.spec), c.stored, change, error))
            << c.spec << error.toStdString();
        EXPECT_EQ(change.apply, c.apply) << c.spec;
        EXPECT_EQ(change.options, c.after) << c.spec;
    }

    const struct
    {
        const char* spec;
        const char* error;
    } refusals[] = {
        { R"({"fit": "zoom"})",
            "\"fit\" must be one of: none, contentToFrame, frameToContent, proportional, fillProportional, "
            "center." },
        { R"({"fit": "center", "auto_fit": "yes"})", "\"auto_fit\" must be true or false." },
    };
    for (const auto& r : refusals) {
        FittingChange change;
        QString error;
        // In the second refusal "fit" is valid and only "auto_fit" is wrong, so this also shows
        // that a good key is not written before a later one fails.
        EXPECT_FALSE(readFittingKeys(jsonObject(r.spec), storedFitting(FittingMode::none), change, error));
        EXPECT_EQ(error, r.error) << r.spec;
        EXPECT_EQ(change.options, FrameFitting()) << "the output is left as it was";
    }
}

TEST(ImageKeys, ContentTransformKeepsWhatTheValueLeavesOut)
{
    const PageObject frame = imageKeysFrame();
    // "x" and "y" count from the frame's corner, so "1in" gives 10 + 72 = 82 and a "y" of 0 gives
    // 20. "scale_x" alone sets both scales, as 200 giving 2 and 2 shows, but "scale_y" alone
    // leaves the horizontal scale at 0.5.
    const struct
    {
        const char* json;
        ContentTransform expected;
    } cases[] = {
        { "{}", { QPointF(15, 25), 0.5, 0.5, 10 } },
        // One scale scales both ways; two scale unevenly.
        { R"({"scale_x": 50})", { QPointF(15, 25), 0.5, 0.5, 10 } },
        { R"({"scale_x": 200})", { QPointF(15, 25), 2, 2, 10 } },
        { R"({"scale_x": 50, "scale_y": 100})", { QPointF(15, 25), 0.5, 1, 10 } },
        { R"({"scale_y": 300})", { QPointF(15, 25), 0.5, 3, 10 } },
        { R"({"x": "1in", "y": 0, "rotation": -90})", { QPointF(82, 20), 0.5, 0.5, -90 } },
    };
    for (const auto& c : cases) {
        ContentTransform out;
        QString error;
        ASSERT_TRUE(readContentTransform(jsonValue(c.json), frame, out, QStringLiteral("place_image"), error))
            << c.json << error.toStdString();
        EXPECT_EQ(out.offset, c.expected.offset) << c.json;
        EXPECT_DOUBLE_EQ(out.scaleX, c.expected.scaleX) << c.json;
        EXPECT_DOUBLE_EQ(out.scaleY, c.expected.scaleY) << c.json;
        EXPECT_DOUBLE_EQ(out.rotation, c.expected.rotation) << c.json;
    }
}

TEST(ImageKeys, ContentTransformRefusals)
{
    PageObject far = imageKeysFrame();
    // The left edge becomes the largest finite double, about 1.8e308; adding 1.7e308 to it
    // overflows to infinity, though the given length is a finite number.
    far.rect.moveLeft(std::numeric_limits<double>::max());
    const struct
    {
        PageObject frame;
        const char* json;
        const char* error;
    } cases[] = {
        { imageKeysFrame(), "[1, 2]",
            "object 7: \"image\" must be { x , y , scale_x , scale_y , rotation }." },
        { imageKeysFrame(), R"({"zoom": 2})",
            "Unknown key \"zoom\" in \"image\". Accepted keys: x, y, scale_x, scale_y, rotation." },
        { imageKeysFrame(), R"({"scale_x": 0})", "\"image.scale_x\" must be a number from 0.01 to 100000." },
        { imageKeysFrame(), R"({"scale_y": 100001})",
            "\"image.scale_y\" must be a number from 0.01 to 100000." },
        { imageKeysFrame(), R"({"rotation": "45"})",
            "\"image.rotation\" must be a number from -360000 to 360000." },
        { imageKeysFrame(), R"({"y": "far"})",
            "\"image.y\" must be a length: a number (points) or a string with a unit such as \"210mm\", "
            "\"1in\", "
            "\"3p6\"." },
        // Finite alone, infinite once added to the frame's corner: the file could not keep it.
        { far, R"({"x": 1.7e308})",
            "\"image.x\" must be a length: a number (points) or a string with a unit such as \"210mm\", "
            "\"1in\", "
            "\"3p6\"." },
    };
    for (const auto& c : cases) {
        // Starts from values that none of the inputs could give, so a partly written offset would
        // show.
        ContentTransform out { QPointF(-1, -1), 7, 7, 7 };
        QString error;
        // The name passed in appears in the message about the value's overall shape; errors in a
        // single key name the key instead, such as "image.x".
        EXPECT_FALSE(
            readContentTransform(jsonValue(c.json), c.frame, out, QStringLiteral("object 7"), error));
        EXPECT_EQ(error, c.error) << c.json;
        EXPECT_EQ(out.offset, QPointF(-1, -1)) << c.json;
    }
}

TEST(ImageKeys, SourceIsANonEmptyText)
{
    QString path;
    QString error;
    // The JSON text escapes the backslash, and the expected C++ literal does the same, so both
    // mean c\d.png. The path comes back as written: ".." is not resolved and the backslash is not
    // turned into a slash.
    ASSERT_TRUE(
        readImageSource(jsonValue(R"("pics/../c\\d.png")"), path, QStringLiteral("place_image"), error));
    EXPECT_EQ(path, "pics/../c\\d.png");

    for (const char* bad : { R"("")", "7", "null" }) {
        // Set again in each round, so every refusal is shown to leave the path alone.
        path = QStringLiteral("kept");
        EXPECT_FALSE(readImageSource(jsonValue(bad), path, QStringLiteral("object 3 (Photo)"), error));
        EXPECT_EQ(error, "object 3 (Photo): \"src\" is the path of an image file.") << bad;
        EXPECT_EQ(path, "kept");
    }
}

TEST(ImageKeys, WrittenKeysReadBackToTheSameTransform)
{
    PageObject frame = imageKeysFrame();
    // Makes the two scales differ, so the reading back depends on both keys: "scale_x" alone would
    // scale both ways.
    frame.image.scaleY = 1.25;
    frame.image.fitting = storedFitting(FittingMode::fillProportional, ReferencePoint::topRight, true);
    // The image's position is written from the frame's corner: 15 - 10 = 5 and 25 - 20 = 5. The
    // factors 0.5 and 1.25 become 50 and 125.
    const QJsonObject keys = imageKeysToJson(frame);
    EXPECT_EQ(compactJson(keys),
        R"({"auto_fit":true,"display":"useView","embed":false,"fit":"fillProportional","fit_align":"topRight",)"
        R"("image":{"rotation":10,"scale_x":50,"scale_y":125,"x":5,"y":5}})");

    PageObject moved = frame;
    // Keeps the frame's rectangle but drops its image data, so scale, rotation and offset can only
    // come from the keys; 5 points from the corner (10, 20) gives (15, 25) again.
    moved.image = qv::model::ImagePlacement();
    ContentTransform out;
    QString error;
    ASSERT_TRUE(readContentTransform(keys.value("image"), moved, out, QStringLiteral("x"), error));
    EXPECT_EQ(out.offset, frame.image.offset);
    EXPECT_DOUBLE_EQ(out.scaleX, frame.image.scaleX);
    EXPECT_DOUBLE_EQ(out.scaleY, frame.image.scaleY);
    EXPECT_DOUBLE_EQ(out.rotation, frame.image.rotation);
    FittingChange change;
    // Merged onto default options, so the three values below must come from the keys. The whole
    // options are not compared, because the crop is not among the written keys.
    ASSERT_TRUE(readFittingKeys(keys, FrameFitting(), change, error));
    EXPECT_EQ(change.options.mode, frame.image.fitting.mode);
    EXPECT_EQ(change.options.align, frame.image.fitting.align);
    EXPECT_TRUE(change.options.autoFit);
}

TEST(ImageKeys, KeysThatNeedAnImage)
{
    // The source, the display setting and the position of the object itself do not count as
    // adjustments to an image.
    EXPECT_FALSE(hasImageAdjustments(jsonObject(R"({"src": "a.png", "display": "fast", "x": 3})")));
    // Only the presence of a key matters here: wrong types and null count as well, so their values
    // are left for the readers to refuse.
    for (const char* spec :
        { R"({"fit": 1})", R"({"image": {}})", R"({"embed": null})", R"({"auto_fit": 0})" })
        EXPECT_TRUE(hasImageAdjustments(jsonObject(spec))) << spec;
    // The fitting keys are a narrower set: "image" and "embed" need an image but do not ask for
    // fitting.
    EXPECT_FALSE(hasFittingKeys(jsonObject(R"({"image": {}, "embed": true})")));
    EXPECT_TRUE(hasFittingKeys(jsonObject(R"({"fit_align": "top"})")));
}
