#pragma once

#include "core/BucketedHash.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutTypes.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <memory>

namespace qv::text {

namespace detail {

/// The layouts made from stored ones by the shifts pending on them (FrameTable.cpp).
class ShiftedFrames;

} // namespace detail

/// The frame layouts of one layout revision by frame key, each with the sequence of its last
/// change.
///
/// A keystroke moves the text of every frame after it along the story without changing what
/// those frames show. Copying each of them, or a table of all of them, would make the keystroke
/// cost grow with the length of the story, so the table keeps its entries in buckets shared
/// between revisions (a write copies one bucket) and records such a move as a shift of a run of
/// a story's frames, taken in when a frame is read. Copies share everything; a copy is written
/// while it is being made and only read once published.
class FrameTable
{
public:
    /// An empty table.
    FrameTable();
    /// Shares `other`'s entries and shifts.
    FrameTable(const FrameTable& other);
    /// Shares `other`'s entries and shifts.
    FrameTable& operator=(const FrameTable& other);
    ~FrameTable();

    /// Number of frames.
    qsizetype size() const { return m_entries.size(); }
    /// Whether the table holds a layout of `key`.
    bool contains(const FrameKey& key) const;
    /// The layout of `key` as it reads, pending shifts taken in; null when none.
    std::shared_ptr<const FrameLayout> value(const FrameKey& key) const;
    /// The layout of `key` as it reads; null when none. Valid while the table lives unwritten.
    const FrameLayout* find(const FrameKey& key) const;
    /// The layout of `key` as stored, without its pending shifts: for what a shift does not
    /// change (the story, spread, line count and overset of a frame); null when none.
    const FrameLayout* stored(const FrameKey& key) const;
    /// Sequence number of the run step that last changed the frame's layout; 0 when none.
    qint64 sequence(const FrameKey& key) const;
    /// Calls `visit(key, layout)` for every frame, its layout as it reads, in no set order.
    template<typename Visit>
    void forEach(Visit visit) const
    {
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
            visit(it.key(), asRead(it.key(), it.value()));
    }

    /// Calls `visit(key, layout)` for every frame, its layout as stored, in no set order: for
    /// what a shift does not change, read without making the moved layouts.
    template<typename Visit>
    void forEachStored(Visit visit) const
    {
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            if (it.value().layout)
                visit(it.key(), *it.value().layout);
        }
    }

    /// Puts `layout` under `key` as frame `ordinal` of the story instance `owner` (its index in
    /// the instance's frames), keeping the key's sequence; whether a layout was there already.
    bool insert(const FrameKey& key, std::shared_ptr<const FrameLayout> layout, const StoryKey& owner = {},
        int ordinal = -1);
    /// Sets the sequence of `key`, which the table holds.
    void setSequence(const FrameKey& key, qint64 sequence);
    /// Removes `key`.
    void remove(const FrameKey& key);

    /// Moves frames `first` to `last` of the story instance `owner` along the story: their text
    /// positions by `positionDelta`, their paragraph indices by `paragraphDelta`. Their entries
    /// stay as they are.
    void shiftFrames(const StoryKey& owner, int first, int last, int positionDelta, int paragraphDelta);
    /// Shifts recorded for `owner` and not yet taken into its frames.
    qsizetype pendingShifts(const StoryKey& owner) const;
    /// Takes the shifts pending on `owner` into its frames' entries and numbers its frames by
    /// `frames`, the instance's frames in thread order, as a changed list of frames needs.
    void settle(const StoryKey& owner, const QList<FrameKey>& frames);
    /// Forgets the shifts of `owner`, whose frames are gone.
    void dropShifts(const StoryKey& owner);

private:
    /// One frame's layout as stored, with what its pending shifts are read against.
    struct Entry
    {
        std::shared_ptr<const FrameLayout> layout; ///< as stored
        qint64 sequence = 0; ///< run step of the last change
        StoryKey owner; ///< the story instance that laid it out; no story: never shifted
        int ordinal = -1; ///< its index in the owner's frames
        quint32 epoch = 0; ///< the owner's shift epoch when stored
        qsizetype applied = 0; ///< the owner's shifts already in the layout, in that epoch
    };
    /// A move of a run of frames along their story.
    struct Shift
    {
        int first = 0; ///< first frame index moved
        int last = -1; ///< last frame index moved
        int positionDelta = 0; ///< added to text positions
        int paragraphDelta = 0; ///< added to paragraph indices
    };
    /// The shifts of one story instance since its frames last took them in.
    struct ShiftLog
    {
        quint32 epoch = 0; ///< counts the times its shifts were taken in
        QList<Shift> shifts; ///< in order
    };
    /// The deltas pending on one entry.
    struct Pending
    {
        int positionDelta = 0; ///< added to text positions
        int paragraphDelta = 0; ///< added to paragraph indices

        /// Whether nothing is pending.
        bool none() const { return positionDelta == 0 && paragraphDelta == 0; }
    };

    /// The entry of `key`; null when none.
    const Entry* entryOf(const FrameKey& key) const;
    /// What is pending on `entry`.
    Pending pendingOn(const Entry& entry) const;
    /// `entry`'s layout, pending shifts taken in.
    const std::shared_ptr<const FrameLayout>& asRead(const FrameKey& key, const Entry& entry) const;
    /// The layout `layout` moved by `pending`.
    static std::shared_ptr<const FrameLayout> moved(const FrameLayout& layout, const Pending& pending);

    /// The entries, in buckets a write copies one of: a keystroke's write copies a few dozen
    /// entries of a long book's thousands of frames, and a new revision's copy is two references.
    core::BucketedHash<FrameKey, Entry> m_entries;
    QHash<StoryKey, ShiftLog> m_shifts;
    std::unique_ptr<detail::ShiftedFrames> m_shifted;
};

} // namespace qv::text
