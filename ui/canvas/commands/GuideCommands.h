#pragma once

// The guide and page commands of the canvas: guides made in rows and columns, guides edited and
// locked, and the view sent to a page by its number, its label or a relative "+2".

#include "core/Id.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace qv::ui {
class CanvasView;

/// What the Create Guides dialog gathers.
struct CreateGuidesOptions
{
    int rows = 0; ///< bands the height is divided into, 0..kMaxGuideBands
    double rowGutter = 0; ///< points between two rows
    int columns = 0; ///< bands the width is divided into, 0..kMaxGuideBands
    double columnGutter = 0; ///< points between two columns
    bool fitToMargins = false; ///< divide the margin box rather than the page
    bool removeExisting = false; ///< delete the page's unlocked guides first
};

/// What the Ruler Guides dialog gathers; only the given members are applied.
struct RulerGuidesValues
{
    std::optional<double> position; ///< points
    std::optional<QColor> color;
    std::optional<bool> locked;
};

} // namespace qv::ui

namespace qv::ui::commands {

/// Most rows or columns Create Guides makes, as its dialog offers: a count beyond it would add
/// guides by the thousand in one step.
inline constexpr int kMaxGuideBands = 50;

/// Guides dividing the active page (or its margin box) into rows and columns, as one step
/// "Create Guides"; the new guides in the order added. Empty for counts outside 0..kMaxGuideBands
/// or non-finite gutters.
QList<core::Id> createGuides(CanvasView* view, const CreateGuidesOptions& options);
/// Gives `guides` (else the view's selected guides) the given values as one step "Ruler Guides";
/// without guides a given colour becomes the document's guide colour. A non-finite position is refused.
bool applyRulerGuides(CanvasView* view, const RulerGuidesValues& values, const QList<core::Id>& guides);
/// The document setting that locks every guide; false without a document.
bool guidesLocked(const CanvasView* view);
/// Locks or unlocks every guide of the document; false when it already is so.
bool setGuidesLocked(CanvasView* view, bool locked);
/// Shows the page named by `text`: "+n" or "-n" pages from the active one, a page label (any
/// case), else a position from 1. False when no such page exists.
bool goToPage(CanvasView* view, const QString& text);

} // namespace qv::ui::commands
