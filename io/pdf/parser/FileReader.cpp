#include "io/pdf/parser/FileReader.h"

#include "io/pdf/parser/PdfParser.h"

#include <set>

namespace qv::io::pdf {

namespace {

// Revisions followed back through Prev; more than any real file has, few enough to stay quick.
constexpr int kMaxXrefSections = 4096;
constexpr qsizetype kHeaderVersionLength = 3; // "1.4" after "%PDF-"

const char* const kErrNoTable = "The PDF has no readable cross-reference table.";
const char* const kErrNoObjects = "The PDF holds no objects.";
const char* const kErrBadOffset = "The PDF has a bad object offset.";
const char* const kErrBadObject = "Object %1 of the PDF could not be read.";
const char* const kErrStreamLength = "The PDF has a stream of unknown length.";

/// Objects read between two calls of the caller's partRead: a MiB or two of a book's file.
constexpr size_t kObjectsPerPart = 1024;

/// A stream whose bytes are cut out once every object is read (its Length may be a later object).
struct PendingStream
{
    int number = 0;
    qint64 start = 0;
    Value length; ///< the dictionary's Length as written, Null when absent, with bytes of its own
};

/// A stream's Length as its pending stream keeps it: a number's text copied rather than pointing into
/// the file, so that cutting the streams after the last object does not read every stream's page of
/// the file again.
Value pendingLength(const Value* length)
{
    Value kept = length ? *length : Value();
    kept.text = QByteArray(kept.text.constData(), kept.text.size());
    return kept;
}

/// The entries of one cross-reference section.
struct XrefSection
{
    std::map<int, qint64> inUse; ///< object number to offset; a later entry replaces an earlier one
    std::set<int> freed; ///< numbers with only free entries
    Value trailer;
};

/// The objects of a file read where they stand when first asked for, from the places a reader found.
class FileObjectSource final : public CachingObjectSource
{
public:
    explicit FileObjectSource(const QByteArray& data)
        : m_data(data)
    { }

    std::map<int, qint64> offsets; ///< object number to the offset of its header, read and checked
    std::map<int, std::pair<qint64, qint64>> streams; ///< stream object number to its bytes' start and length

    std::vector<int> numbers() const override;

private:
    std::optional<IndirectObject> read(int number) override;
    void drop(int number) override { offsets.erase(number); }

    const QByteArray& m_data;
};

std::vector<int> FileObjectSource::numbers() const
{
    std::vector<int> numbers;
    numbers.reserve(offsets.size());
    for (const auto& entry : offsets)
        numbers.push_back(entry.first);
    return numbers;
}

std::optional<IndirectObject> FileObjectSource::read(int number)
{
    const auto offset = offsets.find(number);
    if (offset == offsets.end())
        return std::nullopt;
    // The reader parsed each object once already; this reads it again the same way.
    PdfParser parser(m_data, offset->second);
    parser.setBorrowing(true);
    for (int word = 0; word < 3; ++word) // number, generation, "obj"
        parser.readToken();
    IndirectObject obj;
    if (!parser.parseValue(obj.value))
        return std::nullopt;
    if (const auto stream = streams.find(number); stream != streams.end()) {
        obj.isStream = true;
        obj.stream = QByteArray::fromRawData(m_data.constData() + stream->second.first, stream->second.second);
    }
    return obj;
}

class FileReader
{
public:
    /// `onDemand` keeps only where each object stands, in a source the document reads its objects
    /// from when asked for; it implies `streamsInPlace`.
    FileReader(const QByteArray& data, Document& doc, bool repair, bool streamsInPlace,
        const std::function<void()>* partRead = nullptr, bool onDemand = false)
        : m_data(data)
        , m_doc(doc)
        , m_repair(repair)
        , m_streamsInPlace(streamsInPlace || onDemand)
        , m_partRead(partRead && *partRead ? partRead : nullptr)
        , m_source(onDemand ? std::make_shared<FileObjectSource>(data) : nullptr)
    {
    }

    bool read(QString* error);
    /// What had to be repaired, as the reason a read without repair fails with; empty when nothing.
    const QString& damage() const { return m_damage; }

private:
    bool readAll();
    enum class Outcome { Done, Failed, NeedsScan };

    void reset();
    bool readXrefChain();
    bool readXrefSection(qint64 offset, XrefSection& section) const;
    void scanForObjects();
    Outcome readObjects();
    bool cutStreams();
    /// Keeps the bytes of a stream of `length` bytes, or where they stand when reading on demand.
    void keepStream(const PendingStream& pending, qint64 length);
    qint64 declaredLength(const Value& length) const;
    void completeTrailer();
    bool fail(const QString& message);
    /// Notes a repair under the reason a read without it would fail with; the first one stays.
    void repaired(const char* reason);

    /// The bytes of a stream of the file: a copy, or with m_streamsInPlace a view into the file.
    QByteArray streamBytes(qint64 start, qint64 length) const
    {
        return m_streamsInPlace ? QByteArray::fromRawData(m_data.constData() + start, length)
                                : m_data.mid(start, length);
    }

    const QByteArray& m_data;
    Document& m_doc;
    const bool m_repair;
    const bool m_streamsInPlace;
    const std::function<void()>* m_partRead; ///< null when nobody asks
    const std::shared_ptr<FileObjectSource> m_source; ///< null when the objects are read whole
    std::map<int, qint64> m_offsets;
    std::vector<PendingStream> m_streams;
    QString m_error;
    QString m_damage;
};

bool FileReader::fail(const QString& message)
{
    m_error = message;
    return false;
}

void FileReader::repaired(const char* reason)
{
    if (m_damage.isEmpty())
        m_damage = QString::fromLatin1(reason);
}

void FileReader::reset()
{
    m_doc.objects.clear();
    m_doc.nextNumber = 1;
    m_doc.source = m_source;
    m_streams.clear();
    if (m_source) {
        m_source->forget();
        m_source->offsets.clear();
        m_source->streams.clear();
    }
}

bool FileReader::read(QString* error)
{
    reset();
    m_doc.trailer = Value();
    m_doc.version = m_data.startsWith("%PDF-") ? m_data.mid(5, kHeaderVersionLength) : QByteArray("1.4");
    const bool ok = readAll();
    if (!ok && error)
        *error = m_error;
    return ok;
}

bool FileReader::readAll()
{
    const bool tableRead = readXrefChain();
    if (!tableRead) {
        if (!m_repair)
            return fail(QString::fromLatin1(kErrNoTable));
        repaired(kErrNoTable);
        scanForObjects();
        if (m_offsets.empty())
            return fail(QString::fromLatin1(kErrNoObjects));
    }
    Outcome outcome = readObjects();
    if (outcome == Outcome::NeedsScan && m_repair && tableRead) {
        // A readable table that points at the wrong place is damaged like an unreadable one.
        repaired(kErrBadOffset);
        reset();
        scanForObjects();
        if (m_offsets.empty())
            return fail(QString::fromLatin1(kErrNoObjects));
        outcome = readObjects();
    }
    if (outcome == Outcome::NeedsScan)
        return fail(QString::fromLatin1(kErrBadOffset));
    if (outcome == Outcome::Failed)
        return false;
    if (m_source)
        m_source->offsets = std::move(m_offsets); // each checked to begin its object, for reading it again
    if (!cutStreams())
        return false;
    completeTrailer();
    if (m_source)
        m_source->forget(); // the stream lengths and the catalog read on the way
    return true;
}

bool FileReader::readXrefChain()
{
    const qint64 at = m_data.lastIndexOf("startxref");
    if (at < 0)
        return false;
    PdfParser parser(m_data, at + qint64(sizeof("startxref")) - 1);
    bool ok = false;
    qint64 offset = parser.readToken().toLongLong(&ok);
    if (!ok)
        return false;
    std::set<qint64> seen;
    std::set<int> decided;
    m_offsets.clear();
    for (int count = 0; count < kMaxXrefSections && seen.insert(offset).second; ++count) {
        XrefSection section;
        if (!readXrefSection(offset, section))
            return false;
        // Newest first: an entry of a later revision hides the same number's older entries.
        for (const auto& [number, objectOffset] : section.inUse) {
            if (decided.insert(number).second)
                m_offsets[number] = objectOffset;
        }
        decided.insert(section.freed.begin(), section.freed.end());
        if (count == 0)
            m_doc.trailer = section.trailer;
        const Value* prev = section.trailer.get("Prev");
        if (!prev || prev->kind != Value::Number)
            break;
        offset = prev->text.toLongLong(&ok);
        if (!ok)
            break;
    }
    return true;
}

bool FileReader::readXrefSection(qint64 offset, XrefSection& section) const
{
    if (offset <= 0 || offset >= m_data.size())
        return false;
    PdfParser parser(m_data, offset);
    if (parser.readToken() != "xref")
        return false;
    for (;;) {
        const QByteArray token = parser.readToken();
        if (token == "trailer")
            return parser.parseValue(section.trailer) && section.trailer.kind == Value::Dictionary;
        bool firstOk = false;
        bool countOk = false;
        const int first = token.toInt(&firstOk);
        const int count = parser.readToken().toInt(&countOk);
        if (!firstOk || !countOk || first < 0 || count < 0 || qint64(first) + count - 1 > kMaxObjectNumber)
            return false;
        for (int i = 0; i < count; ++i) {
            bool offsetOk = false;
            const qint64 entryOffset = parser.readToken().toLongLong(&offsetOk);
            const QByteArray generation = parser.readToken();
            const QByteArray type = parser.readToken();
            if (!offsetOk || generation.isEmpty() || type.isEmpty())
                return false;
            const int number = first + i;
            if (number > 0 && type == "n") {
                section.inUse[number] = entryOffset;
                section.freed.erase(number);
            } else if (number > 0 && type == "f" && !section.inUse.count(number)) {
                section.freed.insert(number);
            }
        }
    }
}

void FileReader::scanForObjects()
{
    m_offsets.clear();
    const char* bytes = m_data.constData();
    qint64 lineStart = 0;
    qint64 scannedTo = 0;
    qint64 lastParsedLine = -1;
    for (qint64 hit = m_data.indexOf(" obj"); hit >= 0; hit = m_data.indexOf(" obj", hit + 4)) {
        for (; scannedTo < hit; ++scannedTo) {
            if (bytes[scannedTo] == '\r' || bytes[scannedTo] == '\n')
                lineStart = scannedTo + 1;
        }
        // Every hit on one line reads the same words from its start.
        if (lineStart == lastParsedLine)
            continue;
        lastParsedLine = lineStart;
        PdfParser parser(m_data, lineStart);
        bool numberOk = false;
        bool generationOk = false;
        const int number = parser.readToken().toInt(&numberOk);
        parser.readToken().toInt(&generationOk);
        if (numberOk && generationOk && number > 0 && number <= kMaxObjectNumber && parser.readToken() == "obj")
            m_offsets[number] = lineStart;
    }
    m_doc.trailer = Value();
    const qint64 trailer = m_data.lastIndexOf("trailer");
    if (trailer >= 0) {
        PdfParser parser(m_data, trailer + qint64(sizeof("trailer")) - 1);
        Value value;
        if (parser.parseValue(value) && value.kind == Value::Dictionary)
            m_doc.trailer = std::move(value);
    }
}

FileReader::Outcome FileReader::readObjects()
{
    PdfParser parser(m_data);
    parser.setBorrowing(m_streamsInPlace);
    size_t read = 0;
    for (const auto& [number, offset] : m_offsets) {
        if (m_partRead && ++read % kObjectsPerPart == 0)
            (*m_partRead)();
        if (offset < 0 || offset >= m_data.size())
            return Outcome::NeedsScan;
        parser.setPosition(offset);
        bool numberOk = false;
        bool generationOk = false;
        const qint64 header = parser.readToken().toLongLong(&numberOk);
        parser.readToken().toInt(&generationOk);
        if (!numberOk || !generationOk || header != number || parser.readToken() != "obj")
            return Outcome::NeedsScan;
        IndirectObject obj;
        if (!parser.parseValue(obj.value)) {
            m_error = QString::fromLatin1(kErrBadObject).arg(number);
            return Outcome::Failed;
        }
        parser.skipWhitespace();
        if (m_data.mid(parser.position(), 6) == "stream") {
            qint64 start = parser.position() + 6;
            if (start < m_data.size() && m_data[start] == '\r')
                ++start;
            if (start < m_data.size() && m_data[start] == '\n')
                ++start;
            const Value* length = obj.value.get("Length");
            m_streams.push_back({ number, start, pendingLength(length) });
            obj.isStream = true;
        }
        if (!m_source) // else read again when asked for
            m_doc.objects[number] = std::move(obj);
        m_doc.nextNumber = std::max(m_doc.nextNumber, number + 1);
    }
    return Outcome::Done;
}

qint64 FileReader::declaredLength(const Value& length) const
{
    const QByteArray* text = nullptr;
    if (length.kind == Value::Number) {
        text = &length.text;
    } else if (length.kind == Value::Reference) {
        const IndirectObject* target = std::as_const(m_doc).object(length.objectNumber); // looked at, not taken
        text = target ? &target->value.text : nullptr;
    }
    if (!text)
        return -1;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? value : 0;
}

bool FileReader::cutStreams()
{
    for (const PendingStream& pending : m_streams) {
        const qint64 length = declaredLength(pending.length);
        const qint64 remaining = m_data.size() - pending.start;
        if (length >= 0 && length <= remaining) {
            keepStream(pending, length);
            continue;
        }
        const qint64 end = m_repair ? m_data.indexOf("endstream", pending.start) : -1;
        if (end < 0)
            return fail(QString::fromLatin1(kErrStreamLength));
        repaired(kErrStreamLength);
        qint64 cut = end;
        while (cut > pending.start && (m_data[cut - 1] == '\r' || m_data[cut - 1] == '\n'))
            --cut;
        keepStream(pending, cut - pending.start);
    }
    return true;
}

void FileReader::keepStream(const PendingStream& pending, qint64 length)
{
    if (m_source)
        m_source->streams[pending.number] = { pending.start, length };
    else
        m_doc.objects[pending.number].stream = streamBytes(pending.start, length);
}

void FileReader::completeTrailer()
{
    if (m_doc.trailer.kind == Value::Dictionary)
        return;
    m_doc.trailer = Value::dictionary();
    const auto isCatalog = [](const IndirectObject& obj) {
        const Value* type = obj.value.get("Type");
        return type && type->isName("Catalog");
    };
    int catalog = kNoObject;
    if (m_source) {
        for (const auto& [number, offset] : m_source->offsets) {
            const IndirectObject* obj = m_source->object(number);
            if (obj && isCatalog(*obj)) {
                catalog = number;
                break;
            }
            m_source->forget();
        }
    } else {
        for (const auto& [number, obj] : m_doc.objects) {
            if (isCatalog(obj)) {
                catalog = number;
                break;
            }
        }
    }
    if (catalog != kNoObject)
        m_doc.trailer.set("Root", Value::reference(catalog));
}

bool readFile(const QByteArray& data, Document& document, QString* error, bool repair, QString* damage,
    bool streamsInPlace, const std::function<void()>* partRead = nullptr, bool onDemand = false)
{
    FileReader reader(data, document, repair, streamsInPlace, partRead, onDemand);
    const bool ok = reader.read(error);
    if (damage)
        *damage = reader.damage();
    return ok;
}

} // namespace

bool readPdfFile(const QByteArray& data, Document& document, QString* error, bool repair, QString* damage)
{
    return readFile(data, document, error, repair, damage, false);
}

bool readPdfFileInPlace(const QByteArray& data, Document& document, QString* error, bool repair, QString* damage,
    const std::function<void()>& partRead)
{
    return readFile(data, document, error, repair, damage, true, &partRead);
}

bool readPdfFileOnDemand(const QByteArray& data, Document& document, QString* error, bool repair, QString* damage,
    const std::function<void()>& partRead)
{
    return readFile(data, document, error, repair, damage, true, &partRead, true);
}

} // namespace qv::io::pdf
