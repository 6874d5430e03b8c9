#pragma once

// Paragraphs of a story shaped, and where they can be their lines broken, on a few threads of
// their own ahead of the composer, which takes each entry as a candidate and checks it as it checks
// one kept from an earlier layout, and the lines as it checks those of a paragraph pushed across
// columns of one width: working ahead changes no result, it only keeps the composer from waiting.

#include <QtGlobal>

#include <functional>
#include <memory>

namespace qv::text {
struct ComposedParagraph;
}

namespace qv::text::detail {

struct ShapedEntry;

/// What a helper made of one paragraph ahead of the composer.
struct AheadParagraph
{
    std::shared_ptr<ShapedEntry> entry; ///< the paragraph shaped; null when it is not shaped ahead
    std::shared_ptr<const ComposedParagraph> lines; ///< its lines broken for one column; null none
};

/// Paragraphs shaped (and broken) ahead of the one being composed, in a window that moves with it.
class ShapingAhead
{
public:
    /// Shapes one paragraph by index on any thread; an empty entry for one it does not shape ahead.
    using Shaper = std::function<AheadParagraph(int paragraph)>;

    /// Paragraphs worth shaping ahead: a short story is composed before helpers would start.
    static constexpr int kMinParagraphs = 16;

    /// Whether shaping ahead can pay for a story of `paragraphs`: with helpers in the pool.
    static bool worthwhile(int paragraphs);
    /// Waits for the helpers at work and ends the helpers' threads, whose word, hyphenation and
    /// font caches go with them; the next helpers start on fresh threads.
    static void endHelperThreads();

    /// Shapes paragraphs from `first` up to `count` with `shaper` as they are asked for.
    ShapingAhead(int first, int count, Shaper shaper);
    /// Drops the paragraphs not yet started and waits for those being shaped.
    ~ShapingAhead();
    ShapingAhead(const ShapingAhead&) = delete;
    ShapingAhead& operator=(const ShapingAhead&) = delete;

    /// What was made ahead for `paragraph`, making later queued paragraphs meanwhile while a helper
    /// makes it; empty when it was not started yet (the caller shapes it), not shaped ahead, or out
    /// of the range. Moves the window on past `paragraph`.
    AheadParagraph take(int paragraph);

private:
    struct Shared;
    /// Lets the helpers shape up to a window past slot `from`, starting one when none runs.
    void moveWindow(int from);

    std::shared_ptr<Shared> m_shared;
};

} // namespace qv::text::detail
