#pragma once

// The Print dialog: the printer (or a PDF file instead), copies, pages, paper, scaling, colour and
// printer's marks, beside a live preview of the sheets those settings print.

#include "io/output/print/Printing.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

struct ShellContext;

/// Collects the options of one print of `document`. It opens with the print's defaults every time
/// and writes no settings; the starter reads `isPrintToPdf` and `options` once it is accepted. The
/// preview renders in the background 200 ms after the last change of a setting, at most 24 sheets,
/// each small enough for its pane. GUI thread only.
class PrintDialog : public QDialog
{
    Q_OBJECT

public:
    /// The printer entry's data that stands for a PDF file instead of a printer.
    static const QString kPdfMarker;
    /// The preview's constants: the most sheets one render makes, the highest resolution, the pane.
    static constexpr int kPreviewSheetLimit = 24;
    static constexpr double kPreviewResolution = 40;
    static constexpr QSize kPreviewPane { 260, 340 };
    /// The debounce of the preview after a change, milliseconds.
    static constexpr int kPreviewDelayMs = 200;

    /// The dialog over `parent` (the shell's window when null); the shell's unit shows the mark
    /// offset.
    PrintDialog(const ShellContext& shell, services::OpenDocument* document, QWidget* parent = nullptr);
    ~PrintDialog() override;

    /// Shows `options` in the controls and keeps them as the base of `options()`.
    void setOptions(const io::PrintOptions& options);
    /// The options the controls describe over those last set: custom paper stays custom while the
    /// printer's paper is chosen, and the job name passes through.
    io::PrintOptions options() const;
    /// True while "Print to PDF file" is the printer choice.
    bool isPrintToPdf() const;
    /// Why the typed page range names no page; empty when it does or the document has gone.
    QString pageRangeProblem() const;
    /// Closes with Accepted unless the page range names no page; then it shows why.
    void accept() override;

    /// The paper the preview renders on, points.
    QSizeF previewPaperSize() const;
    /// Cancels a running render and starts one for the current settings (the preview timer's end).
    void refreshPreview();
    /// Steps to the previous or next preview sheet.
    void previousSheet();
    void nextSheet();

Q_SIGNALS:
    /// The preview shows a finished render, or was emptied because no render could start.
    void previewReady();

private:
    struct Private;

    void buildGeneralGroup(QVBoxLayout* column);
    void buildSetupGroup(QVBoxLayout* column);
    void buildMarksGroup(QVBoxLayout* column);
    void buildPreviewColumn(QHBoxLayout* body);
    void connectScheduling();
    void schedulePreview();
    void showPreviewSheet();
    void takePreview(const QList<QImage>& sheets, quint64 generation);
    QSizeF printerPaper(const QString& printer) const;

    std::unique_ptr<Private> d;
};

} // namespace qv::ui
