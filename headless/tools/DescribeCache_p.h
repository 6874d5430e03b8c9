#pragma once

// What document_info keeps from one call to the next: the content it built of the snapshot and
// layout view it described last. Both never change, and finding the fonts alone walks every run
// of every story, so a document described again unchanged answers at once.

#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutView.h"

#include <QJsonObject>

#include <functional>
#include <memory>

namespace qv::headless {

/// The content of document_info for one snapshot and layout view, built once.
struct DescribeCache
{
    /// The snapshot and the layout view the content is that of; it is built again for others.
    std::weak_ptr<const qv::model::DocumentData> snapshot;
    std::weak_ptr<const qv::services::LayoutView> view; ///< see `snapshot`
    QJsonObject content; ///< what `build` made of them

    /// The content of `current` and `currentView`, built with `build` only when the cache holds
    /// another's.
    const QJsonObject& contentOf(const std::shared_ptr<const qv::model::DocumentData>& current,
        const std::shared_ptr<const qv::services::LayoutView>& currentView,
        const std::function<QJsonObject()>& build)
    {
        if (snapshot.lock() != current || view.lock() != currentView) {
            content = build();
            snapshot = current;
            view = currentView;
        }
        return content;
    }
};

} // namespace qv::headless
