#pragma once

// The description of a document to be created: page preset or size, orientation, pages,
// columns, margins, bleed, slug, intent, primary text frame and title.

#include "core/Sides.h"
#include "model/DocumentSettings.h"
#include "model/snapshot/NewDocument.h"

#include <QList>
#include <QSizeF>
#include <QString>

namespace qv::services {

class Preferences;

/// A document to be created, as the New Document dialog and the new-document tool fill it. All
/// lengths are in points. `validate` says whether it can be created; `toDocumentSettings` turns
/// it into the model's new-document options.
class NewDocumentSpec
{
public:
    /// A page size preset.
    struct PagePreset
    {
        int id = kCustomPreset; ///< see the preset ids
        QString name; ///< translated where it is a word ("Letter"), as is where it is a code ("A4")
        QSizeF size; ///< width x height in points; invalid for Custom
    };

    /// Preset ids, in the order of `presets()`.
    static constexpr int kA3Preset = 0;
    static constexpr int kA4Preset = 1;
    static constexpr int kA5Preset = 2;
    static constexpr int kLetterPreset = 3;
    static constexpr int kLegalPreset = 4;
    static constexpr int kTabloidPreset = 5;
    static constexpr int kBusinessCardPreset = 6;
    static constexpr int kCustomPreset = 7;
    /// Value of `orientation` for landscape; any other value is portrait.
    static constexpr int kLandscape = 1;
    /// Most pages a new document may have.
    static constexpr int kMaxPages = 9999;
    /// Smallest page side a document takes, in points.
    static constexpr double kMinPageSide = 12;
    /// Largest page side a document takes, in points: 216 inches.
    static constexpr double kMaxPageSide = 15552;
    /// Highest number of a document's first page.
    static constexpr int kMaxStartPageNumber = 999999;
    /// Most columns of a page's grid.
    static constexpr int kMaxColumns = 216;
    /// Widest bleed or slug on a side, in points: 6 inches.
    static constexpr double kMaxBleedOrSlug = 432;

    /// The defaults of `presetId` for `intent` (a business card is landscape, single pages, with
    /// 3 mm margins; a digital document has single pages and 36-point margins).
    explicit NewDocumentSpec(
        int presetId = kA4Preset, qv::model::DocumentIntent intent = qv::model::DocumentIntent::print);

    /// Every page preset, names in the current language.
    static QList<PagePreset> presets();
    /// The preset with that id; {7, empty name, invalid size} for an id outside the table.
    static PagePreset preset(int id);
    /// The preset whose size matches `candidate` within half a point in either orientation, else
    /// Custom; `landscape` (when given) receives 1 when `candidate` is wider than high, else 0.
    static int presetForSize(QSizeF candidate, int* landscape = nullptr);

    /// The page size with the orientation applied: a preset's own size, `size` for Custom.
    QSizeF pageSize() const;
    /// Empty when a document can be created from this one, else the first translated reason it cannot.
    QString validate() const;
    /// The part of `validate` about the page size: from kMinPageSide to kMaxPageSide both ways.
    static QString validatePageSize(QSizeF page);
    /// The part of `validate` about margins and columns, which every dialog that sets a page's size,
    /// margins or columns keeps to as well: the margins leave room on `page` both ways, and
    /// `columns` columns with `gutter` between them are each at least 1 pt wide between them.
    static QString validateMargins(QSizeF page, const qv::core::Sides& margins, int columns, double gutter);
    /// The part of `validate` about bleed and slug: each side finite, from 0 to kMaxBleedOrSlug.
    static QString validateBleedAndSlug(const qv::core::Sides& bleed, const qv::core::Sides& slug);
    /// The part of `validate` about the spacing of pages, which document settings keep to as
    /// well: a gutter and margins not negative, bleed and slug from 0 to 6 in, all finite.
    static QString validateSpacing(double gutter, const qv::core::Sides& margins, const qv::core::Sides& bleed,
        const qv::core::Sides& slug);
    /// The new document's options; `preferences` (may be null) gives units, guide and grid
    /// colours, black overprinting, display quality and language.
    qv::model::NewDocumentOptions toDocumentSettings(const Preferences* preferences) const;

    int presetId = kA4Preset; ///< page preset id
    QSizeF size { qv::model::kA4Width, qv::model::kA4Height }; ///< page size for Custom
    int orientation = 0; ///< kLandscape, or portrait
    int pages = 1; ///< pages to create
    bool facingPages = true; ///< pages in left and right spreads
    int startPageNumber = 1; ///< number of the first page
    int columns = 1; ///< columns of the margin guides
    double gutter = 12; ///< space between columns
    qv::core::Sides margins { 36, 36, 36, 36 }; ///< with facing pages left is inside, right outside
    qv::core::Sides bleed; ///< bleed on each side
    qv::core::Sides slug; ///< slug on each side
    qv::model::DocumentIntent intent = qv::model::DocumentIntent::print; ///< print or digital
    bool primaryTextFrame = false; ///< a text frame in the margins on the master and every page
    QString title; ///< the document title
};

} // namespace qv::services
