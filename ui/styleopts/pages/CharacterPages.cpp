/*
 * Describes the character option pages as tables of rows and adds them to a form. A row joins a
 * key, a label and a pointer to an optional member of `CharProps` with the editor's range or
 * choices and the value shown while the field is unset. The basic, advanced and colour tables are
 * built once and shared by all forms, so whatever depends on a form comes from its `FormContext`
 * when `pages::addRows` runs; the underline and strikethrough rows are made afresh by `lineRows`.
 * Only the basic page links two rows: a new font family refills the style list.
 */
#include "ui/styleopts/pages/CharacterPages.h"

#include "model/PropertyValues.h"
#include "ui/styleopts/pages/PageRows_p.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace qv::ui::styleopts {

namespace {

using model::CharProps;
using pages::PageRow;

/// The noop marker of the tables' texts, translated when the rows are added.
#define QV_CHAR_TEXT(text) QT_TRANSLATE_NOOP("qv::ui::StyleOptions", text)

/// Largest type size, leading, stroke weight and line measure, in points.
constexpr double kMaxTypeSize = 1296;
constexpr double kMaxLeading = 5000;
constexpr double kMaxCharStrokeWeight = 800;
constexpr double kMaxLineMeasure = 800;
/// Kerning and tracking range, in thousandths of an em.
constexpr double kMinTracking = -1000;
// At a size of 12 pt a value of 100 is 12 * 100 / 1000 = 1.2 pt, and the whole range runs from -12
// to 120 pt.
constexpr double kMaxTracking = 10000;
/// The leading that means automatic leading, the bottom of its row.
constexpr double kAutoLeading = -1;
/// The style a font row shows when the loaded set names none.
const char* const kFallbackFontStyle = "Regular";

// Names the enumerator beside its text, so an entry that is moved takes its value along.
const pages::EnumOptions<core::KerningMode> kKerningOptions { { QV_CHAR_TEXT("Metrics"), core::KerningMode::metrics },
    { QV_CHAR_TEXT("Optical"), core::KerningMode::optical }, { QV_CHAR_TEXT("Manual"), core::KerningMode::manual } };
const pages::EnumOptions<core::CapsMode> kCapsOptions { { QV_CHAR_TEXT("Normal"), core::CapsMode::normal },
    { QV_CHAR_TEXT("All Caps"), core::CapsMode::allCaps }, { QV_CHAR_TEXT("Small Caps"), core::CapsMode::smallCaps } };
const pages::EnumOptions<core::PositionMode> kPositionOptions { { QV_CHAR_TEXT("Normal"), core::PositionMode::normal },
    { QV_CHAR_TEXT("Superscript"), core::PositionMode::superscript },
    { QV_CHAR_TEXT("Subscript"), core::PositionMode::subscript } };

// Passed to the row as a function, not called in the table: a list stored there would stay that of
// the first form's context.
QStringList installedFamilies(const FormContext& context)
{
    return context.fontFamilies;
}

/// Solid swatches: characters are not painted with gradients.
IdItems solidSwatches(const FormContext& context)
{
    return swatchItems(context, false);
}

// Built on the first call and kept for the life of the program, so nothing taken from a context or
// already translated may be stored in it. The style row starts with no choices because they depend
// on the family; `buildBasicCharacterFormatsPage` fills them in, finding both rows by the keys
// "fontFamily" and "fontStyle". The leading row shows "Auto" at its minimum of -1, which is also
// what an unset leading shows.
const QList<PageRow<CharProps>>& basicRows()
{
    static const QList<PageRow<CharProps>> rows {
        { "fontFamily", QV_CHAR_TEXT("Font family:"),
            pages::choiceRow<CharProps>(&CharProps::fontFamily, installedFamilies,
                [](const FormContext& context) { return context.defaultFamily; }) },
        { "fontStyle", QV_CHAR_TEXT("Font style:"),
            pages::choiceRow<CharProps>(&CharProps::fontStyle, [](const FormContext&) { return QStringList(); },
                [](const FormContext&) { return QString::fromLatin1(kFallbackFontStyle); }) },
        { "size", QV_CHAR_TEXT("Size:"), pages::doubleRow(&CharProps::size, 0.1, kMaxTypeSize, 2, " pt", 12) },
        { "leading", QV_CHAR_TEXT("Leading:"),
            pages::doubleRow(&CharProps::leading, kAutoLeading, kMaxLeading, 2, " pt", kAutoLeading, QV_CHAR_TEXT("Auto")) },
        { "kerning", QV_CHAR_TEXT("Kerning:"), pages::enumRow(&CharProps::kerning, kKerningOptions, core::KerningMode::metrics) },
        { "manualKerning", QV_CHAR_TEXT("Manual kerning (1/1000 em):"),
            pages::doubleRow(&CharProps::manualKerning, kMinTracking, kMaxTracking, 0, "", 0) },
        { "tracking", QV_CHAR_TEXT("Tracking (1/1000 em):"),
            pages::doubleRow(&CharProps::tracking, kMinTracking, kMaxTracking, 0, "", 0) },
        { "caps", QV_CHAR_TEXT("Case:"), pages::enumRow(&CharProps::caps, kCapsOptions, core::CapsMode::normal) },
        { "position", QV_CHAR_TEXT("Position:"), pages::enumRow(&CharProps::position, kPositionOptions, core::PositionMode::normal) },
        { "underline", QV_CHAR_TEXT("Underline:"), pages::checkRow(&CharProps::underline, false) },
        { "strikethrough", QV_CHAR_TEXT("Strikethrough:"), pages::checkRow(&CharProps::strikethrough, false) },
        { "ligatures", QV_CHAR_TEXT("Ligatures:"), pages::checkRow(&CharProps::ligatures, true) },
        { "noBreak", QV_CHAR_TEXT("No break:"), pages::checkRow(&CharProps::noBreak, false) },
    };
    return rows;
}

// Scales are percentages, with 100 as the unscaled size. Skew ends at 85 degrees either way, where
// the slant is already about 11.4 times the height; towards 90 it grows without limit.
const QList<PageRow<CharProps>>& advancedRows()
{
    static const QList<PageRow<CharProps>> rows {
        { "horizontalScale", QV_CHAR_TEXT("Horizontal scale:"), pages::doubleRow(&CharProps::horizontalScale, 1, 1000, 1, " %", 100) },
        { "verticalScale", QV_CHAR_TEXT("Vertical scale:"), pages::doubleRow(&CharProps::verticalScale, 1, 1000, 1, " %", 100) },
        { "baselineShift", QV_CHAR_TEXT("Baseline shift:"), pages::doubleRow(&CharProps::baselineShift, -5000, 5000, 2, " pt", 0) },
        { "skew", QV_CHAR_TEXT("Skew:"), pages::doubleRow(&CharProps::skew, -85, 85, 1, "°", 0) },
        // The empty entry sets no language, which differs from leaving the field unset.
        { "language", QV_CHAR_TEXT("Language (empty = none):"),
            pages::choiceRow<CharProps>(&CharProps::language,
                [](const FormContext&) { return QStringList { QStringLiteral("en-US"), QStringLiteral("en-GB"), QString() }; },
                [](const FormContext&) { return QStringLiteral("en-US"); }) },
    };
    return rows;
}

// While unset, the fill shows the black swatch and the stroke shows none, though the stroke weight
// still reads 1.
const QList<PageRow<CharProps>>& colorRows()
{
    static const QList<PageRow<CharProps>> rows {
        { "fillSwatch", QV_CHAR_TEXT("Fill:"), pages::idRow(&CharProps::fillSwatch, solidSwatches, model::kBlackSwatch) },
        { "fillTint", QV_CHAR_TEXT("Fill tint:"), pages::doubleRow(&CharProps::fillTint, 0, 100, 1, " %", 100) },
        { "strokeSwatch", QV_CHAR_TEXT("Stroke:"), pages::idRow(&CharProps::strokeSwatch, solidSwatches, model::kNoneSwatch) },
        { "strokeTint", QV_CHAR_TEXT("Stroke tint:"), pages::doubleRow(&CharProps::strokeTint, 0, 100, 1, " %", 100) },
        { "strokeWeight", QV_CHAR_TEXT("Stroke weight:"),
            pages::pointLengthRow(&CharProps::strokeWeight, 0, kMaxCharStrokeWeight, 1) },
        { "overprintFill", QV_CHAR_TEXT("Overprint fill:"), pages::checkRow(&CharProps::overprintFill, false) },
        { "overprintStroke", QV_CHAR_TEXT("Overprint stroke:"), pages::checkRow(&CharProps::overprintStroke, false) },
    };
    return rows;
}

/// The fields of one line under or through the text.
struct LineFields
{
    // The switch's key, label and field are read only when `lineRows` is asked for the switch.
    const char* switchKey;
    const char* switchLabel;
    std::optional<bool> CharProps::* on;
    const char* weightKey;
    std::optional<double> CharProps::* weight;
    const char* offsetKey;
    // Differs between the two lines, as one offset counts down from the baseline and the other up;
    // the weight, colour and tint labels are shared and stand in `lineRows`.
    const char* offsetLabel;
    std::optional<double> CharProps::* offset;
    const char* swatchKey;
    std::optional<core::Id> CharProps::* swatch;
    const char* tintKey;
    std::optional<double> CharProps::* tint;
};

// Initialised by position: weight, offset and tint have the same member type, so swapping two of
// them compiles and ties a row to the wrong field.
const LineFields kUnderlineFields { "underline", QV_CHAR_TEXT("Underline on:"), &CharProps::underline, "underlineWeight",
    &CharProps::underlineWeight, "underlineOffset", QV_CHAR_TEXT("Offset (below the baseline):"),
    &CharProps::underlineOffset, "underlineSwatch", &CharProps::underlineSwatch, "underlineTint", &CharProps::underlineTint };
const LineFields kStrikethroughFields { "strikethrough", QV_CHAR_TEXT("Strikethrough on:"), &CharProps::strikethrough,
    "strikethroughWeight", &CharProps::strikethroughWeight, "strikethroughOffset",
    QV_CHAR_TEXT("Offset (above the baseline):"), &CharProps::strikethroughOffset, "strikethroughSwatch",
    &CharProps::strikethroughSwatch, "strikethroughTint", &CharProps::strikethroughTint };

/// The rows of an underline or strikethrough page; its switch first when asked for.
QList<PageRow<CharProps>> lineRows(const LineFields& line, bool withSwitch)
{
    QList<PageRow<CharProps>> rows;
    // The switch has the same key and field as the basic page's row, so a form holding both pages
    // would get two rows for one field if it were added here too.
    if (withSwitch)
        rows.append({ line.switchKey, line.switchLabel, pages::checkRow(line.on, false) });
    rows.append({ line.weightKey, QV_CHAR_TEXT("Weight:"), pages::lineMeasureRow(line.weight, 0, kMaxLineMeasure) });
    // Runs both ways from the baseline: an underline offset of -3 lies 3 above it, a strikethrough
    // offset of -3 lies 3 below.
    rows.append({ line.offsetKey, line.offsetLabel, pages::lineMeasureRow(line.offset, -kMaxLineMeasure, kMaxLineMeasure) });
    // "[None]" draws the line in the text's colour.
    rows.append({ line.swatchKey, QV_CHAR_TEXT("Color ([None] = text color):"),
        pages::idRow(line.swatch, solidSwatches, model::kNoneSwatch) });
    rows.append({ line.tintKey, QV_CHAR_TEXT("Tint:"), pages::doubleRow(line.tint, 0, 100, 1, " %", 100) });
    return rows;
}

/// Lists the styles of the family shown in `family` in `style`, keeping the style's text; sends
/// no change of its own (the form hears of the family through the family row).
void refillFontStyles(QComboBox* family, QComboBox* style, const std::function<QStringList(const QString&)>& stylesOf)
{
    // Calling an empty `std::function` would throw; without a source of styles the list stays as
    // it is.
    if (!stylesOf)
        return;
    // Must be read before `clear`, which empties the box's text as well.
    const QString current = style->currentText();
    // Clearing and refilling change the current text in passing, and each change would otherwise
    // be signalled as if the user had picked another style.
    const QSignalBlocker blocker(style);
    style->clear();
    style->addItems(stylesOf(family->currentText()));
    // An editable box takes the old text back even if the new family lacks that style; a plain box
    // can only select a listed text.
    style->setCurrentText(current);
}

#undef QV_CHAR_TEXT

} // namespace

// Adds the rows first, since the family and style boxes can be looked up only once they exist. If
// either is missing or is not a combo box, the page stays usable without the link between them.
void buildBasicCharacterFormatsPage(PropsForm<CharProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, basicRows());
    auto* family = qobject_cast<QComboBox*>(pages::rowEditor(form, QStringLiteral("fontFamily")));
    auto* style = qobject_cast<QComboBox*>(pages::rowEditor(form, QStringLiteral("fontStyle")));
    if (!family || !style)
        return;
    // Copies the style function, so the connection does not need `context` after the build.
    const auto refill = [family, style, stylesOf = context.fontStyles] { refillFontStyles(family, style, stylesOf); };
    // With `style` as the context object the connection ends when either box is destroyed, so the
    // lambda's pointers are not used after that.
    QObject::connect(family, &QComboBox::currentTextChanged, style, refill);
    // The connection reacts only to later changes; this call lists the styles of the family shown
    // now.
    refill();
}

void buildAdvancedCharacterFormatsPage(PropsForm<CharProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, advancedRows());
}

void buildCharacterColorPage(PropsForm<CharProps>& form, QFormLayout* layout, const FormContext& context)
{
    pages::addRows(form, layout, context, colorRows());
}

void buildUnderlineOptionsPage(PropsForm<CharProps>& form, QFormLayout* layout, const FormContext& context, bool withSwitch)
{
    // The list is a temporary that lives until `addRows` returns, unlike the shared tables of the
    // other pages.
    pages::addRows(form, layout, context, lineRows(kUnderlineFields, withSwitch));
}

void buildStrikethroughOptionsPage(PropsForm<CharProps>& form, QFormLayout* layout, const FormContext& context,
    bool withSwitch)
{
    pages::addRows(form, layout, context, lineRows(kStrikethroughFields, withSwitch));
}

} // namespace qv::ui::styleopts
