// Writing the text the export leaves pending: a text object per run of items, a TJ operator per line
// of glyphs. A viewer moves its pen by each glyph's width in the font's widths array, which holds the
// very advance the text was laid out with: the pen lands where the next glyph stands, and only
// kerning, justified spaces and moves of the layout's own take an adjustment. Where the pen is
// followed in the same arithmetic a viewer uses, each glyph lands where it was placed to far less
// than a millionth of a point.

#include "io/pdf/paint/PendingText.h"

#include "io/pdf/objects/Value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace qv::io::pdf {

namespace {

constexpr double kFixedUnit = 1.0 / 64; // Qt's writer keeps glyph positions in sixty-fourths
/// Decimals of a TJ adjustment, in thousandths of the size: at the 1024-unit em of laid-out text a
/// pen off by its rounding stands a ten-millionth of a point from its place.
constexpr int kAdjustmentDecimals = 5;
constexpr double kAdjustmentScale = 100000; // 10^kAdjustmentDecimals
/// A pen closer to its glyph than this, in units of the glyph space, is at its glyph: above what an
/// adjustment's rounding leaves, far below what any rendering can show.
constexpr double kPenTolerance = 2e-5;
/// Decimals of a width in the widths array: every digit of an advance in sixty-fourths at any em.
constexpr int kWidthDecimals = 15;
/// Most bytes one glyph adds to an item: its code's two bytes, each escaped, and either an adjustment
/// of at most 12 integer digits and a sign with its decimals between ") " and " (", or a new line of
/// its own: the end of a TJ, a Td of two numbers of at most 22 bytes each, and the start of the next.
constexpr qsizetype kMaxGlyphBytes = 4 + std::max<qsizetype>(4 + 14 + kAdjustmentDecimals, 6 + 2 * 22 + 3 + 2);
/// Most bytes of an item besides its glyphs: the font, the text matrix of six numbers of at most 22
/// bytes each, the moves between its lines.
constexpr qsizetype kMaxItemBytes = 32 + 6 * 22 + 8;

/// Appends `value` as Qt's writer writes a number, followed by a space: nine significant digits at
/// most, cut rather than rounded; six decimals for a value of three integer digits, none for a whole
/// one; 0 for one not finite or beyond 32 bits. Text matrices are written in it, so text stands where
/// the transforms Qt's writer writes put the rest.
char* appendWriterNumber(char* out, double value)
{
    if (value == 0 || !std::isfinite(value) || std::abs(value) > double(std::numeric_limits<quint32>::max())) {
        *out++ = '0';
        *out++ = ' ';
        return out;
    }
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    double whole = 0;
    const double fraction = std::modf(value, &whole);
    quint32 integer = quint32(whole);
    int decimals = int(fraction * 1000000000);
    if (decimals == 1000000000) {
        ++integer;
        decimals = 0;
    }
    char reversed[10];
    int digits = 0;
    for (; integer != 0; integer /= 10)
        reversed[digits++] = char('0' + integer % 10);
    // Each integer digit takes one of the nine places from the decimals.
    int places = 9;
    if (digits == 0)
        *out++ = '0';
    for (; digits > 0; --places, decimals /= 10)
        *out++ = reversed[--digits];
    if (decimals != 0) {
        *out++ = '.';
        for (int place = places - 1; place >= 0; --place, decimals /= 10)
            out[place] = char('0' + decimals % 10);
        out += places;
    }
    *out++ = ' ';
    return out;
}

/// Appends an adjustment rounded to kAdjustmentDecimals, without trailing zeros; returns the value
/// written, which is what a viewer moves the pen by.
char* appendAdjustment(char* out, double value, double* written)
{
    const double scaled = std::round(value * kAdjustmentScale);
    *written = scaled / kAdjustmentScale;
    qint64 units = qint64(std::abs(scaled));
    if (scaled < 0)
        *out++ = '-';
    char reversed[24];
    int digits = 0;
    for (int place = 0; place < kAdjustmentDecimals || units != 0; ++place, units /= 10)
        reversed[digits++] = char('0' + units % 10);
    // reversed holds the decimals first: skip their trailing zeros.
    int skipped = 0;
    while (skipped < kAdjustmentDecimals && reversed[skipped] == '0')
        ++skipped;
    if (digits == kAdjustmentDecimals)
        *out++ = '0';
    for (int i = digits - 1; i >= kAdjustmentDecimals; --i)
        *out++ = reversed[i];
    if (skipped < kAdjustmentDecimals) {
        *out++ = '.';
        for (int i = kAdjustmentDecimals - 1; i >= skipped; --i)
            *out++ = reversed[i];
    }
    return out;
}

char* appendText(char* out, const char* text)
{
    const size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

/// Appends a glyph's code as the two bytes of a literal string, half the room of hexadecimal digits
/// before compression and less after: the string's delimiters and escape are escaped, and a carriage
/// return, which a reader would take for a line feed.
char* appendCode(char* out, quint16 code)
{
    for (const char byte : { char(code >> 8), char(code & 0xff) }) {
        if (byte == '(' || byte == ')' || byte == '\\') {
            *out++ = '\\';
            *out++ = byte;
        } else if (byte == '\r') {
            *out++ = '\\';
            *out++ = 'r';
        } else {
            *out++ = byte;
        }
    }
    return out;
}

/// Writes the glyphs of one item, from the start of its text line: a TJ operator for each line of
/// glyphs sharing a baseline, moved to with Td when the line changes.
char* appendItemGlyphs(char* out, const PendingGlyph* glyphs, quint32 count, const TextFace& face, double size)
{
    // Text space has y up where the glyphs' places have it down.
    double lineX = 0;
    double lineY = 0;
    double pen = 0;
    qint32 baseline = 0;
    const double advanceScale = size / 1000;
    for (quint32 i = 0; i < count; ++i) {
        const PendingGlyph& glyph = glyphs[i];
        const double x = glyph.x * kFixedUnit;
        if (i == 0 || glyph.y != baseline) {
            if (i > 0)
                out = appendText(out, ")] TJ\n");
            const double y = -glyph.y * kFixedUnit;
            if (x != lineX || y != lineY) {
                out = appendWriterNumber(out, x - lineX);
                out = appendWriterNumber(out, y - lineY);
                out = appendText(out, "Td\n");
            }
            lineX = x;
            lineY = y;
            pen = x;
            baseline = glyph.y;
            out = appendText(out, "[(");
        } else if (std::abs(pen - x) > kPenTolerance) {
            double written = 0;
            out = appendText(out, ") ");
            out = appendAdjustment(out, (pen - x) / advanceScale, &written);
            out = appendText(out, " (");
            pen -= written * advanceScale;
        }
        out = appendCode(out, glyph.code);
        const double width = glyph.glyph < face.widths.size() ? face.widths[glyph.glyph] : 0;
        pen += width * advanceScale;
    }
    if (count > 0)
        out = appendText(out, ")] TJ\n");
    return out;
}

} // namespace

QByteArray exportFontName(int number)
{
    return "QvF" + QByteArray::number(number);
}

double textWidth(double advance, double size)
{
    return size > 0 ? std::round(advance / kFixedUnit) * kFixedUnit * 1000 / size : 0;
}

QByteArray exactDecimal(double value)
{
    return fixedDecimals(value, kWidthDecimals);
}

void appendTextObject(const TakenContent& content, const PendingTextObject& object,
    const TextColorWriter& setColor, QByteArray& out)
{
    // A state of its own: the colour and overprint it sets do not reach what the writer paints next.
    // The writer's constant-alpha state makes the text opaque whatever the state around it.
    out += "q\n/GSa gs\nBT\n";
    int color = -1;
    int face = -1;
    double size = -1;
    const quint32 endItem = std::min<quint32>(object.firstItem + object.itemCount, quint32(content.items.size()));
    for (quint32 k = object.firstItem; k < endItem; ++k) {
        const PendingTextItem& item = content.items[k];
        const TextFace& itemFace = content.faces->at(size_t(item.face));
        if (item.color != color) {
            setColor(item.color, out);
            color = item.color;
        }
        const qsizetype glyphCount = qsizetype(item.glyphCount);
        const qsizetype start = out.size();
        out.resize(start + kMaxItemBytes + glyphCount * kMaxGlyphBytes);
        char* to = out.data() + start;
        if (item.face != face || item.size != size) {
            *to++ = '/';
            const QByteArray name = exportFontName(itemFace.number);
            std::memcpy(to, name.constData(), size_t(name.size()));
            to += name.size();
            *to++ = ' ';
            to = appendWriterNumber(to, item.size);
            to = appendText(to, "Tf\n");
            face = item.face;
            size = item.size;
        }
        for (const double value : item.matrix)
            to = appendWriterNumber(to, value);
        to = appendText(to, "Tm\n");
        to = appendItemGlyphs(to, content.glyphs.data() + item.firstGlyph, item.glyphCount, itemFace, item.size);
        out.truncate(to - out.constData());
    }
    out += "ET\nQ\n";
}

QByteArray writtenContent(const TakenContent& content, const TextColorWriter& setColor)
{
    if (content.objects.empty())
        return content.bytes;
    QByteArray written;
    written.reserve(content.bytes.size() + qsizetype(content.glyphs.size()) * 6);
    qsizetype copied = 0;
    for (const PendingTextObject& object : content.objects) {
        written.append(content.bytes.constData() + copied, object.at - copied);
        copied = object.at;
        appendTextObject(content, object, setColor, written);
    }
    written.append(content.bytes.constData() + copied, content.bytes.size() - copied);
    return written;
}

} // namespace qv::io::pdf
