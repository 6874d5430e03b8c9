// The files the export painted, one for each window of pages, read into one document; and the export's
// own fonts brought in from the file Qt's writer embedded them in, with the very widths their text was
// written with.

#include "io/pdf/finish/Finisher_p.h"

#include "io/pdf/paint/PendingText.h"
#include "io/pdf/parser/FileReader.h"

#include <algorithm>

namespace qv::io::pdf {

namespace {

/// Moves every reference of the value by `offset`.
void offsetReferences(Value& value, int offset)
{
    forEachReference(value, [offset](Value& reference) { reference.objectNumber += offset; });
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

bool Finisher::readPaintedFiles(const std::vector<QByteArray>& painted)
{
    if (painted.empty())
        return fail(QStringLiteral("Internal error: nothing was painted."));
    QString error;
    if (!readPdfFileInPlace(painted.front(), m_doc, &error, false))
        return fail(error);
    const auto tablesOfFile = [this](size_t i) {
        return i < m_input.paintedTables.size() ? m_input.paintedTables[i].get() : nullptr;
    };
    noteTables(1, tablesOfFile(0));
    if (painted.size() == 1) {
        noteTables(m_doc.nextNumber, nullptr);
        return true;
    }
    const int catalog = m_doc.rootNumber();
    const Value* pagesEntry = catalog == kNoObject ? nullptr : m_doc.object(catalog)->value.get("Pages");
    if (!pagesEntry || pagesEntry->kind != Value::Reference || !m_doc.object(pagesEntry->objectNumber))
        return fail(QStringLiteral("The PDF has no page tree."));
    const int tree = pagesEntry->objectNumber;
    std::vector<int> pages = m_doc.pages();
    for (size_t i = 1; i < painted.size(); ++i) {
        Document file;
        if (!readPdfFileInPlace(painted[i], file, &error, false))
            return fail(error);
        // Numbered past every object so far; the file's own tree, catalog and information are left
        // where nothing refers to them, and are not written.
        const int offset = m_doc.nextNumber - 1;
        noteTables(offset + 1, tablesOfFile(i));
        for (const int page : file.pages())
            pages.push_back(page + offset);
        for (auto& [number, object] : file.objects) {
            offsetReferences(object.value, offset);
            m_doc.objects[number + offset] = std::move(object);
            m_doc.nextNumber = std::max(m_doc.nextNumber, number + offset + 1);
        }
    }
    noteTables(m_doc.nextNumber, nullptr);
    std::vector<Value> kids;
    kids.reserve(pages.size());
    for (const int page : pages) {
        kids.push_back(Value::reference(page));
        m_doc.object(page)->value.set("Parent", Value::reference(tree));
    }
    Value& root = m_doc.object(tree)->value;
    root.set("Kids", Value::array(std::move(kids)));
    root.set("Count", Value::integer(qint64(pages.size())));
    return true;
}

bool Finisher::importExportFonts()
{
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
