// Qt's writer embeds a file's fonts at its end in the order of a hash table, whose seed changes from
// process to process, and names each subset after where it lands: one export could come out as
// either of two files. The finisher numbers each font's objects in the order of the fonts and derives
// each subset's tag from the font program it names, so equal input gives equal bytes.

#include "io/pdf/finish/Finisher_p.h"

#include <QCryptographicHash>

#include <algorithm>

namespace qv::io::pdf {

namespace {

constexpr qsizetype kSubsetTagLength = 6; // "ABCDEF" before the '+' of a subset's name
constexpr int kTagLetters = 26;

/// True for a name that begins with a subset tag: six capital letters and '+'.
bool hasSubsetTag(const QByteArray& name)
{
    if (name.size() <= kSubsetTagLength || name[kSubsetTagLength] != '+')
        return false;
    return std::all_of(
        name.begin(), name.begin() + kSubsetTagLength, [](char c) { return c >= 'A' && c <= 'Z'; });
}

/// The numbers of the references a value holds, in the order they are written.
std::vector<int> referencesInOrder(const Value& value)
{
    std::vector<int> numbers;
    forEachReference(value, [&](const Value& reference) { numbers.push_back(reference.objectNumber); });
    return numbers;
}

} // namespace

void Finisher::settleFontObjects()
{
    renameFontSubsets();
    numberFontObjectsInOrder();
}

namespace {

/// The subset name of a font descriptor, or null when it is none.
template<typename ValueType> auto taggedSubsetName(ValueType& value) -> decltype(value.get(""))
{
    if (!(frozenKinds(value) & kFontDescriptorObject))
        return nullptr;
    auto* fontName = value.get("FontName");
    return fontName && fontName->kind == Value::Name && hasSubsetTag(fontName->text) ? fontName : nullptr;
}

} // namespace

void Finisher::renameFontSubsets()
{
    std::vector<int> descriptors;
    forEachObject(kFontDescriptorObject, [&](int number, const IndirectObject& object) {
        if (taggedSubsetName(object.value))
            descriptors.push_back(number);
    });
    for (const int number : descriptors) {
        IndirectObject* descriptor = m_doc.object(number);
        if (!descriptor)
            continue; // seen a moment ago: its source can no longer read it, which fails the finish
        IndirectObject& object = *descriptor;
        Value* fontName = taggedSubsetName(object.value);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(fontName->text.mid(kSubsetTagLength));
        for (const char* key : { "FontFile", "FontFile2", "FontFile3" }) {
            const Value* file = object.value.get(key);
            const IndirectObject* program = file && file->kind == Value::Reference
                ? std::as_const(m_doc).object(file->objectNumber)
                : nullptr;
            if (program && program->isStream)
                hash.addData(program->stream);
        }
        const QByteArray digest = hash.result();
        for (qsizetype i = 0; i < kSubsetTagLength; ++i)
            fontName->text[i] = char('A' + uchar(digest[i]) % kTagLetters);
        m_frozen->forget(); // the programs, looked at: the descriptors changed were taken in
    }
}

void Finisher::numberFontObjectsInOrder()
{
    // Qt numbers a font's own dictionary when a page first uses it, which follows the pages; the
    // objects below it are numbered as the fonts are written.
    std::set<int> descendants;
    std::vector<int> fontDictionaries;
    forEachObject(kFontObject, [&](int number, const IndirectObject& object) {
        if (!(frozenKinds(object.value) & kFontObject))
            return;
        fontDictionaries.push_back(number);
        const Value* kids = std::as_const(m_doc).lookup(object.value, "DescendantFonts");
        if (kids && kids->kind == Value::Array) {
            for (const int kid : referencesInOrder(*kids))
                descendants.insert(kid);
        }
    });
    std::set<int> seen;
    std::vector<int> fonts;
    for (const int number : fontDictionaries) {
        if (!descendants.count(number)) {
            fonts.push_back(number);
            seen.insert(number);
        }
    }
    std::vector<int> order; // the objects below the fonts, font by font, each as first reached
    // Looked at, not taken: what moves is taken by the renumbering.
    const Document& doc = m_doc;
    size_t step = 0;
    for (const int font : fonts) {
        std::vector<int> pending { font };
        while (!pending.empty()) {
            forgetSourceEvery(m_doc, step++);
            const IndirectObject* object = doc.object(pending.back());
            pending.pop_back();
            if (!object)
                continue;
            std::vector<int> fresh;
            for (const int below : referencesInOrder(object->value)) {
                if (doc.object(below) && seen.insert(below).second)
                    fresh.push_back(below);
            }
            order.insert(order.end(), fresh.begin(), fresh.end());
            pending.insert(pending.end(), fresh.rbegin(), fresh.rend());
        }
    }
    std::vector<int> numbers = order;
    std::sort(numbers.begin(), numbers.end());
    std::map<int, int> moves;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != numbers[i])
            moves[order[i]] = numbers[i];
    }
    m_frozen->forget();
    // Only the objects that may refer to a moved one are read back for it: the frozen rest keeps its
    // bytes.
    if (!moves.empty())
        m_doc.renumber(moves);
}

} // namespace qv::io::pdf
