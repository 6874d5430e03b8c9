#pragma once

// The object tool tests' document: three facing pages of 400 x 600 points (page 1 alone on the
// right, pages 2 and 3 side by side) with the default master "A-Master", through the session.

#include "HeadlessSessionFixture.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <QJsonArray>

/// A headless session with the three-page document open and helpers for object calls.
class ObjectToolTest : public HeadlessTest
{
protected:
    ObjectToolTest()
    {
        EXPECT_TRUE(
            call("new_document", R"({"pages": 3, "facing_pages": true, "width": 400, "height": 600})").ok());
    }

    /// The data of a call that must succeed.
    QJsonObject succeed(const QString& tool, const char* args)
    {
        const Result result = call(tool, args);
        EXPECT_TRUE(result.ok()) << tool.toStdString() << " " << args << ": " << result.error.toStdString();
        return result.data;
    }
    /// The message of a call that must fail, which must leave the document as it was.
    QString refusal(const QString& tool, const char* args)
    {
        const DocumentState before(doc());
        const Result result = call(tool, args);
        EXPECT_FALSE(result.ok()) << tool.toStdString() << " " << args;
        EXPECT_TRUE(result.data.isEmpty()) << args;
        EXPECT_TRUE(before.unchangedIn(doc())) << args;
        return result.error;
    }
    /// The description of the only object a create_objects call made.
    QJsonObject createOne(const char* args)
    {
        const QJsonArray created = succeed(QStringLiteral("create_objects"), args).value("created").toArray();
        EXPECT_EQ(created.size(), 1) << args;
        return created.at(0).toObject();
    }
    /// The id in a description.
    static qv::core::Id idOf(const QJsonObject& description)
    {
        return qv::core::Id(description.value("id").toDouble());
    }
    /// The record of an object in the current snapshot; it must exist.
    const qv::model::PageObject& record(qv::core::Id id) const
    {
        const qv::model::PageObject* object = doc().data()->object(id);
        EXPECT_TRUE(object) << id;
        static const qv::model::PageObject none;
        return object ? *object : none;
    }
    /// The detailed description through get_object.
    QJsonObject details(qv::core::Id id)
    {
        return succeed(QStringLiteral("get_object"), QStringLiteral(R"({"object": %1})").arg(id).toUtf8().constData());
    }
    /// A text frame with `text` typed into its story straight through the document.
    qv::core::Id frameWithText(const QString& text, const char* box = R"("x": 20, "y": 20, "width": 200, "height": 300)")
    {
        const qv::core::Id frame = idOf(createOne(
            QStringLiteral(R"({"objects": {"type": "text_frame", %1}})").arg(QLatin1StringView(box)).toUtf8().constData()));
        EXPECT_TRUE(doc().insertText(record(frame).story, 0, text, false, std::nullopt));
        return frame;
    }
};
