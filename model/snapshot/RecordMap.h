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
#include <new>
#include <span>
#include <type_traits>
#include <utility>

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

    struct Node;

    /// A counted reference to a node; nodes count their holders themselves, so a node, its
    /// count, its subnode references and its entries are one block of memory.
    class NodeRef
    {
    public:
        NodeRef() = default;
        /// Takes over a node made with a count of one.
        explicit NodeRef(Node* made)
            : m_node(made)
        {
        }
        NodeRef(const NodeRef& other) noexcept
            : m_node(other.m_node)
        {
            if (m_node)
                m_node->refs.fetch_add(1, std::memory_order_relaxed);
        }
        NodeRef(NodeRef&& other) noexcept
            : m_node(std::exchange(other.m_node, nullptr))
        {
        }
        NodeRef& operator=(const NodeRef& other) noexcept
        {
            NodeRef held(other);
            std::swap(m_node, held.m_node);
            return *this;
        }
        NodeRef& operator=(NodeRef&& other) noexcept
        {
            NodeRef held(std::move(other));
            std::swap(m_node, held.m_node);
            return *this;
        }
        ~NodeRef()
        {
            if (m_node && m_node->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
                Node::destroy(m_node);
        }

        const Node* get() const { return m_node; }
        const Node* operator->() const { return m_node; }
        const Node& operator*() const { return *m_node; }
        /// The node to write: only for one just made or one this map alone holds (`ownedNode`).
        Node* writable() const { return m_node; }
        explicit operator bool() const { return m_node != nullptr; }
        /// Whether this is the node's only holder. A count of 1 cannot be stale: another holder
        /// would have had to hold it already. The acquire orders a change made after this check
        /// after whatever a holder on another thread read before it let go.
        bool isOnlyHolder() const { return m_node && m_node->refs.load(std::memory_order_acquire) == 1; }
        friend bool operator==(const NodeRef& a, const NodeRef& b) { return a.m_node == b.m_node; }

    private:
        Node* m_node = nullptr;
    };

    /// A branch holds its entries and subnodes ordered by hash fragment, placed by the two
    /// bitmaps. Below the last hash bits a node is a collision list: bitmaps unused, no children.
    /// The subnode references and then the entries follow the header in the same allocation, so
    /// a lookup reads one block a level and a copy of a node is one allocation.
    struct Node
    {
        std::atomic<quint32> refs{1};
        quint32 dataMap = 0;
        quint32 nodeMap = 0;
        quint32 entryCount = 0;
        quint32 childCount = 0;

        /// The header's five counters rounded up to the elements' alignment; checked against
        /// the struct below.
        static constexpr size_t kHeaderBytes
            = (sizeof(quint32) * 5 + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);

        NodeRef* children() { return reinterpret_cast<NodeRef*>(reinterpret_cast<char*>(this) + kHeaderBytes); }
        const NodeRef* children() const
        {
            return reinterpret_cast<const NodeRef*>(reinterpret_cast<const char*>(this) + kHeaderBytes);
        }
        Entry* entries() { return reinterpret_cast<Entry*>(children() + childCount); }
        const Entry* entries() const { return reinterpret_cast<const Entry*>(children() + childCount); }
        const Entry& entry(qsizetype i) const { return entries()[i]; }
        const NodeRef& child(qsizetype i) const { return children()[i]; }

        /// A node with room for the counts given, its elements not yet made.
        static Node* allocate(quint32 dataMap, quint32 nodeMap, quint32 entryCount, quint32 childCount)
        {
            void* block = ::operator new(kHeaderBytes + sizeof(NodeRef) * childCount + sizeof(Entry) * entryCount);
            Node* node = new (block) Node;
            node->dataMap = dataMap;
            node->nodeMap = nodeMap;
            node->entryCount = entryCount;
            node->childCount = childCount;
            return node;
        }
        /// Ends the elements and frees the block; the last holder calls it.
        static void destroy(Node* node)
        {
            std::destroy_n(node->entries(), node->entryCount);
            std::destroy_n(node->children(), node->childCount);
            node->~Node();
            ::operator delete(node);
        }
    };

    // The references and entries placed after the header must not overlap it and must sit
    // aligned; the entries follow the references, so the references' size keeps them aligned.
    static_assert(sizeof(Node) <= Node::kHeaderBytes);
    static_assert(Node::kHeaderBytes % alignof(NodeRef) == 0 && Node::kHeaderBytes % alignof(Entry) == 0);
    static_assert(alignof(Node) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && alignof(Entry) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    static_assert(sizeof(NodeRef) % alignof(Entry) == 0);
    // A node copy makes its elements after allocating: a throwing copy would leave it half made.
    static_assert(std::is_nothrow_copy_constructible_v<Entry> && std::is_nothrow_copy_constructible_v<NodeRef>);

    /// What a node copy changes: an element of the source left out, one put in at a place of the copy.
    struct NodeEdit
    {
        qsizetype skipEntry = -1;
        qsizetype entryAt = -1;
        const Entry* entry = nullptr;
        qsizetype skipChild = -1;
        qsizetype childAt = -1;
        const NodeRef* child = nullptr;
    };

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
            return top.node->entry(top.index);
        }

        void push(const Node* node, qsizetype index) { m_frames[m_depth++] = Frame{node, index}; }

        /// Walks forward from the current frame to the next entry, depth first.
        void settle()
        {
            while (m_depth > 0) {
                Frame& top = m_frames[m_depth - 1];
                const qsizetype entryCount = qsizetype(top.node->entryCount);
                if (top.index < entryCount)
                    return;
                const qsizetype child = top.index - entryCount;
                if (child < qsizetype(top.node->childCount)) {
                    ++top.index; // where to go on after the subtree
                    push(top.node->child(child).get(), 0);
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
        const Entry fresh{id, std::move(value)};
        NodeRef root = inserted(m_root.get(), m_root, 0, Hash()(id), fresh, added, true);
        m_root = std::move(root);
        if (added)
            ++m_size;
    }
    /// Looks the id up once and, when `replace(record)` gives another record, puts that in its
    /// place, copying only the path to it. Returns the record held under the id afterwards; null,
    /// without calling `replace`, when the id is absent. An empty record from `replace` keeps
    /// the one there: a draft asks for a copy only of a record it does not own yet.
    template<typename Replace>
    const T* replace(qv::core::Id id, Replace&& replace)
    {
        if (!m_root)
            return nullptr;
        const T* held = nullptr;
        NodeRef root = replaced(m_root, true, 0, Hash()(id), id, replace, held);
        if (root)
            m_root = std::move(root);
        return held;
    }
    /// Removes the id; false when it was absent.
    bool remove(qv::core::Id id)
    {
        if (!m_root)
            return false;
        bool removed = false;
        NodeRef root = without(m_root, 0, Hash()(id), id, removed);
        if (!removed)
            return false;
        m_root = std::move(root);
        --m_size;
        return true;
    }
    /// Drops every entry.
    void clear()
    {
        m_root = NodeRef();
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
                for (qsizetype i = 0; i < qsizetype(node->entryCount); ++i) {
                    if (node->entry(i).key == id) {
                        it.push(node, i);
                        return it;
                    }
                }
                return const_iterator();
            }
            const quint32 bit = bitFor(hash, shift);
            if (node->dataMap & bit) {
                const int index = rank(node->dataMap, bit);
                if (node->entry(index).key != id)
                    return const_iterator();
                it.push(node, index);
                return it;
            }
            if (!(node->nodeMap & bit))
                return const_iterator();
            const int child = rank(node->nodeMap, bit);
            // The parent resumes after this child, as a walk from the beginning would.
            it.push(node, qsizetype(node->entryCount) + child + 1);
            node = node->child(child).get();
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
                for (qsizetype i = 0; i < qsizetype(node->entryCount); ++i) {
                    if (node->entry(i).key == id)
                        return &node->entry(i);
                }
                return nullptr;
            }
            const quint32 bit = bitFor(hash, shift);
            if (node->dataMap & bit) {
                const Entry& entry = node->entry(rank(node->dataMap, bit));
                return entry.key == id ? &entry : nullptr;
            }
            if (!(node->nodeMap & bit))
                return nullptr;
            node = node->child(rank(node->nodeMap, bit)).get();
        }
        return nullptr;
    }

    /// A new node with the bitmaps given, holding `from`'s elements (none when null) changed as
    /// `edit` says.
    static NodeRef made(quint32 dataMap, quint32 nodeMap, const Node* from, const NodeEdit& edit = {})
    {
        const qsizetype fromEntries = from ? qsizetype(from->entryCount) : 0;
        const qsizetype fromChildren = from ? qsizetype(from->childCount) : 0;
        const qsizetype entryCount = fromEntries - (edit.skipEntry >= 0) + (edit.entry != nullptr);
        const qsizetype childCount = fromChildren - (edit.skipChild >= 0) + (edit.child != nullptr);
        NodeRef node(Node::allocate(dataMap, nodeMap, quint32(entryCount), quint32(childCount)));
        // Entry and reference copies cannot throw: once allocated, the node is made whole.
        copyEdited(node.writable()->entries(), entryCount, from ? from->entries() : nullptr, edit.skipEntry, edit.entryAt, edit.entry);
        copyEdited(node.writable()->children(), childCount, from ? from->children() : nullptr, edit.skipChild, edit.childAt, edit.child);
        return node;
    }
    /// Makes `count` elements at `out` from `from` in order, leaving out its element `skip`, with
    /// `inserted` (when set) made at `at`.
    template<typename Element>
    static void copyEdited(Element* out, qsizetype count, const Element* from, qsizetype skip, qsizetype at,
        const Element* inserted)
    {
        qsizetype next = 0;
        for (qsizetype i = 0; i < count; ++i) {
            if (inserted && i == at) {
                new (out + i) Element(*inserted);
                continue;
            }
            if (next == skip)
                ++next;
            new (out + i) Element(from[next++]);
        }
    }
    /// A copy of `node` to change in place before anything else can see it.
    static NodeRef copied(const Node* node) { return made(node->dataMap, node->nodeMap, node); }
    /// `node` with its entry `index` holding `value`: written into `own` (the node itself, held
    /// by this map alone) when set, and then empty; otherwise a changed copy.
    static NodeRef withValue(const Node* node, Node* own, qsizetype index, Ptr value)
    {
        NodeRef copy = own ? NodeRef() : copied(node);
        (own ? own : copy.writable())->entries()[index].value = std::move(value);
        return copy;
    }
    /// `node` with its subnode `index` replaced by `child`, in place or copied as `withValue`.
    static NodeRef withChild(const Node* node, Node* own, qsizetype index, NodeRef child)
    {
        NodeRef copy = own ? NodeRef() : copied(node);
        (own ? own : copy.writable())->children()[index] = std::move(child);
        return copy;
    }

    /// A node holding two entries whose hashes agree below `shift`.
    static NodeRef pair(const Entry& a, quint64 hashA, const Entry& b, quint64 hashB, int shift)
    {
        if (shift >= kHashBits)
            return madePair(0, a, b);
        const quint32 bitA = bitFor(hashA, shift);
        const quint32 bitB = bitFor(hashB, shift);
        if (bitA == bitB) {
            const NodeRef child = pair(a, hashA, b, hashB, shift + kBitsPerLevel);
            return made(0, bitA, nullptr, NodeEdit{.childAt = 0, .child = &child});
        }
        return bitA < bitB ? madePair(bitA | bitB, a, b) : madePair(bitA | bitB, b, a);
    }
    /// A node of just the two entries, in that order.
    static NodeRef madePair(quint32 dataMap, const Entry& first, const Entry& second)
    {
        NodeRef node(Node::allocate(dataMap, 0, 2, 0));
        Entry* entries = node.writable()->entries();
        new (entries) Entry(first);
        new (entries + 1) Entry(second);
        return node;
    }

    /// A node that nothing but the path from this map's root holds, when `pathOwned` says that
    /// the path above it is held by nothing else either; null otherwise. Only this map can reach
    /// such a node, so it may be changed in place: a map that sets many records, as an edit of
    /// many objects does, copies each node on the way once instead of once a record.
    static Node* ownedNode(const NodeRef& self, bool pathOwned)
    {
        if (!pathOwned || !self.isOnlyHolder())
            return nullptr;
        return self.writable();
    }

    /// `node` (held by `self`) with the entry put in; `self` itself when nothing changes or when
    /// it was changed in place (`pathOwned`: every node above it is this map's alone).
    static NodeRef inserted(const Node* node, const NodeRef& self, int shift, quint64 hash, const Entry& fresh,
        bool& added, bool pathOwned)
    {
        const qv::core::Id id = fresh.key;
        const Ptr& value = fresh.value;
        if (!node) {
            added = true;
            return made(shift >= kHashBits ? 0 : bitFor(hash, shift), 0, nullptr, NodeEdit{.entryAt = 0, .entry = &fresh});
        }
        if (shift >= kHashBits) {
            for (qsizetype i = 0; i < qsizetype(node->entryCount); ++i) {
                if (node->entry(i).key != id)
                    continue;
                if (node->entry(i).value == value)
                    return self;
                return withValue(node, nullptr, i, value);
            }
            added = true;
            return made(0, 0, node, NodeEdit{.entryAt = qsizetype(node->entryCount), .entry = &fresh});
        }
        const quint32 bit = bitFor(hash, shift);
        if (node->dataMap & bit) {
            const int index = rank(node->dataMap, bit);
            const Entry& present = node->entry(index);
            if (present.key == id) {
                if (present.value == value)
                    return self; // keeps the map shared with its source
                if (NodeRef copy = withValue(node, ownedNode(self, pathOwned), index, value))
                    return copy;
                return self;
            }
            // Two keys meet at this fragment: both move down into a new subnode.
            const NodeRef child = pair(present, Hash()(present.key), fresh, hash, shift + kBitsPerLevel);
            const quint32 nodeMap = node->nodeMap | bit;
            added = true;
            return made(node->dataMap & ~bit, nodeMap, node,
                NodeEdit{.skipEntry = index, .childAt = rank(nodeMap, bit), .child = &child});
        }
        if (node->nodeMap & bit) {
            const int index = rank(node->nodeMap, bit);
            Node* own = ownedNode(self, pathOwned);
            const NodeRef& child = node->child(index);
            NodeRef changed = inserted(child.get(), child, shift + kBitsPerLevel, hash, fresh, added, own != nullptr);
            if (changed == child)
                return self;
            if (NodeRef copy = withChild(node, own, index, std::move(changed)))
                return copy;
            return self;
        }
        const quint32 dataMap = node->dataMap | bit;
        added = true;
        return made(dataMap, node->nodeMap, node, NodeEdit{.entryAt = rank(dataMap, bit), .entry = &fresh});
    }

    /// What stands in for `self` once the entry of `id`, if there is one, holds what `replace`
    /// gives for it: empty when `self` stays (nothing to change, or changed in place). `held` is
    /// set to the record the entry holds in the end.
    template<typename Replace>
    static NodeRef replaced(const NodeRef& self, bool pathOwned, int shift, quint64 hash, qv::core::Id id,
        Replace& replace, const T*& held)
    {
        const Node* node = self.get();
        qsizetype index = -1;
        if (shift >= kHashBits) {
            for (qsizetype i = 0; i < qsizetype(node->entryCount) && index < 0; ++i)
                if (node->entry(i).key == id)
                    index = i;
        } else if (const quint32 bit = bitFor(hash, shift); node->dataMap & bit) {
            index = rank(node->dataMap, bit);
            if (node->entry(index).key != id)
                return {};
        } else if (node->nodeMap & bit) {
            const int at = rank(node->nodeMap, bit);
            Node* own = ownedNode(self, pathOwned);
            NodeRef changed = replaced(node->child(at), own != nullptr, shift + kBitsPerLevel, hash, id, replace, held);
            if (!changed)
                return {};
            return withChild(node, own, at, std::move(changed));
        }
        if (index < 0)
            return {};
        const Ptr& present = node->entry(index).value;
        held = present.get();
        Ptr value = replace(present);
        if (!value || value == present)
            return {};
        held = value.get();
        return withValue(node, ownedNode(self, pathOwned), index, std::move(value));
    }

    /// Whether a node is a single entry that its parent should hold directly.
    static bool isLoneEntry(const Node& node) { return node.entryCount == 1 && node.childCount == 0; }

    /// `node` without the id; null when it ends up empty. Nodes that shrink to one entry are
    /// folded into their parent, so a map has one shape for a set of entries.
    static NodeRef without(const NodeRef& node, int shift, quint64 hash, qv::core::Id id, bool& removed)
    {
        if (shift >= kHashBits) {
            for (qsizetype i = 0; i < qsizetype(node->entryCount); ++i) {
                if (node->entry(i).key != id)
                    continue;
                removed = true;
                if (node->entryCount == 1)
                    return {};
                return made(0, 0, node.get(), NodeEdit{.skipEntry = i});
            }
            return node;
        }
        const quint32 bit = bitFor(hash, shift);
        if (node->dataMap & bit) {
            const int index = rank(node->dataMap, bit);
            if (node->entry(index).key != id)
                return node;
            removed = true;
            if (isLoneEntry(*node))
                return {};
            return made(node->dataMap & ~bit, node->nodeMap, node.get(), NodeEdit{.skipEntry = index});
        }
        if (!(node->nodeMap & bit))
            return node;
        const int index = rank(node->nodeMap, bit);
        const NodeRef& child = node->child(index);
        NodeRef changed = without(child, shift + kBitsPerLevel, hash, id, removed);
        if (!removed)
            return node;
        if (changed && !isLoneEntry(*changed))
            return withChild(node.get(), nullptr, index, std::move(changed));
        const quint32 nodeMap = node->nodeMap & ~bit;
        if (!changed) {
            if (node->entryCount == 0 && node->childCount == 1)
                return {};
            return made(node->dataMap, nodeMap, node.get(), NodeEdit{.skipChild = index});
        }
        const quint32 dataMap = node->dataMap | bit;
        return made(dataMap, nodeMap, node.get(),
            NodeEdit{.entryAt = rank(dataMap, bit), .entry = &changed->entry(0), .skipChild = index});
    }

    /// Calls f(entry) for every entry at or below `node`.
    template<typename F>
    static void forEachEntry(const Node* node, F& f)
    {
        for (qsizetype i = 0; i < qsizetype(node->entryCount); ++i)
            f(node->entry(i));
        for (qsizetype i = 0; i < qsizetype(node->childCount); ++i)
            forEachEntry(node->child(i).get(), f);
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
                = (older->dataMap & bit) ? &older->entry(rank(older->dataMap, bit)) : nullptr;
            const Entry* newEntry
                = (newer->dataMap & bit) ? &newer->entry(rank(newer->dataMap, bit)) : nullptr;
            const Node* oldChild
                = (older->nodeMap & bit) ? older->child(rank(older->nodeMap, bit)).get() : nullptr;
            const Node* newChild
                = (newer->nodeMap & bit) ? newer->child(rank(newer->nodeMap, bit)).get() : nullptr;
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
        const auto entriesOf = [](const Node& node) { return std::span<const Entry>(node.entries(), node.entryCount); };
        for (const Entry& entry : entriesOf(newer)) {
            const Entry* before = nullptr;
            for (const Entry& candidate : entriesOf(older)) {
                if (candidate.key == entry.key)
                    before = &candidate;
            }
            if (!before)
                f(entry.key, Ptr(), entry.value);
            else if (before->value != entry.value)
                f(entry.key, before->value, entry.value);
        }
        for (const Entry& entry : entriesOf(older)) {
            bool kept = false;
            for (const Entry& candidate : entriesOf(newer))
                kept = kept || candidate.key == entry.key;
            if (!kept)
                f(entry.key, entry.value, Ptr());
        }
    }

    NodeRef m_root;
    qsizetype m_size = 0;
};

} // namespace qv::model
