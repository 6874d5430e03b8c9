// The engine of a document without a text composer: it composes nothing.

#include "services/layout/LayoutEngine.h"

#include "model/snapshot/DocumentData.h"

namespace qv::services {

namespace {

/// A view of nothing: every story composed and fitting, no fonts, no frames.
class NullView final : public LayoutView
{
public:
    explicit NullView(quint64 revision)
        : m_revision(revision)
    { }

    quint64 revision() const override { return m_revision; }
    QList<qv::core::Id> pendingStories() const override { return {}; }
    // True for any id, even one the document does not hold, which agrees with the empty
    // pendingStories(): a caller that asks either way finds nothing to wait for.
    bool isStoryComposed(qv::core::Id) const override { return true; }
    int oversetCharacters(qv::core::Id) const override { return 0; }
    QList<qv::core::Id> oversetStories() const override { return {}; }
    TextLocation locate(qv::core::Id, int, qv::core::Id) const override { return {}; }
    QList<AutoSizeRequest> autoSizeRequests() const override { return {}; }
    QList<std::pair<QString, QString>> usedFonts() const override { return {}; }
    QList<qv::text::FontUse> fontsUsed() const override { return {}; }
    QList<FrameKey> unjustifiedFrames(const qv::model::DocumentData&) const override { return {}; }
    const qv::text::LayoutSnapshot* snapshot() const override { return nullptr; }

private:
    const quint64 m_revision;
};

// Keeps only the last view. Both kinds of run report a complete layout, so a caller that goes by
// that flag has no reason to call resume().
class NullEngine final : public LayoutEngine
{
public:
    Result update(const std::shared_ptr<const qv::model::DocumentData>& snapshot, const qv::model::ChangeSet*,
        const Options&) override
    {
        // A new view is made for each update, so one handed out earlier keeps its revision: after
        // updates at revisions 4 and 5 the first view still says 4. A null snapshot gives 0, the
        // value for no document.
        m_view = std::make_shared<NullView>(snapshot ? snapshot->revision : 0);
        return { m_view, {}, {}, true };
    }

    Result resume(int) override
    {
        // Without an update before it, or right after reset(), there is no view yet; one of
        // revision 0 is made so that the result never carries a null view.
        if (!m_view)
            m_view = std::make_shared<NullView>(0);
        return { m_view, {}, {}, true };
    }

    // Drops the engine's own reference only; a view that a caller still shares lives on.
    void reset() override { m_view.reset(); }

private:
    std::shared_ptr<const NullView> m_view;
};

} // namespace

std::unique_ptr<LayoutEngine> makeNullEngine()
{
    return std::make_unique<NullEngine>();
}

} // namespace qv::services
