#pragma once

// A combo box of the document's swatches with colour chips.

#include "core/Id.h"

#include <QComboBox>

#include <memory>

namespace qv::color {
class ColorEngine;
} // namespace qv::color

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

/// The document's swatches in document order, each with its 16 x 16 chip, its name and its id in
/// the user role. Only a user's pick emits.
class SwatchCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit SwatchCombo(QWidget* parent = nullptr);

    /// Refills the items from the snapshot, gradients and [None] only when asked; the current
    /// swatch stays current while it exists (none otherwise). Emits nothing.
    void setSwatches(const std::shared_ptr<const model::DocumentData>& snapshot,
        const std::shared_ptr<color::ColorEngine>& engine, bool withGradients, bool withNone);
    /// Makes the item of `swatchId` current, no item for 0 or an unknown id. Emits nothing.
    void setCurrentSwatch(core::Id swatchId);
    /// The id of the current item; 0 when none.
    core::Id currentSwatch() const;

Q_SIGNALS:
    /// The user picked the swatch.
    void swatchChosen(quint64 swatchId);

private:
    void handleActivated(int index);

    bool m_refilling = false;
};

} // namespace qv::ui
