#pragma once

// The documents the description and listing tests read: three facing pages (page 1 alone, pages 2
// and 3 side by side) with the default two-page master, built a record at a time.

#include "DocumentBuilder.h"

#include "headless/describe/ObjectDescription.h"
#include "model/geometry/ObjectFactory.h"

/// A document of three facing pages of 400 x 600 points and a builder for its records.
struct DescribeFixture
{
    std::unique_ptr<qv::model::Document> document = makePagedDocument(3);
    DocumentBuilder builder { *document };

    /// The current snapshot.
    const qv::model::DocumentData& data() const { return *document->data(); }

    /// The id of the master's page at `position` (0 left, 1 right).
    qv::core::Id masterPage(int position = 0) const
    {
        return data().masters.constFirst().pages.at(position).id;
    }

    /// A shape of `rect` on the master page at `position`; the rectangle is in the master page's
    /// coordinates.
    qv::core::Id addMasterRect(const QRectF& rect, int position = 0)
    {
        qv::model::PageObject object = qv::model::makeRectObject(qv::model::ObjectKind::shape, rect);
        object.page = masterPage(position);
        const QPointF corner = data().pageRect(object.page).topLeft();
        object.transform = QTransform::fromTranslate(corner.x(), corner.y());
        return builder.addObjectAsIs(object);
    }

    /// Changes the object `id` in one step.
    template<typename Change> void change(qv::core::Id id, Change&& change)
    {
        builder.build([&](qv::model::Draft& draft) { std::forward<Change>(change)(*draft.object(id)); });
    }

    /// The short or detailed description, with `views`.
    QJsonObject describe(qv::core::Id id, bool detailed, const qv::headless::DocumentViews& views = {}) const
    {
        return qv::headless::describeObject(data(), views, id, detailed);
    }
};
