#pragma once

// A hash whose entries sit in a fixed number of implicitly shared buckets: a copy shares them
// all, and a write copies the one bucket it lands in (and, once, the short list of buckets). For
// tables that every layout revision copies from the one before and an edit changes an entry or
// two of, so that an edit among a hundred thousand entries does not copy all of them, and a copy
// that is only read costs one reference.

#include <QHash>
#include <QList>

#include <array>
#include <utility>
#include <cstdint>
#include <memory>

namespace qv::core {

/// A map read and written like a QHash, stored as shared buckets; iterates in no set order.
template<typename Key, typename T, int Buckets = 64> class BucketedHash
{
public:
    using Bucket = QHash<Key, T>;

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
            return a.m_bucket == b.m_bucket && (a.m_bucket == Buckets || a.m_at == b.m_at);
        }

    private:
        friend class BucketedHash;
        const_iterator(const std::array<Bucket, Buckets>* buckets, int bucket)
            : m_buckets(buckets)
            , m_bucket(bucket)
        {
            if (m_bucket < Buckets)
                m_at = (*m_buckets)[m_bucket].cbegin();
            settle();
        }
        /// Steps over the ends of buckets.
        void settle()
        {
            while (m_bucket < Buckets && m_at == (*m_buckets)[m_bucket].cend()) {
                if (++m_bucket < Buckets)
                    m_at = (*m_buckets)[m_bucket].cbegin();
            }
        }

        const std::array<Bucket, Buckets>* m_buckets = nullptr;
        int m_bucket = Buckets;
        typename Bucket::const_iterator m_at;
    };

    /// No entries.
    BucketedHash()
        : m_buckets(std::make_shared<Array>())
    { }

    /// Number of entries.
    qsizetype size() const { return m_size; }
    /// Whether there are none.
    bool isEmpty() const { return m_size == 0; }
    /// Whether `key` has an entry.
    bool contains(const Key& key) const { return bucket(key).contains(key); }
    /// The value of `key`; `fallback` when none.
    T value(const Key& key, const T& fallback = T()) const { return bucket(key).value(key, fallback); }
    /// Puts `value` under `key`, copying that key's bucket when it is shared.
    void insert(const Key& key, T value)
    {
        Bucket& at = bucket(key);
        const qsizetype before = at.size();
        at.insert(key, std::move(value));
        m_size += at.size() - before;
    }
    /// The value of `key`, made when none; copies the key's bucket when it is shared.
    T& operator[](const Key& key)
    {
        Bucket& at = bucket(key);
        const qsizetype before = at.size();
        T& value = at[key];
        m_size += at.size() - before;
        return value;
    }
    /// Takes `key`'s entry out; whether there was one. A key without an entry copies nothing.
    bool remove(const Key& key)
    {
        if (!contains(key))
            return false;
        bucket(key).remove(key);
        --m_size;
        return true;
    }
    /// Takes out every entry for which `drop(key, value)`, called once for each, is true; how
    /// many. Only buckets that lose an entry are copied.
    template<typename Drop> qsizetype removeIf(Drop drop)
    {
        qsizetype removed = 0;
        for (int b = 0; b < Buckets; ++b) {
            QList<Key> doomed;
            const Bucket& reading = (*m_buckets)[b];
            for (auto it = reading.cbegin(); it != reading.cend(); ++it) {
                if (drop(it.key(), it.value()))
                    doomed.append(it.key());
            }
            if (doomed.isEmpty())
                continue;
            Bucket& at = writableBuckets()[b];
            for (const Key& key : std::as_const(doomed))
                at.remove(key);
            removed += doomed.size();
        }
        m_size -= removed;
        return removed;
    }
    /// Takes out every entry.
    void clear()
    {
        m_buckets = std::make_shared<Array>();
        m_size = 0;
    }
    /// Every key, in iteration order.
    QList<Key> keys() const
    {
        QList<Key> all;
        all.reserve(m_size);
        for (const Bucket& at : *m_buckets)
            all.append(at.keys());
        return all;
    }

    /// The first entry.
    const_iterator begin() const { return const_iterator(m_buckets.get(), 0); }
    /// Past the last entry.
    const_iterator end() const { return const_iterator(m_buckets.get(), Buckets); }
    /// The first entry.
    const_iterator cbegin() const { return begin(); }
    /// Past the last entry.
    const_iterator cend() const { return end(); }

    /// Whether both hold the same entries.
    friend bool operator==(const BucketedHash& a, const BucketedHash& b)
    {
        return a.m_buckets == b.m_buckets || *a.m_buckets == *b.m_buckets;
    }

private:
    /// The bucket of `key`: the key's hash mixed, so that ids in a run spread over all buckets.
    static int bucketOf(const Key& key)
    {
        constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
        return int((std::uint64_t(qHash(key, 0)) * kMix >> 32) % Buckets);
    }
    using Array = std::array<Bucket, Buckets>;

    /// The buckets, made this table's own first when a copy shares them.
    Array& writableBuckets()
    {
        if (m_buckets.use_count() > 1)
            m_buckets = std::make_shared<Array>(*m_buckets);
        return *m_buckets;
    }
    const Bucket& bucket(const Key& key) const { return (*m_buckets)[bucketOf(key)]; }
    Bucket& bucket(const Key& key) { return writableBuckets()[bucketOf(key)]; }

    std::shared_ptr<Array> m_buckets; ///< never null; shared by copies until one writes
    qsizetype m_size = 0;
};

} // namespace qv::core
