#pragma once

// A persistent hash array mapped trie from record id to shared record. Copies share every
// node; an insert or remove copies only the nodes on the path to its key, so the cost of a
// one-record edit and of comparing two versions does not grow with the document.

#include "core/Id.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace qv::model {

/// The hash a record map files ids by: ids are sequential, so their bits are mixed first.
struct RecordIdHash
{
    /// A bijective 64-bit mix (the splitmix64 finaliser): distinct ids never share a full hash.
    quint64 operator()(qv::core::Id id) const
    {
        quint64 x = id;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }
};

/// An immutable-structure map from id to `std::shared_ptr<const T>` with a QHash-like API.
/// Nodes are never changed once made, so a map can be read from many threads while
/// another thread edits its own copy. `Hash` exists so tests can force collisions.
template<typename T, typename Hash = RecordIdHash>
class RecordMap
{
public:
    using Ptr = std::shared_ptr<const T>;

private:
    static constexpr int kBitsPerLevel = 5; // 32 branches fit one 32-bit bitmap
    static constexpr int kHashBits = 64;
    static constexpr quint64 kLevelMask = (1u << kBitsPerLevel) - 1;
    /// Branch levels, the last one using the hash's leftover bits, plus one collision level.
    static constexpr int kMaxDepth = (kHashBits + kBitsPerLevel - 1) / kBitsPerLevel + 1;

    struct Entry
    {
        qv::core::Id key;
        Ptr value;
    };

    /// A branch holds its entries and subnodes ordered by hash fragment, placed by the two
    /// bitmaps. Below the last hash bits a node is a collision list: bitmaps unused, no children.
    struct Node
    {
        quint32 dataMap = 0;
        quint32 nodeMap = 0;
        std::vector<Entry> entries;
        std::vector<std::shared_ptr<const Node>> children;
    };
    using NodePtr = std::shared_ptr<const Node>;

public:
    /// Iterates every entry once, in no particular order; valid while its map lives unchanged.
    class const_iterator
    {
    public:
        /// The end position.
        const_iterator() = default;

        /// Id of the current entry.
        qv::core::Id key() const { return entry().key; }
        /// Record of the current entry.
        const Ptr& value() const { return entry().value; }
        /// The record, as QHash iterators give the value.
        const Ptr& operator*() const { return entry().value; }
        /// The record, as QHash iterators give the value.
        const Ptr* operator->() const { return &entry().value; }

        /// Moves to the next entry, or to the end.
        const_iterator& operator++()
        {
            ++m_frames[m_depth - 1].index;
            settle();
            return *this;
        }
        /// Moves to the next entry; returns the position before.
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }

        /// Same position (both at the end, or at the same entry).
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            if (a.m_depth != b.m_depth)
                return false;
            if (a.m_depth == 0)
                return true;
            const Frame& fa = a.m_frames[a.m_depth - 1];
            const Frame& fb = b.m_frames[b.m_depth - 1];
            return fa.node == fb.node && fa.index == fb.index;
        }

    private:
        friend class RecordMap;

        /// One node on the path from the root; `index` counts its entries, then its children.
        struct Frame
        {
            const Node* node = nullptr;
            qsizetype index = 0;
        };

        const Entry& entry() const
        {
            const Frame& top = m_frames[m_depth - 1];
            return top.node->entries[size_t(top.index)];
        }

        void push(const Node* node, qsizetype index) { m_frames[m_depth++] = Frame{node, index}; }

        /// Walks forward from the current frame to the next entry, depth first.
        void settle()
        {
            while (m_depth > 0) {
                Frame& top = m_frames[m_depth - 1];
                const qsizetype entryCount = qsizetype(top.node->entries.size());
                if (top.index < entryCount)
                    return;
                const qsizetype child = top.index - entryCount;
                if (child < qsizetype(top.node->children.size())) {
                    ++top.index; // where to go on after the subtree
                    push(top.node->children[size_t(child)].get(), 0);
                    continue;
                }
                --m_depth;
            }
        }

        std::array<Frame, kMaxDepth> m_frames{};
        int m_depth = 0;
    };
    /// Entries are never written through an iterator.
    using iterator = const_iterator;

    /// An empty map.
    RecordMap() = default;

    /// The record with that id; empty when absent.
    Ptr value(qv::core::Id id) const
    {
        const Entry* found = findEntry(id);
        return found ? found->value : Ptr();
    }
    /// The record under the id, borrowed from the map; null when absent. Takes no reference and
    /// keeps no walk state, so lookups in a long loop stay cheap.
    const T* find(qv::core::Id id) const
    {
        const Entry* found = findEntry(id);
        return found ? found->value.get() : nullptr;
    }
    /// Whether the map holds the id.
    bool contains(qv::core::Id id) const { return findEntry(id) != nullptr; }
    /// Number of entries.
    qsizetype size() const { return m_size; }
    /// Whether there are no entries.
    bool isEmpty() const { return m_size == 0; }

    /// Puts the record under the id, replacing what was there; copies only the path to it.
    void insert(qv::core::Id id, Ptr value)
    {
        bool added = false;
        NodePtr root = inserted(m_root.get(), m_root, 0, Hash()(id), id, value, added, true);
        m_root = std::move(root);
        if (added)
            ++m_size;
    }
    /// Removes the id; false when it was absent.
    bool remove(qv::core::Id id)
    {
        if (!m_root)
            return false;
        bool removed = false;
        NodePtr root = without(m_root, 0, Hash()(id), id, removed);
        if (!removed)
            return false;
        m_root = std::move(root);
        --m_size;
        return true;
    }
    /// Drops every entry.
    void clear()
    {
        m_root.reset();
        m_size = 0;
    }
    /// Every id, in no particular order.
    QList<qv::core::Id> keys() const
    {
        QList<qv::core::Id> result;
        result.reserve(m_size);
        for (auto it = cbegin(); it != cend(); ++it)
            result.append(it.key());
        return result;
    }
    /// Every id, in ascending order: for output and walks that must not depend on hashing.
    QList<qv::core::Id> sortedKeys() const
    {
        QList<qv::core::Id> result = keys();
        std::sort(result.begin(), result.end());
        return result;
    }

    /// The entry with that id; the end when absent.
    const_iterator constFind(qv::core::Id id) const
    {
        const_iterator it;
        const Node* node = m_root.get();
        const quint64 hash = Hash()(id);
        for (int shift = 0; node; shift += kBitsPerLevel) {
            if (shift >= kHashBits) {
                for (size_t i = 0; i < node->entries.size(); ++i) {
                    if (node->entries[i].key == id) {
                        it.push(node, qsizetype(i));
                        return it;
                    }
                }
                return const_iterator();
            }
            const quint32 bit = bitFor(hash, shift);
            if (node->dataMap & bit) {
                const int index = rank(node->dataMap, bit);
                if (node->entries[size_t(index)].key != id)
                    return const_iterator();
                it.push(node, index);
                return it;
            }
            if (!(node->nodeMap & bit))
                return const_iterator();
            const int child = rank(node->nodeMap, bit);
            // The parent resumes after this child, as a walk from the beginning would.
            it.push(node, qsizetype(node->entries.size()) + child + 1);
            node = node->children[size_t(child)].get();
        }
        return const_iterator();
    }
    /// The first entry; the end when empty.
    const_iterator cbegin() const
    {
        const_iterator it;
        if (m_root) {
            it.push(m_root.get(), 0);
            it.settle();
        }
        return it;
    }
    /// Past the last entry.
    const_iterator cend() const { return const_iterator(); }
    /// Same as `cbegin`.
    const_iterator begin() const { return cbegin(); }
    /// Same as `cend`.
    const_iterator end() const { return cend(); }
    /// Same as `cend`.
    const_iterator constEnd() const { return cend(); }

    /// Whether both maps use the very same nodes (and so hold the same entries).
    bool isSharedWith(const RecordMap& other) const { return m_root == other.m_root; }

    /// Calls f(id, olderRecord, newerRecord) for every id whose record is not the same pointer
    /// in both maps (an absent one is empty). Subtrees shared with `older` are skipped, so the
    /// cost follows the number of changes, not the size of the maps.
    template<typename F>
    void forEachDifference(const RecordMap& older, F f) const
    {
        diffNodes(older.m_root.get(), m_root.get(), 0, f);
    }

    /// Same ids with the same record pointers.
    friend bool operator==(const RecordMap& a, const RecordMap& b)
    {
        if (a.m_size != b.m_size)
            return false;
        bool differ = false;
        b.forEachDifference(a, [&differ](qv::core::Id, const Ptr&, const Ptr&) { differ = true; });
        return !differ;
    }

private:
    static quint32 bitFor(quint64 hash, int shift) { return 1u << ((hash >> shift) & kLevelMask); }
    /// The bits of `map` below `bit`, counted in line: every lookup counts once a level, and on a
    /// processor target without a population-count instruction std::popcount is a library call.
    static int rank(quint32 map, quint32 bit)
    {
        quint32 v = map & (bit - 1);
        v = v - ((v >> 1) & 0x55555555u);
        v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
        return int((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
    }

    const Entry* findEntry(qv::core::Id id) const
    {
        const Node* node = m_root.get();
        const quint64 hash = Hash()(id);
        for (int shift = 0; node; shift += kBitsPerLevel) {
            if (shift >= kHashBits) {
                for (const Entry& entry : node->entries) {
                    if (entry.key == id)
                        return &entry;
                }
                return nullptr;
            }
            const quint32 bit = bitFor(hash, shift);
            if (node->dataMap & bit) {
                const Entry& entry = node->entries[size_t(rank(node->dataMap, bit))];
                return entry.key == id ? &entry : nullptr;
            }
            if (!(node->nodeMap & bit))
                return nullptr;
            node = node->children[size_t(rank(node->nodeMap, bit))].get();
        }
        return nullptr;
    }

    /// A node holding two entries whose hashes agree below `shift`.
    static NodePtr pair(Entry a, quint64 hashA, Entry b, quint64 hashB, int shift)
    {
        auto node = std::make_shared<Node>();
        if (shift >= kHashBits) {
            node->entries = {std::move(a), std::move(b)};
            return node;
        }
        const quint32 bitA = bitFor(hashA, shift);
        const quint32 bitB = bitFor(hashB, shift);
        if (bitA == bitB) {
            node->nodeMap = bitA;
            node->children.push_back(pair(std::move(a), hashA, std::move(b), hashB, shift + kBitsPerLevel));
            return node;
        }
        node->dataMap = bitA | bitB;
        if (bitA < bitB)
            node->entries = {std::move(a), std::move(b)};
        else
            node->entries = {std::move(b), std::move(a)};
        return node;
    }

    /// A node that nothing but the path from this map's root holds, when `pathOwned` says that
    /// the path above it is held by nothing else either; null otherwise. Only this map can reach
    /// such a node, so it may be changed in place: a map that sets many records, as an edit of
    /// many objects does, copies each node on the way once instead of once a record.
    static Node* ownedNode(const NodePtr& self, bool pathOwned)
    {
        // A count of 1 cannot be stale: another holder would have had to hold it already. The
        // fence orders the change after whatever a holder on another thread read before it let go.
        if (!pathOwned || self.use_count() != 1)
            return nullptr;
        std::atomic_thread_fence(std::memory_order_acquire);
        return const_cast<Node*>(self.get());
    }

    /// `node` (owned by `self`) with the entry put in; `self` itself when nothing changes or when it
    /// was changed in place (`pathOwned`: every node above it is this map's alone).
    static NodePtr inserted(const Node* node, const NodePtr& self, int shift, quint64 hash, qv::core::Id id,
        const Ptr& value, bool& added, bool pathOwned)
    {
        if (!node) {
            auto fresh = std::make_shared<Node>();
            fresh->dataMap = shift >= kHashBits ? 0 : bitFor(hash, shift);
            fresh->entries.push_back(Entry{id, value});
            added = true;
            return fresh;
        }
        if (shift >= kHashBits) {
            for (size_t i = 0; i < node->entries.size(); ++i) {
                if (node->entries[i].key != id)
                    continue;
                if (node->entries[i].value == value)
                    return self;
                auto copy = std::make_shared<Node>(*node);
                copy->entries[i].value = value;
                return copy;
            }
            auto copy = std::make_shared<Node>(*node);
            copy->entries.push_back(Entry{id, value});
            added = true;
            return copy;
        }
        const quint32 bit = bitFor(hash, shift);
        if (node->dataMap & bit) {
            const int index = rank(node->dataMap, bit);
            const Entry& present = node->entries[size_t(index)];
            if (present.key == id) {
                if (present.value == value)
                    return self; // keeps the map shared with its source
                if (Node* own = ownedNode(self, pathOwned)) {
                    own->entries[size_t(index)].value = value;
                    return self;
                }
                auto copy = std::make_shared<Node>(*node);
                copy->entries[size_t(index)].value = value;
                return copy;
            }
            // Two keys meet at this fragment: both move down into a new subnode.
            NodePtr child = pair(present, Hash()(present.key), Entry{id, value}, hash, shift + kBitsPerLevel);
            auto copy = std::make_shared<Node>(*node);
            copy->entries.erase(copy->entries.begin() + index);
            copy->dataMap &= ~bit;
            copy->nodeMap |= bit;
            copy->children.insert(copy->children.begin() + rank(copy->nodeMap, bit), std::move(child));
            added = true;
            return copy;
        }
        if (node->nodeMap & bit) {
            const int index = rank(node->nodeMap, bit);
            Node* own = ownedNode(self, pathOwned);
            const NodePtr& child = node->children[size_t(index)];
            NodePtr changed = inserted(child.get(), child, shift + kBitsPerLevel, hash, id, value, added, own != nullptr);
            if (changed == child)
                return self;
            if (own) {
                own->children[size_t(index)] = std::move(changed);
                return self;
            }
            auto copy = std::make_shared<Node>(*node);
            copy->children[size_t(index)] = std::move(changed);
            return copy;
        }
        auto copy = std::make_shared<Node>(*node);
        copy->dataMap |= bit;
        copy->entries.insert(copy->entries.begin() + rank(copy->dataMap, bit), Entry{id, value});
        added = true;
        return copy;
    }

    /// Whether a node is a single entry that its parent should hold directly.
    static bool isLoneEntry(const Node& node) { return node.entries.size() == 1 && node.children.empty(); }

    /// `node` without the id; null when it ends up empty. Nodes that shrink to one entry are
    /// folded into their parent, so a map has one shape for a set of entries.
    static NodePtr without(const NodePtr& node, int shift, quint64 hash, qv::core::Id id, bool& removed)
    {
        if (shift >= kHashBits) {
            for (size_t i = 0; i < node->entries.size(); ++i) {
                if (node->entries[i].key != id)
                    continue;
                removed = true;
                if (node->entries.size() == 1)
                    return nullptr;
                auto copy = std::make_shared<Node>(*node);
                copy->entries.erase(copy->entries.begin() + qsizetype(i));
                return copy;
            }
            return node;
        }
        const quint32 bit = bitFor(hash, shift);
        if (node->dataMap & bit) {
            const int index = rank(node->dataMap, bit);
            if (node->entries[size_t(index)].key != id)
                return node;
            removed = true;
            if (node->entries.size() == 1 && node->children.empty())
                return nullptr;
            auto copy = std::make_shared<Node>(*node);
            copy->entries.erase(copy->entries.begin() + index);
            copy->dataMap &= ~bit;
            return copy;
        }
        if (!(node->nodeMap & bit))
            return node;
        const int index = rank(node->nodeMap, bit);
        const NodePtr& child = node->children[size_t(index)];
        NodePtr changed = without(child, shift + kBitsPerLevel, hash, id, removed);
        if (!removed)
            return node;
        auto copy = std::make_shared<Node>(*node);
        if (changed && !isLoneEntry(*changed)) {
            copy->children[size_t(index)] = std::move(changed);
            return copy;
        }
        copy->children.erase(copy->children.begin() + index);
        copy->nodeMap &= ~bit;
        if (changed) {
            copy->dataMap |= bit;
            copy->entries.insert(copy->entries.begin() + rank(copy->dataMap, bit), changed->entries.front());
        }
        if (copy->entries.empty() && copy->children.empty())
            return nullptr;
        return copy;
    }

    /// Calls f(entry) for every entry at or below `node`.
    template<typename F>
    static void forEachEntry(const Node* node, F& f)
    {
        for (const Entry& entry : node->entries)
            f(entry);
        for (const NodePtr& child : node->children)
            forEachEntry(child.get(), f);
    }

    /// One side's lone entry against the other side's whole subtree `node`.
    template<typename F>
    static void diffEntryWithNode(const Entry& entry, const Node* node, bool entryIsOlder, F& f)
    {
        bool met = false;
        auto visit = [&](const Entry& other) {
            if (other.key == entry.key) {
                met = true;
                if (other.value != entry.value) {
                    if (entryIsOlder)
                        f(entry.key, entry.value, other.value);
                    else
                        f(entry.key, other.value, entry.value);
                }
                return;
            }
            if (entryIsOlder)
                f(other.key, Ptr(), other.value);
            else
                f(other.key, other.value, Ptr());
        };
        forEachEntry(node, visit);
        if (!met) {
            if (entryIsOlder)
                f(entry.key, entry.value, Ptr());
            else
                f(entry.key, Ptr(), entry.value);
        }
    }

    /// Reports the differences between two nodes at the same depth, skipping shared ones.
    template<typename F>
    static void diffNodes(const Node* older, const Node* newer, int shift, F& f)
    {
        if (older == newer)
            return;
        if (!older || !newer) {
            auto report = [&f, gone = !newer](const Entry& entry) {
                if (gone)
                    f(entry.key, entry.value, Ptr());
                else
                    f(entry.key, Ptr(), entry.value);
            };
            forEachEntry(older ? older : newer, report);
            return;
        }
        if (shift >= kHashBits) {
            diffCollisions(*older, *newer, f);
            return;
        }
        quint32 pending = older->dataMap | older->nodeMap | newer->dataMap | newer->nodeMap;
        while (pending) {
            const quint32 bit = pending & (~pending + 1);
            pending &= pending - 1;
            const Entry* oldEntry
                = (older->dataMap & bit) ? &older->entries[size_t(rank(older->dataMap, bit))] : nullptr;
            const Entry* newEntry
                = (newer->dataMap & bit) ? &newer->entries[size_t(rank(newer->dataMap, bit))] : nullptr;
            const Node* oldChild
                = (older->nodeMap & bit) ? older->children[size_t(rank(older->nodeMap, bit))].get() : nullptr;
            const Node* newChild
                = (newer->nodeMap & bit) ? newer->children[size_t(rank(newer->nodeMap, bit))].get() : nullptr;
            if (oldEntry && newEntry) {
                if (oldEntry->key == newEntry->key) {
                    if (oldEntry->value != newEntry->value)
                        f(newEntry->key, oldEntry->value, newEntry->value);
                } else {
                    f(oldEntry->key, oldEntry->value, Ptr());
                    f(newEntry->key, Ptr(), newEntry->value);
                }
            } else if (oldEntry && newChild) {
                diffEntryWithNode(*oldEntry, newChild, true, f);
            } else if (oldChild && newEntry) {
                diffEntryWithNode(*newEntry, oldChild, false, f);
            } else if (oldEntry) {
                f(oldEntry->key, oldEntry->value, Ptr());
            } else if (newEntry) {
                f(newEntry->key, Ptr(), newEntry->value);
            } else {
                diffNodes(oldChild, newChild, shift + kBitsPerLevel, f);
            }
        }
    }

    /// Collision lists are short: compare them pairwise.
    template<typename F>
    static void diffCollisions(const Node& older, const Node& newer, F& f)
    {
        for (const Entry& entry : newer.entries) {
            const Entry* before = nullptr;
            for (const Entry& candidate : older.entries) {
                if (candidate.key == entry.key)
                    before = &candidate;
            }
            if (!before)
                f(entry.key, Ptr(), entry.value);
            else if (before->value != entry.value)
                f(entry.key, before->value, entry.value);
        }
        for (const Entry& entry : older.entries) {
            bool kept = false;
            for (const Entry& candidate : newer.entries)
                kept = kept || candidate.key == entry.key;
            if (!kept)
                f(entry.key, entry.value, Ptr());
        }
    }

    NodePtr m_root;
    qsizetype m_size = 0;
};

} // namespace qv::model
