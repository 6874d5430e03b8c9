#include "text/compose/FramesAhead_p.h"

#include "core/HandOver.h"
#include "core/WorkOnPool.h"
#include "text/compose/ComposerRecords.h"
#include "text/compose/FrameResults.h"

#include <QThreadPool>

#include <new>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace qv::text::detail {

namespace {

/// Frames one helper builds at a time: a span costs a few microseconds a frame, so fewer would
/// spend more on starting helpers and taking copies of the records than on building.
constexpr int kFramesPerSpan = 32;

/// States of a span.
enum SpanState : int {
    spanQueued = 0, ///< waiting for a helper
    spanBuilding = 1, ///< a helper builds it
    spanBuilt = 2, ///< its frames are ready
    spanDropped = 3 ///< taken before a helper started it: the composer builds its frames
};

/// Whether columns `a` and `b` are the same area.
bool sameColumnArea(const ColumnArea& a, const ColumnArea& b)
{
    return a.frame == b.frame && a.column == b.column && a.rect == b.rect && a.limit == b.limit
        && a.growable == b.growable;
}

} // namespace

/// Frames `first` to `last` and what they are built from.
struct FramesAhead::Span
{
    int first = 0; ///< first frame
    int last = 0; ///< last frame
    /// The story as composing had left it when the span was started: its records share the
    /// composed layout's chunks, which are never written while shared.
    std::shared_ptr<const StoryLayout> story;
    std::atomic<int> state { spanQueued }; ///< a SpanState
    std::vector<std::shared_ptr<const FrameLayout>> frames; ///< per frame of the span, once built
};

/// What the helpers share with the owner; kept alive by the last of them.
struct FramesAhead::Shared
{
    ComposerContext context; ///< the run's snapshot, which building reads
    std::vector<std::unique_ptr<Span>> spans; ///< in frame order
    std::mutex mutex; ///< guards the waits for spans being built
    std::condition_variable changed; ///< a span was built
};

bool FramesAhead::worthwhile(const StoryLayout& layout, int firstFrame)
{
    // The last frame speaks for the overset text, which only the end of composing knows.
    return !layout.pathText && core::poolWorkers() > 1
        && int(layout.frames.size()) - 1 - std::max(firstFrame, 0) >= 2 * kFramesPerSpan;
}

FramesAhead::FramesAhead(const ComposerContext& context, const StoryLayout& layout, int firstFrame)
    : m_layout(layout)
    , m_shared(std::make_shared<Shared>())
    , m_next(std::max(firstFrame, 0))
{
    m_shared->context.document = context.document;
    aimNextSpan();
}

void FramesAhead::aimNextSpan()
{
    const int last = lastBuilt();
    m_nextEnd = m_next <= last ? m_layout.frames.at(std::min(m_next + kFramesPerSpan - 1, last) + 1).firstColumn : 0;
}

FramesAhead::~FramesAhead()
{
    for (const std::unique_ptr<Span>& span : m_shared->spans) {
        int expected = spanQueued;
        span->state.compare_exchange_strong(expected, spanDropped);
    }
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [this] {
        return std::none_of(m_shared->spans.cbegin(), m_shared->spans.cend(),
            [](const std::unique_ptr<Span>& span) { return span->state.load() == spanBuilding; });
    });
}

void FramesAhead::passed(int column)
{
    const int lastBuilt = this->lastBuilt();
    // Taken once the records fill their chunk: a copy made earlier would leave the chunk the
    // composer goes on in cut short, each keystroke keeping room for records in a few dozen.
    if (m_next > lastBuilt || column < m_nextEnd || !m_layout.paragraphs.atChunkEnd())
        return;
    auto copy = std::make_shared<StoryLayout>();
    copy->key = m_layout.key;
    copy->pathText = m_layout.pathText;
    copy->frames = m_layout.frames;
    copy->columns = m_layout.columns;
    copy->paragraphs = m_layout.paragraphs;
    const std::shared_ptr<const StoryLayout> story = std::move(copy);
    while (m_next <= lastBuilt && column >= m_nextEnd) {
        auto span = std::make_unique<Span>();
        span->first = m_next;
        span->last = std::min(m_next + kFramesPerSpan - 1, lastBuilt);
        span->story = story;
        Span* started = span.get();
        m_shared->spans.push_back(std::move(span));
        core::startOnPool(*QThreadPool::globalInstance(), [shared = m_shared, started] {
            int expected = spanQueued;
            if (!started->state.compare_exchange_strong(expected, spanBuilding))
                return;
            int state = spanBuilt;
            try {
                std::vector<std::shared_ptr<const FrameLayout>> out;
                buildFrameLayouts(out, shared->context, *started->story, started->first, started->last);
                started->frames.assign(out.begin() + started->first, out.begin() + started->last + 1);
            } catch (const std::bad_alloc&) {
                // Left unbuilt: the composer builds these frames itself, on its own thread.
                state = spanDropped;
            }
            {
                std::lock_guard lock(shared->mutex);
                started->state.store(state);
            }
            shared->changed.notify_all();
        });
        m_next = started->last + 1;
        aimNextSpan();
    }
}

std::vector<bool> FramesAhead::take(int first, int last, std::vector<std::shared_ptr<const FrameLayout>>& out)
{
    std::vector<bool> taken(size_t(std::max(0, last - first + 1)), false);
    const auto stillHolds = [this](const Span& span) {
        const StoryLayout& then = *span.story;
        if (!m_layout.frames.isSharedWith(then.frames) || !m_layout.paragraphs.startsWith(then.paragraphs))
            return false;
        const int from = m_layout.frames.at(span.first).firstColumn;
        const int to = m_layout.frames.at(span.last + 1).firstColumn;
        if (to > m_layout.columns.size() || to > then.columns.size())
            return false;
        for (int c = from; c < to; ++c) {
            if (!sameColumnArea(m_layout.columns.at(c), then.columns.at(c)))
                return false;
        }
        return true;
    };
    for (const std::unique_ptr<Span>& span : m_shared->spans) {
        if (span->last < first || span->first > last)
            continue;
        int expected = spanQueued;
        if (span->state.compare_exchange_strong(expected, spanDropped) || expected == spanDropped)
            continue;
        {
            std::unique_lock lock(m_shared->mutex);
            m_shared->changed.wait(lock, [&span] { return span->state.load() != spanBuilding; });
        }
        if (span->state.load() != spanBuilt || !stillHolds(*span))
            continue;
        for (int f = std::max(first, span->first); f <= std::min(last, span->last); ++f) {
            out[size_t(f)] = span->frames.at(size_t(f - span->first));
            taken[size_t(f - first)] = true;
        }
    }
    return taken;
}

} // namespace qv::text::detail
