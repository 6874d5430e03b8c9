// The files the export painted, one for each window of pages, read into one document; and the export's
// own fonts brought in from the file Qt's writer embedded them in, with the very widths their text was
// written with.

#include "io/pdf/finish/Finisher_p.h"

#include "io/pdf/paint/PendingText.h"
#include "io/pdf/parser/FileReader.h"

#include <algorithm>
#include <set>
#include <utility>

namespace qv::io::pdf {

namespace {

/// Moves every reference of the value by `offset`.
void offsetReferences(Value& value, int offset)
{
    forEachReference(value, [offset](Value& reference) { reference.objectNumber += offset; });
}

/// The value with bytes of its own where it pointed into the file it was read from.
Value ownedValue(const Value& value)
{
    Value copy = value;
    std::vector<Value*> pending { &copy };
    while (!pending.empty()) {
        Value* v = pending.back();
        pending.pop_back();
        v->text = QByteArray(v->text.constData(), v->text.size());
        for (Value& item : v->items)
            pending.push_back(&item);
        for (Value::Entry& entry : v->entries) {
            entry.first = QByteArray(entry.first.constData(), entry.first.size());
            pending.push_back(&entry.second);
        }
    }
    return copy;
}

/// The page tree a file's catalog names; kNoObject when it has none.
int pageTreeOf(const Document& file)
{
    const int catalog = file.rootNumber();
    const Value* pagesEntry = catalog == kNoObject ? nullptr : file.object(catalog)->value.get("Pages");
    if (!pagesEntry || pagesEntry->kind != Value::Reference || !file.object(pagesEntry->objectNumber))
        return kNoObject;
    return pagesEntry->objectNumber;
}

/// A number written with every digit it has.
Value exactNumber(double value)
{
    Value number;
    number.kind = Value::Number;
    number.text = exactDecimal(value);
    return number;
}

} // namespace

bool Finisher::readPaintedFiles(std::vector<QByteArray>& painted)
{
    if (painted.empty())
        return fail(QStringLiteral("Internal error: nothing was painted."));
    m_doc.source = m_frozen;
    const auto tablesOfFile = [this](size_t i) {
        return i < m_input.paintedTables.size() ? m_input.paintedTables[i].get() : nullptr;
    };
    const bool oneFile = painted.size() == 1;
    int tree = kNoObject;
    QString error;
    for (size_t i = 0; i < painted.size(); ++i) {
        QByteArray readBack;
        const SpilledStream* spilled = i < m_input.spilledPainted.size() && m_input.spilledPainted[i].spill
            ? &m_input.spilledPainted[i]
            : nullptr;
        if (painted[i].isEmpty() && spilled && !spilled->spill->read(*spilled, &readBack))
            return fail(QStringLiteral("The painted pages cannot be read back from their temporary file."));
        const QByteArray& bytes = readBack.isEmpty() ? painted[i] : readBack;
        Document file;
        if (!readPdfFileInPlace(bytes, file, &error, false))
            return fail(error);
        // Numbered past every object so far; the later files' own tree, catalog and information are
        // left where nothing refers to them, and are not written.
        const int offset = m_doc.nextNumber - 1;
        noteTables(offset + 1, tablesOfFile(i));
        if (i == 0) {
            m_doc.trailer = ownedValue(file.trailer);
            m_doc.version = QByteArray(file.version.constData(), file.version.size());
            tree = pageTreeOf(file);
            if (!oneFile && tree == kNoObject)
                return fail(QStringLiteral("The PDF has no page tree."));
        }
        const std::vector<int> pages = file.pages();
        std::set<int> pageSet;
        for (const int page : pages) {
            m_pages.push_back(page + offset);
            pageSet.insert(page);
        }
        for (auto& [number, object] : file.objects) {
            offsetReferences(object.value, offset);
            if (!oneFile && pageSet.count(number))
                object.value.set("Parent", Value::reference(tree));
            keepPaintedObject(number + offset, object);
            m_doc.nextNumber = std::max(m_doc.nextNumber, number + offset + 1);
        }
        // Nothing points into the file any more: what was not frozen was copied.
        painted[i] = QByteArray();
        if (spilled)
            m_input.spilledPainted[i] = SpilledStream();
    }
    noteTables(m_doc.nextNumber, nullptr);
    m_firstAdded = m_doc.nextNumber;
    if (oneFile)
        return true;
    std::vector<Value> kids;
    kids.reserve(m_pages.size());
    for (const int page : m_pages)
        kids.push_back(Value::reference(page));
    IndirectObject* treeObject = m_doc.object(tree);
    if (!treeObject)
        return fail(QStringLiteral("The PDF has no page tree."));
    Value& root = treeObject->value;
    root.set("Kids", Value::array(std::move(kids)));
    root.set("Count", Value::integer(qint64(m_pages.size())));
    return true;
}

void Finisher::keepPaintedObject(int number, IndirectObject& object)
{
    if (m_frozen->freeze(number, object))
        return;
    // Nested too deep to be read back: kept as it is, owning its bytes.
    IndirectObject& kept = m_doc.objects[number];
    kept.value = ownedValue(object.value);
    kept.stream = QByteArray(object.stream.constData(), object.stream.size());
    kept.isStream = object.isStream;
}

bool Finisher::importExportFonts()
{
    if (m_input.awaitExportFonts) {
        QString error;
        if (!std::exchange(m_input.awaitExportFonts, {})(m_input.exportFonts, &error))
            return fail(error);
    }
    const ExportFonts& fonts = m_input.exportFonts;
    if (fonts.objects.empty())
        return true;
    Document file;
    QString error;
    if (!readPdfFileInPlace(fonts.file, file, &error, false))
        return fail(QStringLiteral("Internal error: the fonts cannot be read (%1).").arg(error));
    // Each font's objects, numbered anew as first reached from the fonts in their order.
    std::map<int, int> numbers;
    std::vector<int> pending(fonts.objects.rbegin(), fonts.objects.rend());
    while (!pending.empty()) {
        const int number = pending.back();
        pending.pop_back();
        const IndirectObject* object = file.object(number);
        if (!object || numbers.count(number))
            continue;
        numbers[number] = m_doc.add(Value());
        std::vector<int> below;
        forEachReference(object->value, [&](const Value& reference) { below.push_back(reference.objectNumber); });
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
    for (const auto& [number, made] : numbers) {
        IndirectObject& object = file.objects[number];
        forEachReference(object.value, [&](Value& reference) {
            const auto found = numbers.find(reference.objectNumber);
            reference.objectNumber = found == numbers.end() ? kNoObject : found->second;
        });
        m_doc.objects[made] = std::move(object);
    }
    m_exportFonts.clear();
    for (size_t n = 0; n < fonts.objects.size(); ++n) {
        const auto found = numbers.find(fonts.objects[n]);
        if (found == numbers.end())
            return fail(QStringLiteral("Internal error: a font was not embedded."));
        m_exportFonts.push_back(found->second);
        const Value& font = m_doc.object(found->second)->value;
        const Value* descendants = m_doc.lookup(font, "DescendantFonts");
        Value* described = descendants && descendants->kind == Value::Array && !descendants->items.empty()
            ? mutableValue(descendants->items.front())
            : nullptr;
        if (!described || described->kind != Value::Dictionary)
            return fail(QStringLiteral("Internal error: a font was not embedded."));
        // The widths the text was written with, every digit of them: a viewer's pen then lands on
        // each glyph where the text writer left it.
        if (n < fonts.widths.size() && !fonts.widths[n].empty()) {
            std::vector<Value> widths;
            widths.reserve(fonts.widths[n].size());
            for (const double width : fonts.widths[n])
                widths.push_back(exactNumber(width));
            described->set("W", Value::array({ Value::integer(0), Value::array(std::move(widths)) }));
            described->remove("DW");
        }
        const Value* map = font.get("ToUnicode");
        if (n < fonts.texts.size() && !fonts.texts[n].empty() && map && map->kind == Value::Reference)
            fixToUnicode(map->objectNumber, fonts.texts[n]);
    }
    return true;
}

} // namespace qv::io::pdf
