#pragma once

// The Export Images dialog: the pages, resolution, colour space and the few switches of an export
// of pages as PNG, JPEG or TIFF files, in the format the chosen file name asked for.

#include "io/output/raster/ImageExport.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

struct ShellContext;

/// The filter of the Export file dialog: PDF, then the three image formats.
QString exportFileFilter();
/// What the suffix of the path's file name exports: 1 PNG, 2 JPEG, 3 TIFF (any case); 0 (PDF) for
/// every other suffix and for none.
int exportKindOf(const QString& path);

/// Collects the options of one image export of `document` in `format` (0 PNG, 1 JPEG, 2 TIFF).
/// It opens with the export's defaults every time and writes no settings; the starter completes
/// the options with the file's base name and folder. GUI thread only.
class ExportImagesDialog : public QDialog
{
    Q_OBJECT

public:
    /// The dialog over `parent` (the shell's window when null).
    ExportImagesDialog(const ShellContext& shell, services::OpenDocument* document, int format,
        QWidget* parent = nullptr);
    ~ExportImagesDialog() override;

    /// The options the controls describe over the defaults; the format is the dialog's, and a
    /// transparent background only ever goes with PNG.
    io::RasterExportOptions options() const;
    /// Closes with Accepted unless the problem line has something to say.
    void accept() override;

private:
    void buildForm();
    void setOptions(const io::RasterExportOptions& options);
    QString problemText() const;
    void updateProblem();

    QPointer<services::OpenDocument> m_document;
    io::RasterExportOptions m_stored;
    QLineEdit* m_pageRange = nullptr;
    QCheckBox* m_spreads = nullptr;
    QDoubleSpinBox* m_resolution = nullptr;
    QComboBox* m_colorSpace = nullptr;
    QSpinBox* m_quality = nullptr;
    QCheckBox* m_antialias = nullptr;
    QCheckBox* m_transparent = nullptr;
    QCheckBox* m_bleed = nullptr;
    QCheckBox* m_embedProfile = nullptr;
    QLabel* m_problem = nullptr;
};

} // namespace qv::ui
