#pragma once

// The modal dialogs that edit a swatch or choose a replacement for deleted ones. Each writes its
// result into the caller's value only when accepted and never changes a document: the caller
// makes the change, so a cancelled dialog changes nothing. Dialogs run through execPanelDialog.

#include "core/ColorValue.h"
#include "core/Id.h"
#include "model/Swatch.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <memory>

namespace qv::color {
class ColorEngine;
} // namespace qv::color

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

/// The colour chip of the swatch dialogs: 56 x 40, one colour, invalid at start.
class SwatchDialogChip : public QWidget
{
public:
    explicit SwatchDialogChip(QWidget* parent = nullptr);
    /// Shows `colour`.
    void setColor(const QColor& colour);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

/// The colour of a swatch as its dialog starts on it: RGB, CMYK and Lab as they are, gray through
/// the engine to CMYK (so a 20 % gray stays one), anything else CMYK black; no name, tint 1.
core::ColorValue startColorOf(const core::ColorValue& color, const std::shared_ptr<color::ColorEngine>& engine);

/// "colorValuesDialog": a colour value without a swatch in CMYK, RGB or Lab; true with `value`
/// written (no name, tint 1) when accepted.
bool colorValuesDialog(QWidget* parent, const std::shared_ptr<color::ColorEngine>& engine, const QString& title,
    core::ColorValue* value);
/// "deleteSwatchDialog": a replacement for the swatches being deleted, [Black] first offered;
/// true with `replacement` written when accepted with one chosen.
bool deleteSwatchDialog(QWidget* parent, const std::shared_ptr<const model::DocumentData>& data,
    const std::shared_ptr<color::ColorEngine>& engine, const QList<core::Id>& swatchesToDelete,
    core::Id* replacement);
/// "swatchDialog": name, process or spot, mode and components of a colour swatch.
bool colorSwatchDialog(QWidget* parent, const std::shared_ptr<const model::DocumentData>& data,
    const std::shared_ptr<color::ColorEngine>& engine, model::Swatch* swatch, bool isNew);
/// "tintSwatchDialog": the tint of a tint swatch; a name made from base and tint follows the new
/// tint, a name of the user's stays.
bool tintSwatchDialog(QWidget* parent, const std::shared_ptr<const model::DocumentData>& data,
    const std::shared_ptr<color::ColorEngine>& engine, model::Swatch* swatch, bool isNew);
/// "gradientSwatchDialog": name, type and stops of a gradient swatch on a ramp, with the colour,
/// location and midpoint of the selected stop.
bool gradientSwatchDialog(QWidget* parent, const std::shared_ptr<const model::DocumentData>& data,
    const std::shared_ptr<color::ColorEngine>& engine, model::Swatch* swatch, bool isNew);
/// The name a tint swatch is given from its base's name and its tint: "Ocean 40%".
QString tintSwatchName(const QString& baseName, double tint);

} // namespace qv::ui
