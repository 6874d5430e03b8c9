#pragma once

// Text Frame Options: columns, inset spacing, vertical justification, first baseline, auto-sizing
// and the text wrap exemption of one or several text frames.

#include "core/Id.h"
#include "model/PropertyValues.h"
#include "ui/dialogs/base/DocumentDialog.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

class LengthEdit;
class SidesEditor;

/// The text frames a frame dialog edits: the selected text frames in selection order; without
/// one, the frames of the main story that holds the text selection (a table cell's or footnote's
/// story leads to its holder), in thread order. Empty without a document.
QList<core::Id> selectedTextFrames(services::OpenDocument* document);

/// Adds the nine reference points, top left to bottom right, with the values 0 to 8.
void fillReferencePointCombo(QComboBox* box);

/// Edits the text frame options of its frames as one undo step "Text Frame Options", with a live
/// preview. It shows the first frame's options; OK writes to every frame only the fields the
/// user changed, each frame keeping its own values in the others, so an untouched OK records
/// nothing (also where a stored value lies outside a field's range). While the column width is
/// not fixed, its field shows the width the first frame's columns have and follows the count,
/// gutter and insets; fixing it keeps that width unless the user types another.
class TextFrameOptionsDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// Most columns of a frame.
    static constexpr int kMaxColumns = 40;
    /// Widest gutter, in points (20 in).
    static constexpr double kMaxGutter = 1440;
    /// Narrowest and widest fixed column, in points (200 in).
    static constexpr double kMinColumnWidth = 1;
    static constexpr double kMaxColumnWidth = 14400;
    /// Largest paragraph spacing limit and first baseline minimum, in points (120 in).
    static constexpr double kMaxSpacing = 8640;

    /// The dialog for `frames` of the context's active document.
    TextFrameOptionsDialog(const ShellContext& context, const QList<core::Id>& frames);
    ~TextFrameOptionsDialog() override;

    /// The options the widgets show.
    model::TextFrameOptions options() const;
    /// Shows `options` without counting it as an edit; values beyond a field's range are clamped.
    void loadOptions(const model::TextFrameOptions& options);

protected:
    bool apply(model::Document& document) override;
    QString validate() const override;

private:
    void buildColumns();
    void buildInsets();
    void buildVerticalJustification();
    void buildFirstBaseline();
    void buildAutoSize();
    void connectChanges();
    void onEdited();
    void updateEnabled();
    void showColumnWidth();

    QList<core::Id> m_frames;
    /// What the widgets showed after the last load: the fields that differ from it were edited.
    model::TextFrameOptions m_shown;
    QSpinBox* m_columns = nullptr;
    LengthEdit* m_gutter = nullptr;
    QCheckBox* m_fixedWidth = nullptr;
    LengthEdit* m_columnWidth = nullptr;
    QCheckBox* m_balance = nullptr;
    SidesEditor* m_insets = nullptr;
    QComboBox* m_verticalJustify = nullptr;
    LengthEdit* m_spacingLimit = nullptr;
    QComboBox* m_firstBaseline = nullptr;
    LengthEdit* m_firstBaselineMin = nullptr;
    QComboBox* m_autoSize = nullptr;
    QComboBox* m_autoSizeAnchor = nullptr;
    QCheckBox* m_ignoreWrap = nullptr;
    bool m_loading = false;
    /// The first frame's width in points; negative when there is no such frame.
    double m_frameWidth = -1;
    /// The stored column width as the field loaded it, which a column width that is not fixed keeps.
    double m_storedColumnWidth = 0;
};

} // namespace qv::ui
