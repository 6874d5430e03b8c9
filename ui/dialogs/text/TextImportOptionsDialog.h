#pragma once

// The import options of the text files of one Place command: how styles, tables, quotes and notes
// come in, and how a plain-text file is decoded and split into paragraphs.

#include "io/textimport/model/ImportedText.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QVBoxLayout;

namespace qv::ui {

/// Edits `io::TextImportOptions`. The "Plain Text" group is enabled only for a plain-text file;
/// the last check box shows the setting "place/showImportOptions", which the caller writes.
class TextImportOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    /// The dialog for the file `fileName` (no folder; empty for none), at the dialog's defaults;
    /// `showOptions` checks "Show these options when placing text".
    TextImportOptionsDialog(const QString& fileName, bool plainText, bool showOptions, QWidget* parent);
    ~TextImportOptionsDialog() override;

    /// Shows `options`; an encoding the list lacks is added as its last item.
    void setOptions(const io::TextImportOptions& options);
    /// The options shown.
    io::TextImportOptions options() const;
    /// True while "Show these options when placing text" is checked.
    bool showsOptionsWhenPlacing() const;

private:
    void buildFormatting(QVBoxLayout* layout);
    void buildPlainText(QVBoxLayout* layout, bool plainText);

    QComboBox* m_formatting = nullptr;
    QCheckBox* m_tablesAsText = nullptr;
    QCheckBox* m_smartQuotes = nullptr;
    QCheckBox* m_footnotes = nullptr;
    QGroupBox* m_plainTextGroup = nullptr;
    QComboBox* m_encoding = nullptr;
    QComboBox* m_paragraphs = nullptr;
    QCheckBox* m_stripSpaces = nullptr;
    QCheckBox* m_showOptions = nullptr;
};

} // namespace qv::ui
