#include "ui/canvas/objtools/NewObjectSize.h"

#include "core/LengthParser.h"
#include "core/Units.h"
#include "services/settings/AppPaths.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/view/CanvasView.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>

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

/// A positive finite length typed in `unit`; none otherwise.
std::optional<double> positiveLength(const QString& text, core::Unit unit)
{
    bool ok = false;
    const double points = core::parseLength(text, unit, 0, &ok);
    if (!ok || !std::isfinite(points) || !(points > 0))
        return std::nullopt;
    return points;
}

std::optional<QSizeF> newObjectSizeDialog(CanvasView* view)
{
    const services::Preferences* prefs = view ? view->preferences() : nullptr;
    const core::Unit horizontal = prefs ? prefs->horizontalUnits() : core::Unit::pt;
    const core::Unit vertical = prefs ? prefs->verticalUnits() : core::Unit::pt;
    const std::unique_ptr<QSettings> settings = services::AppPaths::settings();
    const double width = settings->value(QLatin1String(kWidthKey), kDefaultSide).toDouble();
    const double height = settings->value(QLatin1String(kHeightKey), kDefaultSide).toDouble();

    QDialog dialog(view ? view->window() : nullptr);
    dialog.setObjectName(QStringLiteral("canvasShapeSizeDialog"));
    dialog.setWindowTitle(QCoreApplication::translate(kDialogContext, "New Object"));
    auto* form = new QFormLayout(&dialog);
    auto* widthField = new QLineEdit(core::formatLength(width, horizontal, kFieldDecimals), &dialog);
    auto* heightField = new QLineEdit(core::formatLength(height, vertical, kFieldDecimals), &dialog);
    form->addRow(QCoreApplication::translate(kDialogContext, "Width:"), widthField);
    form->addRow(QCoreApplication::translate(kDialogContext, "Height:"), heightField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const std::optional<double> w = positiveLength(widthField->text(), horizontal);
    const std::optional<double> h = positiveLength(heightField->text(), vertical);
    if (!w || !h)
        return std::nullopt;
    settings->setValue(QLatin1String(kWidthKey), *w);
    settings->setValue(QLatin1String(kHeightKey), *h);
    return QSizeF(*w, *h);
}

} // namespace

std::function<std::optional<QSizeF>(CanvasView*, const QString&)>& newObjectSizeHook()
{
    static std::function<std::optional<QSizeF>(CanvasView*, const QString&)> hook;
    return hook;
}

std::optional<QSizeF> askNewObjectSize(CanvasView* view, const QString& toolId)
{
    if (newObjectSizeHook())
        return newObjectSizeHook()(view, toolId);
    return newObjectSizeDialog(view);
}

} // namespace qv::ui::objtools
