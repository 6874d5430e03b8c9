/*
 * Shows the options of a page image export as a form, reads them back, and keeps the form open
 * while they have a problem; two free helpers give the file filter and turn a file suffix into a
 * kind of export. The format is fixed in the constructor, and the form is built around it, with
 * rows and colour spaces that depend on it. Values enter the controls through setOptions and leave
 * through options, both resting on m_stored for whatever has no control. Edits to the connected
 * controls refresh the problem line, and accept repeats the same check before it closes.
 */
#include "ui/output/images/ExportImagesDialog.h"

#include "model/document/Document.h"
#include "services/session/OpenDocument.h"
#include "ui/contracts/ShellContext.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/output/jobs/OutputChecks.h"
#include "ui/output/jobs/OutputStarters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

constexpr int kImagesFormSpacing = 6;
/// Wide enough for the longest problem line on two lines.
constexpr int kImagesDialogMinimumWidth = 380;

bool isImageFormat(int format, io::RasterFormat which)
{
    return format == int(which);
}

} // namespace

QString exportFileFilter()
{
    return QObject::tr("Adobe PDF (*.pdf);;PNG (*.png);;JPEG (*.jpg *.jpeg);;TIFF (*.tif *.tiff)");
}

// Kinds run one above the dialog's format numbers because 0 is taken by PDF: "Photo.JPEG" gives
// the suffix "jpeg" and so 2, while the dialog takes 1 for JPEG.
int exportKindOf(const QString& path)
{
    // Only the part after the last dot counts, so "a.png.tif" is a TIFF.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return 1;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return 2;
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return 3;
    return 0;
}

ExportImagesDialog::ExportImagesDialog(
    const ShellContext& shell, services::OpenDocument* document, int format, QWidget* parent)
    : QDialog(parent ? parent : shell.mainWindow)
    , m_document(document)
{
    setObjectName(QStringLiteral("exportImagesDialog"));
    // A number outside the enum's range becomes PNG. This has to come before the title lookup,
    // where the number indexes an array of three.
    if (format < int(io::RasterFormat::Png) || format > int(io::RasterFormat::Tiff))
        format = int(io::RasterFormat::Png);
    m_stored.format = io::RasterFormat(format);
    const char* titles[] = { QT_TR_NOOP("Export PNG"), QT_TR_NOOP("Export JPEG"), QT_TR_NOOP("Export TIFF") };
    setWindowTitle(tr(titles[format]));
    // The order matters: buildForm reads m_stored.format and creates the controls that setOptions
    // then fills.
    buildForm();
    setOptions(m_stored);
    setMinimumWidth(kImagesDialogMinimumWidth);
}

ExportImagesDialog::~ExportImagesDialog() = default;

void ExportImagesDialog::buildForm()
{
    const int format = int(m_stored.format);
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(kImagesFormSpacing);
    top->addLayout(form);

    m_pageRange = new QLineEdit(this);
    m_pageRange->setObjectName(QStringLiteral("img.pageRange"));
    m_pageRange->setPlaceholderText(tr("All"));
    form->addRow(tr("Pages:"), m_pageRange);
    m_spreads = new QCheckBox(tr("Spreads"), this);
    m_spreads->setObjectName(QStringLiteral("img.spreads"));
    form->addRow(QString(), m_spreads);

    m_resolution = new QDoubleSpinBox(this);
    m_resolution->setObjectName(QStringLiteral("img.resolution"));
    // Every resolution the export takes, so that options handed in are never cut on the way; the
    // problem line refuses a page too large for one image.
    m_resolution->setRange(io::kMinImageExportResolution, io::kMaxImageExportResolution);
    m_resolution->setDecimals(0);
    m_resolution->setSuffix(QObject::tr(" ppi"));
    form->addRow(tr("Resolution:"), m_resolution);

    m_colorSpace = new QComboBox(this);
    m_colorSpace->setObjectName(QStringLiteral("img.colorSpace"));
    addComboItem(m_colorSpace, tr("RGB"), int(io::RasterColorSpace::Rgb));
    addComboItem(m_colorSpace, tr("Gray"), int(io::RasterColorSpace::Gray));
    // PNG is offered RGB and Gray only; JPEG and TIFF get CMYK as well.
    if (!isImageFormat(format, io::RasterFormat::Png))
        addComboItem(m_colorSpace, tr("CMYK"), int(io::RasterColorSpace::Cmyk));
    form->addRow(tr("Color space:"), m_colorSpace);

    m_quality = new QSpinBox(this);
    m_quality->setObjectName(QStringLiteral("img.jpegQuality"));
    m_quality->setRange(1, 100);
    form->addRow(tr("Quality:"), m_quality);
    // A hidden row keeps its control, so setOptions and options can use the quality box in every
    // format without a null check.
    form->setRowVisible(m_quality, isImageFormat(format, io::RasterFormat::Jpeg));

    m_antialias = new QCheckBox(tr("Anti-alias"), this);
    m_antialias->setObjectName(QStringLiteral("img.antialiasing"));
    form->addRow(QString(), m_antialias);
    m_transparent = new QCheckBox(tr("Transparent background"), this);
    m_transparent->setObjectName(QStringLiteral("img.transparentBackground"));
    form->addRow(QString(), m_transparent);
    form->setRowVisible(m_transparent, isImageFormat(format, io::RasterFormat::Png));
    m_bleed = new QCheckBox(tr("Use the document's bleed settings"), this);
    m_bleed->setObjectName(QStringLiteral("img.includeBleed"));
    form->addRow(QString(), m_bleed);
    m_embedProfile = new QCheckBox(tr("Embed the color profile"), this);
    m_embedProfile->setObjectName(QStringLiteral("img.embedProfile"));
    form->addRow(QString(), m_embedProfile);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("img.problem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    top->addWidget(m_problem);

    output::addOutputButtons(this, top, tr("Export"), QStringLiteral("img.export"));

    // Connected last, because updateProblem reads all the controls and writes to m_problem, so
    // each of them must exist before a signal can arrive. The quality, anti-alias and profile
    // controls are not connected; changing them leaves the problem line as it is until the next
    // check.
    connect(m_pageRange, &QLineEdit::textChanged, this, &ExportImagesDialog::updateProblem);
    connect(m_colorSpace, &QComboBox::currentIndexChanged, this, &ExportImagesDialog::updateProblem);
    connect(m_transparent, &QCheckBox::toggled, this, &ExportImagesDialog::updateProblem);
    // The size of the largest page image follows these three.
    connect(m_resolution, &QDoubleSpinBox::valueChanged, this, &ExportImagesDialog::updateProblem);
    connect(m_spreads, &QCheckBox::toggled, this, &ExportImagesDialog::updateProblem);
    connect(m_bleed, &QCheckBox::toggled, this, &ExportImagesDialog::updateProblem);
}

io::RasterExportOptions ExportImagesDialog::options() const
{
    // Starting from m_stored carries along the format and any option that has no control here.
    io::RasterExportOptions o = m_stored;
    o.pageRange = m_pageRange->text().trimmed();
    o.spreads = m_spreads->isChecked();
    o.resolution = m_resolution->value();
    o.colorSpace = io::RasterColorSpace(comboValue(m_colorSpace, 0));
    o.jpegQuality = m_quality->value();
    o.antialiasing = m_antialias->isChecked();
    o.transparentBackground = m_transparent->isChecked() && o.format == io::RasterFormat::Png;
    o.includeBleed = m_bleed->isChecked();
    o.embedProfile = m_embedProfile->isChecked();
    return o;
}

void ExportImagesDialog::setOptions(const io::RasterExportOptions& options)
{
    // The format is taken out before m_stored is overwritten, so options of another format cannot
    // change the dialog's own. It also makes the constructor's call work, where the argument is
    // m_stored itself.
    const io::RasterFormat format = m_stored.format;
    m_stored = options;
    m_stored.format = format;
    m_pageRange->setText(options.pageRange);
    m_spreads->setChecked(options.spreads);
    m_resolution->setValue(options.resolution);
    setComboValue(m_colorSpace, int(options.colorSpace));
    m_quality->setValue(options.jpegQuality);
    m_antialias->setChecked(options.antialiasing);
    // Same rule as in options: the box is hidden for JPEG and TIFF, so it must not stay checked
    // where the user cannot see it.
    m_transparent->setChecked(options.transparentBackground && format == io::RasterFormat::Png);
    m_bleed->setChecked(options.includeBleed);
    m_embedProfile->setChecked(options.embedProfile);
    // The setters above may already have run updateProblem on a half-filled form, or not at all
    // where a value did not change; this call settles the line on the final values.
    updateProblem();
}

// Returns the first problem found, or an empty string when there is none: the page range first,
// then the options by themselves, then the image size. Reads the controls afresh and changes
// nothing.
QString ExportImagesDialog::problemText() const
{
    const io::RasterExportOptions o = options();
    // m_document turns null when the document is destroyed while the dialog is open; then only the
    // check that needs no document is left. The shared pointer keeps one snapshot alive for both
    // document checks.
    const std::shared_ptr<const model::DocumentData> snapshot
        = m_document ? m_document->document()->data() : std::shared_ptr<const model::DocumentData>();
    if (snapshot) {
        if (QString range = output::checkPageRange(*snapshot, o.pageRange, nullptr); !range.isEmpty())
            return range;
    }
    if (QString invalid = output::rasterOptionsProblem(o); !invalid.isEmpty())
        return invalid;
    // Comes last, so the size is only worked out for a range and options that have passed.
    return snapshot ? io::rasterSizeProblem(*snapshot, o) : QString();
}

void ExportImagesDialog::updateProblem()
{
    const QString text = problemText();
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

void ExportImagesDialog::accept()
{
    // Brings the line up to date first, so that when the dialog refuses to close, the reason is on
    // show.
    updateProblem();
    if (problemText().isEmpty())
        QDialog::accept();
}

} // namespace qv::ui
