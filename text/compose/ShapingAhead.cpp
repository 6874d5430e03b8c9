#include "text/compose/ShapingAhead_p.h"

#include "core/HandOver.h"
#include "text/compose/ShapedTextCache.h"
#include "text/fonts/FaceMetrics.h"
#include "text/hyphenation/Hyphenator.h"
#include "text/shaping/ShapeCache.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <new>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace qv::text::detail {

namespace {

/// Paragraphs shaped ahead of the one being composed: enough that the helpers find work while a
/// long paragraph holds the composer up, few enough that a run the budget cuts wastes little.
constexpr int kWindow = 32;
/// Pool threads working ahead at once: a helper that shapes and breaks a paragraph takes several
/// times as long as the composer takes to set its lines again, so the composer of a 1 000-page
/// book still waits for four, each busy the whole layout, and lays the book out in 0.65 to 0.7 s
/// with eight instead of 0.75 to 0.85 s, for about 11 MiB more of word caches, each thread warming
/// its own.
constexpr int kMaxHelpers = 8;

/// Words a helper's own word cache holds at least (see ShapeCache::maxWords), and a generation of
/// its hyphenation answers: with eight helpers breaking a 1 000-page book ahead, caches of the
/// usual size took its peak from 126 to 141 MB; these keep it near 128 MB, for about as many
/// instructions (the words and the answers a helper lacks come from those all threads share).
constexpr std::size_t kHelperCachedWords = 2048;
constexpr std::size_t kHelperHyphenationWords = 512;
/// Words all helpers together hold in their own caches: where few run, each keeps more of them.
/// A lone helper on two cores emptied its 2 048 words every few pages of a book of 4 000 distinct
/// words, and took each again from those every thread shares, under a lock the composer takes
/// too: 3 % of the 200-page export. 16 384 words cost at most 4 MiB.
constexpr std::size_t kAllHelpersCachedWords = 16384;
/// A generation of hyphenation answers all helpers together hold: where few run (a lone helper on
/// two cores breaks half the book), each keeps more of them. With one helper, 512 answers made it
/// walk the patterns again for most words: 47 M more instructions than one thread for the 200-page
/// book, 1 to 2 % of its export on two cores; 4 096 of them cost 1 MiB.
constexpr std::size_t kAllHelpersHyphenationWords = 4096;

/// Each of `helpers` helpers' share of what `all` of them hold together, `least` at least.
std::size_t helperShare(std::size_t all, std::size_t least, int helpers)
{
    return std::max(least, all / std::size_t(std::max(1, helpers)));
}

/// States of a paragraph's slot.
enum SlotState : int {
    queued = 0, ///< waiting for a helper
    shaping = 1, ///< a helper shapes it
    shaped = 2, ///< its entry is ready
    dropped = 3 ///< taken before a helper started it: nobody shapes it ahead
};

/// The threads the helpers run on: a pool of their own, as many threads as helpers. Each thread
/// keeps its word, hyphenation and font caches, so a helper must not land on any of the global
/// pool's threads: there, once an export has started one thread a core, each start of a helper
/// takes the next idle one, and every layout pays again for the caches of a dozen cold threads
/// (and holds a dozen copies of them). Layouts running at once share its threads: a paragraph no
/// helper reached in time is shaped by its composer, as always.
QThreadPool& helperPool()
{
    struct HelperPool : QThreadPool
    {
        HelperPool()
        {
            setMaxThreadCount(kMaxHelpers);
            // Its threads end with the application, as the global pool's do: their fonts can be
            // released only while the application still exists.
            endWithApplicationFonts(this);
        }
    };
    static HelperPool pool;
    return pool;
}

} // namespace

/// What the helpers share with the owner; kept alive by the last of them.
struct ShapingAhead::Shared
{
    /// One paragraph's place in the window.
    struct Slot
    {
        std::atomic<int> state { queued }; ///< a SlotState
        AheadParagraph made; ///< what a helper made, once shaped
    };

    Shared(int firstParagraph, int count, Shaper function)
        : slots(std::size_t(std::max(0, count)))
        , shaper(std::move(function))
        , first(firstParagraph)
    {
    }

    /// A helper on a pool thread: shapes the queued slots below the limit in order, until none
    /// is left; then leaves, unless the limit moved on meanwhile and no other helper took its place.
    void help()
    {
        // The words of a helper's paragraphs come from those every thread shares once one thread
        // shaped them: a helper keeps few of its own, lest each hold a copy of the book's words.
        ShapeCache::forThread().maxWords = helperShare(kAllHelpersCachedWords, kHelperCachedWords, maxHelpers);
        Hyphenator::limitThreadCache(
            helperShare(kAllHelpersHyphenationWords, kHelperHyphenationWords, maxHelpers));
        for (;;) {
            if (shapeNextQueued())
                continue;
            helpers.fetch_sub(1);
            if (next.load() >= limit.load() || !enlist())
                return;
        }
    }
    /// Takes the first queued slot below the limit and shapes it on the calling thread; false when
    /// none is left.
    bool shapeNextQueued()
    {
        int i = next.load();
        while (i < limit.load() && !next.compare_exchange_weak(i, i + 1)) { }
        if (i >= limit.load())
            return false;
        shape(i);
        return true;
    }
    /// Counts one more helper when fewer than kMaxHelpers run; whether it was counted.
    bool enlist()
    {
        int running = helpers.load();
        while (running < maxHelpers) {
            if (helpers.compare_exchange_weak(running, running + 1))
                return true;
        }
        return false;
    }
    /// Shapes slot `i` unless it was dropped first.
    void shape(int i)
    {
        Slot& slot = slots[std::size_t(i)];
        int expected = queued;
        if (!slot.state.compare_exchange_strong(expected, shaping))
            return;
        AheadParagraph made;
        try {
            made = shaper(first + i);
        } catch (const std::bad_alloc&) {
            // Left unmade: the composer shapes the paragraph itself when it takes it, where
            // running out of memory fails the layout run rather than the process.
        }
        const std::lock_guard lock(mutex);
        slot.made = std::move(made);
        slot.state.store(shaped);
        changed.notify_all();
    }

    std::vector<Slot> slots; ///< per paragraph from the first
    Shaper shaper; ///< shapes, and may break, one paragraph
    int first = 0; ///< paragraph of slot 0
    int maxHelpers = 1; ///< helpers running at most
    std::atomic<int> next { 0 }; ///< first slot no helper took yet
    std::atomic<int> limit { 0 }; ///< slots below it may be shaped
    std::atomic<int> helpers { 0 }; ///< helpers running
    std::mutex mutex; ///< guards the entries and the waits
    std::condition_variable changed; ///< a slot being shaped is ready
};

bool ShapingAhead::worthwhile(int paragraphs)
{
    return paragraphs >= kMinParagraphs && QThreadPool::globalInstance()->maxThreadCount() > 1;
}

void ShapingAhead::endHelperThreads()
{
    helperPool().waitForDone();
}

ShapingAhead::ShapingAhead(int first, int count, Shaper shaper)
    : m_shared(std::make_shared<Shared>(first, count - first, std::move(shaper)))
{
    // The composer is one of the threads at work: it makes paragraphs ahead itself while it waits
    // (see take), and on two cores a second helper only took processor time from it.
    m_shared->maxHelpers = std::clamp(QThreadPool::globalInstance()->maxThreadCount() - 1, 1, kMaxHelpers);
    moveWindow(0);
}

ShapingAhead::~ShapingAhead()
{
    Shared& shared = *m_shared;
    shared.limit.store(0);
    for (Shared::Slot& slot : shared.slots) {
        int expected = queued;
        slot.state.compare_exchange_strong(expected, dropped);
    }
    std::unique_lock lock(shared.mutex);
    shared.changed.wait(lock, [&] {
        return std::none_of(shared.slots.cbegin(), shared.slots.cend(),
            [](const Shared::Slot& slot) { return slot.state.load() == shaping; });
    });
    // What was made ahead and not taken goes now: a helper still queued in the pool holds the
    // shared state until it runs, and a run cut by the budget, or by its document closing,
    // would leave a window of shaped and broken paragraphs with it.
    for (Shared::Slot& slot : shared.slots)
        slot.made = {};
}

AheadParagraph ShapingAhead::take(int paragraph)
{
    Shared& shared = *m_shared;
    const int i = paragraph - shared.first;
    if (i < 0 || i >= int(shared.slots.size()))
        return {};
    moveWindow(i + 1);
    Shared::Slot& slot = shared.slots[std::size_t(i)];
    int expected = queued;
    if (slot.state.compare_exchange_strong(expected, dropped))
        return {};
    // While a helper makes this one, the composer makes the next queued ones as a helper would,
    // rather than wait: with two threads, the helper is most often still shaping and breaking the
    // very paragraph asked for next, and the composer would wait out every one of them.
    while (slot.state.load() == shaping && shared.shapeNextQueued()) { }
    std::unique_lock lock(shared.mutex);
    shared.changed.wait(lock, [&] { return slot.state.load() != shaping; });
    slot.state.store(dropped);
    return std::move(slot.made);
}

void ShapingAhead::moveWindow(int from)
{
    Shared& shared = *m_shared;
    const int end = std::min(int(shared.slots.size()), from + kWindow);
    if (end <= shared.limit.load())
        return;
    shared.limit.store(end);
    if (shared.next.load() < end && shared.enlist()) {
        std::shared_ptr<Shared> keep = m_shared;
        core::startOnPool(helperPool(), [keep] { keep->help(); });
    }
}

} // namespace qv::text::detail
