/*
 * Turns a paragraph's text and style runs into a list of items with glyphs, each pointing at a
 * variant that says how it is drawn. `build()` gives every character a format index, measures the
 * drop cap, shapes the label and then the text, and resolves direction last. `shapeRange` cuts
 * text into special characters, direction controls and spans of like formatting; the spans go to
 * `shapeSpan`, and generated text comes back through `shapeRange` a second time. All of them
 * append to the same result, so the order of the calls is the order of the items, with the label's
 * items in front.
 */
#include "text/shaping/RunBuilder_p.h"

#include "core/CheckedLists.h"
#include "core/SpecialCharacters.h"
#include "text/fonts/FontRegistry.h"
#include "text/shaping/BidiLevels.h"

#include <algorithm>

namespace qv::text {

using qv::core::CapsMode;
using qv::core::CharFormat;
using qv::core::KerningMode;
using qv::core::PositionMode;

namespace {

// Superscript and subscript: glyphs at 58.3 % of the size, moved by a third of it.
constexpr double kScriptSizeFactor = 0.583;
constexpr double kScriptOffsetFactor = 0.333;
/// Lowercase letters drawn as capitals when a face has no small capitals of its own.
constexpr double kSyntheticSmallCapsFactor = 0.7;
/// Fewest lines a drop cap spans; one line would just be large text.
constexpr int kMinimumDropCapLines = 2;

/// Characters below the first fixed-width space that are neither controls nor the soft hyphen:
/// neither special characters nor explicit direction controls, told apart without a call.
constexpr bool isPlainCharacter(QChar ch)
{
    const char16_t c = ch.unicode();
    return c >= u' ' && c < 0x2000 && c != qv::core::kSoftHyphen;
}

/// True when two formats can be shaped as one span: everything that changes
/// glyphs or their placement is equal, and neither kerns by hand.
bool shapingCompatible(const CharFormat& a, const CharFormat& b)
{
    // The span is shaped with the values of its first format, so a field that affects glyphs or
    // their placement must be compared here. Formats that differ only elsewhere, in leading for
    // instance, share a span, and their items still get separate variants through the span's
    // format function.
    return a.kerning != KerningMode::manual && b.kerning != KerningMode::manual && a.fontFamily == b.fontFamily
        && a.fontStyle == b.fontStyle && a.size == b.size && a.horizontalScale == b.horizontalScale
        && a.verticalScale == b.verticalScale && a.tracking == b.tracking && a.baselineShift == b.baselineShift
        && a.skew == b.skew && a.caps == b.caps && a.position == b.position && a.ligatures == b.ligatures
        && a.kerning == b.kerning;
}

/// True when a variant draws the way one of `face` and `format` would under `m`
/// at `size` and `offset`.
bool drawsAlike(const Variant& v, const FaceKey& face, int format, double size, double offset, bool ligatures,
    bool openTypeSmallCaps, const GlyphModifiers& m)
{
    // Scales, skew and leading are not compared because they follow from the format, and equal
    // indices mean the same format. The face is compared apart from it, since one format can yield
    // glyphs from several faces.
    return v.family == face.family && v.style == face.style && v.format == format && v.size == size
        && v.baselineOffset == offset && v.ligatures == ligatures && v.openTypeSmallCaps == openTypeSmallCaps
        && v.uppercase == m.uppercase && v.syntheticSmallCaps == m.syntheticSmallCaps && v.dropCap == m.dropCap
        && v.label == m.label;
}

/// Width of a fixed-width space in ems of its face.
double fixedSpaceEms(QChar ch, const FaceMetrics& metrics)
{
    // The caller multiplies by size and horizontal scale: U+2004 at size 12 and 100 % becomes 1/3
    // × 12 = 4. Three widths come from the face itself, so that a figure space, for one, lines up
    // with its digits.
    switch (ch.unicode()) {
    case 0x2000:
    case 0x2002:
        return 0.5;
    case 0x2001:
    case 0x2003:
        return 1;
    case 0x2004:
        return 1.0 / 3;
    case 0x2005:
        return 0.25;
    case 0x2006:
        return 1.0 / 6;
    case 0x2007:
        return metrics.digitWidth;
    case 0x2008:
        return metrics.periodWidth;
    case 0x2009:
        return 0.125;
    case 0x200A:
        return 1.0 / 24;
    case 0x202F:
        return metrics.spaceWidth;
    default:
        return 0;
    }
}

} // namespace

// A kind makes the character an item of its own, which ends the span before it and ends a drop
// cap; `nullopt` leaves it to be shaped as text. `isPlainCharacter` has to be false for every
// character given a kind here, or `shapeRange` would run it into a span.
std::optional<ItemKind> specialKind(QChar ch)
{
    const char16_t c = ch.unicode();
    if ((c >= 0x2000 && c <= 0x200A) || c == 0x202F)
        return ItemKind::fixedSpace;
    if (c == u'\t')
        return ItemKind::tab;
    if (c == qv::core::kRightIndentTab)
        return ItemKind::rightIndentTab;
    if (c == qv::core::kIndentHere)
        return ItemKind::indentHere;
    if (c == qv::core::kObjectReplacement)
        return ItemKind::object;
    if (qv::core::isMarker(ch))
        return ItemKind::generated;
    if ((c >= 0x000A && c <= 0x000D) || c == 0x2028 || c == qv::core::kParagraphSeparator)
        return ItemKind::lineBreak;
    if (qv::core::isBreakCharacter(ch))
        return ItemKind::flowBreak;
    if (c == 0x00AD)
        return ItemKind::discretionaryHyphen;
    return std::nullopt;
}

ShapedParagraph shapeText(const ShapeRequest& request, const qv::core::ParaFormat& paragraph)
{
    Builder builder(request, paragraph);
    builder.build();
    return builder.take();
}

Builder::Builder(const ShapeRequest& request, const qv::core::ParaFormat& paragraph)
    : m_request(request), m_paragraph(paragraph)
{
}

void Builder::build()
{
    const QString& text = m_request.text;
    m_result.text = text;
    const int n = int(text.size());
    // -1 marks characters that no run covers; they take the paragraph's format further down.
    m_charFormats = qv::core::sizedList<int>(n, -1);
    for (const StyleRun& run : m_request.runs) {
        const int f = formatIndex(run.format);
        const int from = std::clamp(run.start, 0, n);
        // The sum is made in 64 bits so that a huge length cannot overflow. With 10 characters, a
        // run at 8 of length 5 fills 8 and 9, one at -3 of length 5 fills 0 and 1, and a negative
        // length fills nothing. Where runs overlap, the later one wins.
        const int to = int(std::clamp<qint64>(qint64(run.start) + run.length, from, n));
        std::fill(m_charFormats.begin() + from, m_charFormats.begin() + to, f);
    }
    // Looked up on first need, so a paragraph wholly covered by runs does not list a format it
    // never uses.
    const auto paragraphFormat = [this] {
        if (!m_paragraphFormat)
            m_paragraphFormat = formatIndex(m_request.paragraphFormat);
        return *m_paragraphFormat;
    };
    for (int& f : m_charFormats) {
        if (f < 0)
            f = paragraphFormat();
    }
    m_result.charFormats = CharFormatIndex(m_charFormats);
    // Most text shapes to one item and one glyph a character: grown append by append, the lists
    // would be copied several times over for every paragraph, and once more when the shaped text
    // is kept and gives back what they grew by.
    const qsizetype expected = n + (m_request.hasLabel ? m_request.labelText.size() : 0);
    m_result.items.reserve(expected);
    m_result.glyphs.reserve(expected);

    // Has to come before any shaping: a drop cap suppresses the label, and `shapeRange` ends a
    // span where the drop cap ends.
    measureDropCap(n);

    if (m_request.hasLabel && !m_request.labelText.isEmpty() && m_dropCapLength == 0) {
        const int labelFormat = formatIndex(m_request.labelFormat);
        GlyphModifiers labelBase;
        labelBase.label = true;
        // The start of -1 says that this text is not part of the paragraph: its items get start 0
        // and length 0 and are never taken for the drop cap.
        shapeRange(m_request.labelText, -1, [labelFormat](int) { return labelFormat; }, labelBase);
        m_result.labelItemCount = int(m_result.items.size());
    }

    const QList<int>& charFormats = m_charFormats;
    shapeRange(text, 0, [&charFormats](int position) { return charFormats.at(position); }, GlyphModifiers());

    if (m_dropCapLength > 0) {
        // The drop cap's items are the first ones of the text, and their variants carry the flag,
        // so the count stops at the first variant without it.
        for (qsizetype i = m_result.labelItemCount; i < m_result.items.size(); ++i) {
            const ShapedItem& item = m_result.items.at(i);
            if (!m_result.variants.at(item.variant).dropCap)
                break;
            ++m_result.dropCapItemCount;
            m_result.dropCapWidth += item.width;
        }
        m_result.dropCapLines = m_result.dropCapItemCount >= 1 ? m_paragraph.dropCapLines : 0;
    }

    if (n == 0 || m_result.variants.isEmpty()) {
        // An empty paragraph has no character to take a format from, so the paragraph's own format
        // supplies the variant, even when a label has already made others.
        const int f = n == 0 ? paragraphFormat() : m_charFormats.at(0);
        m_result.emptyVariant = variantFor(f, GlyphModifiers(), fontFor(f).face());
    }
    // Needs the finished items, and mirroring in turn needs the levels set here.
    resolveBidiLevels(m_result, m_paragraph.rightToLeft);
    if (m_result.rightToLeft)
        mirrorAtOddLevels();
}

// Swaps only the glyph and keeps the item's width and the glyph's position. Even levels are looked
// up as well, so the glyph follows the resolved level whichever way the span was shaped. If the
// variant's own face does not give exactly one glyph, the item stays as it is.
void Builder::mirrorAtOddLevels()
{
    for (qsizetype i = m_result.labelItemCount; i < m_result.items.size(); ++i) {
        const ShapedItem& item = m_result.items.at(i);
        if (item.kind != ItemKind::text || item.length != 1 || m_result.glyphCount(i) != 1)
            continue;
        const QChar c = m_result.text.at(item.start);
        if (!c.hasMirrored())
            continue;
        const QChar drawn = item.bidiLevel % 2 == 1 ? c.mirroredChar() : c;
        const ShapedPiece piece = shapeWithVariant(m_result, item.variant, QStringView(&drawn, 1));
        if (piece.glyphs.size() != 1)
            continue;
        ShapedGlyph glyph = m_result.glyphs.at(item.firstGlyph);
        glyph.glyph = piece.glyphs.constFirst().glyph;
        m_result.glyphs.set(item.firstGlyph, glyph);
    }
}

// Equal formats share one index, and `m_fonts` grows in step so that the same index finds the
// format's font. `build()` calls this between ranges, not during one: `shapeSpan` keeps a
// reference into the format list, which an append could leave dangling.
int Builder::formatIndex(const CharFormat& format)
{
    const qsizetype found = m_result.formats.indexOf(format);
    if (found >= 0)
        return int(found);
    m_result.formats.append(format);
    m_fonts.emplace_back();
    return int(m_result.formats.size()) - 1;
}

// Resolves a format's font on first use and keeps it. `openTypeSmallCaps` is set only if the
// format asks for small capitals and the face has the feature; otherwise `modifiersFor` imitates
// them.
const FontChoice& Builder::fontFor(int format)
{
    std::optional<FontChoice>& slot = m_fonts.at(std::size_t(format));
    if (!slot) {
        const CharFormat& f = m_result.formats.at(format);
        const FontRegistry& registry = FontRegistry::instance();
        const ResolvedFace resolved = registry.resolveFace(f.fontFamily, f.fontStyle);
        FontChoice choice{resolved.family, resolved.style, resolved.substituted, resolved.familyMissing, false};
        choice.openTypeSmallCaps
            = f.caps == CapsMode::smallCaps && registry.hasFeature(resolved.face(), QStringLiteral("smcp"));
        if (choice.substituted)
            m_result.substitutedFonts = true;
        slot = std::move(choice);
    }
    return *slot;
}

// Only the last variant is compared, so formats used in the order A, B, A give three variants:
// different indices do not prove different looks. `face` may be one that single glyphs were taken
// from instead of the format's own.
int Builder::variantFor(int format, const GlyphModifiers& m, const FaceKey& face)
{
    const CharFormat& f = m_result.formats.at(format);
    const FontChoice& choice = fontFor(format);
    const double size = glyphSize(f, m);
    // The shift is measured on the format's full size, not on the reduced glyph size: a
    // superscript at 12 moves by 12 × 0.333, about 4, plus the baseline shift.
    const double offset = f.size * m.offsetFactor + f.baselineShift;
    // Most items reuse the last variant: compare before building a new one.
    if (!m_result.variants.isEmpty()
        && drawsAlike(m_result.variants.constLast(), face, format, size, offset, f.ligatures,
            choice.openTypeSmallCaps, m))
        return int(m_result.variants.size()) - 1;

    Variant v;
    v.family = face.family;
    v.style = face.style;
    v.format = format;
    v.size = size;
    v.baselineOffset = offset;
    v.ligatures = f.ligatures;
    v.openTypeSmallCaps = choice.openTypeSmallCaps;
    v.uppercase = m.uppercase;
    v.syntheticSmallCaps = m.syntheticSmallCaps;
    v.dropCap = m.dropCap;
    v.label = m.label;
    const FaceMetrics metrics = FontRegistry::instance().metrics(face);
    v.horizontalScale = std::max(1.0, f.horizontalScale) / 100;
    v.verticalScale = std::max(1.0, f.verticalScale) / 100;
    v.skew = f.skew;
    // A negative leading means automatic. It uses the format's size, so superscripts and drop caps
    // do not change it: 120 % of 10 gives 12.
    v.leading = f.leading >= 0 ? f.leading : m_paragraph.autoLeadingPercent * f.size / 100;
    v.ascent = metrics.ascent * v.size * v.verticalScale;
    v.descent = metrics.descent * v.size * v.verticalScale;
    v.spaceWidth = metrics.spaceWidth * v.size * v.horizontalScale;
    v.substituted = choice.substituted || face.family != choice.family || face.style != choice.style;
    m_result.variants.append(std::move(v));
    return int(m_result.variants.size()) - 1;
}

// Factors build on those of `base`: an imitated small capital in a superscript gets 0.583 × 0.7,
// about 0.41 of the size. The character matters only under small capitals, which `shapeRange`
// relies on to reuse one result for a whole span.
GlyphModifiers Builder::modifiersFor(QChar ch, int format, GlyphModifiers base)
{
    const CharFormat& f = m_result.formats.at(format);
    if (f.position == PositionMode::superscript) {
        base.offsetFactor += kScriptOffsetFactor;
        base.sizeFactor *= kScriptSizeFactor;
    } else if (f.position == PositionMode::subscript) {
        base.offsetFactor -= kScriptOffsetFactor;
        base.sizeFactor *= kScriptSizeFactor;
    }
    if (f.caps == CapsMode::allCaps) {
        base.uppercase = true;
    } else if (f.caps == CapsMode::smallCaps && ch.isLower() && !fontFor(format).openTypeSmallCaps) {
        base.uppercase = true;
        base.syntheticSmallCaps = true;
        base.sizeFactor *= kSyntheticSmallCapsFactor;
    }
    return base;
}

// Leaves the length at its initial value when there is no drop cap, as when the text starts with a
// space or a special character. A surrogate pair counts as one character but two units.
void Builder::measureDropCap(int length)
{
    if (m_paragraph.dropCapLines < kMinimumDropCapLines || m_paragraph.dropCapChars < 1 || length <= 0)
        return;
    const QString& text = m_request.text;
    int units = 0;
    for (int chars = 0; chars < m_paragraph.dropCapChars && units < length; ++chars) {
        const QChar c = text.at(units);
        if (specialKind(c) || c == kSpace || c == kNoBreakSpace)
            break;
        units += c.isHighSurrogate() && units + 1 < length ? 2 : 1;
    }
    if (units == 0)
        return;

    const int format = m_charFormats.at(0);
    const CharFormat& f = m_result.formats.at(format);
    const FaceMetrics metrics = FontRegistry::instance().metrics(fontFor(format).face());
    const double capHeight = std::max(kMinimumGlyphSize, f.size) * metrics.capHeight * f.verticalScale / 100;
    const double leading = f.leading >= 0 ? f.leading : f.size * m_paragraph.autoLeadingPercent / 100;
    if (capHeight <= 0)
        return;
    m_dropCapLength = units;
    // Makes the capitals reach from the top of the first line's capitals to the last spanned
    // baseline. With 3 lines, leading 12 and capital height 7, that is (2 × 12 + 7) / 7, about
    // 4.43. A height of 0 was turned away above, as it would divide by zero.
    m_dropCapScale = ((m_paragraph.dropCapLines - 1) * leading + capHeight) / capHeight;
}

template <typename FormatOf>
void Builder::shapeRange(QStringView text, int start, const FormatOf& formatOf, const GlyphModifiers& base)
{
    const int n = int(text.size());
    // Compares the index within the range, which works because the one call with a start of 0 or
    // more passes the whole text from 0.
    const auto inDropCap = [&](int i) { return start >= 0 && i < m_dropCapLength; };
    int i = 0;
    while (i < n) {
        const QChar ch = text[i];
        const int format = formatOf(i);
        if (const std::optional<ItemKind> kind = specialKind(ch)) {
            shapeSpecial(*kind, ch, start < 0 ? -1 : start + i, format, base);
            ++i;
            continue;
        }
        GlyphModifiers m = modifiersFor(ch, format, base);
        m.dropCap = inDropCap(i);
        // Each explicit direction control is an item of its own, which draws nothing: the levels
        // are resolved an item at a time, the shaper folds a run of them into one, and it would
        // draw one alone as a space.
        if (isExplicitBidiControl(ch.unicode())) {
            ShapedItem& item = appendEmptyItem(variantFor(format, m, fontFor(format).face()));
            item.start = start < 0 ? 0 : start + i;
            item.length = start < 0 ? 0 : 1;
            ++i;
            continue;
        }
        int j = i + 1;
        bool oneFormat = true; // the span's items all take `format`, without asking each
        // Only synthetic small capitals make a character's modifiers depend on the character: in
        // any other format every character of the span has those of the first but for the drop cap.
        const bool perCharacter = m_result.formats.at(format).caps == CapsMode::smallCaps;
        for (; j < n; ++j) {
            const QChar next = text[j];
            // The second half of a pair stays with the first, whatever its own format, so a span
            // never splits a character.
            if (next.isLowSurrogate())
                continue;
            if (!isPlainCharacter(next) && (specialKind(next) || isExplicitBidiControl(next.unicode())))
                break;
            const int nextFormat = formatOf(j);
            if (nextFormat != format
                && !shapingCompatible(m_result.formats.at(format), m_result.formats.at(nextFormat)))
                break;
            oneFormat = oneFormat && nextFormat == format;
            GlyphModifiers nextModifiers = perCharacter ? modifiersFor(next, format, base) : m;
            nextModifiers.dropCap = inDropCap(j);
            if (nextModifiers != m)
                break;
        }
        // An empty function tells `shapeSpan` to use `format` throughout. Otherwise `k` counts
        // from the span's start, and `formatOf` is held by reference, so the function must not
        // outlive this call.
        const SpanFormatOf spanFormatOf
            = oneFormat ? SpanFormatOf() : SpanFormatOf([&formatOf, i](int k) { return formatOf(i + k); });
        shapeSpan(text.sliced(i, j - i), start < 0 ? -1 : start + i, format, m, spanFormatOf);
        i = j;
    }
}

// An object is first asked whether it breaks the line, then whether it stands for text, and only
// then becomes an object with metrics. Outside the paragraph, at position -1, none of the
// callbacks is asked.
void Builder::shapeSpecial(ItemKind kind, QChar ch, int position, int format, const GlyphModifiers& base)
{
    if (kind == ItemKind::object && position >= 0) {
        if (m_request.objectBreaks && m_request.objectBreaks(position)) {
            kind = ItemKind::lineBreak;
        } else if (m_request.objectText) {
            QString text = m_request.objectText(position);
            if (!text.isEmpty()) {
                shapeGenerated(std::move(text), ch, position, format, base);
                return;
            }
        }
    }
    if (kind == ItemKind::generated) {
        QString text;
        if (m_request.markerText && position >= 0)
            text = m_request.markerText(position, ch);
        shapeGenerated(std::move(text), ch, position, format, base);
        return;
    }

    const GlyphModifiers m = modifiersFor(ch, format, base);
    const FontChoice& choice = fontFor(format);
    const int variant = variantFor(format, m, choice.face());
    ShapedItem& item = appendEmptyItem(variant);
    item.start = std::max(0, position);
    item.length = position >= 0 ? 1 : 0;
    item.kind = kind;
    if (kind == ItemKind::object) {
        AnchorMetrics metrics;
        if (m_request.objectMetrics && position >= 0)
            metrics = m_request.objectMetrics(position);
        item.width = std::max(0.0, metrics.width);
        m_result.objects.append(metrics);
        // Both lists grow together: entry k here is the item that entry k of `objects` belongs to.
        m_result.objectItems.append(int(m_result.items.size()) - 1);
    } else if (kind == ItemKind::fixedSpace) {
        const Variant& v = m_result.variants.at(variant);
        const FaceMetrics metrics = FontRegistry::instance().metrics({v.family, v.style});
        item.width = fixedSpaceEms(ch, metrics) * v.size * v.horizontalScale;
    }
}

// The text stands for one character, so all its items share that position and only the last has
// length 1: two items for a marker at 5 get lengths 0 and 1. Empty text still gets one item, which
// keeps the character covered. Turning special characters into spaces also stops generated text
// from generating more.
void Builder::shapeGenerated(QString text, QChar ch, int position, int format, const GlyphModifiers& base)
{
    const qsizetype first = m_result.items.size();
    // Special characters inside generated text are set as spaces.
    for (QChar& c : text) {
        if (specialKind(c))
            c = QChar(kSpace);
    }
    // Passes `base` unchanged, since `shapeRange` applies the format's modifiers itself; doing it
    // here too would shrink a superscript twice.
    shapeRange(text, -1, [format](int) { return format; }, base);
    if (m_result.items.size() == first) {
        const GlyphModifiers m = modifiersFor(ch, format, base);
        appendEmptyItem(variantFor(format, m, fontFor(format).face()));
    }
    const qsizetype last = m_result.items.size() - 1;
    for (qsizetype i = first; i <= last; ++i) {
        ShapedItem& item = m_result.items[i];
        item.kind = ItemKind::generated;
        item.start = std::max(0, position);
        item.length = i == last && position >= 0 ? 1 : 0;
    }
}

// Glyphs appended next belong to this item, so it must be made before them. The reference holds
// only until another item is appended.
ShapedItem& Builder::appendEmptyItem(int variant)
{
    // Made in place: a paragraph makes one item per character.
    ShapedItem& item = m_result.items.emplaceBack();
    item.firstGlyph = int(m_result.glyphs.size());
    item.variant = variant;
    return item;
}

} // namespace qv::text
