#include "io/pdf/objects/Serializer.h"

#include "core/FreedMemory.h"
#include "io/pdf/objects/ObjectNumberSet.h"
#include "io/pdf/objects/Syntax.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace qv::io::pdf {

namespace {

constexpr char kBinaryComment[] = "%\xE2\xE3\xCF\xD3\n"; // tells transfer programs the file is binary
constexpr char kFreeEntry[] = "0000000000 65535 f\r\n";
constexpr int kOffsetDigits = 10;
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
/// Stream bytes freed between two returns of freed memory while a file is written: the file grows
/// into fresh pages meanwhile, so it and the objects overlap by little more than this.
constexpr qint64 kFreedBetweenReturns = qint64(2) << 20;
/// Old object number to new, held by old number: four bytes an object rather than a hash node.
class Renumbering
{
public:
    /// Writes the object numbered `from` as `to` (at least 1).
    void set(int from, int to)
    {
        if (size_t(from) >= m_new.size())
            m_new.resize(size_t(from) + 1, 0);
        m_new[size_t(from)] = to;
        ++m_count;
    }
    /// The new number of an old one; 0 for one not written, which is written as null.
    int of(int number) const { return number > 0 && size_t(number) < m_new.size() ? m_new[size_t(number)] : 0; }
    /// The objects written.
    size_t size() const { return m_count; }

private:
    std::vector<int> m_new;
    size_t m_count = 0;
};

class ValueWriter
{
public:
    ValueWriter(QByteArray& out, const Renumbering* renumbering)
        : m_out(out)
        , m_renumbering(renumbering)
    {
    }

    void write(const Value& value);
    /// A stream dictionary whose first Length (or a last one, when it has none) is the byte count.
    void writeStreamDictionary(const Value& dict, qint64 length);

private:
    void writeName(const QByteArray& name);
    void writeLiteralString(const QByteArray& bytes);
    void writeHexString(const QByteArray& bytes);
    void writeReference(int number);
    void writeEntry(const QByteArray& key, const Value& value);

    QByteArray& m_out;
    const Renumbering* m_renumbering;
};

void ValueWriter::write(const Value& value)
{
    // Arrays and dictionaries open on a stack of their own rather than the call stack, so any
    // nesting depth is written.
    struct Open
    {
        const Value* container;
        size_t next;
    };
    std::vector<Open> open;
    const Value* current = &value;
    for (;;) {
        if (current) {
            switch (current->kind) {
            case Value::Null:
                m_out.append("null");
                break;
            case Value::Bool:
            case Value::Number:
            case Value::Keyword:
                m_out.append(current->text);
                break;
            case Value::String:
                current->hex ? writeHexString(current->text) : writeLiteralString(current->text);
                break;
            case Value::Name:
                writeName(current->text);
                break;
            case Value::Array:
                m_out.append('[');
                open.push_back({ current, 0 });
                break;
            case Value::Dictionary:
                m_out.append("<<");
                open.push_back({ current, 0 });
                break;
            case Value::Reference:
                writeReference(current->objectNumber);
                break;
            }
            current = nullptr;
        }
        if (open.empty())
            return;
        Open& top = open.back();
        if (top.container->kind == Value::Array) {
            if (top.next < top.container->items.size()) {
                if (top.next > 0)
                    m_out.append(' ');
                current = &top.container->items[top.next++];
                continue;
            }
            m_out.append(']');
        } else {
            if (top.next < top.container->entries.size()) {
                const Value::Entry& entry = top.container->entries[top.next++];
                m_out.append('\n');
                writeName(entry.first);
                m_out.append(' ');
                current = &entry.second;
                continue;
            }
            m_out.append("\n>>");
        }
        open.pop_back();
    }
}

void ValueWriter::writeStreamDictionary(const Value& dict, qint64 length)
{
    const Value lengthValue = Value::integer(length);
    bool lengthWritten = false;
    m_out.append("<<");
    for (const auto& [key, item] : dict.entries) {
        const bool isLength = !lengthWritten && key == "Length";
        writeEntry(key, isLength ? lengthValue : item);
        lengthWritten = lengthWritten || isLength;
    }
    if (!lengthWritten)
        writeEntry("Length", lengthValue);
    m_out.append("\n>>");
}

void ValueWriter::writeEntry(const QByteArray& key, const Value& value)
{
    m_out.append('\n');
    writeName(key);
    m_out.append(' ');
    write(value);
}

void ValueWriter::writeName(const QByteArray& name)
{
    m_out.append('/');
    for (const char c : name) {
        const uchar b = uchar(c);
        if (c == '#' || !isRegular(c) || b < 0x21 || b > 0x7E)
            m_out.append('#').append(kHexDigits[b >> 4]).append(kHexDigits[b & 0xF]);
        else
            m_out.append(c);
    }
}

void ValueWriter::writeLiteralString(const QByteArray& bytes)
{
    m_out.append('(');
    for (const char c : bytes) {
        const uchar b = uchar(c);
        if (c == '(' || c == ')' || c == '\\')
            m_out.append('\\').append(c);
        else if (b < 0x20 || b >= 0x7F)
            m_out.append('\\').append(char('0' + (b >> 6))).append(char('0' + ((b >> 3) & 7))).append(char('0' + (b & 7)));
        else
            m_out.append(c);
    }
    m_out.append(')');
}

void ValueWriter::writeHexString(const QByteArray& bytes)
{
    m_out.append('<');
    for (const char c : bytes)
        m_out.append(kHexDigits[uchar(c) >> 4]).append(kHexDigits[uchar(c) & 0xF]);
    m_out.append('>');
}

void ValueWriter::writeReference(int number)
{
    if (m_renumbering) {
        number = m_renumbering->of(number);
        if (number == 0) {
            m_out.append("null");
            return;
        }
    }
    m_out.append(QByteArray::number(number)).append(" 0 R");
}

/// The objects reachable from the catalog and the information dictionary, ascending. An object the
/// source holds is not read for its references where the source knows them: a frozen one would be
/// read back twice, here and where it is written.
std::vector<int> reachableObjects(const Document& doc, int root, int infoNumber)
{
    std::vector<int> stack { root };
    if (infoNumber > 0)
        stack.push_back(infoNumber);
    ObjectNumberSet kept;
    std::vector<int> known;
    while (!stack.empty()) {
        const int number = stack.back();
        stack.pop_back();
        if (number <= 0 || kept.contains(number))
            continue;
        known.clear();
        if (doc.source && !doc.objects.count(number) && doc.source->writtenReferencesOf(number, known)) {
            if (kept.insert(number))
                stack.insert(stack.end(), known.begin(), known.end());
            continue;
        }
        forgetSourceEvery(doc, kept.size());
        const IndirectObject* obj = doc.object(number);
        if (obj && kept.insert(number))
            appendWrittenReferences(obj->value, obj->isStream, stack);
    }
    return kept.ascending();
}

QByteArray paddedOffset(qint64 offset)
{
    return QByteArray::number(offset).rightJustified(kOffsetDigits, '0');
}

Value trailerFor(const Renumbering& renumbering, int root, int infoNumber, const QByteArray& id1,
    const QByteArray& id2)
{
    Value trailer = Value::dictionary();
    trailer.set("Size", Value::integer(qint64(renumbering.size()) + 1));
    trailer.set("Root", Value::reference(renumbering.of(root)));
    if (const int info = infoNumber > 0 ? renumbering.of(infoNumber) : 0; info != 0)
        trailer.set("Info", Value::reference(info));
    if (!id1.isEmpty())
        trailer.set("ID", Value::array({ Value::string(id1, true), Value::string(id2, true) }));
    return trailer;
}

QString utcOffsetText(const QDateTime& time, QChar separator, bool closing)
{
    const int offset = time.offsetFromUtc();
    const int seconds = std::abs(offset);
    const QString hours = QString::number(seconds / kSecondsPerHour).rightJustified(2, u'0');
    const QString minutes = QString::number(seconds % kSecondsPerHour / kSecondsPerMinute).rightJustified(2, u'0');
    QString text = (offset < 0 ? u"-" : u"+") + hours + separator + minutes;
    if (closing)
        text += separator;
    return text;
}

} // namespace

void writeValue(QByteArray& out, const Value& value) { ValueWriter(out, nullptr).write(value); }

void appendWrittenReferences(const Value& value, bool isStream, std::vector<int>& out)
{
    const auto append = [&out](const Value& item) {
        forEachReference(item, [&out](const Value& reference) { out.push_back(reference.objectNumber); });
    };
    if (!isStream) {
        append(value);
        return;
    }
    bool lengthSkipped = false;
    for (const auto& [key, item] : value.entries) {
        if (!lengthSkipped && key == "Length")
            lengthSkipped = true;
        else
            append(item);
    }
}

namespace {

/// Bytes of the file gathered before they go to a sink: few enough to be little beside the file,
/// enough that the sink is called rarely.
constexpr qsizetype kSinkPartBytes = qsizetype(256) << 10;

/// The file of Document::write, into `out` whole without a `sink`, else handed to the sink a part at
/// a time; a document that is not const has each object freed once written. False when the document
/// has no catalog, a spilled stream or an object of its source cannot be read back or the sink refuses
/// a part.
template <class Doc>
bool writeFile(Doc& doc, const FileSink* sink, QByteArray& out, const QByteArray& headerVersion,
    int infoNumber, const QByteArray& id1, const QByteArray& id2, qint64* size)
{
    const int root = doc.rootNumber();
    if (root == kNoObject)
        return false; // a file whose trailer names no catalog is no PDF a reader can open
    const std::vector<int> kept = reachableObjects(doc, root, infoNumber);
    if (doc.source && doc.source->readFailed())
        return false; // an object that could not be read would be left out and its references nulled
    Renumbering renumbering;
    qint64 streamBytes = 0;
    const auto spilledOf = [&doc](int number) -> const SpilledStream* {
        if (doc.spilledStreams.empty())
            return nullptr;
        const auto it = doc.spilledStreams.find(number);
        return it == doc.spilledStreams.end() ? nullptr : &it->second;
    };
    for (size_t i = 0; i < kept.size(); ++i) {
        renumbering.set(kept[i], int(i + 1));
        // The file's size, for a file written whole, is reserved ahead; one handed over in parts needs
        // none and saves reading every object once more.
        if (sink)
            continue;
        const SpilledStream* spilled = spilledOf(kept[i]);
        forgetSourceEvery(doc, i);
        // Looked at, not taken from the source: the objects are taken one at a time as they are written.
        const IndirectObject* object = spilled ? nullptr : std::as_const(doc).object(kept[i]);
        if (!spilled && !object)
            return false; // found a moment ago: its source can no longer read it
        streamBytes += spilled ? spilled->size : object->stream.size();
    }

    qint64 handedOver = 0; // bytes before those in `out`
    const auto handOver = [&](qsizetype atLeast) {
        if (!sink || out.size() < atLeast)
            return true;
        if (!(*sink)(out))
            return false;
        handedOver += out.size();
        out.truncate(0);
        return true;
    };
    out.reserve(sink ? kSinkPartBytes * 2 : qsizetype(streamBytes + 256 * qint64(kept.size()) + 1024));
    out.append("%PDF-").append(headerVersion).append('\n').append(kBinaryComment);
    ValueWriter writer(out, &renumbering);
    [[maybe_unused]] qint64 freedSinceReturn = 0;
    std::vector<qint64> offsets;
    offsets.reserve(kept.size());
    QByteArray readBack;
    for (size_t i = 0; i < kept.size(); ++i) {
        auto* found = doc.object(kept[i]);
        if (!found)
            return false;
        auto& obj = *found;
        offsets.push_back(handedOver + out.size());
        out.append(QByteArray::number(qint64(i + 1))).append(" 0 obj\n");
        if (obj.isStream) {
            const SpilledStream* spilled = spilledOf(kept[i]);
            if (spilled && !spilled->spill->read(*spilled, &readBack))
                return false;
            const QByteArray& bytes = spilled ? readBack : obj.stream;
            writer.writeStreamDictionary(obj.value, bytes.size());
            out.append("\nstream\n").append(bytes).append("\nendstream");
        } else {
            writer.write(obj.value);
        }
        out.append("\nendobj\n");
        if (!handOver(kSinkPartBytes))
            return false;
        if constexpr (std::is_const_v<Doc>) {
            forgetSourceEvery(doc, i);
        } else {
            // Nothing reads an object once it is written: its references were renumbered before.
            freedSinceReturn += obj.stream.size();
            doc.objects.erase(kept[i]);
            doc.spilledStreams.erase(kept[i]);
            if (freedSinceReturn >= kFreedBetweenReturns) {
                core::returnFreedMemory();
                freedSinceReturn = 0;
            }
        }
    }
    if constexpr (!std::is_const_v<Doc>) {
        doc.objects.clear();
        doc.spilledStreams.clear();
    }

    const qint64 tableOffset = handedOver + out.size();
    out.append("xref\n0 ").append(QByteArray::number(qint64(kept.size()) + 1)).append('\n').append(kFreeEntry);
    for (const qint64 offset : offsets) {
        out.append(paddedOffset(offset)).append(" 00000 n\r\n");
        if (!handOver(kSinkPartBytes))
            return false;
    }
    out.append("trailer\n");
    writeValue(out, trailerFor(renumbering, root, infoNumber, id1, id2));
    out.append("\nstartxref\n").append(QByteArray::number(tableOffset)).append("\n%%EOF\n");
    if (!handOver(1))
        return false;
    if (size)
        *size = handedOver + out.size();
    return true;
}

} // namespace

QByteArray Document::write(
    const QByteArray& headerVersion, int infoNumber, const QByteArray& id1, const QByteArray& id2) const
{
    QByteArray out;
    return writeFile(*this, nullptr, out, headerVersion, infoNumber, id1, id2, nullptr) ? out : QByteArray();
}

QByteArray Document::writeFreeingObjects(
    const QByteArray& headerVersion, int infoNumber, const QByteArray& id1, const QByteArray& id2)
{
    QByteArray out;
    return writeFile(*this, nullptr, out, headerVersion, infoNumber, id1, id2, nullptr) ? out : QByteArray();
}

bool Document::writeFreeingObjectsTo(const FileSink& sink, const QByteArray& headerVersion, int infoNumber,
    const QByteArray& id1, const QByteArray& id2, qint64* size)
{
    QByteArray part;
    return writeFile(*this, &sink, part, headerVersion, infoNumber, id1, id2, size);
}

QString pdfDate(const QDateTime& time)
{
    return u"D:" + time.toString(u"yyyyMMddHHmmss") + utcOffsetText(time, u'\'', true);
}

QString xmpDate(const QDateTime& time)
{
    return time.toString(u"yyyy-MM-ddTHH:mm:ss") + utcOffsetText(time, u':', false);
}

} // namespace qv::io::pdf
