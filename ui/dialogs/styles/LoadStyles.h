#pragma once

// Bringing styles and swatches from another file into the active document: the Load Styles dialog
// and the two flows behind the ids "loadStyles" and "loadSwatches".

#include "model/document/OperationTypes.h"
#include "ui/contracts/ShellContext.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

/// Which kinds of styles of a source document to take, whether all its swatches come along and
/// whether styles of the same name are replaced. Keeps only the counts it shows.
class LoadStylesDialog : public QDialog
{
    Q_OBJECT

public:
    /// The boxes for `source`, named `sourceName`; `kind` ("all", "paragraph", "character",
    /// "object"; empty for all) ticks the style boxes.
    LoadStylesDialog(const model::DocumentData& source, const QString& sourceName, const QString& kind,
        QWidget* parent = nullptr);

    /// The choice the boxes make.
    model::LoadStylesOptions options() const;

private:
    QLabel* m_summaryLabel = nullptr;
    QCheckBox* m_paragraphBox = nullptr;
    QCheckBox* m_characterBox = nullptr;
    QCheckBox* m_objectBox = nullptr;
    QCheckBox* m_swatchesBox = nullptr;
    QCheckBox* m_replaceBox = nullptr;
};

/// Reads the document file at `path` into `out`, as every reader of a named file does: a regular
/// file within the document size limit, so a FIFO or a device is refused at once and a huge file
/// never fills memory. False with the reason in `*error` (when given).
bool readDocumentFile(const QString& path, model::DocumentData& out, QString* error);

/// The folder both file dialogs open in: the active document's, else the one the open and save
/// dialogs last used (when it still exists), else the Documents folder.
QString dialogFolder(const ShellContext& context);

/// Load Styles: asks for a document, then for what to take, and merges it as one undo step; true
/// when the merge ran.
bool loadStylesFromFile(const ShellContext& context);

/// Load Swatches: asks for a swatch exchange file or a document and merges its swatches as one
/// undo step; true when it did.
bool loadSwatchesFromFile(const ShellContext& context);

} // namespace qv::ui
