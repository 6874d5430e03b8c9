#pragma once

// The Color panel: the fill or stroke colour of the current target in CMYK, RGB or Lab sliders or
// picked from a spectrum. A chosen colour becomes an unnamed colour (a process swatch named after
// its value) applied at 100 %; a named swatch is never changed. One drag is one undo step.

#include "core/ColorValue.h"
#include "core/Id.h"
#include "ui/panels/base/PanelBase.h"

#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QToolButton;

namespace qv::model {
class Document;
struct Swatch;
} // namespace qv::model

namespace qv::ui {

class ColorProxyWidget;
class ColorSlidersWidget;
class ColorSpectrumBar;
class SliderRow;

/// The panel "color" (F6).
class ColorPanel : public PanelBase
{
    Q_OBJECT

public:
    explicit ColorPanel(QObject* parent = nullptr);

    /// Names the applied unnamed colour, or makes a swatch of the default colour.
    void addToSwatches();
    /// Gives the fill the stroke's paint and the stroke the fill's, as one step.
    void swapFillAndStroke();
    /// Moves an out-of-gamut colour to the nearest printable one in its own mode.
    void fixGamut();
    /// Applies [None] to the focused side.
    void applyNone();
    /// Sets the tint of the applied swatch.
    void applyTint(double tint);
    /// Shows the sliders in RGB, CMYK or Lab.
    void setColorMode(core::ColorSpace space);
    /// A colour picked from the spectrum.
    void pickSpectrumColor(const QColor& colour);
    /// One slider or spectrum edit begins, changes the colour, ends.
    void beginColorEdit();
    void colorEdited(const core::ColorValue& colour);
    void endColorEdit();
    /// Whether the focused side's target is the defaults for new objects.
    bool isDefaultsTarget() const;

    ColorSlidersWidget* sliders() const { return m_sliders; }

protected:
    void refresh() override;
    void stateChanged(const QByteArray& key) override;

private:
    QWidget* build();
    void buildActions();
    void connectControls();
    /// Finds or makes the unnamed colour of `colour` (moving the drag's own one along) and applies it.
    void applyUnnamedColor(model::Document& document, const core::ColorValue& colour);
    /// Replaces the drag's swatch by an older unnamed colour of the same value.
    void mergeEditedSwatch(model::Document& document);
    QString sideLabel() const;
    void refreshSliders(const std::optional<core::ColorValue>& defaultColor, const model::Swatch* swatch);
    void refreshNameAndTint(bool active, const std::optional<core::ColorValue>& defaultColor,
        const model::Swatch* swatch, std::optional<core::Id> appliedSwatch, std::optional<double> tint);

    ColorProxyWidget* m_proxy = nullptr;
    QToolButton* m_swapButton = nullptr;
    QToolButton* m_noneButton = nullptr;
    QComboBox* m_modeCombo = nullptr;
    QLabel* m_nameLabel = nullptr;
    ColorSlidersWidget* m_sliders = nullptr;
    SliderRow* m_tintRow = nullptr;
    ColorSpectrumBar* m_spectrum = nullptr;
    QToolButton* m_gamutButton = nullptr;
    QToolButton* m_addButton = nullptr;
    QAction* m_cmykAction = nullptr;
    QAction* m_rgbAction = nullptr;
    QAction* m_labAction = nullptr;
    QAction* m_addAction = nullptr;
    bool m_editing = false;
    bool m_editingDefaults = false;
    core::Id m_editSwatch = core::kNoId;
    std::optional<core::Id> m_lastSwatch;
    std::optional<core::ColorValue> m_lastColor;
};

} // namespace qv::ui
