/*
 * Converts an imported text with its styles, lists, notes and tables into a story fragment.
 * toStoryFragment applies the options to a copy, has one converter define the styles unless plain
 * text is wanted, and then starts convertParagraphs, which feeds a FragmentBuilder and is entered
 * again for each note with a greater depth. Styles and colour swatches gather in `sheet` and
 * messages in `warnings` during the whole walk, so both are complete only when it has ended.
 */
#include "io/textimport/convert/StoryFragmentConversion.h"

#include "io/textimport/convert/StoryFragmentConversion_p.h"

#include "core/ColorValue.h"
#include "core/SpecialCharacters.h"
#include "model/PropertyValues.h"

#include <algorithm>

namespace qv::io {

namespace {

/// Name of the paragraph style of paragraphs the file leaves unstyled.
const QString& basicParagraphName()
{
    static const QString name = QStringLiteral("[Basic Paragraph]");
    return name;
}

/// Fixed leading (at least or exactly so many points) of a line spacing; empty for proportional.
std::optional<double> fixedLeading(const std::optional<ImportedLineSpacing>& spacing)
{
    // Rule 0 is left to paraPropsFromImported, which turns it into a percentage, so one spacing
    // never sets both properties. A value of 0 or less counts as no fixed leading.
    if (spacing && spacing->rule != 0 && spacing->value > 0)
        return spacing->value;
    return std::nullopt;
}

// The document keeps both flags in one style name, so a caller has to know both even when it
// changes only one.
QString fontStyleName(bool bold, bool italic)
{
    if (bold && italic)
        return QStringLiteral("Bold Italic");
    if (bold)
        return QStringLiteral("Bold");
    if (italic)
        return QStringLiteral("Italic");
    return QStringLiteral("Regular");
}

core::ListType listTypeOf(int listType)
{
    switch (listType) {
    case 1:
        return core::ListType::bullets;
    case 2:
        return core::ListType::numbers;
    default:
        return core::ListType::none;
    }
}

/// The document's list level (counted from 1) of a model level, clamped to the model's range.
int documentListLevel(int importedLevel)
{
    // Clamped before 1 is added, so -1 and 0 both become level 1.
    return std::clamp(importedLevel, 0, kMaxImportedListLevel) + 1;
}

bool flagOf(const std::optional<bool>& value)
{
    return value.value_or(false);
}

/// The first style of each name of one kind.
QHash<QString, const ImportedStyle*> stylesByName(const QList<ImportedStyle>& styles, int kind)
{
    // The pointers lead into the given list, which must stay alive and unchanged for as long as
    // the map is used.
    QHash<QString, const ImportedStyle*> byName;
    for (const ImportedStyle& style : styles) {
        // Without the contains test, insert would replace the first style of a name with a later
        // one.
        if (style.kind == kind && !byName.contains(style.name))
            byName.insert(style.name, &style);
    }
    return byName;
}

/// The characters a paragraph list will have at least: its runs and separators. Room for them
/// is made at once, so the text is not copied as it grows.
qsizetype textLength(const QList<ImportedParagraph>& paragraphs)
{
    // Starts with one separator per paragraph, which is one more than needed, as the last
    // paragraph has none.
    qsizetype length = paragraphs.size();
    for (const ImportedParagraph& paragraph : paragraphs) {
        for (const ImportedRun& run : paragraph.runs)
            length += run.text.size();
    }
    return length;
}

} // namespace

// Both style maps point into `text`, so it must outlive the converter and its styles must not
// change. Kind 0 stands for paragraph styles and kind 1 for character styles.
ImportedTextConverter::ImportedTextConverter(const ImportedText& text, bool plain)
    : warnings(text.warnings)
    , m_text(text)
    , m_plain(plain)
    , m_paragraphStyles(stylesByName(text.styles, 0))
    , m_characterStyles(stylesByName(text.styles, 1))
{ }

// Dropping repeats here lets callers report a problem each time they meet it.
void ImportedTextConverter::addWarning(const QString& warning)
{
    if (!warning.isEmpty() && !warnings.contains(warning))
        warnings.append(warning);
}

// Gives null for a name the file does not define, so callers have to test the result.
const ImportedStyle* ImportedTextConverter::paragraphStyle(const QString& name) const
{
    return m_paragraphStyles.value(name, nullptr);
}

const ImportedStyle* ImportedTextConverter::characterStyle(const QString& name) const
{
    return m_characterStyles.value(name, nullptr);
}

core::Id ImportedTextConverter::swatchForColor(quint32 rgb)
{
    rgb &= 0xFFFFFF; // an alpha byte above the colour does not make another colour
    // Pure black uses the built-in swatch instead of adding one named "R=0 G=0 B=0".
    if (rgb == 0)
        return model::kBlackSwatch;
    // 0xFF8000 splits into 255, 128 and 0 and gets the name "R=255 G=128 B=0". As the name comes
    // from the components alone, equal colours ask for the same swatch.
    const int red = int(rgb >> 16);
    const int green = int((rgb >> 8) & 0xFF);
    const int blue = int(rgb & 0xFF);
    core::ColorValue color;
    color.space = core::ColorSpace::rgb;
    color.c = { red / 255.0, green / 255.0, blue / 255.0, 0 };
    color.tint = 1.0;
    return sheet.swatchNamed(QStringLiteral("R=%1 G=%2 B=%3").arg(red).arg(green).arg(blue), color);
}

model::CharProps ImportedTextConverter::charPropsFromImported(
    const ImportedCharFormat& format, bool inheritedBold, bool inheritedItalic)
{
    model::CharProps props;
    if (format.fontFamily && !format.fontFamily->isEmpty())
        props.fontFamily = *format.fontFamily;
    // One flag alone cannot be written, so the other is filled in from what is inherited: bold set
    // and italic unset under an italic parent gives "Bold Italic". With neither set, the property
    // stays unset and the whole name is inherited.
    if (format.bold || format.italic)
        props.fontStyle
            = fontStyleName(format.bold.value_or(inheritedBold), format.italic.value_or(inheritedItalic));
    if (format.size && *format.size > 0)
        props.size = *format.size;
    props.underline = format.underline;
    props.strikethrough = format.strikethrough;
    // A set value other than 1 or 2 is written as normal, which can undo an inherited superscript;
    // an unset one leaves the inherited position.
    if (format.position) {
        props.position = *format.position == 1 ? core::PositionMode::superscript
            : *format.position == 2            ? core::PositionMode::subscript
                                               : core::PositionMode::normal;
    }
    if (format.caps) {
        props.caps = *format.caps == 1 ? core::CapsMode::allCaps
            : *format.caps == 2        ? core::CapsMode::smallCaps
                                       : core::CapsMode::normal;
    }
    props.language = format.language;
    // The tint is set along with the swatch, so that an inherited tint does not change the
    // imported colour.
    if (format.color) {
        props.fillSwatch = swatchForColor(*format.color);
        props.fillTint = 100;
    }
    return props;
}

void ImportedTextConverter::defineStyles()
{
    // This pass only asks for each name, so that the styles enter the sheet in the file's order.
    // The second pass can then look up a parent or next style that stands later in the file.
    for (const ImportedStyle& style : m_text.styles) {
        if (style.name.isEmpty())
            continue;
        if (style.kind == 1)
            sheet.characterStyleNamed(style.name);
        else if (style.kind == 0)
            sheet.paragraphStyleNamed(style.name);
    }
    for (const ImportedStyle& style : m_text.styles) {
        if (!style.name.isEmpty() && style.kind <= 1)
            defineStyle(style);
    }
}

void ImportedTextConverter::defineStyle(const ImportedStyle& style)
{
    // A style based on itself is treated as having no parent, and the parent must be of the same
    // kind.
    const ImportedStyle* parent = style.basedOn.isEmpty() || style.basedOn == style.name
        ? nullptr
        : m_text.findStyle(style.basedOn, style.kind);
    ImportedCharFormat charFormat = style.charFormat;
    ImportedParaFormat paraFormat = style.paraFormat;
    // Under a parent a style holds only what sets it apart: the formats the file lists as its own
    // if there are any, otherwise the computed difference. Without a parent the full formats stay.
    if (parent && style.hasOwnFormats) {
        charFormat = style.ownCharFormat;
        paraFormat = style.ownParaFormat;
    } else if (parent) {
        charFormat = charFormatDifference(style.charFormat, parent->charFormat);
        paraFormat = paraFormatDifference(style.paraFormat, parent->paraFormat);
    }
    // Taken from the parent's full format, because the reduced one may hold only one of the two
    // flags.
    const bool inheritedBold = parent && flagOf(parent->charFormat.bold);
    const bool inheritedItalic = parent && flagOf(parent->charFormat.italic);
    model::CharProps chars = charPropsFromImported(charFormat, inheritedBold, inheritedItalic);

    if (style.kind == 1) {
        // The parent's id is fetched before the reference below is taken: a request for another
        // style could add one and move the entry the reference points to. The paragraph branch
        // keeps the same order.
        const core::Id parentId = parent ? sheet.characterStyleNamed(parent->name).id : core::kNoId;
        model::CharacterStyle& defined = sheet.characterStyleNamed(style.name);
        defined.props = chars;
        defined.basedOn = parentId;
        return;
    }

    model::ParaProps para = paraPropsFromImported(paraFormat);
    // The document keeps fixed leading with the characters, so it moves from the paragraph format
    // into `chars`.
    if (const std::optional<double> leading = fixedLeading(paraFormat.lineSpacing))
        chars.leading = *leading;
    else if (paraFormat.lineSpacing && parent && fixedLeading(parent->paraFormat.lineSpacing))
        chars.leading = -1; // automatic, so that the parent's fixed leading is not inherited
    // Type, format and level must all match for the list to be inherited. If just the level
    // differs, type, level and format are all written again.
    const bool parentsList = parent && style.listType == parent->listType
        && style.listFormat == parent->listFormat && style.listLevel == parent->listLevel;
    if (style.listType != 0 && !parentsList) {
        para.listType = listTypeOf(style.listType);
        para.listLevel = documentListLevel(style.listLevel);
        if (style.listFormat)
            applyListFormat(para, style.listType, *style.listFormat);
    }
    // An unset list type would inherit the parent's list, so having none is written out.
    if (style.listType == 0 && parent && parent->listType != 0)
        para.listType = core::ListType::none;

    // A style followed by itself, or by one the file does not define, gets no next style.
    const bool hasNext
        = !style.nextStyle.isEmpty() && style.nextStyle != style.name && m_text.findStyle(style.nextStyle, 0);
    const core::Id nextId = hasNext ? sheet.paragraphStyleNamed(style.nextStyle).id : core::kNoId;
    const core::Id parentId = parent ? sheet.paragraphStyleNamed(parent->name).id : core::kNoId;
    model::ParagraphStyle& defined = sheet.paragraphStyleNamed(style.name);
    defined.chars = chars;
    defined.para = para;
    defined.basedOn = parentId;
    defined.nextStyle = nextId;
}

// One paragraph with any formatting is enough to give every paragraph a record. A new field of
// ImportedParaFormat has to be tested here as well, or a text that sets nothing else would lose
// it.
bool ImportedTextConverter::needsParagraphRecords(const QList<ImportedParagraph>& paragraphs) const
{
    if (m_plain)
        return false;
    return std::any_of(paragraphs.cbegin(), paragraphs.cend(), [](const ImportedParagraph& p) {
        const ImportedParaFormat& f = p.format;
        return !p.styleName.isEmpty() || f.alignment || f.leftIndent || f.rightIndent || f.firstLineIndent
            || f.spaceBefore || f.spaceAfter || f.tabs || f.lineSpacing || p.listType != 0
            || p.pageBreakBefore || p.columnBreakBefore;
    });
}

model::ParaProps ImportedTextConverter::paragraphProps(const ImportedParagraph& paragraph) const
{
    model::ParaProps props = paraPropsFromImported(paragraph.format);
    const ImportedStyle* style = paragraphStyle(paragraph.styleName);
    const int styleListType = style ? style->listType : 0;
    if (paragraph.listType != 0) {
        // If the style already supplies this type and level, both stay unset and come from the
        // style.
        const bool styleList
            = style && styleListType == paragraph.listType && style->listLevel == paragraph.listLevel;
        if (!styleList) {
            props.listType = listTypeOf(paragraph.listType);
            props.listLevel = documentListLevel(paragraph.listLevel);
        }
        // Inside the style's own list the format is written only where it differs; a paragraph
        // without a format leaves the marker to the style.
        if (paragraph.listFormat && (!styleList || style->listFormat != paragraph.listFormat))
            applyListFormat(props, paragraph.listType, *paragraph.listFormat);
        // Only a positive start restarts the numbering; otherwise neither property is touched.
        if (paragraph.listStart > 0) {
            props.listContinue = false;
            props.listStartAt = paragraph.listStart;
        }
    } else if (styleListType != 0) {
        // The style has a list but this paragraph does not, so the list is switched off
        // explicitly.
        props.listType = core::ListType::none;
    }
    // When both breaks are set, the page break wins.
    if (paragraph.pageBreakBefore)
        props.start = core::ParagraphStart::nextPage;
    else if (paragraph.columnBreakBefore)
        props.start = core::ParagraphStart::nextColumn;
    return props;
}

void ImportedTextConverter::appendRun(
    FragmentBuilder& out, const ImportedParagraph& paragraph, const ImportedRun& run)
{
    // Cleaning comes before the empty test, because a run may hold nothing but characters that are
    // dropped.
    const QString text = cleanRunText(run.text);
    if (text.isEmpty())
        return;
    // Plain text leaves before styles and links are looked at, so it makes no swatches and no link
    // warnings.
    if (m_plain) {
        out.appendBare(text);
        return;
    }
    const ImportedStyle* paraStyle = paragraphStyle(paragraph.styleName);
    const ImportedStyle* charStyle = characterStyle(run.characterStyle);
    // Finds the flag the run would inherit: the character style is asked first, then the paragraph
    // style, and false is the last resort. A run that sets only italic in a bold paragraph style
    // thus becomes "Bold Italic".
    const auto inherited = [&](std::optional<bool> ImportedCharFormat::*field) {
        if (charStyle && charStyle->charFormat.*field)
            return *(charStyle->charFormat.*field);
        if (paraStyle && paraStyle->charFormat.*field)
            return *(paraStyle->charFormat.*field);
        return false;
    };
    model::CharProps props = charPropsFromImported(
        run.format, inherited(&ImportedCharFormat::bold), inherited(&ImportedCharFormat::italic));
    // Leading belongs to the characters, so the paragraph's fixed spacing is repeated on each run.
    // If the paragraph is proportional but its style is fixed, -1 keeps the style's leading out.
    if (paragraph.format.lineSpacing) {
        if (const std::optional<double> leading = fixedLeading(paragraph.format.lineSpacing))
            props.leading = *leading;
        else if (paraStyle && fixedLeading(paraStyle->paraFormat.lineSpacing))
            props.leading = -1;
    }
    if (!run.hyperlink.isEmpty()) {
        if (isSupportedLinkAddress(run.hyperlink))
            props.hyperlink = run.hyperlink;
        else
            addWarning(unsupportedLinkWarning());
    }
    out.appendText(text, run.characterStyle, props);
}

void ImportedTextConverter::appendNote(FragmentBuilder& out, int noteIndex, int depth)
{
    // The main text has depth 0 and each note lies one deeper; at the limit a note is dropped,
    // which ends the recursion. Callers pass only indexes of 0 or more.
    if (noteIndex >= m_text.notes.size() || depth >= kMaxFragmentDepth)
        return;
    const ImportedNote& note = m_text.notes.at(noteIndex);
    if (note.endnote)
        addWarning(endnotesWarning());
    // Endnotes take this path too. The same converter is used, so the note's colours and warnings
    // join those of the main text.
    out.appendFootnote(convertParagraphs(note.paragraphs, depth + 1));
}

model::StoryFragment ImportedTextConverter::convertParagraphs(
    const QList<ImportedParagraph>& paragraphs, int depth)
{
    FragmentBuilder out;
    const bool records = needsParagraphRecords(paragraphs);
    out.reserve(textLength(paragraphs), records ? paragraphs.size() : 0);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const ImportedParagraph& paragraph = paragraphs.at(i);
        // Plain text has no paragraph properties to hold a break, so it becomes a character in
        // front of the paragraph. Formatted text gets it from paragraphProps.
        if (m_plain && paragraph.pageBreakBefore)
            out.appendBare(QString(QChar(core::kPageBreak)));
        else if (m_plain && paragraph.columnBreakBefore)
            out.appendBare(QString(QChar(core::kColumnBreak)));

        // A paragraph with a table index stands for that table, and its runs are not read here.
        if (paragraph.tableIndex >= 0) {
            convertTable(out, paragraph.tableIndex, depth);
        } else {
            for (const ImportedRun& run : paragraph.runs) {
                // A run with a note index stands for the note itself; its text is not used.
                if (run.noteIndex < 0)
                    appendRun(out, paragraph, run);
                else
                    appendNote(out, run.noteIndex, depth);
            }
        }

        // Separators stand between paragraphs, so three paragraphs get two. The last one is
        // formatted but not ended, otherwise an empty paragraph would follow it.
        const bool last = i == paragraphs.size() - 1;
        if (records) {
            const QString& name = paragraph.styleName.isEmpty() ? basicParagraphName() : paragraph.styleName;
            if (last)
                out.formatLastParagraph(name, paragraphProps(paragraph));
            else
                out.endParagraph(name, paragraphProps(paragraph));
        } else if (!last) {
            out.appendBare(QString(QChar(core::kParagraphSeparator)));
        }
    }
    return out.take();
}

model::StoryFragment toStoryFragment(
    const ImportedText& text, const TextImportOptions& options, QStringList* warnings)
{
    // The options change the text, so they work on a copy. They must be applied before the
    // converter is made, as its style maps point into that copy.
    ImportedText applied = text;
    applied.applyOptions(options);
    ImportedTextConverter converter(applied, options.formatting == 1);
    if (options.formatting != 1)
        converter.defineStyles();
    model::StoryFragment fragment = converter.convertParagraphs(applied.paragraphs, 0);
    // Taken after the conversion, because colours used only in runs add their swatches to the
    // sheet along the way.
    fragment.styles = converter.sheet;
    // The caller's list is replaced, not added to; null means the warnings are not wanted.
    if (warnings)
        *warnings = converter.warnings;
    return fragment;
}

} // namespace qv::io
