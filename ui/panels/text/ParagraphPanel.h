#pragma once

// The Paragraph panel: alignment, indents, spacing, drop caps, hyphenation, baseline grid, lists
// and the composer of the targeted paragraphs.

#include "model/ParaProps.h"
#include "ui/panels/base/PanelBase.h"

#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace qv::ui {

class MixedCheckBox;
class TextGlyphButton;
class ValueField;

/// One list paragraph run of a story turned into text: the paragraphs and each one's new text.
struct ListTextConversion
{
    core::Id story = core::kNoId;
    int firstParagraph = 0;
    int lastParagraph = 0;
    QList<QString> texts;
};

/// The text a list label becomes: the label, then a tab after a non-empty label lacking one, for
/// bullets always and for numbers when their format holds "^t"; a missing label gets nothing.
QString listLabelAsText(const QString& label, core::ListType type, const QString& numberFormat);

/// The docked panel "paragraph" (Ctrl+Alt+T): shows the paragraph formatting every targeted
/// paragraph shares and writes each edit to all of them as one undo step.
class ParagraphPanel : public PanelBase
{
    Q_OBJECT

public:
    /// A panel child of `parent` (the main window).
    explicit ParagraphPanel(QObject* parent = nullptr);

protected:
    void refresh() override;

private:
    using PatchOf = std::function<model::ParaProps(double value)>;
    /// A value row: its field, the unit it follows (vertical or horizontal) and its reading.
    struct ValueRow
    {
        ValueField* field = nullptr;
        bool vertical = false;
        bool length = true;
        std::function<std::optional<double>(const model::ParaProps&)> read;
    };

    QWidget* build();
    void buildValueRows(QWidget* parent);
    QWidget* buildOptionRow(QWidget* parent);
    void buildMenu();
    void bindValueField(ValueField* field, const QString& label, PatchOf patch);
    /// An edit of a button, box or menu entry: the patch, then the document's state shown again.
    void applyAndRefresh(const model::ParaProps& props, const QString& label);
    void applyToTarget(const model::ParaProps& props, const QString& label);
    void convertListToText();
    /// The conversions the targeted paragraphs need; empty when none of them is in a list.
    QList<ListTextConversion> listConversions() const;

    QWidget* body = nullptr;
    QList<std::pair<TextGlyphButton*, core::Alignment>> alignmentButtons;
    QList<ValueRow> valueRows;
    MixedCheckBox* hyphenateBox = nullptr;
    TextGlyphButton* gridOffButton = nullptr;
    TextGlyphButton* gridOnButton = nullptr;
    QToolButton* bulletsButton = nullptr;
    QToolButton* numberingButton = nullptr;
    QList<QAction*> targetActions;
    QAction* convertAction = nullptr;
    QAction* paragraphComposerAction = nullptr;
    QAction* singleLineComposerAction = nullptr;
};

} // namespace qv::ui
