#pragma once

// Table of Contents: defines a table of contents and generates it into a story.

#include "core/Id.h"
#include "model/DocumentSettings.h"
#include "ui/dialogs/base/DocumentDialog.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace qv::model {
class DocumentData;
struct ParagraphStyle;
} // namespace qv::model

namespace qv::ui {

/// Edits a table-of-contents definition (a new one, or the stored one of `toc`) and generates it
/// into its target story, or into a new text frame filling the active page's margins when the
/// target names no story, as one undo step "Table of Contents". The tab leaders typed for the
/// entry levels go into the entry paragraph styles in the same step.
class TocDialog : public DocumentDialog
{
    Q_OBJECT

public:
    /// The dialog generating into `story` (0: a new frame), editing the stored table `toc` (0: a new one).
    TocDialog(const ShellContext& context, core::Id story, core::Id toc);
    ~TocDialog() override;

    /// The definition as the dialog shows it; a missing name becomes the title.
    model::TocSpec spec() const;
    /// Lists the paragraph style named `styleName`; its level is `level` (at most 9) when above 0,
    /// else one below the last listed. False when there is none or it is listed already.
    bool addStyle(const QString& styleName, int level);
    /// Takes the first listed level of the style named `styleName` out; false when none.
    bool removeStyle(const QString& styleName);

protected:
    bool apply(model::Document& document) override;
    QString validate() const override;

private:
    void buildTitleGroup();
    void buildStylesGroup();
    void buildEntryGroup();
    void connectSignals();
    void refreshLists();
    void loadSelectedEntry();
    void storeSelectedEntry();
    /// The level of the selected row; null when none.
    model::TocLevel* selectedLevel();
    const model::TocLevel* selectedLevel() const;
    /// The leader shown for the selected level: the typed one, else that of its entry style.
    QString leaderText() const;
    /// The entry style of `level` in `data`; null when it has none yet.
    static const model::ParagraphStyle* entryStyleOf(const model::DocumentData& snapshot, const model::TocLevel& level);
    /// The story the table goes into: the target, or a new frame on the active page; 0 when refused.
    core::Id targetFor(model::Document& document);
    /// Writes the typed leaders into the entry styles; false with the problem shown when refused.
    bool writeLeaders(model::Document& document, core::Id story);

    core::Id m_targetStory = core::kNoId;
    model::TocSpec m_edited;
    QHash<core::Id, QString> m_editedLeaders;
    bool m_loading = false;
    QLineEdit* m_title = nullptr;
    QComboBox* m_titleStyle = nullptr;
    QListWidget* m_included = nullptr;
    QListWidget* m_others = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QSpinBox* m_level = nullptr;
    QComboBox* m_entryStyle = nullptr;
    QCheckBox* m_pageNumber = nullptr;
    QLineEdit* m_separator = nullptr;
    QLineEdit* m_leader = nullptr;
    QComboBox* m_numberStyle = nullptr;
    QCheckBox* m_hiddenLayers = nullptr;
};

/// The story a table of contents would go into: the story of the text selection, else that of the
/// only selected text frame; 0 without either.
core::Id tocTargetStory(const services::OpenDocument* document);

/// Opens the Table of Contents dialog on the active document, over the table of contents the
/// caret is in, else generating a new one (into the selected story only when it is empty, so no
/// text is ever replaced), and hints what became of it.
void openTableOfContents(const ShellContext& context);

} // namespace qv::ui
