/*
 * Gets the size of a clicked shape from an installed hook or, without one, from a dialog. The
 * dialog starts from two stored preferences, reads each side in the unit of its own axis, and
 * stores both back once they pass the checks. Sizes are held in points; units matter only for the
 * text shown and typed.
 */
#include "ui/canvas/objtools/NewObjectSize.h"

#include "core/LengthParser.h"
#include "core/Units.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/fields/CanvasDialogRun.h"
#include "ui/canvas/fields/CanvasFormDialog.h"
#include "ui/canvas/view/CanvasView.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>

#include <cmath>

namespace qv::ui::objtools {

namespace {

constexpr const char* kDialogContext = "qv::ui::ObjectDialogs";
constexpr const char* kWidthKey = "canvas/newObjectWidth";
constexpr const char* kHeightKey = "canvas/newObjectHeight";
/// The side a first dialog offers, points.
constexpr double kDefaultSide = 100;
/// Decimals the fields show.
constexpr int kFieldDecimals = 3;

/// A side typed in `unit` (the shown value `current` serves the relative forms): positive,
/// finite and no longer than the longest page side; none otherwise. The shown text left as it
/// is gives `current` exactly, not its rounded reading.
std::optional<double> acceptableSide(const QString& text, core::Unit unit, double current)
{
    bool ok = false;
    // Compares with the same formatting that filled the field. In millimetres, 100 points would
    // show as about 35.278, which reads back as about 100.0006, so accepting the dialog repeatedly
    // could drift the stored size.
    const bool untouched = text.trimmed() == core::formatLength(current, unit, kFieldDecimals);
    const double points = untouched ? current : core::parseLength(text, unit, current, &ok);
    // An untouched field skips the parser, which leaves ok false, so it is set here.
    ok = ok || untouched;
    if (!ok || !std::isfinite(points) || !(points > 0) || points > services::NewDocumentSpec::kMaxPageSide)
        return std::nullopt;
    return points;
}

/// A stored side, or the default when the store holds nothing usable.
double storedSide(const services::Preferences* prefs, const char* key)
{
    if (!prefs)
        return kDefaultSide;
    bool ok = false;
    const double side = prefs->value(QLatin1String(key), kDefaultSide).toDouble(&ok);
    // Uses the same limits as acceptableSide, so a field never starts with a side that would be
    // refused when left untouched.
    return ok && std::isfinite(side) && side > 0 && side <= services::NewDocumentSpec::kMaxPageSide ? side : kDefaultSide;
}

} // namespace

std::function<std::optional<QSizeF>(CanvasView*, const QString&)>& newObjectSizeHook()
{
    // Handing out a reference to this one static lets a caller install a hook by assignment and
    // remove it by assigning an empty function.
    static std::function<std::optional<QSizeF>(CanvasView*, const QString&)> hook;
    return hook;
}

std::optional<QSizeF> newObjectSizeDialog(CanvasView* view, const QString&)
{
    services::Preferences* prefs = view ? view->preferences() : nullptr;
    const core::Unit horizontal = canvasAxisUnit(view, true);
    const core::Unit vertical = canvasAxisUnit(view, false);
    const double width = storedSide(prefs, kWidthKey);
    const double height = storedSide(prefs, kHeightKey);

    CanvasFormDialog dialog(view, "canvasShapeSizeDialog", QCoreApplication::translate(kDialogContext, "New Object"));
    // The dialog owns both fields, so their text has to be read before it goes out of scope.
    auto* widthField = new QLineEdit(core::formatLength(width, horizontal, kFieldDecimals), &dialog);
    widthField->setObjectName(QStringLiteral("width"));
    auto* heightField = new QLineEdit(core::formatLength(height, vertical, kFieldDecimals), &dialog);
    heightField->setObjectName(QStringLiteral("height"));
    dialog.form()->addRow(QCoreApplication::translate(kDialogContext, "Width:"), widthField);
    dialog.form()->addRow(QCoreApplication::translate(kDialogContext, "Height:"), heightField);
    dialog.finish();
    if (execCanvasDialog(&dialog) != QDialog::Accepted)
        return std::nullopt;
    const std::optional<double> w = acceptableSide(widthField->text(), horizontal, width);
    const std::optional<double> h = acceptableSide(heightField->text(), vertical, height);
    // Both sides are checked before either is stored: a valid width with an unreadable height
    // leaves both preferences as they were.
    if (!w || !h)
        return std::nullopt;
    if (prefs) {
        prefs->setValue(QLatin1String(kWidthKey), *w);
        prefs->setValue(QLatin1String(kHeightKey), *h);
    }
    return QSizeF(*w, *h);
}

std::optional<QSizeF> askNewObjectSize(CanvasView* view, const QString& toolId)
{
    if (newObjectSizeHook())
        return newObjectSizeHook()(view, toolId);
    return newObjectSizeDialog(view, toolId);
}

} // namespace qv::ui::objtools
