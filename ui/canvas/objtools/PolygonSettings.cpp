/*
 * Shows a dialog filled with the current polygon settings and, once accepted, writes them to the
 * view's UI state, where polygonSides and polygonInset pick them up for the next polygon.
 */
#include "ui/canvas/objtools/PolygonSettings.h"

#include "model/geometry/ObjectFactory.h"
#include "ui/canvas/fields/CanvasDialogRun.h"
#include "ui/canvas/fields/CanvasFormDialog.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

namespace qv::ui::objtools {

namespace {
constexpr const char* kPolygonDialogContext = "qv::ui::ObjectDialogs";
}

bool showPolygonSettings(CanvasView* view)
{
    CanvasFormDialog dialog(view, "canvasPolygonSettingsDialog",
        QCoreApplication::translate(kPolygonDialogContext, "Polygon Settings"));
    auto* sides = new QSpinBox(&dialog);
    sides->setObjectName(QStringLiteral("sides"));
    // The range has to come before the value: a new QSpinBox stops at 99, so 100 sides set first
    // would be cut to 99.
    sides->setRange(model::kMinPolygonSides, model::kMaxPolygonSides);
    sides->setValue(polygonSides(view));
    auto* inset = new QDoubleSpinBox(&dialog);
    inset->setObjectName(QStringLiteral("inset"));
    // The model's range: at 100 % the inner points would meet in the centre.
    inset->setRange(0, model::kMaxStarInset);
    inset->setSuffix(QStringLiteral(" %"));
    // The box keeps two decimals by default, so an inset of 33.333 starts as 33.33, and accepting
    // stores that rounded value.
    inset->setValue(polygonInset(view));
    dialog.form()->addRow(QCoreApplication::translate(kPolygonDialogContext, "Number of sides:"), sides);
    dialog.form()->addRow(QCoreApplication::translate(kPolygonDialogContext, "Star inset:"), inset);
    dialog.finish();
    if (execCanvasDialog(&dialog) != QDialog::Accepted)
        return false;
    // Without a view or UI state nothing is stored, but the result is still true because it
    // reports only the acceptance.
    if (UiState* state = view ? view->uiState() : nullptr) {
        state->setProperty(kPolygonSidesProperty,
            std::clamp(sides->value(), model::kMinPolygonSides, model::kMaxPolygonSides));
        state->setProperty(kPolygonInsetProperty, std::clamp(inset->value(), 0.0, model::kMaxStarInset));
    }
    return true;
}

} // namespace qv::ui::objtools
