#include "io/pdf/objects/Document.h"

#include "io/Inflate.h"
#include "io/pdf/objects/ObjectNumberSet.h"

#include <libdeflate.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace qv::io::pdf {

namespace {

/// libdeflate's level for every stream the export deflates. Measured on the content streams of the
/// 200-page book (4.8 MiB before deflating, one thread): zlib at its level 4 (the level before) made
/// 1.17 MB in 56 ms and at 6 1.11 MB in 105 ms; libdeflate at 3 1.17 MB in 25 ms, at 4 1.16 MB in 27
/// ms, at 5 1.12 MB in 33 ms. The whole export of the 1 000-page book on two cores: zlib's 4 1.21 s
/// for 6.46 MB, libdeflate's 5 1.16 s for 6.20 MB, its 4 1.14 s for 6.42 MB: 4, the quickest whose
/// files are no larger than before.
constexpr int kFlateLevel = 4;

/// A compressor kept by each thread for every stream it deflates: making one allocates some
/// hundred KiB, which a long export would otherwise map and unmap again for every page.
class ThreadDeflater
{
public:
    ThreadDeflater() : m_compressor(libdeflate_alloc_compressor(kFlateLevel)) { }
    ~ThreadDeflater()
    {
        if (m_compressor)
            libdeflate_free_compressor(m_compressor);
    }
    ThreadDeflater(const ThreadDeflater&) = delete;
    ThreadDeflater& operator=(const ThreadDeflater&) = delete;

    /// The bytes as one zlib stream; empty when there is no memory for the compressor or its output.
    QByteArray deflate(const QByteArray& data)
    {
        if (!m_compressor)
            return {};
        const size_t bound = libdeflate_zlib_compress_bound(m_compressor, size_t(data.size()));
        QByteArray out(qsizetype(bound), Qt::Uninitialized);
        const size_t written = libdeflate_zlib_compress(
            m_compressor, data.constData(), size_t(data.size()), out.data(), bound);
        if (written == 0)
            return {};
        out.truncate(qsizetype(written));
        // Copied out at its size: the bound leaves room for data that does not compress, kept for as
        // long as the stream lives.
        out.squeeze();
        return out;
    }

private:
    libdeflate_compressor* m_compressor = nullptr;
};

std::vector<int> referencesIn(const Value& array)
{
    std::vector<int> numbers;
    for (const Value& item : array.items) {
        if (item.kind == Value::Reference)
            numbers.push_back(item.objectNumber);
    }
    return numbers;
}

/// Moves the entries of `map` that `moves` names to the numbers they map to.
template <class Entry>
void moveEntries(std::map<int, Entry>& map, const std::map<int, int>& moves)
{
    std::vector<std::pair<int, Entry>> moved;
    for (const auto& [from, to] : moves) {
        if (auto it = map.find(from); it != map.end()) {
            moved.emplace_back(to, std::move(it->second));
            map.erase(it);
        }
    }
    for (auto& [to, entry] : moved)
        map[to] = std::move(entry);
}

/// Points every reference the value holds to its moved number.
void moveReferences(Value& value, const std::map<int, int>& moves)
{
    forEachReference(value, [&](Value& reference) {
        if (const auto it = moves.find(reference.objectNumber); it != moves.end())
            reference.objectNumber = it->second;
    });
}

/// Takes every object the document's source still holds that `moves` moves or that refers to one
/// into its `objects`; one already there was taken before and changed, and stands for its number.
void takeMovedObjects(Document& doc, const std::map<int, int>& moves)
{
    if (!doc.source || moves.empty())
        return;
    std::vector<int> moved;
    moved.reserve(moves.size());
    for (const auto& entry : moves)
        moved.push_back(entry.first);
    for (auto& [number, object] : doc.source->takeReferringTo(moved))
        doc.objects.try_emplace(number, std::move(object));
}

/// True when the value holds a reference to one of the `numbers` (ascending).
bool refersToAny(const Value& value, const std::vector<int>& numbers)
{
    bool found = false;
    forEachReference(value, [&](const Value& reference) {
        found = found || std::binary_search(numbers.begin(), numbers.end(), reference.objectNumber);
    });
    return found;
}

} // namespace

void Document::renumber(const std::map<int, int>& moves)
{
    takeMovedObjects(*this, moves);
    moveEntries(objects, moves);
    moveEntries(spilledStreams, moves);
    for (auto& [number, object] : objects)
        moveReferences(object.value, moves);
    moveReferences(trailer, moves);
}

int Document::add(Value value, QByteArray stream, bool isStream)
{
    const int number = nextNumber++;
    objects[number] = IndirectObject { std::move(value), std::move(stream), isStream };
    return number;
}

const IndirectObject* Document::object(int number) const
{
    const auto it = objects.find(number);
    if (it != objects.end())
        return &it->second;
    return source ? source->object(number) : nullptr;
}

IndirectObject* Document::object(int number)
{
    if (const auto it = objects.find(number); it != objects.end())
        return &it->second;
    std::optional<IndirectObject> taken = source ? source->take(number) : std::nullopt;
    return taken ? &(objects[number] = std::move(*taken)) : nullptr;
}

const IndirectObject* CachingObjectSource::object(int number)
{
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_read.find(number); it != m_read.end())
        return &it->second;
    std::optional<IndirectObject> read = this->read(number);
    return read ? &m_read.emplace(number, std::move(*read)).first->second : nullptr;
}

std::optional<IndirectObject> CachingObjectSource::take(int number)
{
    const std::lock_guard lock(m_mutex);
    std::optional<IndirectObject> taken;
    if (const auto it = m_read.find(number); it != m_read.end()) {
        taken = std::move(it->second);
        m_read.erase(it);
    } else {
        taken = read(number);
    }
    if (taken)
        drop(number);
    return taken;
}

void CachingObjectSource::forget()
{
    const std::lock_guard lock(m_mutex);
    m_read.clear();
}

std::map<int, IndirectObject> CachingObjectSource::takeReferringTo(const std::vector<int>& numbers)
{
    std::map<int, IndirectObject> taken;
    if (numbers.empty())
        return taken;
    const std::lock_guard lock(m_mutex);
    // Those whose references may reach one, by the span they refer to, are read to see whether they do.
    const std::vector<int> candidates = numbersReferringWithin(numbers.front(), numbers.back());
    std::vector<int> movedHeld;
    {
        const std::vector<int> held = this->numbers();
        std::set_intersection(held.begin(), held.end(), numbers.begin(), numbers.end(), std::back_inserter(movedHeld));
    }
    std::vector<int> wanted;
    std::set_union(movedHeld.begin(), movedHeld.end(), candidates.begin(), candidates.end(), std::back_inserter(wanted));
    for (const int number : wanted) {
        const bool isMoved = std::binary_search(numbers.begin(), numbers.end(), number);
        if (const auto read = m_read.find(number); read != m_read.end()) {
            if (!isMoved && !refersToAny(read->second.value, numbers))
                continue; // kept as read
            taken.emplace(number, std::move(read->second));
            m_read.erase(read);
        } else if (std::optional<IndirectObject> fresh = this->read(number)) {
            if (!isMoved && !refersToAny(fresh->value, numbers))
                continue; // stays where it is, unread
            taken.emplace(number, std::move(*fresh));
        } else {
            continue; // one that could not be read stays where it is
        }
        drop(number);
    }
    return taken;
}

const Value* Document::resolve(const Value* value) const
{
    for (int hops = 0; value && value->kind == Value::Reference; ++hops) {
        const IndirectObject* target = hops < kMaxReferenceChain ? object(value->objectNumber) : nullptr;
        value = target ? &target->value : nullptr;
    }
    return value;
}

const Value* Document::lookup(const Value& dictionary, const QByteArray& key) const
{
    return resolve(dictionary.get(key));
}

int Document::rootNumber() const
{
    const Value* root = trailer.get("Root");
    return root && root->kind == Value::Reference && object(root->objectNumber) ? root->objectNumber
                                                                                 : kNoObject;
}

std::vector<int> Document::pages(const std::function<void(size_t)>& afterNode) const
{
    std::vector<int> result;
    const IndirectObject* root = object(rootNumber());
    const Value* tree = root ? root->value.get("Pages") : nullptr;
    if (!tree || tree->kind != Value::Reference)
        return result;
    // Depth first, a node's kids pushed last first so that they are walked in order. Their numbers are
    // copied before any is read: after the hook the node read may be forgotten.
    struct PendingNode
    {
        int number;
        int depth;
    };
    std::vector<PendingNode> pending { { tree->objectNumber, 0 } };
    // Marked once read: a number of no object marks nothing, however large.
    ObjectNumberSet walked;
    while (!pending.empty()) {
        const PendingNode node = pending.back();
        pending.pop_back();
        if (node.depth > kMaxPageTreeDepth || walked.contains(node.number))
            continue;
        const IndirectObject* nodeObject = object(node.number);
        if (!nodeObject || !walked.insert(node.number))
            continue; // missing, or under a number below 1, which names no object
        const Value* type = nodeObject->value.get("Type");
        if (type && type->isName("Page")) {
            result.push_back(node.number);
        } else if (const Value* kids = lookup(nodeObject->value, "Kids"); kids && kids->kind == Value::Array) {
            for (auto kid = kids->items.rbegin(); kid != kids->items.rend(); ++kid) {
                if (kid->kind == Value::Reference)
                    pending.push_back({ kid->objectNumber, node.depth + 1 });
            }
        }
        if (afterNode)
            afterNode(walked.size() - 1);
    }
    return result;
}

std::vector<int> Document::pageContents(int page) const
{
    const IndirectObject* pageObject = object(page);
    const Value* contents = pageObject ? pageObject->value.get("Contents") : nullptr;
    if (!contents)
        return {};
    if (contents->kind == Value::Array)
        return referencesIn(*contents);
    if (contents->kind != Value::Reference)
        return {};
    const IndirectObject* target = object(contents->objectNumber);
    if (target && !target->isStream && target->value.kind == Value::Array)
        return referencesIn(target->value);
    return { contents->objectNumber };
}

bool Document::decodedStream(const IndirectObject& obj, QByteArray& out, qint64 maxOutput) const
{
    const QByteArray& stored = obj.stream;
    const Value* filter = lookup(obj.value, "Filter");
    if (!filter || (filter->kind == Value::Array && filter->items.empty())) {
        out = stored;
        return true;
    }
    const bool flate = filter->isName("FlateDecode")
        || (filter->kind == Value::Array && filter->items.size() == 1 && filter->items[0].isName("FlateDecode"));
    if (!flate)
        return false;
    if (stored.isEmpty()) {
        out.clear();
        return true;
    }
    InflateResult inflated = zlibDecompress(stored, maxOutput);
    if (!inflated.ok)
        return false;
    out = std::move(inflated.data);
    return true;
}

void forgetSourceEvery(const Document& doc, size_t step)
{
    if (doc.source && (step + 1) % kSourceObjectsHeld == 0)
        doc.source->forget();
}

QByteArray flateCompress(const QByteArray& data)
{
    thread_local ThreadDeflater deflater;
    return deflater.deflate(data);
}

} // namespace qv::io::pdf
