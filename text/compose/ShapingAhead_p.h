#pragma once

// Paragraphs of a story shaped on a few pool threads ahead of the composer, which takes each
// entry as a candidate and checks it as it checks one kept from an earlier layout: shaping ahead
// changes no result, it only keeps the composer from waiting for shaping.

#include <QtGlobal>

#include <functional>
#include <memory>

namespace qv::text::detail {

struct ShapedEntry;

/// Paragraphs shaped ahead of the one being composed, in a window that moves with it.
class ShapingAhead
{
public:
    /// Shapes one paragraph by index on any thread; null for one it does not shape ahead.
    using Shaper = std::function<std::shared_ptr<ShapedEntry>(int paragraph)>;

    /// Paragraphs worth shaping ahead: a short story is composed before helpers would start.
    static constexpr int kMinParagraphs = 16;

    /// Whether shaping ahead can pay for a story of `paragraphs`: with helpers in the pool.
    static bool worthwhile(int paragraphs);

    /// Shapes paragraphs from `first` up to `count` with `shaper` as they are asked for.
    ShapingAhead(int first, int count, Shaper shaper);
    /// Drops the paragraphs not yet started and waits for those being shaped.
    ~ShapingAhead();
    ShapingAhead(const ShapingAhead&) = delete;
    ShapingAhead& operator=(const ShapingAhead&) = delete;

    /// The entry shaped ahead for `paragraph`, waiting while it is being shaped; null when it was
    /// not started yet (the caller shapes it), not shaped ahead, or out of the range. Moves the
    /// window on past `paragraph`.
    std::shared_ptr<ShapedEntry> take(int paragraph);

private:
    struct Shared;
    /// Lets the helpers shape up to a window past slot `from`, starting one when none runs.
    void moveWindow(int from);

    std::shared_ptr<Shared> m_shared;
};

} // namespace qv::text::detail
