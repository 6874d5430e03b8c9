// The object listing: pages in order with the master items they show first, master spreads, the
// type and layer filters, and the order in which bad arguments are reported.

#include "DescribeFixture.h"
#include "HeadlessTestSupport.h"

#include "headless/describe/ObjectListing.h"

#include <gtest/gtest.h>

using namespace qv::headless;
using qv::core::Id;

namespace {

/// The listing of `args`, which must succeed.
QJsonObject listing(const DescribeFixture& fixture, const char* args)
{
    QJsonObject data;
    QString error;
    EXPECT_TRUE(listObjects(fixture.data(), {}, jsonObject(args), data, error))
        << args << ": " << error.toStdString();
    return data;
}

/// The ids of a listing's entries, in order.
QList<double> listedIds(const QJsonObject& data)
{
    QList<double> ids;
    for (const QJsonValue& entry : data.value("objects").toArray())
        ids.append(entry.toObject().value("id").toDouble());
    return ids;
}

} // namespace

TEST(ObjectListing, PagesInOrderWithTheMasterItemsTheyShowFirst)
{
    DescribeFixture fixture;
    const Id onFirst = fixture.builder.addRect(QRectF(0, 0, 10, 10), qv::model::ObjectKind::shape, 0);
    const Id frame = fixture.builder.addRect(QRectF(0, 0, 10, 10), qv::model::ObjectKind::textFrame, 2);
    const Id onThird = fixture.builder.addRect(QRectF(0, 0, 10, 10), qv::model::ObjectKind::shape, 2);
    const Id leftItem = fixture.addMasterRect(QRectF(1, 1, 5, 5), 0);
    const Id rightItem = fixture.addMasterRect(QRectF(1, 1, 5, 5), 1);

    const QJsonObject all = listing(fixture, "{}");
    EXPECT_EQ(all.value("count"), 3);
    EXPECT_EQ(listedIds(all), (QList<double> { double(onFirst), double(frame), double(onThird) }));

    // Page 3 is a right-hand page: it shows the master's right page.
    const QJsonObject third = listing(fixture, R"({"page": 3, "master_items": true})");
    EXPECT_EQ(listedIds(third), (QList<double> { double(rightItem), double(frame), double(onThird) }));
    const QJsonObject item = third.value("objects").toArray().at(0).toObject();
    EXPECT_EQ(item.value("master_item"), true);
    EXPECT_EQ(item.value("shown_on_page"), 3);
    EXPECT_EQ(item.value("master"), "A-Master");
    EXPECT_EQ(item.value("master_page"), 2);
    EXPECT_FALSE(third.value("objects").toArray().at(1).toObject().contains("master_item"));

    const QJsonObject spread = listing(fixture, R"({"master": "A"})");
    EXPECT_EQ(listedIds(spread), (QList<double> { double(leftItem), double(rightItem) }));
    EXPECT_FALSE(spread.value("objects").toArray().at(0).toObject().contains("master_item"));
    // Entries are the short form.
    EXPECT_FALSE(spread.value("objects").toArray().at(0).toObject().contains("fill"));
}

TEST(ObjectListing, TypeAndLayerFiltersMatchLoosely)
{
    DescribeFixture fixture;
    const Id frame = fixture.builder.addRect(QRectF(0, 0, 10, 10), qv::model::ObjectKind::textFrame);
    fixture.builder.addRect(QRectF(0, 0, 10, 10));
    qv::model::PageObject path = qv::model::makePathObject({ qv::model::Subpath {
        { qv::model::PathPoint {}, qv::model::PathPoint { { 5, 5 }, { 5, 5 }, { 5, 5 } } } } });
    const Id freePath = fixture.builder.addObject(path);
    qv::model::PageObject pathShape
        = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 0, 5, 5));
    pathShape.shape = qv::model::ShapeKind::path;
    const Id shapedPath = fixture.builder.addObject(pathShape);

    EXPECT_EQ(listedIds(listing(fixture, R"({"type": "Text-Frame"})")), QList<double> { double(frame) });
    // A shape with a free-path outline is a path as much as a path object is.
    EXPECT_EQ(listedIds(listing(fixture, R"({"type": "PATH"})")),
        (QList<double> { double(freePath), double(shapedPath) }));

    const Id upper = fixture.document->addLayer(QStringLiteral("Notes"), 1);
    ASSERT_NE(upper, 0);
    const Id noted = fixture.builder.addObject([&] {
        qv::model::PageObject object
            = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 0, 5, 5));
        object.layer = upper;
        return object;
    }());
    EXPECT_EQ(
        listedIds(listing(fixture, R"({"layer": "Notes", "page": 1})")), QList<double> { double(noted) });
}

TEST(ObjectListing, BadArgumentsAreReportedInTheirOrder)
{
    DescribeFixture fixture;
    const char* const typeMessage = "\"type\" must be one of: text_frame, graphic_frame, rectangle, ellipse, "
                                    "polygon, line, path, group.";
    const struct
    {
        const char* args;
        const char* error;
    } cases[] = {
        { R"({"type": "frame", "master_items": 1})", typeMessage },
        { R"({"type": 3})", typeMessage },
        { R"({"master_items": "yes", "layer": "None"})", "\"master_items\" must be true or false." },
        { R"({"layer": "None", "master": "Z"})", "There is no such layer." },
        // An unknown master is reported before the conflict with "page".
        { R"({"master": "Z", "page": 1})", "There is no such master." },
        { R"({"master": "A", "page": 1})", "Give \"page\" or \"master\", not both." },
        { R"({"page": 9})", "There is no page 9: the document has 3 page(s)." },
    };
    for (const auto& c : cases) {
        QJsonObject data;
        QString error;
        EXPECT_FALSE(listObjects(fixture.data(), {}, jsonObject(c.args), data, error)) << c.args;
        // The resolvers' messages go on with the lists of what exists.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << c.args << ": " << error.toStdString();
        EXPECT_TRUE(data.isEmpty()) << c.args;
    }
}

TEST(ObjectListing, EachStorysThreadIsNamedOnce)
{
    // A story threaded through three frames: its frames are listed once, not once for every frame
    // of it, which made a long book's listing too large to send.
    DescribeFixture fixture;
    const Id first = fixture.builder.addTextFrame(QStringLiteral("Threaded"));
    const Id story = fixture.data().object(first)->story;
    const Id second = fixture.builder.addTextFrame(QString(), QRectF(0, 120, 100, 100), story);
    const Id third = fixture.builder.addTextFrame(QString(), QRectF(0, 240, 100, 100), story);
    const Id single = fixture.builder.addTextFrame(QStringLiteral("Alone"), QRectF(200, 0, 100, 100));

    const QJsonObject all = listing(fixture, "{}");
    const QJsonArray objects = all.value("objects").toArray();
    ASSERT_EQ(objects.size(), 4);
    for (const QJsonValue entry : objects)
        EXPECT_FALSE(entry.toObject().contains("thread_frames"));
    EXPECT_EQ(objects.at(1).toObject().value("thread_index"), 1);
    EXPECT_FALSE(objects.at(3).toObject().contains("thread_index"));
    EXPECT_EQ(compactJson(all.value("threads")),
        QStringLiteral(R"([{"frames":[%1,%2,%3],"story":%4}])")
            .arg(first)
            .arg(second)
            .arg(third)
            .arg(story)
            .toUtf8());
    EXPECT_EQ(all.value("objects").toArray().at(3).toObject().value("id").toDouble(), double(single));
    // A listing without threaded frames has no "threads".
    EXPECT_FALSE(listing(fixture, R"({"type": "rectangle"})").contains("threads"));
}
