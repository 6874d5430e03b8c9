#pragma once

// One slider row per component of a CMYK, RGB or Lab colour, each track tinted with the colours
// it would give.

#include "core/ColorValue.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QSpinBox;

namespace qv::color {
class ColorEngine;
} // namespace qv::color

namespace qv::ui {

class SliderRow;

/// The index of a colour mode in the mode choosers: CMYK 0, RGB 1, Lab 2.
int colorModeIndex(core::ColorSpace space);
/// The colour space of mode chooser index `index`: RGB 1, Lab 2, CMYK for any other.
core::ColorSpace colorModeSpace(int index);

/// The component sliders of one colour value; holds only RGB, CMYK and Lab values.
class ColorSlidersWidget : public QWidget
{
    Q_OBJECT

public:
    /// Where a component's value is shown and typed.
    enum class ValueEntry {
        inRow, ///< the row's own value text, typed after a click on it (the compact panels)
        fields, ///< a number field beside each row, always open to typing (the dialogs)
    };

    /// Four rows named "<namePrefix>Slider0" to "...3", showing CMYK black; with number fields,
    /// the fields beside them are named "<namePrefix>Field0" to "...3".
    explicit ColorSlidersWidget(
        const QString& namePrefix, QWidget* parent = nullptr, ValueEntry entry = ValueEntry::inRow);

    /// The colour shown, its name and tint included.
    const core::ColorValue& color() const { return m_color; }
    /// Shows `value` (registration as CMYK black, none as CMYK white, gray converted to CMYK);
    /// emits nothing.
    void setColor(const core::ColorValue& value);
    /// Converts the colour to RGB, CMYK or Lab (other spaces are ignored); emits nothing.
    void setColorSpace(core::ColorSpace space);
    /// The engine conversions and track colours use; null for a default engine.
    void setColorEngine(const std::shared_ptr<color::ColorEngine>& engine);
    /// The row of component `index`.
    SliderRow* row(int index) const { return m_rows.value(index); }
    /// The number field of component `index`; null without number fields.
    QSpinBox* field(int index) const { return m_fields.value(index); }

Q_SIGNALS:
    /// An edit on a row began.
    void editingStarted();
    /// A row changed the colour.
    void colorChanged(const qv::core::ColorValue& color);
    /// The edit on a row ended.
    void editingFinished();

private:
    void layoutRows();
    void tintRows();
    void rowChanged(int index, double value);
    void fieldChanged(int index, int value);
    void showFieldValue(int index);
    const color::ColorEngine& engine() const;

    core::ColorValue m_color;
    std::shared_ptr<color::ColorEngine> m_engine;
    QList<SliderRow*> m_rows;
    QList<QSpinBox*> m_fields;
};

} // namespace qv::ui
