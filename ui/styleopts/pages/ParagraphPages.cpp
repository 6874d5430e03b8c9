/*
 * Fills a form with the rows of eight paragraph option pages. Each page has a table of rows, built
 * on its first use, and a build function that passes the table to pages::addRows, which adds the
 * rows from first to last. The tables can serve several forms because they hold neither widgets
 * nor context: an adder gets the form, layout and context when it runs and makes its editor then.
 * The bullets page also looks at the rows the form already has, so the order in which pages are
 * built matters.
 */
#include "ui/styleopts/pages/ParagraphPages.h"

#include "model/PropertyValues.h"
#include "ui/styleopts/editors/RuleEditor.h"
#include "ui/styleopts/editors/TabStopsEditor.h"
#include "ui/styleopts/pages/PageRows_p.h"

namespace qv::ui::styleopts {

namespace {

using core::Alignment;
using model::ParaProps;
using pages::PageRow;

// Marks the text for the translation tools and leaves the literal unchanged. The lookup happens
// later, in trOptions when a row is added, so a table built once still follows the language in use
// when a page is built.
#define QV_PARA_TEXT(text) QT_TRANSLATE_NOOP("qv::ui::StyleOptions", text)

/// Largest indent or space, in points (200 in), and hyphenation zone (10 in).
constexpr double kMaxIndent = 14400;
constexpr double kMaxHyphenationZone = 720;
/// The bullet of a new list: U+2022.
constexpr char16_t kBulletCharacter = u'\u2022';

// The entries reach the form in this order. enumRow takes the list by value and its adder keeps
// that copy, so the row does not refer back to this constant.
const pages::EnumOptions<Alignment> kAlignmentOptions { { QV_PARA_TEXT("Left"), Alignment::left },
    { QV_PARA_TEXT("Center"), Alignment::center }, { QV_PARA_TEXT("Right"), Alignment::right },
    { QV_PARA_TEXT("Left Justify"), Alignment::justifyLeft }, { QV_PARA_TEXT("Center Justify"), Alignment::justifyCenter },
    { QV_PARA_TEXT("Right Justify"), Alignment::justifyRight }, { QV_PARA_TEXT("Full Justify"), Alignment::justifyAll },
    { QV_PARA_TEXT("Towards Spine"), Alignment::towardsSpine }, { QV_PARA_TEXT("Away From Spine"), Alignment::awayFromSpine } };
const pages::EnumOptions<core::ParagraphStart> kStartOptions { { QV_PARA_TEXT("Anywhere"), core::ParagraphStart::anywhere },
    { QV_PARA_TEXT("In Next Column"), core::ParagraphStart::nextColumn },
    { QV_PARA_TEXT("In Next Frame"), core::ParagraphStart::nextFrame },
    { QV_PARA_TEXT("On Next Page"), core::ParagraphStart::nextPage },
    { QV_PARA_TEXT("On Next Odd Page"), core::ParagraphStart::nextOddPage },
    { QV_PARA_TEXT("On Next Even Page"), core::ParagraphStart::nextEvenPage } };
const pages::EnumOptions<core::Composer> kComposerOptions { { QV_PARA_TEXT("Paragraph Composer"), core::Composer::paragraph },
    { QV_PARA_TEXT("Single-line Composer"), core::Composer::singleLine } };
const pages::EnumOptions<core::ListType> kListTypeOptions { { QV_PARA_TEXT("None"), core::ListType::none },
    { QV_PARA_TEXT("Bullets"), core::ListType::bullets }, { QV_PARA_TEXT("Numbers"), core::ListType::numbers } };
/// Shown as they stand: the samples read alike in every language.
const pages::EnumOptions<core::NumberStyle> kNumberStyleOptions { { "1, 2, 3, 4...", core::NumberStyle::arabic },
    { "01, 02, 03...", core::NumberStyle::arabicZeroPadded }, { "a, b, c, d...", core::NumberStyle::lowerAlpha },
    { "A, B, C, D...", core::NumberStyle::upperAlpha }, { "i, ii, iii, iv...", core::NumberStyle::lowerRoman },
    { "I, II, III, IV...", core::NumberStyle::upperRoman } };
// Offers three of the nine values of Alignment; the justified and spine-relative ones are left out
// for the marker.
const pages::EnumOptions<Alignment> kMarkerAlignmentOptions { { QV_PARA_TEXT("Left"), Alignment::left },
    { QV_PARA_TEXT("Center"), Alignment::center }, { QV_PARA_TEXT("Right"), Alignment::right } };

/// The left and first line indents, on the indents page and, where it is missing, the bullets page.
const PageRow<ParaProps> kLeftIndentRow { "leftIndent", QV_PARA_TEXT("Left indent:"),
    pages::lengthRow(&ParaProps::leftIndent, 0, kMaxIndent, 0) };
// Unlike the left indent, the range goes below zero, down to -14400 points, so that the first line
// can start to the left of the others.
const PageRow<ParaProps> kFirstLineIndentRow { "firstLineIndent", QV_PARA_TEXT("First line indent:"),
    pages::lengthRow(&ParaProps::firstLineIndent, -kMaxIndent, kMaxIndent, 0) };

/// A percent row of the justification page.
pages::RowAdder<ParaProps> spacingRow(std::optional<double> ParaProps::* member, double min, double max, double fallback)
{
    // Bounds and fallback are percent figures, not fractions: a fallback of 133 stands for 133 %,
    // not 1.33. The box has one decimal, and as no special text is passed, the minimum is shown as
    // a plain number.
    return pages::doubleRow(member, min, max, 1, " %", fallback);
}

// The table is a function-local static, so it is built when a page first needs it, after the
// option lists and shared indent rows above are initialized. The returned reference stays valid
// until the program ends. The other row functions work the same way.
const QList<PageRow<ParaProps>>& indentsRows()
{
    // The keys must stay unique within a form, since rowEditor returns the first row whose key
    // matches. The key "leftIndent" is also the one buildBulletsAndNumberingPage asks for;
    // renaming it in one place only would give a form with both pages two left indent rows.
    static const QList<PageRow<ParaProps>> rows {
        { "alignment", QV_PARA_TEXT("Alignment:"), pages::enumRow(&ParaProps::alignment, kAlignmentOptions, Alignment::left) },
        kLeftIndentRow,
        kFirstLineIndentRow,
        { "rightIndent", QV_PARA_TEXT("Right indent:"), pages::lengthRow(&ParaProps::rightIndent, 0, kMaxIndent, 0) },
        { "lastLineIndent", QV_PARA_TEXT("Last line indent:"),
            pages::lengthRow(&ParaProps::lastLineIndent, -kMaxIndent, kMaxIndent, 0) },
        { "spaceBefore", QV_PARA_TEXT("Space before:"), pages::lengthRow(&ParaProps::spaceBefore, 0, kMaxIndent, 0) },
        { "spaceAfter", QV_PARA_TEXT("Space after:"), pages::lengthRow(&ParaProps::spaceAfter, 0, kMaxIndent, 0) },
        { "alignToBaselineGrid", QV_PARA_TEXT("Align to baseline grid:"),
            pages::checkRow(&ParaProps::alignToBaselineGrid, false) },
    };
    return rows;
}

// The tab stops are one compound value with its own editor. editorRow makes a new TabStopsEditor
// each time the row is added, passing the context if the constructor takes one, a choice made at
// compile time. The fallback is an empty-constructed core::TabStops.
const QList<PageRow<ParaProps>>& tabsRows()
{
    static const QList<PageRow<ParaProps>> rows {
        { "tabs", QV_PARA_TEXT("Tab stops:"), pages::editorRow<TabStopsEditor>(&ParaProps::tabs, core::TabStops()) },
        { "alignLinesWithTabs", QV_PARA_TEXT("Align lines with tabs:"), pages::checkRow(&ParaProps::alignLinesWithTabs, true) },
    };
    return rows;
}

// Both rows use the same editor type and differ only in key, label and the member they bind. Each
// gets its own RuleEditor, and a default-constructed model::ParaRule is the fallback of both.
const QList<PageRow<ParaProps>>& rulesRows()
{
    static const QList<PageRow<ParaProps>> rows {
        { "ruleAbove", QV_PARA_TEXT("Rule above:"), pages::editorRow<RuleEditor>(&ParaProps::ruleAbove, model::ParaRule()) },
        { "ruleBelow", QV_PARA_TEXT("Rule below:"), pages::editorRow<RuleEditor>(&ParaProps::ruleBelow, model::ParaRule()) },
    };
    return rows;
}

// The note has a null key, so addRows puts in a label and binds no property. It speaks of both
// line counts, which is why it follows keepFirstLines and keepLastLines directly; move the three
// together. Both counts fall back to 2 and may go down to 0, the case the note explains.
const QList<PageRow<ParaProps>>& keepRows()
{
    static const QList<PageRow<ParaProps>> rows {
        { "keepWithNextLines", QV_PARA_TEXT("Keep with next (lines):"), pages::spinRow(&ParaProps::keepWithNextLines, 0, 5, 0) },
        { "keepLinesTogether", QV_PARA_TEXT("Keep lines together:"), pages::checkRow(&ParaProps::keepLinesTogether, false) },
        { "keepFirstLines", QV_PARA_TEXT("At start of paragraph (lines):"), pages::spinRow(&ParaProps::keepFirstLines, 0, 50, 2) },
        { "keepLastLines", QV_PARA_TEXT("At end of paragraph (lines):"), pages::spinRow(&ParaProps::keepLastLines, 0, 50, 2) },
        pages::noteRow<ParaProps>(QV_PARA_TEXT("With both line counts at 0, all lines of the paragraph are kept together.")),
        { "start", QV_PARA_TEXT("Start paragraph:"), pages::enumRow(&ParaProps::start, kStartOptions, core::ParagraphStart::anywhere) },
    };
    return rows;
}

// The letter and line counts are plain numbers, while the zone is a length: its fallback of 36
// points is half an inch, shown in the context's unit, and its upper bound is 720. The ladder
// limit treats 0 as a value of its own, as its label says, so its minimum must stay 0; its
// fallback is 3.
const QList<PageRow<ParaProps>>& hyphenationRows()
{
    static const QList<PageRow<ParaProps>> rows {
        { "hyphenate", QV_PARA_TEXT("Hyphenate:"), pages::checkRow(&ParaProps::hyphenate, true) },
        { "hyphenMinWordLength", QV_PARA_TEXT("Words with at least (letters):"),
            pages::spinRow(&ParaProps::hyphenMinWordLength, 3, 25, 5) },
        { "hyphenMinBefore", QV_PARA_TEXT("After first (letters):"), pages::spinRow(&ParaProps::hyphenMinBefore, 1, 15, 2) },
        { "hyphenMinAfter", QV_PARA_TEXT("Before last (letters):"), pages::spinRow(&ParaProps::hyphenMinAfter, 1, 15, 2) },
        { "hyphenLadderLimit", QV_PARA_TEXT("Hyphen limit (0 = unlimited):"),
            pages::spinRow(&ParaProps::hyphenLadderLimit, 0, 25, 3) },
        { "hyphenationZone", QV_PARA_TEXT("Hyphenation zone:"),
            pages::lengthRow(&ParaProps::hyphenationZone, 0, kMaxHyphenationZone, 36) },
        { "hyphenateCapitalized", QV_PARA_TEXT("Hyphenate capitalized words:"),
            pages::checkRow(&ParaProps::hyphenateCapitalized, true) },
        { "hyphenateLastWord", QV_PARA_TEXT("Hyphenate last word:"), pages::checkRow(&ParaProps::hyphenateLastWord, true) },
    };
    return rows;
}

// Word spacing and glyph scaling are centred on 100 %, with word spacing falling back to 80, 100
// and 133. Letter spacing is centred on 0 instead, which is why it alone accepts negative values,
// down to -100. Auto leading shares the percent helper but is a single figure without minimum and
// maximum rows.
const QList<PageRow<ParaProps>>& justificationRows()
{
    // Each row is held to its own range only: minimum, desired and maximum are not kept in order.
    static const QList<PageRow<ParaProps>> rows {
        { "wordSpaceMin", QV_PARA_TEXT("Word spacing minimum:"), spacingRow(&ParaProps::wordSpaceMin, 0, 1000, 80) },
        { "wordSpaceDesired", QV_PARA_TEXT("Word spacing desired:"), spacingRow(&ParaProps::wordSpaceDesired, 0, 1000, 100) },
        { "wordSpaceMax", QV_PARA_TEXT("Word spacing maximum:"), spacingRow(&ParaProps::wordSpaceMax, 0, 1000, 133) },
        { "letterSpaceMin", QV_PARA_TEXT("Letter spacing minimum:"), spacingRow(&ParaProps::letterSpaceMin, -100, 500, 0) },
        { "letterSpaceDesired", QV_PARA_TEXT("Letter spacing desired:"),
            spacingRow(&ParaProps::letterSpaceDesired, -100, 500, 0) },
        { "letterSpaceMax", QV_PARA_TEXT("Letter spacing maximum:"), spacingRow(&ParaProps::letterSpaceMax, -100, 500, 0) },
        { "glyphScaleMin", QV_PARA_TEXT("Glyph scaling minimum:"), spacingRow(&ParaProps::glyphScaleMin, 50, 200, 100) },
        { "glyphScaleDesired", QV_PARA_TEXT("Glyph scaling desired:"), spacingRow(&ParaProps::glyphScaleDesired, 50, 200, 100) },
        { "glyphScaleMax", QV_PARA_TEXT("Glyph scaling maximum:"), spacingRow(&ParaProps::glyphScaleMax, 50, 200, 100) },
        { "autoLeadingPercent", QV_PARA_TEXT("Auto leading:"), spacingRow(&ParaProps::autoLeadingPercent, 0, 500, 120) },
        { "composer", QV_PARA_TEXT("Composer:"), pages::enumRow(&ParaProps::composer, kComposerOptions, core::Composer::paragraph) },
    };
    return rows;
}

// A line count of 0 is the fallback for the drop cap and for the first-line style, whereas the
// character count starts at 1. The two style rows store an id; characterStyleItems is called with
// the context when the row is added, so the choices are those of that form, with core::kNoId as
// the fallback.
const QList<PageRow<ParaProps>>& dropCapRows()
{
    static const QList<PageRow<ParaProps>> rows {
        { "dropCapLines", QV_PARA_TEXT("Lines:"), pages::spinRow(&ParaProps::dropCapLines, 0, 25, 0) },
        { "dropCapChars", QV_PARA_TEXT("Characters:"), pages::spinRow(&ParaProps::dropCapChars, 1, 150, 1) },
        { "dropCapCharStyle", QV_PARA_TEXT("Character style:"),
            pages::idRow(&ParaProps::dropCapCharStyle, characterStyleItems, core::kNoId) },
        { "firstLineStyleLines", QV_PARA_TEXT("First-line style (lines, 0 = none):"),
            pages::spinRow(&ParaProps::firstLineStyleLines, 0, 25, 0) },
        { "firstLineCharStyle", QV_PARA_TEXT("First-line character style:"),
            pages::idRow(&ParaProps::firstLineCharStyle, characterStyleItems, core::kNoId) },
        pages::noteRow<ParaProps>(QV_PARA_TEXT("Other nested styles are not available in this version.")),
    };
    return rows;
}

// Rows for bullets and rows for numbers are both added whatever the list type is. The number
// styles pass false to enumRow, so their samples skip trOptions. The fallback number text "^#.^t"
// combines the two codes named in its label: for item 3 it stands for "3." followed by a tab.
const QList<PageRow<ParaProps>>& bulletRows()
{
    static const QList<PageRow<ParaProps>> rows {
        { "listType", QV_PARA_TEXT("List type:"), pages::enumRow(&ParaProps::listType, kListTypeOptions, core::ListType::none) },
        { "bulletChar", QV_PARA_TEXT("Bullet character:"), pages::textRow(&ParaProps::bulletChar, QString(QChar(kBulletCharacter))) },
        // The empty entry draws the bullet in the text's own font.
        { "bulletFontFamily", QV_PARA_TEXT("Bullet font (empty = the text's):"),
            pages::choiceRow<ParaProps>(&ParaProps::bulletFontFamily,
                [](const FormContext& context) { return QStringList { QString() } + context.fontFamilies; },
                [](const FormContext&) { return QString(); }) },
        { "numberStyle", QV_PARA_TEXT("Number format:"),
            pages::enumRow(&ParaProps::numberStyle, kNumberStyleOptions, core::NumberStyle::arabic, false) },
        { "numberFormat", QV_PARA_TEXT("Number (^# = number, ^t = tab):"),
            pages::textRow(&ParaProps::numberFormat, QStringLiteral("^#.^t")) },
        { "listLevel", QV_PARA_TEXT("Level:"), pages::spinRow(&ParaProps::listLevel, 1, 9, 1) },
        { "listContinue", QV_PARA_TEXT("Continue from previous number:"), pages::checkRow(&ParaProps::listContinue, true) },
        { "listStartAt", QV_PARA_TEXT("Start at:"), pages::spinRow(&ParaProps::listStartAt, 0, 100000, 1) },
        { "listCharStyle", QV_PARA_TEXT("Character style of bullet / number:"),
            pages::idRow(&ParaProps::listCharStyle, characterStyleItems, core::kNoId) },
        { "listMarkerAlignment", QV_PARA_TEXT("Bullet / number alignment:"),
            pages::enumRow(&ParaProps::listMarkerAlignment, kMarkerAlignmentOptions, Alignment::left) },
        { "bulletTextAfter", QV_PARA_TEXT("Text after bullet (^t = tab):"),
            pages::textRow(&ParaProps::bulletTextAfter, QStringLiteral("^t")) },
    };
    return rows;
}

#undef QV_PARA_TEXT

} // namespace

// Adds the "leftIndent" row that the bullets page checks for. In a form with both pages this one
// has to be built first: the check sees only rows already present, and nothing here looks for a
// pair added earlier.
void buildIndentsAndSpacingPage(PropsForm<ParaProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, indentsRows());
}

// addRows does not test for existing keys, so a second call on the same form would add the rows
// again. This holds for the other build functions too.
void buildTabsPage(PropsForm<ParaProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, tabsRows());
}

void buildParagraphRulesPage(PropsForm<ParaProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, rulesRows());
}

// The note takes its parent from layout->parentWidget(), which is null until the layout is
// installed on a widget.
void buildKeepOptionsPage(PropsForm<ParaProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, keepRows());
}

// Of the context, only the unit is used, for the hyphenation zone.
void buildHyphenationPage(PropsForm<ParaProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, hyphenationRows());
}

// The context is passed on for addRows' sake; the percent and composer adders ignore it.
void buildJustificationPage(PropsForm<ParaProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, justificationRows());
}

// The lists of character styles are made during this call from the context given.
void buildDropCapsPage(PropsForm<ParaProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, dropCapRows());
}

// The font families and character styles offered come from the context at the time of the call.
void buildBulletsAndNumberingPage(PropsForm<ParaProps>& form, QFormLayout* layout, const FormContext& context)
{
    // The page's own table holds no indent, so running it before the check below does not change
    // the answer. That check asks for the left indent alone and lets it stand for the pair, as the
    // indents page adds both.
    pages::addRows(form, layout, context, bulletRows());
    // A host without the indents page (the paragraph dialog) reaches the indents here; one with it
    // keeps a single row per field.
    if (!form.hasRow(QStringLiteral("leftIndent")))
        pages::addRows(form, layout, context, { kLeftIndentRow, kFirstLineIndentRow });
}

} // namespace qv::ui::styleopts
