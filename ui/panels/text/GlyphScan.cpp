#include "ui/panels/text/GlyphScan.h"

#include <QChar>
#include <QRawFont>

namespace qv::ui {

namespace {

// The ends of the scan: plane 1, plane 2 and all of Unicode, each exclusive.
constexpr char32_t kEndOfPlane1 = 0x20000;
constexpr char32_t kEndOfPlane2 = 0x30000;
constexpr char32_t kEndOfUnicode = 0x110000;
// Ideographs a plane-2 font is sure to hold.
constexpr char32_t kPlane2Probes[] = { 0x20000, 0x2000B };

/// A big-endian unsigned number of `bytes` bytes at `offset`; false past the end.
bool readBigEndian(const QByteArray& data, qsizetype offset, int bytes, quint32* value)
{
    if (offset < 0 || bytes <= 0 || offset > data.size() - bytes)
        return false;
    quint32 result = 0;
    for (int i = 0; i < bytes; ++i)
        result = (result << 8) | quint8(data.at(offset + i));
    *value = result;
    return true;
}

// A 32-bit subtable: format, reserved, length, language and group count, then the groups.
constexpr qsizetype kSegmentedHeader = 16;
constexpr qsizetype kGroupSize = 12;
constexpr qsizetype kEncodingRecordSize = 8;

/// The highest end code of the groups of a format-12 or -13 subtable at `offset`.
quint32 highestInSubtable(const QByteArray& cmap, qsizetype offset)
{
    quint32 format = 0;
    quint32 groups = 0;
    if (!readBigEndian(cmap, offset, 2, &format) || (format != 12 && format != 13)
        || !readBigEndian(cmap, offset + 12, 4, &groups))
        return 0;
    // The groups the table can hold bound the work, whatever the count claims.
    const qsizetype room = (cmap.size() - offset - kSegmentedHeader) / kGroupSize;
    const qsizetype count = std::min<qsizetype>(qsizetype(groups), std::max<qsizetype>(0, room));
    quint32 highest = 0;
    for (qsizetype i = 0; i < count; ++i) {
        quint32 end = 0;
        if (readBigEndian(cmap, offset + kSegmentedHeader + i * kGroupSize + 4, 4, &end))
            highest = std::max(highest, end);
    }
    return highest;
}

} // namespace

bool isScannedCodePoint(char32_t codePoint)
{
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        || (codePoint >= 0xE000 && codePoint <= 0xE0FF) || codePoint == 0x2028 || codePoint == 0x2029
        || codePoint == 0xFFFC || (codePoint & 0xFFFE) == 0xFFFE || codePoint > 0x10FFFF)
        return false;
    const QChar::Category category = QChar::category(codePoint);
    return category != QChar::Other_Control && category != QChar::Other_Surrogate && category != QChar::Other_NotAssigned;
}

bool passesGlyphFilter(char32_t codePoint, GlyphFilter filter)
{
    const QChar::Category category = QChar::category(codePoint);
    switch (filter) {
    case GlyphFilter::entireFont:
        return true;
    case GlyphFilter::punctuation:
        return category >= QChar::Punctuation_Connector && category <= QChar::Punctuation_Other;
    case GlyphFilter::numbers:
        return category >= QChar::Number_DecimalDigit && category <= QChar::Number_Other;
    case GlyphFilter::symbols:
        return category == QChar::Symbol_Math || category == QChar::Symbol_Modifier || category == QChar::Symbol_Other;
    case GlyphFilter::currency:
        return category == QChar::Symbol_Currency;
    case GlyphFilter::latin:
        return QChar::script(codePoint) == QChar::Script_Latin;
    case GlyphFilter::greek:
        return QChar::script(codePoint) == QChar::Script_Greek;
    case GlyphFilter::cyrillic:
        return QChar::script(codePoint) == QChar::Script_Cyrillic;
    }
    return false;
}

int glyphCountOfMaxp(const QByteArray& maxp)
{
    quint32 count = 0;
    return readBigEndian(maxp, 4, 2, &count) ? int(count) : 0;
}

char32_t highestMappedCodePoint(const QByteArray& cmap)
{
    quint32 tables = 0;
    if (!readBigEndian(cmap, 2, 2, &tables))
        return 0;
    quint32 highest = 0;
    for (quint32 i = 0; i < tables; ++i) {
        quint32 offset = 0;
        if (!readBigEndian(cmap, 4 + qsizetype(i) * kEncodingRecordSize + 4, 4, &offset))
            break; // the records run past the table: the rest is missing
        highest = std::max(highest, highestInSubtable(cmap, qsizetype(offset)));
    }
    return std::min<char32_t>(highest, kEndOfUnicode - 1);
}

char32_t glyphScanEnd(const QRawFont& font)
{
    if (highestMappedCodePoint(font.fontTable("cmap")) >= kEndOfPlane2)
        return kEndOfUnicode;
    for (const char32_t probe : kPlane2Probes) {
        if (font.supportsCharacter(probe))
            return kEndOfPlane2;
    }
    return kEndOfPlane1;
}

} // namespace qv::ui
