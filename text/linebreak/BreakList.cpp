// The breaker's configuration, the width model of the items, and the break opportunities.

#include "text/linebreak/LineBreaker_p.h"

#include "text/fonts/FontRegistry.h"
#include "text/hyphenation/Hyphenator.h"

#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace qv::text {

namespace {

/// Default tab stops stand this far apart (half an inch).
constexpr double kDefaultTabInterval = 36;
/// Prose has a line-break opportunity about every six characters, and hyphenation points
/// add some: room for one per four characters is rarely outgrown.
constexpr int kCharactersPerBreak = 4;
/// A pen this close to a stop counts as past it.
constexpr double kTabTolerance = 0.005;

constexpr char16_t kSoftHyphen = 0x00AD;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kHyphen = 0x2010;
constexpr char16_t kCombiningGraphemeJoiner = 0x034F;

/// Characters below this are never marks (the combining diacritics start here); asking
/// for the category of the many spaces and punctuation of prose costs a table lookup.
constexpr char16_t kFirstMark = 0x0300;

bool isWordChar(QChar c)
{
    return c.isLetter() || (c.unicode() >= kFirstMark && c.isMark()) || c.unicode() == kSoftHyphen;
}

/// Breaks whose room the spare list of sortBreaks keeps between paragraphs; a long
/// paragraph's is given back.
constexpr qsizetype kMaxSpareBreaks = 1 << 12;

/// Bytes per character lent to the boundary finder for its attributes; it takes one, and
/// allocates for itself should a later Qt want more.
constexpr size_t kBoundaryBytesPerCharacter = 2;

/// Longer paragraphs let the boundary finder allocate for itself, so that the buffer kept
/// per thread stays small.
constexpr int kMaxLentCharacters = 1 << 16;
/// A span without breaks wider than this many lines is far too wide for any word, even in a
/// column of a few letters.
constexpr double kFarWiderLines = 64;
/// Lines' worth at both ends of such a span where every item may end a line.
constexpr double kFreeEmergencyLines = 2;
/// Such a span's lines are filled to the narrowest line width when it is at least this share
/// of the widest: lines the width of a first-line indent short, not a wrap's.
constexpr double kFilledLineShare = 0.9;

/// The boundary finder's attributes, lent to it rather than allocated per paragraph.
std::vector<unsigned char>& boundaryBuffer()
{
    thread_local std::vector<unsigned char> buffer;
    return buffer;
}

/// Line-break classes of the characters plain text is made of (see plainTextBreaks).
enum PlainClass : quint8 {
    kNotPlain, ///< any other character
    kLetter,      ///< letters and * _ `
    kHyphenMinus,
    kInfix,       ///< , . : ;
    kExclamation, ///< ! ?
    kOpening,     ///< ( [
    kClosing,     ///< ) ]
    kQuotation,   ///< " '
    kSolidus,     ///< /
    kDigit,
    kSpace,
    kPlainClassCount = kSpace ///< classes in the pair table
};

constexpr std::array<quint8, 128> kPlainClasses = [] {
    std::array<quint8, 128> t{};
    for (char c = 'a'; c <= 'z'; ++c)
        t[size_t(c)] = t[size_t(c - 'a' + 'A')] = kLetter;
    t['*'] = t['_'] = t['`'] = kLetter;
    t['-'] = kHyphenMinus;
    t[','] = t['.'] = t[':'] = t[';'] = kInfix;
    t['!'] = t['?'] = kExclamation;
    t['('] = t['['] = kOpening;
    t[')'] = t[']'] = kClosing;
    t['"'] = t['\''] = kQuotation;
    t['/'] = kSolidus;
    for (char c = '0'; c <= '9'; ++c)
        t[size_t(c)] = kDigit;
    t[' '] = kSpace;
    return t;
}();

/// What lies between two classes with nothing or only spaces between them.
enum PairAction : quint8 {
    kNever,      ///< no break, with or without spaces
    kAlways,     ///< a break, also without spaces
    kAfterSpace, ///< a break only after spaces
};

/// Pair actions by the class before (row) and after (column), in PlainClass order from kLetter.
constexpr PairAction kPairActions[kPlainClassCount - 1][kPlainClassCount - 1] = {
    // letter    hyphen       infix   exclam. opening      closing quotation    solidus digit
    {kAfterSpace, kAfterSpace, kNever, kNever, kAfterSpace, kNever, kAfterSpace, kNever, kAfterSpace}, // letter
    {kAlways, kAfterSpace, kNever, kNever, kAlways, kNever, kAfterSpace, kNever, kAfterSpace},         // hyphen-minus
    {kAfterSpace, kAfterSpace, kNever, kNever, kAlways, kNever, kAfterSpace, kNever, kAlways},         // infix
    {kAlways, kAfterSpace, kNever, kNever, kAlways, kNever, kAfterSpace, kNever, kAlways},             // exclamation
    {kNever, kNever, kNever, kNever, kNever, kNever, kNever, kNever, kNever},                          // opening
    {kAfterSpace, kAfterSpace, kNever, kNever, kAlways, kNever, kAfterSpace, kNever, kAfterSpace},     // closing
    {kAfterSpace, kAfterSpace, kNever, kNever, kAfterSpace, kNever, kAfterSpace, kNever, kAfterSpace}, // quotation
    {kAlways, kAfterSpace, kNever, kNever, kAlways, kNever, kAfterSpace, kNever, kAlways},             // solidus
    {kAfterSpace, kAfterSpace, kNever, kNever, kAfterSpace, kNever, kAfterSpace, kNever, kAfterSpace}, // digit
};

/// Where a number stands, for the rule that keeps its parts together (the boundary finder
/// looks past spaces here, and not at the text's first character).
enum NumberState : quint8 {
    kOutside,
    kInNumber,    ///< after a digit, maybe with , . : ; / behind it
    kAfterHyphen, ///< after a hyphen-minus that no number ends in
    kClosed,      ///< after a number and a closing parenthesis or bracket
};

} // namespace

bool plainTextBreaks(QStringView text, std::vector<int>& out)
{
    out.clear();
    const qsizetype n = text.size();
    const char16_t* units = text.utf16();
    if (n == 0)
        return true;
    const auto classOf = [](char16_t c) -> quint8 {
        return c < kPlainClasses.size() ? kPlainClasses[c] : quint8(kNotPlain);
    };
    int before = classOf(units[0]);
    if (before == kNotPlain || before == kSpace) // leading spaces follow their own rule
        return false;
    NumberState number = kOutside;
    for (qsizetype i = 1; i < n; ++i) {
        const int c = classOf(units[i]);
        if (c == kNotPlain)
            return false;
        if (c == kSpace)
            continue; // never a break before a space; the class before the spaces decides
        if (c == kLetter && before == kLetter && units[i - 1] != u' ') {
            number = kOutside; // inside a word, the usual case: no break and no number
            continue;
        }
        const bool joined = c == kDigit && (number == kInNumber || number == kAfterHyphen);
        const PairAction action = joined ? kNever : kPairActions[before - kLetter][c - kLetter];
        if (action == kAlways || (action == kAfterSpace && units[i - 1] == u' '))
            out.push_back(int(i));
        switch (c) {
        case kDigit:
            number = number == kClosed ? kOutside : kInNumber;
            break;
        case kHyphenMinus:
            number = number == kInNumber || number == kClosed ? kOutside : kAfterHyphen;
            break;
        case kInfix:
        case kSolidus:
            number = number == kInNumber ? kInNumber : kOutside;
            break;
        case kClosing:
            number = number == kInNumber ? kClosed : kOutside;
            break;
        default:
            number = kOutside;
            break;
        }
        before = c;
    }
    return true;
}

HyphenKerningCache& HyphenKerningCache::forThread()
{
    thread_local HyphenKerningCache cache;
    return cache;
}

int HyphenKerningCache::faceOf(const Variant& v)
{
    const auto same = [&v](const Face& f) {
        return f.family == v.family && f.style == v.style && f.ligatures == v.ligatures
            && f.smallCaps == v.openTypeSmallCaps && f.uppercase == v.uppercase && f.size == v.size
            && f.horizontalScale == v.horizontalScale;
    };
    const auto found = std::find_if(faces.cbegin(), faces.cend(), same);
    if (found != faces.cend())
        return int(found - faces.cbegin());
    if (faces.size() >= kMaxFaces) {
        // A long session meets many sizes: start afresh (breakers holding keys ask again).
        faces.clear();
        kerning.clear();
        ++generation;
    }
    faces.push_back({v.family, v.style, v.ligatures, v.openTypeSmallCaps, v.uppercase, v.size, v.horizontalScale});
    return int(faces.size()) - 1;
}

void LineMetrics::merge(const LineMetrics& other)
{
    if (!other.valid)
        return;
    if (!valid) {
        *this = other;
        return;
    }
    leading = std::max(leading, other.leading);
    ascent = std::max(ascent, other.ascent);
    descent = std::max(descent, other.descent);
    capHeight = std::max(capHeight, other.capHeight);
    xHeight = std::max(xHeight, other.xHeight);
}

qv::core::Alignment resolveAlignment(qv::core::Alignment alignment, bool rightHandPage)
{
    using qv::core::Alignment;
    if (alignment == Alignment::towardsSpine)
        return rightHandPage ? Alignment::left : Alignment::right;
    if (alignment == Alignment::awayFromSpine)
        return rightHandPage ? Alignment::right : Alignment::left;
    return alignment;
}

/// The alignment a paragraph's lines take: its own, whose left and right sides a right-to-left
/// paragraph swaps (it starts at the right), with the spine's side found from the page.
qv::core::Alignment lineAlignment(const qv::core::ParaFormat& format, bool rightHandPage)
{
    using qv::core::Alignment;
    const Alignment resolved = resolveAlignment(format.alignment, rightHandPage);
    if (!format.rightToLeft || format.alignment == Alignment::towardsSpine || format.alignment == Alignment::awayFromSpine)
        return resolved;
    switch (resolved) {
    case Alignment::left:
        return Alignment::right;
    case Alignment::right:
        return Alignment::left;
    case Alignment::justifyLeft:
        return Alignment::justifyRight;
    case Alignment::justifyRight:
        return Alignment::justifyLeft;
    default:
        return resolved;
    }
}

LineBreaker::LineBreaker(const ShapedParagraph& paragraph, const qv::core::ParaFormat& paraFormat,
                         const LineProvider& lines, const BreakOptions& breakOptions)
    : para(paragraph), format(paraFormat), provider(lines), options(breakOptions)
{
    hyphenator = options.hyphenator ? options.hyphenator : &Hyphenator::shared();
    alignment = static_cast<int>(lineAlignment(format, options.rightHandPage));
    justified = alignment >= 3 && alignment <= 6;
    itemCount = int(para.items.size());
    textLength = int(para.text.size());
    dropCapEnd = para.dropCapLines >= 1 ? std::min(itemCount, para.labelItemCount + para.dropCapItemCount) : 0;
    zone = std::max(1.0, format.hyphenationZone);
    wordDesired = std::max(0.0, format.wordSpaceDesired) / 100;
    wordMin = std::clamp(format.wordSpaceMin / 100, 0.0, wordDesired);
    wordMax = std::max(wordDesired, format.wordSpaceMax / 100);
    letterDesired = format.letterSpaceDesired / 100;
    letterMin = std::min(letterDesired, format.letterSpaceMin / 100);
    letterMax = std::max(letterDesired, format.letterSpaceMax / 100);
    glyphDesired = std::max(1.0, format.glyphScaleDesired) / 100;
    glyphMin = std::clamp(format.glyphScaleMin / 100, 0.01, glyphDesired);
    glyphMax = std::max(glyphDesired, format.glyphScaleMax / 100);
    lastBaseline = options.startBaseline;

    for (const qv::core::CharFormat& f : para.formats) {
        decorated = decorated || f.underline || f.strikethrough;
        anyNoBreak = anyNoBreak || f.noBreak;
    }
    kerningFaces.assign(para.variants.size(), -1);
    sortTabStops();

    FontRegistry& registry = FontRegistry::instance();
    variantMetrics.reserve(para.variants.size());
    for (const Variant& v : para.variants) {
        const FaceMetrics m = registry.metrics({v.family, v.style});
        VariantMetrics vm;
        vm.hyphenGlyph = m.hyphenGlyph;
        vm.hyphenWidth = m.hyphenGlyph ? m.hyphenWidth * v.size * v.horizontalScale : 0;
        vm.capHeight = m.capHeight * v.size * v.verticalScale;
        vm.xHeight = m.xHeight * v.size * v.verticalScale;
        vm.underlinePosition = m.underlinePosition * v.size * v.verticalScale;
        vm.strikeoutPosition = m.strikeoutPosition * v.size * v.verticalScale;
        vm.underlineThickness = m.underlineThickness * v.size * v.verticalScale;
        variantMetrics.push_back(vm);
    }

    const int n = itemCount;
    const std::size_t itemTotal = std::size_t(n);
    widthLists = std::make_unique_for_overwrite<double[]>(3 * itemTotal + 3 * (itemTotal + 1));
    std::fill_n(widthLists.get(), 3 * itemTotal, 0.0);
    double* widthsAt = widthLists.get();
    const auto takeWidths = [&widthsAt](std::size_t count) {
        const std::span<double> list(widthsAt, count);
        widthsAt += count;
        return list;
    };
    letterSpace = takeWidths(itemTotal);
    letterStretch = takeWidths(itemTotal);
    letterShrink = takeWidths(itemTotal);
    naturalSum = takeWidths(itemTotal + 1);
    stretchSum = takeWidths(itemTotal + 1);
    shrinkSum = takeWidths(itemTotal + 1);
    const std::size_t positions = std::size_t(textLength) + 1;
    positionLists.assign(itemTotal + 1 + positions, n);
    tabCount = std::span<int>(positionLists.data(), itemTotal + 1);
    itemAt = std::span<int>(positionLists.data() + itemTotal + 1, positions);
    const int variantCount = int(para.variants.size());

    // What the width model takes from each variant, worked out once rather than per item;
    // the last entry stands for items without a valid variant.
    struct VariantWidths
    {
        double letterSpace = 0;
        double letterStretch = 0;
        double letterShrink = 0;
        bool plain = true; ///< neither a label nor a drop cap
        bool label = false;
    };
    QVarLengthArray<VariantWidths, 8> widths(variantCount + 1);
    for (int k = 0; k <= variantCount; ++k) {
        const Variant* v = k < variantCount ? &para.variants[k] : nullptr;
        const double spaceWidth = v ? v->spaceWidth : 0;
        VariantWidths& vw = widths[k];
        vw.label = v && v->label;
        vw.plain = !(vw.label || (v && v->dropCap));
        vw.letterSpace = spaceWidth * letterDesired;
        vw.letterStretch = (letterMax - letterDesired) * spaceWidth;
        vw.letterShrink = (letterDesired - letterMin) * spaceWidth;
    }

    // Members copied to locals: stores through the arrays could otherwise alias them.
    const bool adjustable = justified;
    const double glyphScale = glyphDesired, glyphStretch = glyphMax - glyphDesired;
    const double glyphShrink = glyphDesired - glyphMin;
    const double wordScale = wordDesired, wordStretch = wordMax - wordDesired, wordShrink = wordDesired - wordMin;
    const ShapedItem* items = para.items.constData();
    double* spaceOut = letterSpace.data();
    double* stretchOut = letterStretch.data();
    double* shrinkOut = letterShrink.data();
    double* naturalOut = naturalSum.data();
    double* stretchSumOut = stretchSum.data();
    double* shrinkSumOut = shrinkSum.data();
    int* tabsOut = tabCount.data();
    double naturalTotal = 0, stretchTotal = 0, shrinkTotal = 0;
    int tabTotal = 0;
    bool marked = false; // some item is one collectBreaks marks (tabs aside, counted)
    double narrowest = 0; // of the items
    naturalOut[0] = stretchSumOut[0] = shrinkSumOut[0] = 0;
    tabsOut[0] = 0;
    for (int i = 0; i < n; ++i) {
        const ShapedItem& item = items[i];
        const VariantWidths& vw
            = widths[item.variant >= 0 && item.variant < variantCount ? item.variant : variantCount];
        const double w = item.width;
        narrowest = std::min(w, narrowest);
        double natural = 0, stretch = 0, shrink = 0;
        switch (item.kind) {
        case ItemKind::generated:
            marked = true;
            [[fallthrough]];
        case ItemKind::text:
            if (!vw.plain) {
                natural = w;
                break;
            }
            spaceOut[i] = vw.letterSpace;
            natural = w * glyphScale + vw.letterSpace;
            if (adjustable) {
                stretchOut[i] = vw.letterStretch;
                shrinkOut[i] = vw.letterShrink;
                stretch = glyphStretch * w + vw.letterStretch;
                shrink = glyphShrink * w + vw.letterShrink;
            }
            break;
        case ItemKind::fixedSpace:
        case ItemKind::object:
            natural = w;
            break;
        case ItemKind::space:
        case ItemKind::noBreakSpace:
            natural = w * wordScale;
            if (adjustable && !vw.label) {
                stretch = wordStretch * w;
                shrink = wordShrink * w;
            }
            break;
        case ItemKind::tab:
        case ItemKind::rightIndentTab:
            ++tabTotal;
            break;
        case ItemKind::indentHere:
        case ItemKind::lineBreak:
        case ItemKind::flowBreak:
            marked = true;
            break;
        default:
            break;
        }
        naturalTotal += natural;
        stretchTotal += stretch;
        shrinkTotal += shrink;
        naturalOut[i + 1] = naturalTotal;
        stretchSumOut[i + 1] = stretchTotal;
        shrinkSumOut[i + 1] = shrinkTotal;
        tabsOut[i + 1] = tabTotal;
    }
    markedItems = marked || tabTotal > 0;
    // Items of no negative width, with factors and letter spacing of no negative size, add
    // nothing negative to the sums.
    widthsNonNegative = narrowest >= 0 && glyphScale >= 0 && glyphStretch >= 0 && glyphShrink >= 0
        && wordScale >= 0 && wordStretch >= 0 && wordShrink >= 0
        && std::all_of(widths.cbegin(), widths.cend(), [](const VariantWidths& vw) {
               return vw.letterSpace >= 0 && vw.letterStretch >= 0 && vw.letterShrink >= 0;
           });

    int* itemOut = itemAt.data();
    for (int i = n - 1; i >= para.labelItemCount; --i) {
        const ShapedItem& item = items[i];
        if (item.length == 1 && item.start >= 0 && item.start < textLength) {
            itemOut[item.start] = i; // most items stand for one character
            continue;
        }
        const int end = std::min(textLength, item.start + std::max(1, int(item.length)));
        for (int p = std::max(0, item.start); p < end; ++p)
            itemOut[p] = i;
    }

    // The paragraph's default line metrics come from the variant that sets most of its width
    // (with one variant, that one or, for want of any, the first: that one too).
    QVarLengthArray<double, 8> totals(variantCount, 0);
    for (int i = variantCount > 1 ? dropCapEnd : n; i < n;) {
        const int v = items[i].variant;
        double sum = 0;
        for (; i < n && items[i].variant == v; ++i)
            sum += naturalOut[i + 1] - naturalOut[i] + 1e-9;
        if (v >= 0 && v < variantCount)
            totals[v] += sum;
    }
    int dominant = -1;
    for (int v = 0; v < variantCount; ++v) {
        if (totals[v] > 0 && (dominant < 0 || totals[v] > totals[dominant]))
            dominant = v;
    }
    if (dominant < 0)
        dominant = std::clamp(para.emptyVariant, 0, std::max(0, variantCount - 1));
    defaultMetrics = metricsOfVariant(dominant);
    defaultMetrics.valid = true;
}

void LineBreaker::sortTabStops()
{
    const QList<qv::core::TabStop>& tabs = format.tabs;
    tabStopOrder.clear();
    for (int i = 0; i < tabs.size(); ++i) {
        if (!std::isnan(tabs[i].position)) // never beyond a pen
            tabStopOrder.push_back(i);
    }
    std::stable_sort(tabStopOrder.begin(), tabStopOrder.end(),
                     [&tabs](int a, int b) { return tabs[a].position < tabs[b].position; });
    tabStopPositions.resize(tabStopOrder.size());
    for (std::size_t k = 0; k < tabStopOrder.size(); ++k)
        tabStopPositions[k] = tabs[tabStopOrder[k]].position;
}

LineMetrics LineBreaker::metricsOfVariant(int variant) const
{
    if (variant < 0 || variant >= para.variants.size())
        return {};
    const Variant& v = para.variants[variant];
    const VariantMetrics& vm = variantMetrics[variant];
    return {v.leading, v.baselineOffset + v.ascent, v.descent - v.baselineOffset, vm.capHeight, vm.xHeight, true};
}

bool LineBreaker::noBreakPair(int before, int after) const
{
    if (!anyNoBreak || before < 0 || after >= textLength || after >= para.charFormats.size())
        return false;
    auto noBreak = [this](int p) {
        const int f = para.charFormats[p];
        return f >= 0 && f < para.formats.size() && para.formats[f].noBreak;
    };
    return noBreak(before) && noBreak(after);
}

int LineBreaker::moveBackOverSpaces(int item) const
{
    while (item > dropCapEnd && para.items[item - 1].kind == ItemKind::space)
        --item;
    return item;
}

void LineBreaker::collectBreaks(bool emergency)
{
    fragments.clear();
    breaks.clear();
    breaks.reserve(textLength / kCharactersPerBreak + 2);

    QString copy = para.text;
    // Most paragraphs have no item that the text the boundaries are found in marks, nor forced
    // breaks: their items are not walked for those.
    for (int i = markedItems ? dropCapEnd : itemCount; i < itemCount; ++i) {
        const ShapedItem& item = para.items[i];
        if (item.length <= 0 || item.start < 0 || item.start >= textLength)
            continue;
        switch (item.kind) {
        case ItemKind::tab:
        case ItemKind::rightIndentTab:
            copy[item.start] = QChar(u'\t');
            break;
        case ItemKind::indentHere:
            copy[item.start] = QChar(kCombiningGraphemeJoiner);
            break;
        case ItemKind::generated:
            copy[item.start] = QChar(u'0');
            break;
        case ItemKind::lineBreak:
        case ItemKind::flowBreak: {
            copy[item.start] = QChar(kLineSeparator);
            BreakPoint b;
            b.position = item.start + 1;
            b.nextItem = i + 1;
            b.endItem = moveBackOverSpaces(i); // spaces before a line break stay off the line too
            b.kind = BreakKind::forced;
            b.breakChar = para.text.at(item.start); // the break character the item stands for
            breaks.append(b);
            break;
        }
        default:
            break;
        }
    }

    const auto addOpportunity = [&](int b) {
        if (copy[b - 1].unicode() == kLineSeparator || noBreakPair(b - 1, b))
            return;
        const int k = itemAt[b];
        if (k >= itemCount || k <= dropCapEnd || k <= para.labelItemCount || para.items[k].start != b)
            return;
        BreakPoint& bp = breaks.emplaceBack(); // filled in place: most breaks come from here
        bp.position = b;
        bp.nextItem = k;
        bp.endItem = moveBackOverSpaces(k);
        const char16_t before = para.text[b - 1].unicode();
        bp.penalty = before == u'-' || before == kHyphen ? kHyphenPenalty : 0;
    };
    thread_local std::vector<int> plainBreaks;
    if (textLength <= 1) {
        // no opportunities inside
    } else if (plainTextBreaks(copy, plainBreaks)) {
        for (const int b : plainBreaks)
            addOpportunity(b);
        if (plainBreaks.capacity() > size_t(kMaxLentCharacters)) // kept small, like the finder's buffer
            plainBreaks = std::vector<int>();
    } else {
        std::vector<unsigned char>& buffer = boundaryBuffer();
        const bool lend = textLength < kMaxLentCharacters;
        if (lend)
            buffer.resize(std::max(buffer.size(), size_t(textLength + 1) * kBoundaryBytesPerCharacter));
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, copy.constData(), textLength,
                                   lend ? buffer.data() : nullptr, lend ? qsizetype(buffer.size()) : 0);
        for (int b = finder.toNextBoundary(); b > 0 && b < textLength; b = finder.toNextBoundary()) {
            const auto reasons = finder.boundaryReasons();
            if ((reasons & QTextBoundaryFinder::BreakOpportunity) && !(reasons & QTextBoundaryFinder::SoftHyphen))
                addOpportunity(b);
        }
    }

    const qsizetype hyphenRun = breaks.size();
    addHyphenationPoints();

    BreakPoint end;
    end.position = textLength + 1;
    end.nextItem = itemCount;
    end.endItem = moveBackOverSpaces(itemCount);
    end.kind = BreakKind::end;
    breaks.append(end);
    sortBreaks(hyphenRun);

    if (emergency) {
        emergencyWidth = narrowestWidth;
        addEmergencyBreaks();
    }
}

void LineBreaker::sortBreaks(qsizetype secondRun)
{
    const auto byPosition = [](const BreakPoint& a, const BreakPoint& b) { return a.position < b.position; };
    const auto middle = breaks.cbegin() + secondRun;
    if (std::is_sorted(breaks.cbegin(), middle, byPosition) && std::is_sorted(middle, breaks.cend(), byPosition)) {
        // Two ascending runs, as they usually come, merged in place from the back with the second
        // run set aside in the thread's spare list: the first run's breaks before the second's
        // first one stay where they are, and of equal ones the first run's comes first, as a
        // stable sort has it.
        thread_local std::vector<BreakPoint> spare;
        BreakPoint* const all = breaks.data();
        spare.assign(all + secondRun, all + breaks.size());
        qsizetype first = secondRun;
        qsizetype second = qsizetype(spare.size());
        qsizetype to = breaks.size();
        while (second > 0) {
            if (first > 0 && all[first - 1].position > spare[std::size_t(second - 1)].position)
                all[--to] = all[--first];
            else
                all[--to] = spare[std::size_t(--second)];
        }
        if (spare.capacity() > std::size_t(kMaxSpareBreaks))
            spare = std::vector<BreakPoint>();
    } else {
        std::stable_sort(breaks.begin(), breaks.end(), byPosition);
    }
    auto last = std::unique(breaks.begin(), breaks.end(),
                            [](const BreakPoint& a, const BreakPoint& b) { return a.position == b.position; });
    breaks.erase(last, breaks.end());
}

void LineBreaker::addEmergencyBreaks()
{
    const int count = int(breaks.size());
    int s = dropCapEnd;
    double startWidth = 0; // the tail of a split item that starts the span
    for (int i = 0; i < count; ++i) {
        const BreakPoint b = breaks[i];
        const int e = std::max(b.endItem, s);
        // The shortest line from s ends here, with the hyphen or split head it ends in (a word
        // part that fits only without its hyphen still overflows every line it can be set on),
        // and the last line of the paragraph is narrower by its indent.
        const double room = emergencyWidth - (b.kind == BreakKind::end ? format.lastLineIndent : 0);
        if (startWidth + naturalSum[e] - naturalSum[s] + b.endWidth > room + kFitTolerance)
            addEmergencyBreaksIn(std::max(s, para.labelItemCount), e);
        if (b.nextItem >= s) {
            s = b.nextItem;
            startWidth = b.startWidth;
        }
    }
    sortBreaks(count);
}

void LineBreaker::addEmergencyBreaksIn(int from, int to)
{
    // A span many lines wide may break at every item only near its ends, where its lines meet
    // the text around it. Between, each line is filled before the next starts: otherwise every
    // item is a break that the search tries against each of the line's worth of items before
    // it, and a word of a few hundred thousand letters costs seconds. Lines are filled to the
    // narrowest width, so only where the lines are about as wide.
    const double width = emergencyWidth + kFitTolerance;
    const bool farWider = naturalSum[to] - naturalSum[from] > kFarWiderLines * emergencyWidth
        && emergencyWidth >= kFilledLineShare * widestWidth;
    const double headEnd = naturalSum[from] + kFreeEmergencyLines * emergencyWidth;
    const double tailStart = naturalSum[to] - kFreeEmergencyLines * emergencyWidth;
    double lineStart = naturalSum[from]; // where the line being filled starts
    int lastFitting = -1;                // the last item that may end it
    const auto add = [this](int j) {
        BreakPoint& eb = breaks.emplaceBack();
        eb.position = para.items[j].start;
        eb.nextItem = j;
        eb.endItem = j;
        eb.penalty = kEmergencyPenalty;
        eb.kind = BreakKind::emergency;
    };
    for (int j = from + 1; j < to; ++j) {
        const ShapedItem& before = para.items[j - 1];
        if (before.length <= 0 || before.start >= para.items[j].start)
            continue;
        const double x = naturalSum[j];
        if (x - lineStart > width && lastFitting >= 0) {
            add(lastFitting);
            lineStart = naturalSum[lastFitting];
        }
        if (!farWider || x <= headEnd || x >= tailStart) {
            add(j);
            lineStart = x;
            lastFitting = -1;
        } else {
            lastFitting = j;
        }
    }
}

void LineBreaker::addHyphenationPoints()
{
    if (textLength == 0)
        return;
    const QString& text = para.text;
    const int firstPosition = dropCapEnd < itemCount ? para.items[dropCapEnd].start : textLength;
    const HyphenationLimits limits{format.hyphenMinWordLength, format.hyphenMinBefore, format.hyphenMinAfter,
                                   format.hyphenateCapitalized};

    HyphenPositions offsets; // of one word at a time
    int lastWordStart = -1;
    for (int p = textLength; p > 0; --p) {
        if (isWordChar(text[p - 1])) {
            int s = p - 1;
            while (s > 0 && isWordChar(text[s - 1]))
                --s;
            lastWordStart = s;
            break;
        }
    }

    // Read from the units themselves: the breaks appended below would make every character
    // read the string's data again.
    const char16_t* const units = QStringView(text).utf16();
    int p = 0;
    while (p < textLength) {
        if (!isWordChar(QChar(units[p]))) {
            ++p;
            continue;
        }
        const int start = p;
        bool hasSoftHyphen = false;
        while (p < textLength && isWordChar(QChar(units[p]))) {
            hasSoftHyphen |= units[p] == kSoftHyphen;
            ++p;
        }
        const int length = p - start;
        if (start < firstPosition)
            continue;
        if (hasSoftHyphen) {
            // Discretionary hyphens alone decide where such a word breaks, in any language.
            if (text[start].unicode() == kSoftHyphen)
                continue;
            for (int o = 1; o <= length - 2; ++o) {
                const int at = start + o;
                if (text[at].unicode() != kSoftHyphen || text[at + 1].unicode() == kSoftHyphen)
                    continue;
                if (noBreakPair(at - 1, at + 1))
                    continue;
                const int k = itemAt[at];
                if (k <= dropCapEnd || k >= itemCount)
                    continue;
                BreakPoint b;
                b.position = at + 1;
                b.nextItem = k + 1;
                b.endItem = k;
                b.penalty = kHyphenPenalty;
                b.kind = BreakKind::hyphen;
                setHyphenOfGlyphBefore(b, k, at);
                breaks.append(b);
            }
            continue;
        }
        if (!format.hyphenate || (start == lastWordStart && !format.hyphenateLastWord)
            || length < format.hyphenMinWordLength)
            continue;
        const int f = start < para.charFormats.size() ? para.charFormats[start] : -1;
        if (f < 0 || f >= para.formats.size() || para.formats[f].language.isEmpty())
            continue;
        hyphenator->hyphenate(QStringView(text).mid(start, length), para.formats[f].language, limits, offsets);
        for (int o : offsets) {
            const int at = start + o;
            if (at <= start || at >= start + length || noBreakPair(at - 1, at))
                continue;
            const int k = itemAt[at];
            if (k <= dropCapEnd || k >= itemCount)
                continue;
            addHyphenBreak(at, k);
        }
    }
}

void LineBreaker::addHyphenBreak(int position, int k)
{
    const ShapedItem& item = para.items[k];
    if (item.start == position) {
        BreakPoint& b = breaks.emplaceBack(); // filled in place: most hyphenation points are made here
        b.position = position;
        b.penalty = kHyphenPenalty;
        b.kind = BreakKind::hyphen;
        b.nextItem = k;
        b.endItem = k;
        setHyphenOfGlyphBefore(b, k, position);
        return;
    }
    BreakPoint b;
    b.position = position;
    b.penalty = kHyphenPenalty;
    b.kind = BreakKind::hyphen;
    // The point lies inside a cluster (a ligature): split it into a head with the hyphen
    // and a tail that starts the next line, both shaped again.
    if (item.kind != ItemKind::text || item.variant < 0 || item.variant >= para.variants.size()
        || para.variants[item.variant].label)
        return;
    const VariantMetrics& vm = variantMetrics[item.variant];
    const QStringView text(para.text);
    QString headText = text.mid(item.start, position - item.start).toString();
    if (vm.hyphenGlyph)
        headText += u'-';
    HyphenFragment fragment;
    fragment.item = k;
    fragment.position = position;
    fragment.head = shapeWithVariant(para, item.variant, headText);
    fragment.headWidth
        = vm.hyphenGlyph ? std::max(0.0, fragment.head.width - vm.hyphenWidth) : fragment.head.width;
    fragment.tail = shapeWithVariant(para, item.variant, text.mid(position, item.start + item.length - position));
    b.nextItem = k + 1;
    b.endItem = k;
    b.endWidth = fragment.head.width;
    b.startWidth = fragment.tail.width;
    b.fragment = int(fragments.size());
    fragments.append(fragment);
    breaks.append(b);
}

double LineBreaker::hyphenKerning(int variant, QChar before)
{
    // The paragraph's own note of the letters it met first: most hyphenation points follow a
    // lowercase letter of one variant, and the thread's cache is a hash lookup.
    const char16_t letter = before.unicode();
    const bool noted = letter < kNotedKernings;
    if (noted && variant == notedKerningVariant && (notedKerningKnown[letter / 64] >> (letter % 64) & 1))
        return notedKerning[letter];
    const double value = threadHyphenKerning(variant, before);
    if (noted) {
        if (variant != notedKerningVariant) {
            notedKerningVariant = variant;
            notedKerningKnown = {};
        }
        notedKerning[letter] = value;
        notedKerningKnown[letter / 64] |= quint64(1) << (letter % 64);
    }
    return value;
}

double LineBreaker::threadHyphenKerning(int variant, QChar before)
{
    HyphenKerningCache& cache = HyphenKerningCache::forThread();
    // Keys from before the cache last started afresh (maybe by another breaker) are void.
    const auto dropStaleKeys = [&] {
        if (kerningGeneration != cache.generation) {
            std::fill(kerningFaces.begin(), kerningFaces.end(), -1);
            kerningGeneration = cache.generation;
        }
    };
    dropStaleKeys();
    if (kerningFaces[variant] < 0) {
        const int key = cache.faceOf(para.variants[variant]);
        dropStaleKeys();
        kerningFaces[variant] = key;
    }
    const int face = kerningFaces[variant];
    const quint64 key = quint64(face) << 16 | before.unicode();
    if (const auto found = cache.kerning.constFind(key); found != cache.kerning.constEnd())
        return *found;
    const double value = pairKerning(para, variant, before, QChar(u'-'));
    if (cache.kerning.size() < HyphenKerningCache::kMaxPairs)
        cache.kerning.insert(key, value);
    return value;
}

void LineBreaker::setHyphenOfGlyphBefore(BreakPoint& b, int item, int position)
{
    int j = item - 1;
    while (j > dropCapEnd && para.items[j].kind == ItemKind::discretionaryHyphen)
        --j;
    if (j < dropCapEnd || j < 0)
        return;
    const ShapedItem& glyph = para.items[j];
    if (glyph.kind != ItemKind::text || glyph.variant < 0 || glyph.variant >= para.variants.size())
        return;
    const VariantMetrics& vm = variantMetrics[glyph.variant];
    if (!vm.hyphenGlyph)
        return;
    const int last = glyph.length > 0 ? glyph.start + glyph.length - 1 : position - 1;
    const QChar before = last >= 0 && last < textLength ? para.text[last] : QChar();
    b.hyphenVariant = glyph.variant;
    b.hyphenKerning = hyphenKerning(glyph.variant, before);
    b.endWidth = b.hyphenKerning + vm.hyphenWidth;
}

LineMeasure LineBreaker::measureWithTabs(LineStart start, const BreakPoint& end, const LineSegment& segment) const
{
    const int a = start.item;
    const int e = std::max(end.endItem, a);
    const double x = end.endWidth;
    LineMeasure m;
    const TabLayout tabs = layoutTabs(a, e, segment.left + start.width, x, segment);
    m.natural = tabs.pen - segment.left + x;
    if (tabs.stretchAfter) {
        const int from = tabs.lastTab >= 0 ? tabs.lastTab + 1 : a;
        m.stretch = stretchSum[e] - stretchSum[from];
        m.shrink = shrinkSum[e] - shrinkSum[from];
    }
    if (x == 0 && a < e)
        dropLastLetterSpace(m, e);
    return m;
}

TabLayout LineBreaker::layoutTabs(int from, int to, double x, double endWidth, const LineSegment& segment,
                                  QList<TabAdvance>* advances) const
{
    TabLayout out;
    out.pen = x;
    auto isTab = [this](int i) {
        const ItemKind k = para.items[i].kind;
        return k == ItemKind::tab || k == ItemKind::rightIndentTab;
    };
    auto nextTab = [&](int i) {
        while (i < to && !isTab(i))
            ++i;
        return i;
    };
    if (advances)
        advances->resize(std::max(0, to - from));
    int current = from;
    for (int t = nextTab(from); t < to; t = nextTab(t + 1)) {
        out.pen += naturalSum[t] - naturalSum[current];
        const int u = nextTab(t + 1);
        const double textAfter = naturalSum[u] - naturalSum[t + 1] + (u == to ? endWidth : 0);
        TabAdvance tab = tabAdvance(t, out.pen, textAfter, u, segment);
        out.pen += tab.width;
        out.lastTab = t;
        out.stretchAfter = tab.stretchAfter;
        if (advances)
            (*advances)[t - from] = std::move(tab);
        current = t + 1;
    }
    out.pen += naturalSum[to] - naturalSum[current];
    return out;
}

TabAdvance LineBreaker::tabAdvance(int tabItem, double x, double textAfter, int nextStop,
                                   const LineSegment& segment) const
{
    TabAdvance out;
    if (para.items[tabItem].kind == ItemKind::rightIndentTab) {
        out.width = std::max(0.0, segment.right - textAfter - x);
        out.stretchAfter = false;
        return out;
    }
    const double r = x - segment.slotLeft;
    // The first stop beyond the pen; of stops at one position, the first of the format's list.
    const auto next = std::upper_bound(tabStopPositions.cbegin(), tabStopPositions.cend(), r + kTabTolerance);
    const qv::core::TabStop* stop = next == tabStopPositions.cend()
        ? nullptr
        : &format.tabs[tabStopOrder[std::size_t(next - tabStopPositions.cbegin())]];
    qv::core::TabStop implicit;
    if (format.firstLineIndent < 0 && r < format.leftIndent - kTabTolerance
        && (!stop || stop->position > format.leftIndent)) {
        implicit.position = format.leftIndent; // the hanging-indent tab
        stop = &implicit;
    } else if (!stop) {
        implicit.position = (std::floor((r + kTabTolerance) / kDefaultTabInterval) + 1) * kDefaultTabInterval;
        stop = &implicit;
    }
    const double T = stop->position + segment.slotLeft;
    double target = T;
    switch (stop->align) {
    case qv::core::TabAlignment::left:
        break;
    case qv::core::TabAlignment::center:
        target = T - textAfter / 2;
        break;
    case qv::core::TabAlignment::right:
        target = T - textAfter;
        break;
    case qv::core::TabAlignment::decimal: {
        target = T - textAfter;
        for (int j = tabItem + 1; j < nextStop; ++j) {
            const ShapedItem& item = para.items[j];
            if (item.kind == ItemKind::text && item.length > 0 && item.start < textLength
                && para.text[item.start] == stop->alignOn) {
                target = T - (naturalSum[j] - naturalSum[tabItem + 1]);
                break;
            }
        }
        break;
    }
    }
    out.width = std::max(0.0, target - x);
    out.leader = stop->leader;
    out.stretchAfter = stop->align == qv::core::TabAlignment::left;
    return out;
}

} // namespace qv::text
