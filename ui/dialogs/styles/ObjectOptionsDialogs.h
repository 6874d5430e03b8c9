#pragma once

// The Corner Options and Type on a Path Options dialogs: the corners of the selected objects, and
// how the text on one object's path runs along it.

#include "core/Id.h"
#include "model/PageObject.h"
#include "model/PropertyValues.h"
#include "ui/dialogs/base/DocumentDialog.h"

#include <QList>

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QToolButton;

namespace qv::ui {

class LengthEdit;

/// The shape and size of the four corners, written as the objects' own corner property. An OK
/// on the values as they opened writes nothing.
class CornerOptionsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// Largest corner size in points, as the object style's corner editor allows.
    static constexpr double kMaxCornerSize = 10000;

    /// The dialog for `objects` (in selection order) of the shell's active document; the first
    /// that exists gives the values shown.
    CornerOptionsDialog(const ShellContext& shell, const QList<core::Id>& objects);

    /// The corners the controls show.
    model::CornerOptions corners() const;

protected:
    bool apply(model::Document& document) override;

private:
    void cornerEdited(int corner);
    void linkToggled(bool checked);
    void copyFirstCorner();
    void showCorners(const model::CornerOptions& corners);

    const QList<core::Id> m_objects;
    bool m_syncing = false;
    std::array<QComboBox*, 4> m_typeCombos {};
    std::array<LengthEdit*, 4> m_sizeEdits {};
    QToolButton* m_linkButton = nullptr;
    QLabel* m_hintLabel = nullptr;
    model::CornerOptions m_loaded; ///< as shown when the dialog opened
};

/// Alignment, spacing, flip and the stretch of the path the text on a path uses. An OK on the
/// values as they opened writes nothing, and a percentage left alone keeps its exact fraction.
class TypeOnPathOptionsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// The dialog for `object` of the shell's active document.
    TypeOnPathOptionsDialog(const ShellContext& shell, core::Id object);

    /// The options the controls give.
    model::TextPathOptions options() const;

protected:
    bool apply(model::Document& document) override;
    QString validate() const override;

private:
    const core::Id m_object;
    bool m_loading = false;
    model::TextPathOptions m_loaded; ///< as read when the dialog opened
    QComboBox* m_effectCombo = nullptr;
    QComboBox* m_alignCombo = nullptr;
    QDoubleSpinBox* m_spacingSpin = nullptr;
    QCheckBox* m_flipCheck = nullptr;
    QDoubleSpinBox* m_startSpin = nullptr;
    QDoubleSpinBox* m_endSpin = nullptr;
};

/// The object the type-on-path dialog opens for: the first selected object with text on its
/// path, else the path whose text holds the text cursor; 0 when there is none.
core::Id typeOnPathTarget(const ShellContext& shell);

/// A percentage field: 0 to 100, one decimal, " %", named `objectName`.
QDoubleSpinBox* makePercentSpin(QWidget* parent, const QString& objectName);

} // namespace qv::ui
