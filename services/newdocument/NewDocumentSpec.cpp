#include "services/newdocument/NewDocumentSpec.h"
#include "core/Units.h"

#include "services/settings/Preferences.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::services {

namespace {

// Must equal the context literal in the table's QT_TRANSLATE_NOOP entries: a translation is looked
// up by context and text, so a mismatch would leave the preset names untranslated.
constexpr char kContext[] = "qv::services::NewDocumentSpec";

/// A length in millimetres in points (72 / 25.4 a millimetre), as the ISO sizes are converted.
constexpr double fromMillimetres(double millimetres)
{
    // For example, the 210 mm width of A4 gives 210 * 72 / 25.4, about 595.28 pt.
    return millimetres * qv::core::kPointsPerInch / qv::core::kMillimetresPerInch;
}

/// One row of the preset table.
struct PresetRow
{
    const char* name;
    bool translated; ///< a word, not a size code
    // In points. The rows are upright except Business Card, which is stored wider than high (252 x
    // 144), so code must not assume that width is the short side.
    double width;
    double height;
};

/// The page presets in id order; Custom has no size.
constexpr std::array<PresetRow, 8> kPresetRows { {
    { "A3", false, fromMillimetres(297), fromMillimetres(420) },
    { "A4", false, fromMillimetres(210), fromMillimetres(297) },
    { "A5", false, fromMillimetres(148), fromMillimetres(210) },
    { QT_TRANSLATE_NOOP("qv::services::NewDocumentSpec", "Letter"), true, 612, 792 },
    { QT_TRANSLATE_NOOP("qv::services::NewDocumentSpec", "Legal"), true, 612, 1008 },
    { QT_TRANSLATE_NOOP("qv::services::NewDocumentSpec", "Tabloid"), true, 792, 1224 },
    { QT_TRANSLATE_NOOP("qv::services::NewDocumentSpec", "Business Card"), true, 252, 144 },
    { QT_TRANSLATE_NOOP("qv::services::NewDocumentSpec", "Custom"), true, -1, -1 },
} };

/// How far a size may be from a preset's and still be that preset.
constexpr double kPresetTolerance = 0.5;
/// A business card's margins: 3 mm.
constexpr double kBusinessCardMargin = fromMillimetres(3);
/// The margins of a digital document and of every other preset.
constexpr double kDefaultMargin = 36;
/// Narrowest column the margins and gutters must leave.
constexpr double kMinColumnWidth = 1;

QString trSpec(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

// Compares both sides as given and then swapped, so 792 x 612 fits Letter. The two sides must
// match in the same orientation, and a difference of exactly the tolerance still counts.
bool fitsPreset(QSizeF size, QSizeF preset)
{
    const auto near = [](double a, double b) { return std::abs(a - b) <= kPresetTolerance; };
    return (near(size.width(), preset.width()) && near(size.height(), preset.height()))
        || (near(size.width(), preset.height()) && near(size.height(), preset.width()));
}

bool allFinite(const core::Sides& sides)
{
    return std::isfinite(sides.top) && std::isfinite(sides.bottom) && std::isfinite(sides.left)
        && std::isfinite(sides.right);
}

bool anyNegative(const core::Sides& sides)
{
    return sides.top < 0 || sides.bottom < 0 || sides.left < 0 || sides.right < 0;
}

bool anyOutsideBleedRange(const core::Sides& sides)
{
    const auto outside = [](double v) { return v < 0 || v > NewDocumentSpec::kMaxBleedOrSlug; };
    return outside(sides.top) || outside(sides.bottom) || outside(sides.left) || outside(sides.right);
}

void setAll(core::Sides& sides, double value)
{
    sides = { value, value, value, value };
}

} // namespace

NewDocumentSpec::NewDocumentSpec(int id, model::DocumentIntent documentIntent)
    : presetId(id)
    , intent(documentIntent)
{
    const PagePreset chosen = preset(id);
    // Custom (-1 x -1) and ids outside the table have no valid size, so `size` keeps its A4
    // default.
    if (chosen.size.isValid())
        size = chosen.size;
    setAll(margins, kDefaultMargin);
    if (id == kBusinessCardPreset) {
        facingPages = false;
        setAll(margins, kBusinessCardMargin);
        orientation = kLandscape;
    }
    // After the business card's settings: a digital card keeps its orientation, not its margins.
    if (intent == model::DocumentIntent::digital) {
        facingPages = false;
        setAll(margins, kDefaultMargin);
    }
}

QList<NewDocumentSpec::PagePreset> NewDocumentSpec::presets()
{
    // A row's index is its id, so the rows must stay in the order of the k...Preset constants in
    // the header.
    QList<PagePreset> list;
    for (int id = 0; id < int(kPresetRows.size()); ++id)
        list.append(preset(id));
    return list;
}

NewDocumentSpec::PagePreset NewDocumentSpec::preset(int id)
{
    if (id < 0 || id >= int(kPresetRows.size()))
        return {};
    const PresetRow& row = kPresetRows.at(std::size_t(id));
    PagePreset result;
    result.id = id;
    result.name = row.translated ? trSpec(row.name) : QString::fromLatin1(row.name);
    result.size = QSizeF(row.width, row.height);
    return result;
}

int NewDocumentSpec::presetForSize(QSizeF candidate, int* landscape)
{
    // Set before the search, so the caller gets an orientation for a custom size too. A square
    // counts as portrait.
    if (landscape)
        *landscape = candidate.width() > candidate.height() ? 1 : 0;
    for (int id = 0; id < int(kPresetRows.size()); ++id) {
        const QSizeF presetSize(
            kPresetRows.at(std::size_t(id)).width, kPresetRows.at(std::size_t(id)).height);
        if (presetSize.isValid() && fitsPreset(candidate, presetSize))
            return id;
    }
    return kCustomPreset;
}

QSizeF NewDocumentSpec::pageSize() const
{
    QSizeF result = size;
    // A preset's own size wins over `size`, so a changed `size` has no effect until `presetId` is
    // Custom. An id outside the table falls back to `size`.
    if (presetId != kCustomPreset) {
        const PagePreset chosen = preset(presetId);
        if (chosen.size.isValid())
            result = chosen.size;
    }
    // The sides are swapped only when the size lies the other way. Landscape A4 becomes about
    // 841.89 x 595.28, while a landscape business card is already 252 x 144 and stays so; in
    // portrait it becomes 144 x 252.
    const bool wantLandscape = orientation == kLandscape;
    if (wantLandscape == (result.width() > result.height()) || result.width() == result.height())
        return result;
    return result.transposed();
}

QString NewDocumentSpec::validate() const
{
    // The order matters: the page size and the spacing are known to be finite and in range before
    // `validateMargins` calculates with them.
    const QSizeF page = pageSize();
    if (const QString sizeProblem = validatePageSize(page); !sizeProblem.isEmpty())
        return sizeProblem;
    if (pages < 1 || pages > kMaxPages)
        return trSpec("The number of pages must be between 1 and %1.").arg(kMaxPages);
    // The limits here and in the column message are written out in the text, unlike the page
    // count's %1, so a change to either constant needs a new text as well.
    if (startPageNumber < 1 || startPageNumber > kMaxStartPageNumber)
        return trSpec("The start page number must be between 1 and 999999.");
    if (columns < 1 || columns > kMaxColumns)
        return trSpec("The number of columns must be between 1 and 216.");
    if (const QString spacing = validateSpacing(gutter, margins, bleed, slug); !spacing.isEmpty())
        return spacing;
    return validateMargins(page, margins, columns, gutter);
}

QString NewDocumentSpec::validateMargins(
    QSizeF page, const qv::core::Sides& margins, int columns, double gutter)
{
    // Written as "not less" so that a length that is not a number fails too.
    if (!(margins.left + margins.right < page.width()) || !(margins.top + margins.bottom < page.height()))
        return trSpec("The margins do not leave room on the page.");
    const int count = std::max(columns, 1);
    // There is one gutter fewer than there are columns. A page 612 wide with margins of 36, 3
    // columns and a gutter of 12 gives (612 - 72 - 24) / 3 = 172 pt each. `count` is at least 1,
    // so a direct caller passing 0 columns causes no division by zero.
    const double columnWidth = (page.width() - margins.left - margins.right - (count - 1) * gutter) / count;
    if (!(columnWidth >= kMinColumnWidth))
        return trSpec("The columns do not fit between the margins.");
    return {};
}

QString NewDocumentSpec::validatePageSize(QSizeF page)
{
    // Written as "not at least" so that a size that is not a number fails too.
    if (!(page.width() >= kMinPageSide) || !(page.height() >= kMinPageSide))
        return trSpec("The page must be at least 12 pt wide and high.");
    // An infinite side passes the minimum test and is caught here.
    if (page.width() > kMaxPageSide || page.height() > kMaxPageSide)
        return trSpec("The page can be at most 216 in wide and high.");
    return {};
}

QString NewDocumentSpec::validateBleedAndSlug(const qv::core::Sides& bleed, const qv::core::Sides& slug)
{
    // Tested here as well because this function can be called without `validateSpacing`. The range
    // test alone would accept a value that is not a number, since both of its comparisons are then
    // false.
    if (!allFinite(bleed) || !allFinite(slug))
        return trSpec("The gutter, margins, bleed and slug must be finite numbers.");
    if (anyOutsideBleedRange(bleed) || anyOutsideBleedRange(slug))
        return trSpec("Bleed and slug must be between 0 and 6 in.");
    return {};
}

QString NewDocumentSpec::validateSpacing(double gutter, const qv::core::Sides& margins,
    const qv::core::Sides& bleed, const qv::core::Sides& slug)
{
    // A length that is not a number passes every comparison below, and an infinite gutter
    // times no gap is not a number either; such values would reach the document file.
    if (!std::isfinite(gutter) || !allFinite(margins) || !allFinite(bleed) || !allFinite(slug))
        return trSpec("The gutter, margins, bleed and slug must be finite numbers.");
    if (gutter < 0)
        return trSpec("The gutter cannot be negative.");
    if (anyNegative(margins))
        return trSpec("Margins cannot be negative.");
    return validateBleedAndSlug(bleed, slug);
}

model::NewDocumentOptions NewDocumentSpec::toDocumentSettings(const Preferences* preferences) const
{
    model::NewDocumentOptions options;
    model::DocumentSettings& settings = options.settings;
    settings.title = title;
    settings.intent = intent;
    settings.pageSize = pageSize();
    settings.facingPages = facingPages;
    // Start page, columns and pages are raised to at least 1, so 0 becomes 1. Their upper limits
    // and the lengths are not checked here.
    settings.startPageNumber = std::max(1, startPageNumber);
    settings.margins = margins;
    settings.columns = { std::max(1, columns), gutter };
    settings.bleed = bleed;
    settings.slug = slug;
    // A digital document is measured in pixels whatever the preferences say. A print document
    // without preferences keeps the units that the model's settings start with.
    if (intent == model::DocumentIntent::digital) {
        settings.horizontalUnit = core::Unit::px;
        settings.verticalUnit = core::Unit::px;
    } else if (preferences) {
        settings.horizontalUnit = preferences->horizontalUnits();
        settings.verticalUnit = preferences->verticalUnits();
    }
    if (preferences) {
        settings.marginColor = preferences->marginGuideColor();
        settings.columnColor = preferences->columnGuideColor();
        settings.guideColor = preferences->rulerGuideColor();
        settings.grid.gridColor = preferences->documentGridColor();
        settings.grid.baselineColor = preferences->baselineGridColor();
        settings.color.blackOverprints = preferences->blackOverprints();
        settings.displayQuality = preferences->displayPerformance();
        settings.defaultLanguage = preferences->dictionaryLanguage();
    }
    options.pages = std::max(1, pages);
    options.primaryTextFrame = primaryTextFrame;
    return options;
}

} // namespace qv::services
