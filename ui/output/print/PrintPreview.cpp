// The Print dialog's preview column: the sheets rendered in the background after each pause in
// the user's changes, one shown at a time with a counter and buttons to step through them.

#include "ui/output/print/PrintDialog.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "ui/output/jobs/OutputChecks.h"
#include "ui/output/jobs/PrintHook.h"
#include "ui/output/print/PrintDialog_p.h"
#include "ui/output/print/PrinterSource.h"
#include "ui/widgets/theme/Icons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// The paper a preview falls back on: A4, points.
constexpr QSizeF kFallbackPaper(595.276, 841.89);
/// The image is fitted this much smaller than its pane, pixels, so that the frame stays visible.
constexpr int kPreviewInset = 8;
/// Each sheet is rendered at most this many times the pane's size: sharp when the pane is scaled
/// down from it, and bounded whatever the paper (a 216-inch sheet at 40 ppi would be 300 MB).
constexpr int kPreviewOversampling = 2;

} // namespace

// Creates the sheet's label, the counter and the two step buttons. They must all exist before
// showPreviewSheet is called, since it writes to each of them without a test.
void PrintDialog::buildPreviewColumn(QHBoxLayout* body)
{
    auto* column = new QVBoxLayout;
    body->addLayout(column, 0);
    d->previewLabel = new QLabel(this);
    d->previewLabel->setObjectName(QStringLiteral("print.preview"));
    // A fixed size keeps the dialog's layout still while sheets of different shapes come and go.
    d->previewLabel->setFixedSize(kPreviewPane);
    d->previewLabel->setAlignment(Qt::AlignCenter);
    d->previewLabel->setFrameShape(QFrame::StyledPanel);
    d->previewLabel->setAccessibleName(tr("Print preview"));
    column->addWidget(d->previewLabel);

    auto* row = new QHBoxLayout;
    // The buttons show only an icon, so the same text serves as tooltip and as the name for
    // assistive tools.
    const auto makeButton = [this](const QString& name, const QString& icon, const QString& text) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setAutoRaise(true);
        button->setIcon(Theme::icon(icon));
        button->setToolTip(text);
        button->setAccessibleName(text);
        return button;
    };
    d->previousButton = makeButton(QStringLiteral("print.previewPrevious"), QStringLiteral("chevron-left"), tr("Previous sheet"));
    d->sheetLabel = new QLabel(this);
    d->sheetLabel->setObjectName(QStringLiteral("print.previewLabel"));
    d->sheetLabel->setAlignment(Qt::AlignCenter);
    d->nextButton = makeButton(QStringLiteral("print.previewNext"), QStringLiteral("chevron-right"), tr("Next sheet"));
    row->addWidget(d->previousButton);
    row->addWidget(d->sheetLabel, 1);
    row->addWidget(d->nextButton);
    column->addLayout(row);
    column->addStretch();
    connect(d->previousButton, &QToolButton::clicked, this, &PrintDialog::previousSheet);
    connect(d->nextButton, &QToolButton::clicked, this, &PrintDialog::nextSheet);
    // No sheets exist yet, so this shows "No preview" and disables both buttons.
    showPreviewSheet();
}

QSizeF PrintDialog::printerPaper(const QString& printer) const
{
    // Asking CUPS takes a round trip to the server: once per printer and dialog.
    const auto known = d->printerPapers.constFind(printer);
    if (known != d->printerPapers.constEnd())
        return *known;
    const output::PrinterSource& source = output::printerSource();
    const QSizeF size = source.defaultPaper ? source.defaultPaper(printer) : QSizeF();
    // An invalid size is stored too, so a printer that gave no paper is not asked again.
    d->printerPapers.insert(printer, size);
    return size;
}

// Picks the paper by the chosen kind, then turns it to the chosen orientation. Printing to PDF has
// no printer name and so uses the fallback, as does a printer whose paper is unknown.
QSizeF PrintDialog::previewPaperSize() const
{
    const io::PrintOptions o = options();
    QSizeF size = kFallbackPaper;
    if (o.paper == io::PrintPaper::CustomSize) {
        size = o.paperSize;
    } else if (o.paper == io::PrintPaper::DocumentSize && d->document) {
        // The document's size is returned as it stands; the landscape setting does not turn it.
        return d->document->document()->data()->settings.pageSize;
    } else {
        if (!o.printerName.isEmpty()) {
            const QSizeF printer = printerPaper(o.printerName);
            if (printer.isValid() && !printer.isEmpty())
                size = printer;
        }
        // Reached for the document's size only when the document has gone; the substitute is not
        // turned either.
        if (o.paper == io::PrintPaper::DocumentSize)
            return size;
    }
    // Swaps the sides only when the paper lies the other way. The 595.276 x 841.89 fallback
    // becomes 841.89 x 595.276 for landscape, while paper that is already wide stays as it is.
    if ((size.width() > size.height()) != o.landscape)
        size.transpose();
    return size;
}

void PrintDialog::refreshPreview()
{
    // A direct call may come while the timer still waits; stopping it avoids a second render of
    // the same settings.
    d->previewTimer->stop();
    const QString problem = pageRangeProblem();
    d->problem->setText(problem);
    d->problem->setVisible(!problem.isEmpty());
    // The old render gets its flag raised and the next one gets a new flag. Lowering and reusing
    // the old one could let a render that had not yet looked at it carry on.
    if (d->cancelFlag) {
        d->cancelFlag->exchange(true);
        d->cancelFlag.reset();
    }
    // Counted up even when no render follows, so that a result already queued from an earlier one
    // is dropped.
    const quint64 generation = ++d->previewGeneration;
    std::function<QList<QImage>(const std::atomic<bool>&)> task;
    if (problem.isEmpty() && d->document) {
        // The controls are read here, on the GUI thread; the worker gets only the finished task.
        // The pixel limit is 520 x 680: an A4 sheet at 40 ppi is about 331 x 468 and fits below
        // it.
        task = output::printPreviewTask(d->document, options(), previewPaperSize(), kPreviewResolution,
            kPreviewSheetLimit, kPreviewPane * kPreviewOversampling);
    }
    if (!task) {
        d->rendering = false;
        d->sheets.clear();
        d->currentSheet = 0;
        showPreviewSheet();
        Q_EMIT previewReady();
        return;
    }
    d->rendering = true;
    // The earlier sheets stay on view, marked as updating, until the new ones arrive.
    showPreviewSheet();
    auto flag = std::make_shared<std::atomic<bool>>(false);
    d->cancelFlag = flag;
    // The dialog may close during the render. The pointer is carried along and tested only in the
    // queued call.
    const QPointer<PrintDialog> dialog(this);
    QThreadPool::globalInstance()->start(
        [dialog, task = std::move(task), flag, generation] {
            QList<QImage> sheets = task(*flag);
            if (flag->load())
                return;
            // Posted to the application object, which does not go away with the dialog. The call
            // then runs on the GUI thread, where the dialog cannot be destroyed between the test
            // and takePreview.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [dialog, sheets = std::move(sheets), generation] {
                    if (dialog)
                        dialog->takePreview(sheets, generation);
                },
                Qt::QueuedConnection);
        },
        0);
}

void PrintDialog::takePreview(const QList<QImage>& sheets, quint64 generation)
{
    // The flag can be raised just after the worker's last look at it, so the number decides: if
    // render 3 is queued when render 4 starts, 3 is discarded here.
    if (generation != d->previewGeneration)
        return; // a newer request is under way
    d->rendering = false;
    d->cancelFlag.reset();
    d->sheets = sheets;
    // Keeps the user's place where it can. On index 6 with only 4 new sheets it moves to index 3;
    // with no sheets the inner minimum is -1 and the result is 0.
    d->currentSheet = std::max(0, std::min(d->currentSheet, int(d->sheets.size()) - 1));
    showPreviewSheet();
    Q_EMIT previewReady();
}

void PrintDialog::showPreviewSheet()
{
    const int count = int(d->sheets.size());
    d->previousButton->setEnabled(d->currentSheet > 0);
    d->nextButton->setEnabled(d->currentSheet + 1 < count);
    if (count == 0) {
        d->previewLabel->setPixmap(QPixmap());
        d->previewLabel->setText(d->rendering ? tr("Rendering preview...") : tr("No preview"));
        d->sheetLabel->setText(d->rendering ? tr("Rendering...") : QString());
        return;
    }
    // Leaves 252 x 332 pixels for the sheet, which is scaled into them with its proportions kept.
    const QSize room = d->previewLabel->size() - QSize(kPreviewInset, kPreviewInset);
    d->previewLabel->setPixmap(QPixmap::fromImage(d->sheets.at(d->currentSheet))
                                   .scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    int total = count;
    // A full set of 24 may have been cut off at the limit, so the sheets are counted from the
    // settings: a print of 60 reads "Sheet 1 of 60", though the buttons step through the rendered
    // 24.
    if (count >= kPreviewSheetLimit && d->document)
        total = std::max(total, output::sheetCount(*d->document->document()->data(), options(), nullptr));
    const QString counter = d->rendering ? tr("Sheet %1 of %2 (updating...)") : tr("Sheet %1 of %2");
    d->sheetLabel->setText(counter.arg(d->currentSheet + 1).arg(total));
}

void PrintDialog::previousSheet()
{
    if (d->sheets.isEmpty())
        return;
    // Limits the index to the list before stepping back, then to 0, so the first sheet stays put.
    d->currentSheet = std::max(std::min(d->currentSheet, int(d->sheets.size())) - 1, 0);
    showPreviewSheet();
}

void PrintDialog::nextSheet()
{
    if (d->sheets.isEmpty())
        return;
    // On the last of 5 sheets, index 4, the step to 5 is pulled back to 4.
    d->currentSheet = std::max(std::min(d->currentSheet + 1, int(d->sheets.size()) - 1), 0);
    showPreviewSheet();
}

} // namespace qv::ui
