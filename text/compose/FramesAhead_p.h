#pragma once

// The frames of a story built on the pool's threads while its paragraphs are still being
// composed: once composing has passed a span of frames, what it placed there cannot change but
// for records taken back, so the span is built from the records as they stand. A span is taken
// only where the composed story still holds exactly those records and columns; building ahead
// changes no result, it only lets the composer's wait for its frames overlap its composing.

#include <memory>
#include <vector>

namespace qv::text {
struct FrameLayout;
}

namespace qv::text::detail {

struct ComposerContext;
struct StoryLayout;

/// Spans of a story's frames built ahead of composing's end.
class FramesAhead
{
public:
    /// Whether building ahead can pay for frames `firstFrame` on of `layout`: a span or more of
    /// frames besides the last, with helpers in the pool.
    static bool worthwhile(const StoryLayout& layout, int firstFrame);

    /// Frames from `firstFrame` on of `layout`, which is being composed in the run `context`:
    /// both must outlive this.
    FramesAhead(const ComposerContext& context, const StoryLayout& layout, int firstFrame);
    /// Drops the spans not yet started and waits for those being built.
    ~FramesAhead();
    FramesAhead(const FramesAhead&) = delete;
    FramesAhead& operator=(const FramesAhead&) = delete;

    /// Starts building the spans that lie wholly before story column `column`, where the next
    /// paragraph will start, once the composed records end a chunk: nothing composed after can
    /// reach them.
    void passed(int column);

    /// Moves into `out`, sized to the story's frames, the frames of `first` to `last` built
    /// ahead from what the composed layout still holds, waiting for those being built; per frame
    /// of the range, whether it was taken. Spans not started are dropped: the caller builds them.
    std::vector<bool> take(int first, int last, std::vector<std::shared_ptr<const FrameLayout>>& out);

private:
    struct Span;
    struct Shared;

    /// The last frame built ahead: the story's last frame is left to the end of composing.
    int lastBuilt() const { return int(m_layout.frames.size()) - 2; }
    /// Sets `m_nextEnd` for the span starting at `m_next`; 0 when no span is left to start.
    void aimNextSpan();

    const StoryLayout& m_layout;
    std::shared_ptr<Shared> m_shared;
    int m_next = 0; ///< first frame of the next span to start
    int m_nextEnd = 0; ///< column the next span's frames end before
};

} // namespace qv::text::detail
