#pragma once

// A hash whose entries sit in implicitly shared buckets, the buckets themselves in shared chunks:
// a copy shares them all, and a write copies the one bucket it lands in and the chunk of bucket
// handles around it. The buckets grow in number with the entries, so that a bucket holds a few
// dozen whatever the size. For tables that every layout revision copies from the one before and
// an edit changes an entry or two of, so that an edit among a hundred thousand entries copies as
// much as one among a thousand, and a copy that is only read costs two references.

#include "core/ChunkedList.h"

#include <QHash>
#include <QList>

#include <cstdint>
#include <utility>

namespace qv::core {

/// A map read and written like a QHash, stored as shared buckets; iterates in no set order.
/// `Buckets` is the number of buckets it starts with once written.
template<typename Key, typename T, int Buckets = 64> class BucketedHash
{
public:
    using Bucket = QHash<Key, T>;
    /// Past this many entries a bucket on average, the buckets are doubled: a write then copies
    /// a few dozen entries at any size, and the doubling, which reads every entry, comes once
    /// for each doubling of the table.
    static constexpr qsizetype kMostPerBucket = 64;

private:
    /// Bucket handles in a chunk: a write copies one chunk, each handle a reference count that
    /// lies with its bucket, and one handle per chunk.
    static constexpr qsizetype kBucketChunk = 32;
    using BucketList = ChunkedList<Bucket, kBucketChunk>;

public:
    /// Reads the entries, bucket after bucket.
    class const_iterator
    {
    public:
        /// Points nowhere.
        const_iterator() = default;
        /// The entry's key.
        const Key& key() const { return m_at.key(); }
        /// The entry's value.
        const T& value() const { return m_at.value(); }
        /// The entry's value.
        const T& operator*() const { return m_at.value(); }
        /// The entry's value.
        const T* operator->() const { return &m_at.value(); }
        /// Moves one on.
        const_iterator& operator++()
        {
            ++m_at;
            settle();
            return *this;
        }
        /// Same place.
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.m_bucket == b.m_bucket && (a.m_bucket >= a.m_count || a.m_at == b.m_at);
        }

    private:
        friend class BucketedHash;
        const_iterator(const BucketList* buckets, qsizetype bucket)
            : m_buckets(buckets)
            , m_bucket(bucket)
            , m_count(buckets->size())
        {
            if (m_bucket < m_count)
                m_at = m_buckets->at(m_bucket).cbegin();
            settle();
        }
        /// Steps over the ends of buckets.
        void settle()
        {
            while (m_bucket < m_count && m_at == m_buckets->at(m_bucket).cend()) {
                if (++m_bucket < m_count)
                    m_at = m_buckets->at(m_bucket).cbegin();
            }
        }

        const BucketList* m_buckets = nullptr;
        qsizetype m_bucket = 0;
        qsizetype m_count = 0;
        typename Bucket::const_iterator m_at;
    };

    /// No entries; no bucket is made before the first write.
    BucketedHash() = default;

    /// Number of entries.
    qsizetype size() const { return m_size; }
    /// Whether there are none.
    bool isEmpty() const { return m_size == 0; }
    /// Whether `key` has an entry.
    bool contains(const Key& key) const { return find(key) != nullptr; }
    /// The value of `key`; `fallback` when none.
    T value(const Key& key, const T& fallback = T()) const
    {
        const T* found = find(key);
        return found ? *found : fallback;
    }
    /// The value of `key`; null when none. Valid while the table is not written.
    const T* find(const Key& key) const
    {
        if (m_buckets.isEmpty())
            return nullptr;
        const Bucket& at = m_buckets.at(bucketOf(key, m_buckets.size()));
        const auto it = at.constFind(key);
        return it == at.cend() ? nullptr : &*it;
    }
    /// Puts `value` under `key`, copying that key's bucket when it is shared.
    void insert(const Key& key, T value)
    {
        Bucket& at = bucket(key);
        const qsizetype before = at.size();
        at.insert(key, std::move(value));
        grown(at.size() - before);
    }
    /// The value of `key`, made when none; copies the key's bucket when it is shared.
    T& operator[](const Key& key)
    {
        Bucket& at = bucket(key);
        const qsizetype before = at.size();
        T* value = &at[key];
        if (at.size() != before && grown(1))
            value = &bucket(key)[key]; // moved by the spreading
        return *value;
    }
    /// Takes `key`'s entry out; whether there was one. A key without an entry copies nothing.
    bool remove(const Key& key)
    {
        if (m_buckets.isEmpty())
            return false;
        const qsizetype at = bucketOf(key, m_buckets.size());
        if (!m_buckets.at(at).contains(key))
            return false;
        m_buckets[at].remove(key);
        --m_size;
        return true;
    }
    /// Takes out every entry for which `drop(key, value)`, called once for each, is true; how
    /// many. Only buckets that lose an entry are copied.
    template<typename Drop> qsizetype removeIf(Drop drop)
    {
        qsizetype removed = 0;
        for (qsizetype b = 0; b < m_buckets.size(); ++b) {
            QList<Key> doomed;
            const Bucket& reading = m_buckets.at(b);
            for (auto it = reading.cbegin(); it != reading.cend(); ++it) {
                if (drop(it.key(), it.value()))
                    doomed.append(it.key());
            }
            if (doomed.isEmpty())
                continue;
            removed += doomed.size();
            if (doomed.size() == reading.size()) {
                // Emptied: let go of it rather than copy it to take each entry out.
                m_buckets[b] = Bucket();
                continue;
            }
            Bucket& at = m_buckets[b];
            for (const Key& key : std::as_const(doomed))
                at.remove(key);
        }
        m_size -= removed;
        return removed;
    }
    /// Takes out every entry.
    void clear()
    {
        m_buckets = BucketList();
        m_size = 0;
    }
    /// Every key, in iteration order.
    QList<Key> keys() const
    {
        QList<Key> all;
        all.reserve(m_size);
        for (const Bucket& at : m_buckets)
            all.append(at.keys());
        return all;
    }

    /// The first entry.
    const_iterator begin() const { return const_iterator(&m_buckets, 0); }
    /// Past the last entry.
    const_iterator end() const { return const_iterator(&m_buckets, m_buckets.size()); }
    /// The first entry.
    const_iterator cbegin() const { return begin(); }
    /// Past the last entry.
    const_iterator cend() const { return end(); }

    /// Whether both hold the same entries.
    friend bool operator==(const BucketedHash& a, const BucketedHash& b)
    {
        if (a.m_size != b.m_size)
            return false;
        if (a.m_buckets.size() == b.m_buckets.size())
            return a.m_buckets == b.m_buckets;
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            const T* other = b.find(it.key());
            if (!other || !(*other == it.value()))
                return false;
        }
        return true;
    }

private:
    /// The bucket of `key` among `count`: the key's hash mixed, so that ids in a run spread over
    /// all buckets.
    static qsizetype bucketOf(const Key& key, qsizetype count)
    {
        constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
        return qsizetype((std::uint64_t(qHash(key, 0)) * kMix >> 32) % std::uint64_t(count));
    }
    /// `count` empty buckets.
    static BucketList emptyBuckets(qsizetype count) { return BucketList(QList<Bucket>(count)); }

    /// The bucket of `key` to write, made this table's own first when a copy shares it.
    Bucket& bucket(const Key& key)
    {
        if (m_buckets.isEmpty())
            m_buckets = emptyBuckets(Buckets);
        return m_buckets[bucketOf(key, m_buckets.size())];
    }
    /// Counts `added` entries more, doubling the buckets once they hold too many; whether it did.
    bool grown(qsizetype added)
    {
        m_size += added;
        if (m_size <= m_buckets.size() * kMostPerBucket)
            return false;
        spread(m_buckets.size() * 2);
        return true;
    }
    /// Moves every entry into `count` buckets, each made large enough for its share at once.
    void spread(qsizetype count)
    {
        QList<Bucket> wider(count);
        const qsizetype share = m_size / count + 1;
        for (Bucket& at : wider)
            at.reserve(share + share / 4);
        for (const Bucket& at : std::as_const(m_buckets)) {
            for (auto it = at.cbegin(); it != at.cend(); ++it)
                wider[bucketOf(it.key(), count)].insert(it.key(), it.value());
        }
        m_buckets = BucketList(wider);
    }

    BucketList m_buckets; ///< empty until the first write; shared by copies, chunk by chunk
    qsizetype m_size = 0;
};

} // namespace qv::core
