#include "io/pdf/check/PdfSelfCheck.h"

#include "io/pdf/objects/Document.h"
#include "io/pdf/objects/ObjectNumberSet.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/parser/ContentTokenizer.h"
#include "io/pdf/parser/FileReader.h"
#include "io/pdf/pool/PagePool.h"

#include <QRectF>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <functional>
#include <map>
#include <new>
#include <optional>

#include <sys/mman.h>

namespace qv::io {

namespace {

using pdf::Value;

constexpr double kBoxTolerance = 0.01; // points: boxes written with rounded numbers still nest
constexpr int kMaxInheritedLevels = 64; // the page and its ancestors searched for inherited boxes
constexpr int kMinProfileSize = 128; // an ICC header
/// Page content streams read, or pages or objects looked into, between two drops of a mapped file's
/// resident bytes and of the objects read from it: a MiB or two of a book's file, enough to keep
/// every thread busy.
constexpr size_t kStreamsBetweenDrops = 256;

/// True for four numbers that spell a marker colour, the stand-in the export paints for a colour,
/// an image or a group until the finisher replaces it.
bool isMarkerColor(const std::vector<Value>& numbers)
{
    if (numbers.size() != 4)
        return false;
    double c[4];
    for (size_t i = 0; i < 4; ++i) {
        if (numbers[i].kind != Value::Number)
            return false;
        c[i] = numbers[i].text.toDouble();
    }
    return pdf::decodeMarker(c[0], c[1], c[2], c[3], nullptr) != 0;
}

/// True for an operator that sets a colour from its operands.
bool setsColor(QByteArrayView op)
{
    return op == "k" || op == "K" || op == "sc" || op == "scn" || op == "SC" || op == "SCN";
}

bool insideWithTolerance(const QRectF& a, const QRectF& b)
{
    return a.left() >= b.left() - kBoxTolerance && a.right() <= b.right() + kBoxTolerance
        && a.top() >= b.top() - kBoxTolerance && a.bottom() <= b.bottom() + kBoxTolerance;
}

/// What reading one content stream found.
struct ContentReading
{
    bool unreadable = false; ///< the stream does not decode
    QString error; ///< why its operators cannot be read; empty when they can
    QByteArray rgbOperator; ///< the first RGB colour operator, when a standard asks for none
    bool markerFound = false;
};

class Checker
{
public:
    /// `dropResident`, when given, is called whenever the check has read a part of the bytes it reads
    /// little of again, for mapped bytes to leave memory; the objects read so far are forgotten then
    /// too, so that the check holds a few hundred objects of the file at a time.
    Checker(const QByteArray& bytes, PdfStandard standard, std::function<void()> dropResident = {})
        : m_bytes(bytes)
        , m_standard(standard)
        , m_dropResident(std::move(dropResident))
    { }

    PdfCheckResult run();

private:
    void addIssue(const QString& text)
    {
        if (!m_issues.contains(text))
            m_issues.append(text);
    }
    std::optional<QRectF> readRect(const Value* value) const;
    const Value* inherited(int page, const QByteArray& key) const;
    void collectReachable();
    void checkPage(int page, int n);
    void checkAnnotations(const Value& page, const QRectF& bleed, int n);
    void checkContent(int object, const QString& label);
    /// Reads the content streams of the pages side by side, for checkContent to report in page order.
    void readPageContents(const std::vector<int>& pages);
    /// Decodes and reads one content stream; safe on several threads at once.
    ContentReading readContent(const pdf::IndirectObject& stream) const;
    void checkFormsAndGradients();
    void checkGradientStops(const Value& value);
    /// Notes a font dictionary reached on the walk whose program is not embedded, for checkFonts:
    /// a walk of its own would read every object of the file once more.
    void noteUnembeddedFont(int number, const Value& font);
    void checkFonts();
    void checkDocument();
    void checkInfo();
    void checkOutputIntents();
    void checkOutputIntent(const Value& intent);
    void checkObject(const Value& value, int k);
    void checkDictionary(const Value& value, int k);
    QString text(const Value& dictionary, const QByteArray& key) const
    {
        const Value* v = m_doc.lookup(dictionary, key);
        return v ? v->toText() : QString();
    }

    /// Never while a pointer to an object read is held: the objects are read again when asked for.
    void dropResident() const
    {
        if (m_doc.source)
            m_doc.source->forget();
        if (m_dropResident)
            m_dropResident();
    }
    /// dropResident after every few hundred steps of a walk, counted by `step`.
    void dropResidentEvery(size_t step) const
    {
        if ((step + 1) % kStreamsBetweenDrops == 0)
            dropResident();
    }

    const QByteArray& m_bytes;
    PdfStandard m_standard;
    std::function<void()> m_dropResident;
    pdf::Document m_file;
    /// The file read on demand, looked at only: an object changed would be taken from its source.
    const pdf::Document& m_doc = m_file;
    QStringList m_issues;
    int m_pageCount = 0;
    std::vector<int> m_reachable; ///< ascending
    std::map<int, QString> m_unembeddedFonts; ///< by object: the names of fonts not embedded
    QSet<int> m_checkedContents;
    std::map<int, ContentReading> m_pageContentReadings; ///< by stream, read ahead of checkContent
    int m_outputIntentProfile = pdf::kNoObject;
};

PdfCheckResult Checker::run()
{
    QString error;
    QString damage;
    if (!pdf::readPdfFileOnDemand(m_bytes, m_file, &error, true, &damage, m_dropResident))
        return { { error.isEmpty() ? QStringLiteral("The file is not a readable PDF.") : error }, 0 };
    // The check reads on past damage to report the rest, but a file that only reads with repair
    // reads differently elsewhere, or not at all.
    if (!damage.isEmpty())
        addIssue(QStringLiteral("The file can only be read with repair: %1").arg(damage));
    dropResident(); // the parse went over the whole file
    // The objects read on the way are forgotten every few hundred: a long document's page tree is
    // never held all at once.
    const std::vector<int> pages = m_doc.pages([this](size_t nodesRead) { dropResidentEvery(nodesRead); });
    m_pageCount = int(pages.size());
    if (pages.empty())
        addIssue(QStringLiteral("The PDF has no pages."));
    collectReachable();
    readPageContents(pages);
    // The objects' numbers and names are read where they are in the file, too.
    for (size_t i = 0; i < pages.size(); ++i) {
        checkPage(pages[i], int(i) + 1);
        dropResidentEvery(i);
    }
    checkFormsAndGradients();
    checkFonts();
    dropResident();
    if (m_standard != PdfStandard::None) {
        checkDocument();
        checkInfo();
        checkOutputIntents();
        size_t checked = 0;
        for (const int k : m_reachable) {
            if (k != m_outputIntentProfile)
                checkObject(m_doc.object(k)->value, k);
            dropResidentEvery(checked++);
        }
    }
    return { m_issues, m_pageCount };
}

std::optional<QRectF> Checker::readRect(const Value* value) const
{
    const Value* array = m_doc.resolve(value);
    if (!array || array->kind != Value::Array || array->items.size() != 4)
        return std::nullopt;
    double n[4];
    for (size_t i = 0; i < 4; ++i) {
        const Value* item = m_doc.resolve(&array->items[i]);
        if (!item || item->kind != Value::Number)
            return std::nullopt;
        n[i] = item->text.toDouble();
    }
    return QRectF(QPointF(std::min(n[0], n[2]), std::min(n[1], n[3])),
        QPointF(std::max(n[0], n[2]), std::max(n[1], n[3])));
}

const Value* Checker::inherited(int page, const QByteArray& key) const
{
    const pdf::IndirectObject* node = m_doc.object(page);
    for (int level = 0; node && level < kMaxInheritedLevels; ++level) {
        if (const Value* v = node->value.get(key))
            return v;
        const Value* parent = node->value.get("Parent");
        node = parent && parent->kind == Value::Reference ? m_doc.object(parent->objectNumber) : nullptr;
    }
    return nullptr;
}

void Checker::collectReachable()
{
    std::vector<int> stack;
    const auto scan = [&](const Value& v) {
        pdf::forEachReference(v, [&](const Value& reference) { stack.push_back(reference.objectNumber); });
    };
    scan(m_doc.trailer);
    pdf::ObjectNumberSet reached;
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (n <= 0 || reached.contains(n))
            continue;
        const pdf::IndirectObject* object = m_doc.object(n);
        if (!object || !reached.insert(n))
            continue;
        scan(object->value);
        noteUnembeddedFont(n, object->value);
        dropResidentEvery(reached.size() - 1);
    }
    m_reachable = reached.ascending();
}

void Checker::checkPage(int page, int n)
{
    const pdf::IndirectObject* object = m_doc.object(page);
    if (!object)
        return;
    const std::optional<QRectF> media = readRect(inherited(page, "MediaBox"));
    if (!media) {
        addIssue(QStringLiteral("Page %1 has no MediaBox.").arg(n));
        return;
    }
    for (const int stream : m_doc.pageContents(page))
        checkContent(stream, QStringLiteral("page %1").arg(n));
    if (m_standard == PdfStandard::None)
        return;

    const std::optional<QRectF> crop = readRect(inherited(page, "CropBox"));
    if (crop && !insideWithTolerance(*crop, *media))
        addIssue(QStringLiteral("The CropBox of page %1 is not inside its MediaBox.").arg(n));
    const QRectF cropBox = crop.value_or(*media);
    const std::optional<QRectF> bleed = readRect(object->value.get("BleedBox"));
    const std::optional<QRectF> trim = readRect(object->value.get("TrimBox"));
    const std::optional<QRectF> art = readRect(object->value.get("ArtBox"));
    if (trim && art)
        addIssue(QStringLiteral("Page %1 has both a TrimBox and an ArtBox.").arg(n));
    if (!trim && !art) {
        addIssue(QStringLiteral("Page %1 has no TrimBox.").arg(n));
        return;
    }
    const QRectF bleedBox = bleed.value_or(cropBox);
    if (!insideWithTolerance(bleedBox, cropBox))
        // Name the box the bleed was held against: the CropBox when the page has one.
        addIssue(QStringLiteral("The BleedBox of page %1 is not inside its %2.")
                     .arg(n)
                     .arg(crop ? u"CropBox" : u"MediaBox"));
    if (!insideWithTolerance(trim ? *trim : *art, bleedBox))
        addIssue(QStringLiteral("The TrimBox of page %1 is not inside its BleedBox.").arg(n));
    checkAnnotations(object->value, bleedBox, n);
}

void Checker::checkAnnotations(const Value& page, const QRectF& bleed, int n)
{
    const Value* annots = m_doc.lookup(page, "Annots");
    if (!annots || annots->kind != Value::Array)
        return;
    for (const Value& item : annots->items) {
        const Value* annotation = m_doc.resolve(&item);
        if (!annotation || annotation->kind != Value::Dictionary)
            continue;
        const Value* subtype = annotation->get("Subtype");
        if (subtype && (subtype->isName("PrinterMark") || subtype->isName("TrapNet")))
            continue;
        const std::optional<QRectF> rect = readRect(annotation->get("Rect"));
        if (!rect || rect->intersects(bleed))
            addIssue(QStringLiteral("Page %1 has an annotation on the page area.").arg(n));
    }
}

void Checker::checkContent(int object, const QString& label)
{
    if (m_checkedContents.contains(object))
        return;
    m_checkedContents.insert(object);
    const pdf::IndirectObject* stream = m_doc.object(object);
    if (!stream || !stream->isStream)
        return;
    const auto ahead = m_pageContentReadings.find(object);
    const ContentReading reading = ahead != m_pageContentReadings.end() ? ahead->second : readContent(*stream);
    const bool standard = m_standard != PdfStandard::None;
    if (reading.unreadable) {
        if (standard)
            addIssue(QStringLiteral("The content of %1 cannot be read.").arg(label));
        return;
    }
    if (!reading.error.isEmpty() && standard) {
        addIssue(QStringLiteral("The content of %1 cannot be read (%2).").arg(label, reading.error));
        return;
    }
    if (!reading.rgbOperator.isEmpty())
        addIssue(QStringLiteral("An RGB color (operator %1) is used on %2.")
                     .arg(QString::fromLatin1(reading.rgbOperator), label));
    if (reading.markerFound)
        addIssue(QStringLiteral("An unresolved export color is left on %1.").arg(label));
}

void Checker::readPageContents(const std::vector<int>& pages)
{
    std::vector<int> streams;
    for (size_t i = 0; i < pages.size(); ++i) {
        for (const int number : m_doc.pageContents(pages[i])) {
            const pdf::IndirectObject* stream = m_doc.object(number);
            if (stream && stream->isStream && m_pageContentReadings.emplace(number, ContentReading()).second)
                streams.push_back(number);
        }
        dropResidentEvery(i);
    }
    // Each reading has its own place, made above: the threads only fill them. Running out of memory
    // fails the check on the calling thread, as when the content is read there.
    std::atomic<bool> outOfMemory = false;
    // With mapped bytes, read a batch at a time, each dropped from memory before the next.
    const size_t batch = m_dropResident ? kStreamsBetweenDrops : std::max<size_t>(streams.size(), 1);
    std::vector<std::pair<const pdf::IndirectObject*, ContentReading*>> readings;
    for (size_t first = 0; first < streams.size() && !outOfMemory; first += batch) {
        // Looked up here, on one thread: objects read on demand are read as they are first asked for.
        readings.clear();
        for (size_t i = first; i < std::min(first + batch, streams.size()); ++i)
            readings.emplace_back(m_doc.object(streams[i]), &m_pageContentReadings.find(streams[i])->second);
        pdf::runOnPool(readings.size(), [&](size_t i) {
            try {
                *readings[i].second = readContent(*readings[i].first);
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            }
        });
        dropResident();
    }
    if (outOfMemory)
        throw std::bad_alloc();
}

ContentReading Checker::readContent(const pdf::IndirectObject& stream) const
{
    // Every standard looks for marker colours; only a standard asks for readable content without RGB.
    const bool standard = m_standard != PdfStandard::None;
    ContentReading reading;
    QByteArray data;
    if (!m_doc.decodedStream(stream, data)) {
        reading.unreadable = true;
        return reading;
    }
    // Without a standard the operators are read only where a marker colour may be: long text
    // content costs more to read than to write.
    if (!standard && !pdf::mayHoldMarkerColor(data))
        return reading;
    pdf::ContentTokenizer::visitOperators(
        data, &setsColor, // only colours are looked into
        [&](const pdf::ContentOperation& op) {
            if (standard && reading.rgbOperator.isEmpty() && (op.op == "rg" || op.op == "RG"))
                reading.rgbOperator = op.op;
            if (setsColor(op.op) && isMarkerColor(op.operands))
                reading.markerFound = true;
            // nothing more to find
            return !(reading.markerFound && (!reading.rgbOperator.isEmpty() || !standard));
        },
        &reading.error);
    return reading;
}

void Checker::checkFormsAndGradients()
{
    size_t walked = 0;
    for (const int k : m_reachable) {
        dropResidentEvery(walked++);
        const pdf::IndirectObject& object = *m_doc.object(k);
        const Value& value = object.value;
        if (value.kind != Value::Dictionary)
            continue;
        // Under a standard checkObject reaches the forms and patterns too; each is read once.
        const Value* subtype = value.get("Subtype");
        if (subtype && subtype->isName("Form"))
            checkContent(k, QStringLiteral("a form"));
        else if (value.get("PatternType") && object.isStream)
            checkContent(k, QStringLiteral("a pattern"));
        if (value.get("FunctionType") || value.get("ShadingType"))
            checkGradientStops(value);
    }
}

void Checker::checkGradientStops(const Value& value)
{
    // The functions a shading or a stitching function holds directly; those it refers to are
    // reachable objects of their own.
    std::vector<const Value*> pending { &value };
    while (!pending.empty()) {
        const Value* v = pending.back();
        pending.pop_back();
        for (const char* key : { "C0", "C1" }) {
            const Value* stop = v->get(key);
            if (stop && stop->kind == Value::Array && isMarkerColor(stop->items)) {
                addIssue(QStringLiteral("An unresolved export color is left in a gradient."));
                return;
            }
        }
        for (const char* key : { "Function", "Functions" }) {
            const Value* inner = v->get(key);
            if (inner && inner->kind == Value::Dictionary)
                pending.push_back(inner);
            else if (inner && inner->kind == Value::Array)
                for (const Value& item : inner->items)
                    pending.push_back(&item);
        }
    }
}

void Checker::noteUnembeddedFont(int number, const Value& font)
{
    const Value* type = font.get("Type");
    if (font.kind != Value::Dictionary || !type || !type->isName("Font"))
        return;
    const Value* subtype = font.get("Subtype");
    if (subtype && (subtype->isName("Type3") || subtype->isName("Type0")))
        return;
    const Value* descriptor = m_doc.lookup(font, "FontDescriptor");
    const bool embedded = descriptor && descriptor->kind == Value::Dictionary
        && (descriptor->get("FontFile") || descriptor->get("FontFile2") || descriptor->get("FontFile3"));
    if (embedded)
        return;
    const Value* baseFont = font.get("BaseFont");
    m_unembeddedFonts[number] = baseFont ? QString::fromLatin1(baseFont->text) : QStringLiteral("(unnamed)");
}

void Checker::checkFonts()
{
    for (const auto& [number, name] : m_unembeddedFonts)
        addIssue(QStringLiteral("The font %1 is not embedded.").arg(name));
}

void Checker::checkDocument()
{
    const double maximum = m_standard == PdfStandard::PdfX1a2001 ? 1.3
        : m_standard == PdfStandard::PdfX1a2003                  ? 1.4
                                                                 : 1.6;
    bool readable = false;
    const double version = m_doc.version.toDouble(&readable);
    if ((readable ? version : 0) > maximum + 1e-6)
        addIssue(QStringLiteral("The file says PDF %1; %2 allows at most PDF %3.")
                     .arg(QString::fromLatin1(m_doc.version), pdfStandardName(int(m_standard)),
                         QString::number(maximum, 'f', 1)));
    const Value* id = m_doc.trailer.get("ID");
    if (!id || id->kind != Value::Array || id->items.size() != 2)
        addIssue(QStringLiteral("The file has no document ID."));
    if (m_doc.trailer.get("Encrypt"))
        addIssue(QStringLiteral("The file is encrypted."));
}

void Checker::checkInfo()
{
    const Value* info = m_doc.lookup(m_doc.trailer, "Info");
    if (!info || info->kind != Value::Dictionary) {
        addIssue(QStringLiteral("The file has no Info dictionary."));
        return;
    }
    if (text(*info, "Title").isEmpty())
        addIssue(QStringLiteral("The Info dictionary has no Title."));
    if (text(*info, "CreationDate").isEmpty() || text(*info, "ModDate").isEmpty())
        addIssue(QStringLiteral("The Info dictionary lacks CreationDate or ModDate."));
    const Value* trapped = m_doc.lookup(*info, "Trapped");
    if (!trapped || !(trapped->isName("True") || trapped->isName("False")))
        addIssue(QStringLiteral("The Info dictionary must say Trapped True or False."));
    const QString expected = m_standard == PdfStandard::PdfX1a2001 ? QStringLiteral("PDF/X-1:2001")
        : m_standard == PdfStandard::PdfX1a2003                    ? QStringLiteral("PDF/X-1a:2003")
                                                                   : QStringLiteral("PDF/X-4");
    const QString version = text(*info, "GTS_PDFXVersion");
    if (version != expected)
        addIssue(QStringLiteral("GTS_PDFXVersion is \"%1\", expected \"%2\".").arg(version, expected));
    if (m_standard == PdfStandard::PdfX1a2001
        && text(*info, "GTS_PDFXConformance") != QStringLiteral("PDF/X-1a:2001"))
        addIssue(QStringLiteral("GTS_PDFXConformance must be \"PDF/X-1a:2001\"."));
}

void Checker::checkOutputIntents()
{
    const pdf::IndirectObject* catalog = m_doc.object(m_doc.rootNumber());
    const Value* intents = catalog ? m_doc.lookup(catalog->value, "OutputIntents") : nullptr;
    int count = 0;
    if (intents && intents->kind == Value::Array) {
        for (const Value& item : intents->items) {
            const Value* intent = m_doc.resolve(&item);
            const Value* s = intent && intent->kind == Value::Dictionary ? intent->get("S") : nullptr;
            if (!s || !s->isName("GTS_PDFX"))
                continue;
            ++count;
            checkOutputIntent(*intent);
        }
    }
    if (count != 1)
        addIssue(
            QStringLiteral("The file must have exactly one GTS_PDFX output intent (found %1).").arg(count));
}

void Checker::checkOutputIntent(const Value& intent)
{
    if (text(intent, "OutputConditionIdentifier").isEmpty())
        addIssue(QStringLiteral("The output intent has no OutputConditionIdentifier."));
    const Value* reference = intent.get("DestOutputProfile");
    const pdf::IndirectObject* profile
        = reference && reference->kind == Value::Reference ? m_doc.object(reference->objectNumber) : nullptr;
    if (!profile || !profile->isStream) {
        addIssue(QStringLiteral("The output intent has no embedded profile."));
        return;
    }
    m_outputIntentProfile = reference->objectNumber;
    const Value* n = m_doc.lookup(profile->value, "N");
    if (!n || n->kind != Value::Number || n->text.toDouble() != 4)
        addIssue(QStringLiteral("The output intent profile is not a CMYK profile (N = %1).")
                     .arg(n ? QString::fromLatin1(n->text) : QStringLiteral("missing")));
    QByteArray data;
    if (!m_doc.decodedStream(*profile, data) || data.size() < kMinProfileSize || data.mid(36, 4) != "acsp") {
        addIssue(QStringLiteral("The output intent profile is not an ICC profile."));
        return;
    }
    if (isPdfX1a(m_standard) && uchar(data[8]) >= 4)
        addIssue(QStringLiteral(
            "The output intent profile is an ICC version 4 profile, which PDF/X-1a cannot carry."));
}

void Checker::checkObject(const Value& value, int k)
{
    if (value.kind == Value::Name) {
        const QByteArray& name = value.text;
        if (name == "DeviceRGB" || name == "CalRGB")
            addIssue(QStringLiteral("An RGB color space (%1) is used.").arg(QString::fromLatin1(name)));
        else if (isPdfX1a(m_standard) && (name == "ICCBased" || name == "Lab" || name == "CalGray"))
            addIssue(QStringLiteral(
                "A device-independent color space (%1) is used; PDF/X-1a allows CMYK, gray and spot "
                "colors only.")
                         .arg(QString::fromLatin1(name)));
        else if (name == "JavaScript" || name == "JS")
            addIssue(QStringLiteral("The file contains JavaScript."));
        else if (name == "LZWDecode")
            addIssue(QStringLiteral("LZW compression is used."));
    } else if (value.kind == Value::Dictionary) {
        checkDictionary(value, k);
    }
    if (value.kind == Value::Array) {
        for (const Value& item : value.items)
            checkObject(item, k);
    } else if (value.kind == Value::Dictionary) {
        for (const Value::Entry& e : value.entries)
            checkObject(e.second, k);
    }
}

void Checker::checkDictionary(const Value& value, int k)
{
    if (isPdfX1a(m_standard)) {
        for (const Value::Entry& e : value.entries) {
            const Value* v = m_doc.resolve(&e.second);
            if (!v)
                continue;
            if (e.first == "SMask" && !v->isName("None"))
                addIssue(QStringLiteral("A soft mask is used (transparency)."));
            else if ((e.first == "CA" || e.first == "ca") && v->kind == Value::Number
                && v->text.toDouble() < kPdfXFullOpacity)
                addIssue(QStringLiteral("An opacity below 100 % is used (transparency)."));
            else if (e.first == "BM" && v->kind == Value::Name && !v->isName("Normal")
                && !v->isName("Compatible"))
                addIssue(QStringLiteral("A blend mode (%1) is used (transparency).")
                             .arg(QString::fromLatin1(v->text)));
            else if (e.first == "S" && v->isName("Transparency"))
                addIssue(QStringLiteral("A transparency group is used."));
        }
    }
    if (value.get("JS"))
        addIssue(QStringLiteral("The file contains JavaScript."));
    const Value* subtype = value.get("Subtype");
    if (subtype && subtype->isName("Image") && isPdfX1a(m_standard)) {
        const Value* mask = value.get("ImageMask");
        if (!mask || mask->text != "true") {
            const Value* space = m_doc.lookup(value, "ColorSpace");
            const bool allowed = space
                && (space->isName("DeviceCMYK") || space->isName("DeviceGray")
                    || (space->kind == Value::Array && !space->items.empty()
                        && (space->items[0].isName("Separation") || space->items[0].isName("DeviceN")
                            || space->items[0].isName("Indexed"))));
            if (!allowed)
                addIssue(QStringLiteral("An image is not CMYK, gray or a spot color."));
        }
    }
    if (subtype && subtype->isName("Form"))
        checkContent(k, QStringLiteral("a form"));
    if (value.get("PatternType") && m_doc.object(k) && m_doc.object(k)->isStream)
        checkContent(k, QStringLiteral("a pattern"));
}

} // namespace

PdfCheckResult checkPdf(const QByteArray& pdf, PdfStandard standard)
{
    return Checker(pdf, standard).run();
}

PdfCheckResult checkPdfFile(int descriptor, qint64 size, PdfStandard standard)
{
    const PdfCheckResult unreadable { { QStringLiteral("The written file cannot be read back.") }, 0 };
    if (descriptor < 0 || size <= 0 || size > std::numeric_limits<qsizetype>::max())
        return unreadable;
    void* mapped = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, descriptor, 0);
    // No room left to map it says nothing of the file: the check fails as one out of memory.
    if (mapped == MAP_FAILED && errno == ENOMEM)
        throw std::bad_alloc();
    if (mapped == MAP_FAILED)
        return unreadable;
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(mapped), qsizetype(size));
    // The file's pages stay in the system's cache: dropped from this process they come back from
    // there, unchanged, where the check reads them again.
    const auto dropResident = [mapped, size] { ::madvise(mapped, size_t(size), MADV_DONTNEED); };
    PdfCheckResult result;
    try {
        result = Checker(bytes, standard, dropResident).run();
    } catch (...) {
        ::munmap(mapped, size_t(size));
        throw;
    }
    ::munmap(mapped, size_t(size));
    return result;
}

} // namespace qv::io
