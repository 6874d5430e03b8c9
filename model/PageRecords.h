#pragma once

// Pages, masters, layers and ruler guides of a document.

#include "core/ChunkedList.h"
#include "core/Id.h"
#include "core/Sides.h"
#include "core/TextEnums.h"
#include "model/DocumentSettings.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

namespace qv::model {

/// A page-numbering section, started by the page that holds it.
struct Section
{
    qv::core::NumberStyle style = qv::core::NumberStyle::arabic;
    bool continueNumbering = false; ///< continue the count of the page before instead of `startAt`
    int startAt = 1;
    QString prefix;
    bool includePrefix = false; ///< page labels begin with `prefix`
    QString marker; ///< text of the section marker character

    /// Member-wise comparison.
    friend bool operator==(const Section&, const Section&) = default;
};

/// A document page or a page of a master.
struct Page
{
    qv::core::Id id = qv::core::kNoId;
    std::optional<QSizeF> size; ///< unset: the document's page size
    qv::core::Sides margins{36, 36, 36, 36}; ///< left and right swap on a left page of a facing spread
    Columns columns;
    qv::core::Id master = qv::core::kNoId; ///< the master applied to a document page
    std::optional<Section> section; ///< set: this page starts a numbering section
    bool keepWithPrevious = false; ///< joins the previous page's spread (facing pages, no shuffling)

    /// Field by field; the size uses Qt's fuzzy size comparison.
    friend bool operator==(const Page&, const Page&) = default;
};

/// The document pages of a snapshot: their chunks are shared with the snapshots before and after
/// an edit, so that adding or changing a page copies one chunk and not the whole list.
using PageList = qv::core::ChunkedList<Page>;

/// A master spread.
struct Master
{
    qv::core::Id id = qv::core::kNoId;
    QString prefix = QStringLiteral("A"); ///< the label of the master's pages
    QString name = QStringLiteral("Master");
    qv::core::Id basedOn = qv::core::kNoId; ///< master whose items show behind this one's
    QList<Page> pages; ///< in spread order

    /// Member-wise comparison.
    friend bool operator==(const Master&, const Master&) = default;
};

/// A layer; the document's layer list is in stacking order, bottom first.
struct Layer
{
    qv::core::Id id = qv::core::kNoId;
    QString name;
    QColor color = QColor(79, 153, 255);
    bool visible = true;
    bool locked = false;
    bool printable = true;
    bool showGuides = true;
    bool lockGuides = false;

    /// Member-wise comparison.
    friend bool operator==(const Layer&, const Layer&) = default;
};

/// Direction of a ruler guide; 0 is not used.
enum class Orientation { horizontal = 1, vertical = 2 };

/// A ruler guide.
struct Guide
{
    qv::core::Id id = qv::core::kNoId;
    qv::core::Id page = qv::core::kNoId; ///< the document or master page it belongs to
    bool spread = false; ///< runs across the whole spread
    Orientation orientation = Orientation::vertical;
    double position = 0; ///< x or y in points from the page's (or spread's) top-left corner
    QColor color; ///< invalid: the document's guide colour
    bool locked = false;
    qv::core::Id layer = qv::core::kNoId;

    /// Member-wise comparison.
    friend bool operator==(const Guide&, const Guide&) = default;
};

} // namespace qv::model
