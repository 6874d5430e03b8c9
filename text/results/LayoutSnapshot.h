#pragma once

#include "core/Id.h"
#include "text/results/LayoutTypes.h"

#include <QList>
#include <QtGlobal>

#include <memory>

namespace qv::model {
class DocumentData;
}

namespace qv::text {

struct FrameLayout;
struct LayoutData;

/// A shared, read-only handle on the layout of one document revision. Copies share the
/// data; every query of a null snapshot answers with its empty result. Safe to copy and
/// read on any thread. The queries on it live in text/query/ (caret, hit testing,
/// navigation, story queries) and text/paint/ (glyph painting).
class LayoutSnapshot
{
public:
    /// A null snapshot.
    LayoutSnapshot() = default;
    /// Holds `data`, which must not be written afterwards.
    explicit LayoutSnapshot(std::shared_ptr<const LayoutData> data);

    /// True when it holds no layout data.
    bool isNull() const { return !m_data; }
    /// The layout data; null for a null snapshot.
    const std::shared_ptr<const LayoutData>& data() const { return m_data; }
    /// The document snapshot the layout was composed from; null for a null snapshot.
    const qv::model::DocumentData* document() const;
    /// The layout of a frame instance (a 0 page means the frame's own page); null when none.
    /// Valid while any copy of this snapshot lives.
    const FrameLayout* frame(FrameKey key) const;
    /// The frame instances of a document spread in drawing order; empty out of range.
    QList<FrameKey> framesOnSpread(int spreadIndex) const;
    /// The frame instances of a master spread in drawing order; empty when none.
    QList<FrameKey> framesOnMaster(qv::core::Id master) const;
    /// Sequence number of the run step that last changed the frame's layout; 0 when none.
    qint64 frameSequence(FrameKey key) const;
    /// The key with a 0 page replaced by the frame object's page when the document knows it.
    FrameKey resolveFrameKey(FrameKey key) const;

private:
    std::shared_ptr<const LayoutData> m_data;
};

/// The story whose layout holds `story`: its root story, followed out of frames anchored in other stories.
qv::core::Id outermostStory(const qv::model::DocumentData& document, qv::core::Id story);

} // namespace qv::text
