#pragma once

// The Package dialog: what a package of the document will hold and what stands in its way (its
// fonts, placed graphics, colours and inks, and preflight findings), and the package's settings.

#include "io/output/package/Packager.h"
#include "io/pdf/options/PdfExportOptions.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

struct ShellContext;

/// Shows a report of `document` taken once while it is built, and collects the package options,
/// starting from the packager's defaults every time. It packages nothing and writes no settings:
/// the starter reads `options` once it is accepted. GUI thread only.
class PackageDialog : public QDialog
{
    Q_OBJECT

public:
    /// The dialog over `parent` (the shell's window when null); `document` may be null.
    PackageDialog(const ShellContext& shell, services::OpenDocument* document, QWidget* parent = nullptr);
    ~PackageDialog() override;

    /// The options the controls describe: the document's name, the switches, the contact line as
    /// typed and the options of the preset the combo shows (whether or not a PDF is included).
    io::PackageOptions options() const;

private:
    void buildTabs();
    void buildOptions();
    void fillFromDocument(services::OpenDocument* document);
    void fillFonts(const model::DocumentData& snapshot);
    void fillLinks(services::OpenDocument* document);
    void fillColors(const model::DocumentData& snapshot);
    void fillPreflight(services::OpenDocument* document);
    QString summaryText(services::OpenDocument* document, int pages) const;

    QList<io::PdfPreset> m_presets;
    io::PackageOptions m_stored;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_fonts = nullptr;
    QTreeWidget* m_links = nullptr;
    QTreeWidget* m_colors = nullptr;
    QTreeWidget* m_preflight = nullptr;
    QCheckBox* m_copyFonts = nullptr;
    QCheckBox* m_copyLinks = nullptr;
    QCheckBox* m_includePdf = nullptr;
    QComboBox* m_preset = nullptr;
    QCheckBox* m_writeReport = nullptr;
    QLineEdit* m_contact = nullptr;
    int m_fontCount = 0;
    int m_missingFontCount = 0;
    int m_restrictedFontCount = 0;
    int m_linkCount = 0;
    int m_missingLinkCount = 0;
    int m_modifiedLinkCount = 0;
    int m_spotInkCount = 0;
    int m_errorCount = 0;
    int m_warningCount = 0;
    bool m_rgbInUse = false;
};

} // namespace qv::ui
