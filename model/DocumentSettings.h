#pragma once

#include "core/Id.h"
#include "core/Sides.h"
#include "core/TextEnums.h"
#include "core/Units.h"
#include "model/PropertyValues.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace qv::model {

/// A4 in points, computed as mm * 72 / 25.4 so the stored values are exactly
/// the ones documents carry (595.2755905511812 x 841.8897637795276).
inline constexpr double kA4Width = 210 * qv::core::kPointsPerInch / qv::core::kMillimetresPerInch;
inline constexpr double kA4Height = 297 * qv::core::kPointsPerInch / qv::core::kMillimetresPerInch;

/// What the document is made for.
enum class DocumentIntent { print, digital };

/// Where the baseline grid starts.
enum class BaselineOrigin { pageTop, topMargin };

/// ICC rendering intent of colour conversions.
enum class RenderingIntent { perceptual, relativeColorimetric, saturation, absoluteColorimetric };

/// Image display quality on screen.
enum class DisplayQuality { fast, typical, high };

/// When footnote numbering starts again.
enum class FootnoteRestart { never, eachPage, eachSpread, eachSection };

/// How a footnote reference marker sits on the line.
enum class MarkerPosition { normal, superscript, subscript };

/// Column count and gutter of a page.
struct Columns
{
    int count = 1;
    double gutter = 12; ///< points

    /// Member-wise comparison.
    friend bool operator==(const Columns&, const Columns&) = default;
};

/// Baseline grid and document grid settings; lengths in points.
struct GridSettings
{
    double baselineStart = 36;
    double baselineIncrement = 12;
    BaselineOrigin baselineRelativeTo = BaselineOrigin::pageTop;
    QColor baselineColor = QColor(79, 153, 255);
    double baselineViewThreshold = 75; ///< zoom percent below which the grid hides
    double gridEveryH = 72;
    int subdivisionsH = 8;
    double gridEveryV = 72;
    int subdivisionsV = 8;
    QColor gridColor = QColor(153, 153, 153);

    /// Member-wise comparison.
    friend bool operator==(const GridSettings&, const GridSettings&) = default;
};

/// Colour management settings; profiles are named by their description text.
struct ColorSettings
{
    QString rgbProfile = QStringLiteral("sRGB IEC61966-2.1");
    QString cmykProfile = QStringLiteral("U.S. Web Coated (SWOP) v2");
    RenderingIntent intent = RenderingIntent::relativeColorimetric;
    bool blackPointCompensation = true;
    bool blackOverprints = true;

    /// Member-wise comparison.
    friend bool operator==(const ColorSettings&, const ColorSettings&) = default;
};

/// The document's live preflight settings.
struct PreflightSettings
{
    bool on = true;
    QString profile = QStringLiteral("[Basic]");
    double minImagePpi = 150;
    bool forbidRgb = false;
    double minStrokeWeight = 0.125; ///< points
    double minTextSize = 4; ///< points
    int maxSpotColors = 0;
    double safeZone = 0; ///< points

    /// Member-wise comparison.
    friend bool operator==(const PreflightSettings&, const PreflightSettings&) = default;
};

/// Numbering, layout and separator rule of footnotes.
struct FootnoteOptions
{
    qv::core::NumberStyle style = qv::core::NumberStyle::arabic;
    int startAt = 1;
    FootnoteRestart restart = FootnoteRestart::never;
    QString prefix;
    QString suffix;
    MarkerPosition markerPosition = MarkerPosition::superscript;
    qv::core::Id markerCharStyle = qv::core::kNoId;
    qv::core::Id paragraphStyle = kBasicParagraphStyle;
    QString separator = QStringLiteral("\t");
    double spaceBeforeFirst = 12; ///< points
    double spaceBetween = 0;
    bool allowSplit = true;
    bool ruleOn = true;
    double ruleWeight = 1; ///< points
    qv::core::Id ruleSwatch = kBlackSwatch;
    double ruleTint = 100; ///< percent
    double ruleWidth = 72; ///< points
    double ruleLeftIndent = 0;
    double ruleOffset = 0;

    /// Member-wise comparison.
    friend bool operator==(const FootnoteOptions&, const FootnoteOptions&) = default;
};

/// One level of a table of contents: which paragraphs it collects and how entries look.
struct TocLevel
{
    qv::core::Id paragraphStyle = qv::core::kNoId; ///< paragraphs of this style are collected
    int level = 1;
    qv::core::Id entryStyle = qv::core::kNoId; ///< paragraph style of the generated entry
    bool pageNumber = true;
    QString separator = QStringLiteral("\t"); ///< between entry and page number
    qv::core::Id pageNumberCharStyle = qv::core::kNoId;

    /// Member-wise comparison.
    friend bool operator==(const TocLevel&, const TocLevel&) = default;
};

/// One table-of-contents definition.
struct TocSpec
{
    qv::core::Id id = qv::core::kNoId;
    QString name;
    QString title = QStringLiteral("Contents");
    qv::core::Id titleStyle = qv::core::kNoId; ///< paragraph style of the title
    QList<TocLevel> levels;
    bool includeHiddenLayers = false;
    qv::core::Id story = qv::core::kNoId; ///< the story that holds the generated entries

    /// Member-wise comparison.
    friend bool operator==(const TocSpec&, const TocSpec&) = default;
};

/// Document-wide settings.
struct DocumentSettings
{
    QString title;
    DocumentIntent intent = DocumentIntent::print;
    QSizeF pageSize{kA4Width, kA4Height}; ///< A4; pages without a size of their own
    bool facingPages = true;
    bool allowShuffle = true;
    int startPageNumber = 1;
    qv::core::Sides margins{36, 36, 36, 36}; ///< copied into every new page
    Columns columns; ///< copied into every new page
    qv::core::Sides bleed;
    qv::core::Sides slug;
    qv::core::Unit horizontalUnit = qv::core::Unit::mm;
    qv::core::Unit verticalUnit = qv::core::Unit::mm;
    GridSettings grid;
    ColorSettings color;
    PreflightSettings preflight;
    DisplayQuality displayQuality = DisplayQuality::typical;
    FootnoteOptions footnotes;
    QList<TocSpec> tocs;
    QStringList hyphenationExceptions; ///< "~" marks allowed breaks
    QString defaultLanguage = QStringLiteral("en-US");
    bool guidesLocked = false;
    QColor marginColor = QColor(255, 79, 255);
    QColor columnColor = QColor(153, 51, 255);
    QColor guideColor = QColor(79, 255, 255); ///< for guides without a colour of their own

    /// Member-wise; the page size uses Qt's fuzzy size comparison.
    friend bool operator==(const DocumentSettings&, const DocumentSettings&) = default;
};

} // namespace qv::model
