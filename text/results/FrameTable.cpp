#include "text/results/FrameTable.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace qv::text {

namespace detail {

/// Layouts moved by their pending shifts, made when first read and kept while the table lives,
/// so a pointer handed out stays valid. A published table is read from many threads.
class ShiftedFrames
{
public:
    /// The layout kept for `key`, made by `make` when there is none yet.
    template<typename Make>
    const std::shared_ptr<const FrameLayout>& get(const FrameKey& key, Make make)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_layouts.find(key);
        if (it == m_layouts.end())
            it = m_layouts.emplace(key, make()).first;
        // Map nodes stay where they are when the map grows.
        return it->second;
    }
    /// Forgets every layout made: the table was written.
    void clear()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_layouts.clear();
    }
    /// Forgets the layout made for `key`.
    void forget(const FrameKey& key)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_layouts.erase(key);
    }

private:
    /// Hashes a frame key as the table does.
    struct KeyHash
    {
        size_t operator()(const FrameKey& key) const noexcept { return qHash(key); }
    };

    std::mutex m_mutex;
    std::unordered_map<FrameKey, std::shared_ptr<const FrameLayout>, KeyHash> m_layouts;
};

} // namespace detail

FrameTable::FrameTable()
    : m_shifted(std::make_unique<detail::ShiftedFrames>())
{
}

FrameTable::FrameTable(const FrameTable& other)
    : m_entries(other.m_entries)
    , m_shifts(other.m_shifts)
    , m_shifted(std::make_unique<detail::ShiftedFrames>())
{
}

FrameTable& FrameTable::operator=(const FrameTable& other)
{
    if (this != &other) {
        m_entries = other.m_entries;
        m_shifts = other.m_shifts;
        m_shifted->clear();
    }
    return *this;
}

FrameTable::~FrameTable() = default;

const FrameTable::Entry* FrameTable::entryOf(const FrameKey& key) const
{
    return m_entries.find(key);
}

bool FrameTable::contains(const FrameKey& key) const
{
    return entryOf(key) != nullptr;
}

FrameTable::Pending FrameTable::pendingOn(const Entry& entry) const
{
    Pending pending;
    if (entry.ordinal < 0 || m_shifts.isEmpty())
        return pending;
    const auto log = m_shifts.constFind(entry.owner);
    if (log == m_shifts.cend())
        return pending;
    // Shifts recorded before the owner's frames last took theirs in are in every entry of it.
    const qsizetype from = entry.epoch == log->epoch ? entry.applied : 0;
    for (qsizetype i = from; i < log->shifts.size(); ++i) {
        const Shift& shift = log->shifts.at(i);
        if (entry.ordinal >= shift.first && entry.ordinal <= shift.last) {
            pending.positionDelta += shift.positionDelta;
            pending.paragraphDelta += shift.paragraphDelta;
        }
    }
    return pending;
}

std::shared_ptr<const FrameLayout> FrameTable::moved(const FrameLayout& layout, const Pending& pending)
{
    return movedAlongStory(layout, pending.positionDelta, pending.paragraphDelta);
}

const std::shared_ptr<const FrameLayout>& FrameTable::asRead(const FrameKey& key, const Entry& entry) const
{
    const Pending pending = pendingOn(entry);
    if (pending.none() || !entry.layout)
        return entry.layout;
    return m_shifted->get(key, [&] { return moved(*entry.layout, pending); });
}

std::shared_ptr<const FrameLayout> FrameTable::value(const FrameKey& key) const
{
    const Entry* entry = entryOf(key);
    return entry ? asRead(key, *entry) : nullptr;
}

const FrameLayout* FrameTable::find(const FrameKey& key) const
{
    const Entry* entry = entryOf(key);
    return entry ? asRead(key, *entry).get() : nullptr;
}

const FrameLayout* FrameTable::stored(const FrameKey& key) const
{
    const Entry* entry = entryOf(key);
    return entry ? entry->layout.get() : nullptr;
}

qint64 FrameTable::sequence(const FrameKey& key) const
{
    const Entry* entry = entryOf(key);
    return entry ? entry->sequence : 0;
}

bool FrameTable::insert(
    const FrameKey& key, std::shared_ptr<const FrameLayout> layout, const StoryKey& owner, int ordinal)
{
    // Looked up before writing: a bucket shared with the published table is copied only when
    // the frame's layout really changes.
    const Entry* present = m_entries.find(key);
    const auto log = m_shifts.constFind(owner);
    const quint32 epoch = log == m_shifts.cend() ? 0 : log->epoch;
    const qsizetype applied = log == m_shifts.cend() ? 0 : log->shifts.size();
    if (present && present->layout == layout && present->owner == owner && present->ordinal == ordinal
        && pendingOn(*present).none())
        return true;
    const bool existed = present != nullptr;
    Entry& entry = m_entries[key];
    entry.layout = std::move(layout);
    entry.owner = owner;
    entry.ordinal = owner.story == qv::core::kNoId ? -1 : ordinal;
    entry.epoch = epoch;
    entry.applied = applied;
    m_shifted->forget(key);
    return existed;
}

void FrameTable::setSequence(const FrameKey& key, qint64 sequence)
{
    const Entry* present = m_entries.find(key);
    if (!present || present->sequence == sequence)
        return;
    m_entries[key].sequence = sequence;
}

void FrameTable::remove(const FrameKey& key)
{
    if (!m_entries.remove(key))
        return;
    m_shifted->forget(key);
}

void FrameTable::shiftFrames(const StoryKey& owner, int first, int last, int positionDelta, int paragraphDelta)
{
    if (first > last || (positionDelta == 0 && paragraphDelta == 0))
        return;
    m_shifts[owner].shifts.append({ first, last, positionDelta, paragraphDelta });
    m_shifted->clear();
}

qsizetype FrameTable::pendingShifts(const StoryKey& owner) const
{
    const auto log = m_shifts.constFind(owner);
    return log == m_shifts.cend() ? 0 : log->shifts.size();
}

void FrameTable::settle(const StoryKey& owner, const QList<FrameKey>& frames)
{
    const auto log = m_shifts.constFind(owner);
    const bool anyShift = log != m_shifts.cend() && !log->shifts.isEmpty();
    // Entries that took in no shift and keep their place need no write: once the log is
    // emptied, what they hold is exact and later shifts are read from its start.
    for (qsizetype j = 0; j < frames.size(); ++j) {
        const FrameKey& key = frames.at(j);
        const Entry* present = entryOf(key);
        if (!present || present->owner != owner)
            continue;
        const Pending pending = anyShift ? pendingOn(*present) : Pending();
        if (pending.none() && present->ordinal == int(j))
            continue;
        Entry& entry = m_entries[key];
        if (!pending.none() && entry.layout)
            entry.layout = moved(*entry.layout, pending);
        entry.ordinal = int(j);
        entry.applied = 0;
        // Marked as of an older epoch: the emptied log's shifts are all read.
        entry.epoch = anyShift ? log->epoch : 0;
    }
    if (anyShift) {
        ShiftLog& settled = m_shifts[owner];
        ++settled.epoch;
        settled.shifts.clear();
    }
    m_shifted->clear();
}

void FrameTable::dropShifts(const StoryKey& owner)
{
    if (m_shifts.remove(owner))
        m_shifted->clear();
}

} // namespace qv::text
