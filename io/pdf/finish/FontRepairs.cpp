// One pass over every object after the pages are rewritten, mending details of what Qt's writer
// produces: pattern spaces over DeviceRGB, font names that differ from the embedded font's, CIDSet
// entries, tabs and ligatures as ToUnicode destinations, and under PDF/X-1a the transparency entries
// of graphics states that say nothing.

#include "io/pdf/finish/Finisher_p.h"

#include "io/pdf/check/PdfSelfCheck.h"

namespace qv::io::pdf {

namespace {

/// True for the pattern space mended: [/Pattern /DeviceRGB].
bool isRgbPatternSpace(const Value& value)
{
    return value.kind == Value::Array && value.items.size() == 2 && value.items[0].isName("Pattern")
        && value.items[1].isName("DeviceRGB");
}

} // namespace

void Finisher::rewriteFontsAndStates()
{
    settleFontObjects();
    const bool x1a = isPdfX1a(m_input.standard);
    // The objects a mend changes, each with the one of `kinds` it changes it as, noted in one look at
    // every object and then taken in. forEachObject hands over every object in memory whatever its
    // kinds, and a pattern space is changed only over RGB.
    struct Mended
    {
        int number;
        quint8 kind;
    };
    std::vector<Mended> mended;
    const quint8 kinds = kPatternSpaceObject | kFontObject | kFontDescriptorObject | (x1a ? kGraphicsStateObject : 0);
    forEachObject(kinds, [&](int number, const IndirectObject& object) {
        const quint8 kind = frozenKinds(object.value) & kinds;
        if (kind && (kind != kPatternSpaceObject || isRgbPatternSpace(object.value)))
            mended.push_back({ number, kind });
    });
    std::set<int> toUnicode;
    for (const auto& [number, kind] : mended) {
        IndirectObject* object = m_doc.object(number);
        if (!object)
            continue; // seen a moment ago: its source can no longer read it, which fails the finish
        Value& value = object->value;
        if (kind == kPatternSpaceObject) {
            value.items[1] = Value::name("DeviceGray");
        } else if (kind == kFontObject) {
            const Value* described = &value;
            if (const Value* subtype = value.get("Subtype"); subtype && subtype->isName("Type0")) {
                const Value* descendants = m_doc.lookup(value, "DescendantFonts");
                described = descendants && descendants->kind == Value::Array && !descendants->items.empty()
                    ? m_doc.resolve(&descendants->items[0])
                    : nullptr;
            }
            const Value* descriptor = described && described->kind == Value::Dictionary
                ? m_doc.lookup(*described, "FontDescriptor")
                : nullptr;
            const Value* fontName
                = descriptor && descriptor->kind == Value::Dictionary ? descriptor->get("FontName") : nullptr;
            if (fontName && fontName->kind == Value::Name)
                value.set("BaseFont", Value(*fontName));
            if (const Value* map = value.get("ToUnicode"); map && map->kind == Value::Reference)
                toUnicode.insert(map->objectNumber);
        } else if (kind == kFontDescriptorObject) {
            value.remove("CIDSet");
        } else if (kind == kGraphicsStateObject) {
            for (const char* key : { "ca", "CA" }) {
                const Value* alpha = value.get(key);
                if (alpha && alpha->kind == Value::Number && alpha->text.toDouble() >= kPdfXFullOpacity)
                    value.remove(key);
            }
            if (const Value* mask = value.get("SMask"); mask && mask->isName("None"))
                value.remove("SMask");
            value.remove("AIS");
        }
    }
    for (const int number : toUnicode)
        fixToUnicode(number);
}

void Finisher::fixToUnicode(int number, const std::map<quint16, QString>& texts)
{
    IndirectObject* stream = m_doc.object(number);
    QByteArray cmap;
    if (!stream || !stream->isStream || !m_doc.decodedStream(*stream, cmap))
        return;
    const QByteArray mended = mendedToUnicodeMap(cmap, texts);
    if (mended == cmap)
        return;
    stream->value.remove("DecodeParms");
    stream->value.set("Filter", Value::name("FlateDecode"));
    stream->stream = flateCompress(mended);
}

} // namespace qv::io::pdf
