// One pass over every object after the pages are rewritten, mending details of what Qt's writer
// produces: pattern spaces over DeviceRGB, font names that differ from the embedded font's, CIDSet
// entries, tabs as ToUnicode destinations, and under PDF/X-1a the transparency entries of graphics
// states that say nothing.

#include "io/pdf/finish/Finisher_p.h"

namespace qv::io::pdf {

namespace {

constexpr double kOpaque = 0.9995;

bool isTypedDictionary(const Value& value, const char* type)
{
    const Value* t = value.kind == Value::Dictionary ? value.get("Type") : nullptr;
    return t && t->isName(type);
}

/// A CMap with every tab destination (<0009>) mapped to the space instead; the source codes stay.
QByteArray tabsToSpaces(const QByteArray& cmap)
{
    QByteArray out;
    out.reserve(cmap.size());
    bool inRange = false, inChar = false, inArray = false;
    int column = 0;
    for (qsizetype i = 0; i < cmap.size(); ++i) {
        const auto continuesWith
            = [&](const char* word) { return QByteArrayView(cmap).sliced(i).startsWith(word); };
        if (continuesWith("beginbfrange"))
            inRange = true;
        else if (continuesWith("endbfrange"))
            inRange = false;
        else if (continuesWith("beginbfchar"))
            inChar = true;
        else if (continuesWith("endbfchar"))
            inChar = false;
        const char c = cmap[i];
        if ((inRange || inChar) && c == '<') {
            const qsizetype close = cmap.indexOf('>', i);
            if (close < 0) {
                out += cmap.mid(i);
                break;
            }
            const QByteArray token = cmap.mid(i, close - i + 1);
            const bool destination = inArray || (inRange && column >= 2) || (inChar && column >= 1);
            out += destination && token == "<0009>" ? QByteArray("<0020>") : token;
            if (!inArray)
                ++column;
            i = close;
            continue;
        }
        if (c == '[') {
            inArray = true;
        } else if (c == ']') {
            inArray = false;
            column = 0;
        } else if ((c == '\n' || c == '\r') && !inArray) {
            column = 0;
        }
        out += c;
    }
    return out;
}

} // namespace

void Finisher::rewriteFontsAndStates()
{
    const bool x1a = m_input.standard == 1 || m_input.standard == 2;
    std::set<int> toUnicode;
    for (auto& [number, object] : m_doc.objects) {
        Value& value = object.value;
        if (value.kind == Value::Array && value.items.size() == 2 && value.items[0].isName("Pattern")
            && value.items[1].isName("DeviceRGB"))
            value.items[1] = Value::name("DeviceGray");
        if (isTypedDictionary(value, "Font")) {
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
        } else if (isTypedDictionary(value, "FontDescriptor")) {
            value.remove("CIDSet");
        } else if (x1a && isTypedDictionary(value, "ExtGState")) {
            for (const char* key : { "ca", "CA" }) {
                const Value* alpha = value.get(key);
                if (alpha && alpha->kind == Value::Number && alpha->text.toDouble() >= kOpaque)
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

void Finisher::fixToUnicode(int number)
{
    IndirectObject* stream = m_doc.object(number);
    QByteArray cmap;
    if (!stream || !stream->isStream || !m_doc.decodedStream(*stream, cmap) || !cmap.contains("<0009>"))
        return;
    stream->value.remove("DecodeParms");
    stream->value.set("Filter", Value::name("FlateDecode"));
    stream->stream = flateCompress(tabsToSpaces(cmap));
}

} // namespace qv::io::pdf
