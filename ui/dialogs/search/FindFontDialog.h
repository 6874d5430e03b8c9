#pragma once

// The Find Font window: the fonts a document uses, and one replaced by another.

#include "services/fonts/FontListService.h"
#include "ui/contracts/ShellContext.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qv::services {
class OpenDocument;
}

namespace qv::ui {

/// Lists the fonts of the document active when it was made, missing ones first, with whether
/// each is installed and embeddable and how many characters use it, and replaces the chosen one
/// by an installed font as one undo step. GUI thread only.
class FindFontDialog : public QDialog
{
    Q_OBJECT

public:
    /// The window over the context's main window, its parent, for the active document.
    explicit FindFontDialog(const ShellContext& context);
    ~FindFontDialog() override;

private:
    void refresh();
    void refillStyles(const QString& preferred);
    void updateButtons();
    int replaceSelected();
    services::FontListService* fonts() const;

    ShellContext m_context;
    QPointer<services::OpenDocument> m_document;
    QList<services::DocumentFont> m_rows;
    QTreeWidget* m_fontTree = nullptr;
    QComboBox* m_familyCombo = nullptr;
    QComboBox* m_styleCombo = nullptr;
    QCheckBox* m_redefineBox = nullptr;
    QPushButton* m_changeAllButton = nullptr;
    QLabel* m_statusLabel = nullptr;
};

} // namespace qv::ui
