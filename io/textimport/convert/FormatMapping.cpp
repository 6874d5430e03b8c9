// Imported formats into the document's property sets, field by field.

#include "io/textimport/convert/StoryFragmentConversion.h"

#include "io/textimport/model/TextImportCharacters.h"

#include "core/SpecialCharacters.h"

namespace qv::io {

namespace {

/// Single line spacing is 120 % of the font size.
constexpr double kSingleSpacingPercent = 120;

/// `field` of `style` when `parent` leaves it unset or sets another value; unset otherwise.
template<typename Format, typename Field>
void keepDifferent(Format& out, const Format& style, const Format& parent, Field Format::*field)
{
    // The parent's value is read only once it is known to be set. A size of 12 under a parent with
    // 12 stays unset and so inherited; under a parent with 10, or with none, it is kept.
    if ((style.*field) && (!(parent.*field) || !(*(style.*field) == *(parent.*field))))
        out.*field = style.*field;
}

// In a number format a caret begins a code such as ^# or ^t, so a literal one has to be doubled:
// "a^" becomes "a^^".
QString doubledCarets(QString text)
{
    return text.replace(u'^', QStringLiteral("^^"));
}

core::Alignment markerAlignment(int alignment)
{
    switch (alignment) {
    case 1:
        return core::Alignment::center;
    case 2:
        return core::Alignment::right;
    default:
        return core::Alignment::left;
    }
}

// Here 3 means decimal, whereas in paraPropsFromImported it means justified, so the two mappings
// cannot be merged.
core::TabAlignment tabAlignment(int alignment)
{
    switch (alignment) {
    case 1:
        return core::TabAlignment::center;
    case 2:
        return core::TabAlignment::right;
    case 3:
        return core::TabAlignment::decimal;
    default:
        return core::TabAlignment::left;
    }
}

} // namespace

// A field the import leaves unset stays unset here too, so that the paragraph style's value still
// applies.
model::ParaProps paraPropsFromImported(const ImportedParaFormat& format)
{
    model::ParaProps props;
    if (format.alignment) {
        switch (*format.alignment) {
        case 0:
            props.alignment = core::Alignment::left;
            break;
        case 1:
            props.alignment = core::Alignment::center;
            break;
        case 2:
            props.alignment = core::Alignment::right;
            break;
        case 3:
            props.alignment = core::Alignment::justifyLeft;
            break;
        // An unknown number leaves the alignment unset instead of forcing left.
        default:
            break;
        }
    }
    props.leftIndent = format.leftIndent;
    props.rightIndent = format.rightIndent;
    props.firstLineIndent = format.firstLineIndent;
    props.spaceBefore = format.spaceBefore;
    props.spaceAfter = format.spaceAfter;
    // A list that is set but empty still assigns an empty set of stops; only an unset one leaves
    // the property alone.
    if (format.tabs) {
        core::TabStops tabs;
        tabs.reserve(format.tabs->size());
        for (const ImportedTab& tab : *format.tabs)
            tabs.append({ tab.position, tabAlignment(tab.alignment), u'.', tab.leader });
        props.tabs = tabs;
    }
    // Under rule 0 the value is a multiple of single spacing: 1.5 gives 180 percent. Under the
    // other rules it is a fixed leading, which the converter sets on the characters instead.
    if (format.lineSpacing && format.lineSpacing->rule == 0 && format.lineSpacing->value > 0)
        props.autoLeadingPercent = format.lineSpacing->value * kSingleSpacingPercent;
    return props;
}

// Writes only the properties that belong to the given list type, plus the marker alignment, which
// is set for both. The list type and level are left to the caller.
void applyListFormat(model::ParaProps& props, int listType, const ImportedListFormat& format)
{
    if (listType == 1) {
        // An empty character or font name leaves the property as it was, so it can come from the
        // style.
        if (!format.bulletChar.isEmpty())
            props.bulletChar = format.bulletChar;
        if (!format.bulletFont.isEmpty())
            props.bulletFontFamily = format.bulletFont;
        props.bulletTextAfter = listTextAfter(format.textAfter);
    } else if (listType == 2) {
        // The range test guards the cast: a number outside 0 to 5 leaves the style of numbering as
        // it was.
        if (format.numberStyle >= 0 && format.numberStyle <= 5)
            props.numberStyle = core::NumberStyle(format.numberStyle);
        // The number goes where ^# stands: prefix "(", suffix ")" and a tab after it give
        // "(^#)^t".
        props.numberFormat = doubledCarets(format.prefix) + QLatin1String("^#") + doubledCarets(format.suffix)
            + listTextAfter(format.textAfter);
    }
    props.listMarkerAlignment = markerAlignment(format.markerAlignment);
}

// Only a text that is exactly one tab is turned into the code; anything else comes back unchanged.
QString listTextAfter(const QString& text)
{
    return text == QLatin1String("\t") ? QStringLiteral("^t") : text;
}

// Must run on imported text before FragmentBuilder::appendText, which takes characters as they
// come and does not count separators inside them.
QString cleanRunText(const QString& text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // Object replacement characters mark anchors and paragraph separators decide which record
        // a paragraph has, so stray ones from the file would upset both. Dropping the carriage
        // return also makes a CR LF pair a single line separator.
        if (c == QChar(core::kObjectReplacement) || c == QChar(core::kParagraphSeparator) || c == u'\r'
            || c.isNull())
            continue;
        if (c == u'\n') {
            cleaned += QChar(kLineSeparator);
        } else if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            // Both halves of a pair are copied at once and the index moves past the second, which
            // the next branch would otherwise replace as a lone half.
            cleaned += c;
            cleaned += text.at(++i);
        } else if (c.isSurrogate()) {
            cleaned += QChar(kReplacementCharacter);
        } else {
            cleaned += c;
        }
    }
    return cleaned;
}

// Used for a style whose file gives no formats of its own. A field added to ImportedCharFormat
// needs a line here, or a style with a parent loses its value.
ImportedCharFormat charFormatDifference(const ImportedCharFormat& style, const ImportedCharFormat& parent)
{
    ImportedCharFormat out;
    keepDifferent(out, style, parent, &ImportedCharFormat::bold);
    keepDifferent(out, style, parent, &ImportedCharFormat::italic);
    keepDifferent(out, style, parent, &ImportedCharFormat::underline);
    keepDifferent(out, style, parent, &ImportedCharFormat::strikethrough);
    keepDifferent(out, style, parent, &ImportedCharFormat::position);
    keepDifferent(out, style, parent, &ImportedCharFormat::fontFamily);
    keepDifferent(out, style, parent, &ImportedCharFormat::size);
    keepDifferent(out, style, parent, &ImportedCharFormat::color);
    keepDifferent(out, style, parent, &ImportedCharFormat::caps);
    keepDifferent(out, style, parent, &ImportedCharFormat::language);
    return out;
}

// Tabs and line spacing are compared as wholes: one changed stop keeps the style's complete list,
// not just that stop.
ImportedParaFormat paraFormatDifference(const ImportedParaFormat& style, const ImportedParaFormat& parent)
{
    ImportedParaFormat out;
    keepDifferent(out, style, parent, &ImportedParaFormat::alignment);
    keepDifferent(out, style, parent, &ImportedParaFormat::leftIndent);
    keepDifferent(out, style, parent, &ImportedParaFormat::rightIndent);
    keepDifferent(out, style, parent, &ImportedParaFormat::firstLineIndent);
    keepDifferent(out, style, parent, &ImportedParaFormat::spaceBefore);
    keepDifferent(out, style, parent, &ImportedParaFormat::spaceAfter);
    keepDifferent(out, style, parent, &ImportedParaFormat::tabs);
    keepDifferent(out, style, parent, &ImportedParaFormat::lineSpacing);
    return out;
}

QString tableAsTextWarning()
{
    return QStringLiteral("A table that is nested too deeply or too large was imported as text.");
}

// The text is fixed, so addWarning, which compares whole strings, lists it once however many
// endnotes there are.
QString endnotesWarning()
{
    return QStringLiteral("Endnotes were imported as footnotes.");
}

} // namespace qv::io
