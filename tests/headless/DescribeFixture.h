#pragma once

// The documents the description and listing tests read: three facing pages (page 1 alone, pages 2
// and 3 side by side) with the default two-page master, built a record at a time, and a layout
// view that reports chosen overset counts.

#include "DocumentBuilder.h"

#include "headless/describe/ObjectDescription.h"
#include "model/geometry/ObjectFactory.h"
#include "services/layout/LayoutView.h"

#include <QHash>

/// A layout view that knows only the overset counts it is given.
class OversetView : public qv::services::LayoutView
{
public:
    QHash<qv::core::Id, int> overset; ///< characters that did not fit, by story

    quint64 revision() const override { return 0; }
    QList<qv::core::Id> pendingStories() const override { return {}; }
    bool isStoryComposed(qv::core::Id) const override { return true; }
    int oversetCharacters(qv::core::Id story) const override { return overset.value(story); }
    QList<qv::core::Id> oversetStories() const override { return overset.keys(); }
    qv::services::TextLocation locate(qv::core::Id, int, qv::core::Id) const override { return {}; }
    QList<qv::services::AutoSizeRequest> autoSizeRequests() const override { return {}; }
    QList<std::pair<QString, QString>> usedFonts() const override { return {}; }
    QList<qv::text::FontUse> fontsUsed() const override { return {}; }
    QList<qv::services::FrameKey> unjustifiedFrames(const qv::model::DocumentData&) const override
    {
        return {};
    }
    const qv::text::LayoutSnapshot* snapshot() const override { return nullptr; }
};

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
