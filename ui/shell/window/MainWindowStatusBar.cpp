// The status bar: the page navigator, the preflight indicator, the background tasks, the zoom
// field and the update indicator, always showing the document the window is bound to.

#include "ui/shell/window/MainWindow.h"

#include "core/LengthParser.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutService.h"
#include "services/preflight/PreflightService.h"
#include "services/session/OpenDocument.h"
#include "ui/contracts/ShellText.h"
#include "ui/shell/window/HintBanner.h"
#include "ui/shell/window/MainWindow_p.h"
#include "ui/widgets/containers/TaskProgressWidget.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv::ui {

namespace {

/// The navigator's margins (left, top, right, bottom) and spacing; the page buttons' icons.
constexpr QMargins kNavigatorMargins(6, 0, 0, 0);
constexpr int kNavigatorSpacing = 2;
constexpr QSize kPageButtonIconSize(12, 12);
/// The fields' widths.
constexpr int kPageFieldWidth = 52;
constexpr int kZoomFieldWidth = 58;
/// The zoom a typed entry is held to, in percent, and the value relative entries refer to.
constexpr double kLeastZoomPercent = 5;
constexpr double kMostZoomPercent = 6400;
constexpr double kTypedZoomBase = 100;
/// The UI state's property holding the canvas zoom in percent.
constexpr char kZoomProperty[] = "qv.zoom";
/// How long a preflight check runs, after its countdown from the last change, before the
/// indicator says "Checking...": a check after a keystroke ends well within it, and its result
/// is mostly the one shown already.
constexpr int kCheckingShownAfterMs = 500;

/// The task list's id of the layout in progress.
constexpr char kLayoutTaskId[] = "shell.layout";

/// Sets a field's text only when it differs: setting it repaints the field even when equal.
void setFieldText(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

/// A previous or next page button.
QToolButton* makePageButton(QWidget* parent, const QString& objectName, const QString& icon, const QString& text)
{
    // The button shows only an icon, so its text serves as the tooltip and as the name a screen
    // reader speaks.
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    // Without a focus policy a click leaves the keyboard focus where it is, so paging does not
    // take the keys away from the document.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(Theme::icon(icon));
    button->setIconSize(kPageButtonIconSize);
    button->setToolTip(text);
    button->setAccessibleName(text);
    return button;
}

/// A centred field of a fixed width.
QLineEdit* makeStatusField(QWidget* parent, const QString& objectName, int width, const QString& toolTip,
    const QString& accessibleName)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setFixedWidth(width);
    field->setAlignment(Qt::AlignCenter);
    field->setToolTip(toolTip);
    field->setAccessibleName(accessibleName);
    return field;
}

} // namespace

// Creates the widgets and timers the other methods here work with. It must run before
// connectOpener, which connects to the task list, and before anything that starts one of the two
// delays. The texts are filled in later by refreshStatusBar.
void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);

    auto* navigator = new QWidget(bar);
    navigator->setObjectName(QStringLiteral("shell.pageNavigator"));
    auto* layout = new QHBoxLayout(navigator);
    layout->setContentsMargins(kNavigatorMargins);
    layout->setSpacing(kNavigatorSpacing);
    d->previousPageButton = makePageButton(navigator, QStringLiteral("shell.previousPage"),
        QStringLiteral("chevron-left"), tr("Previous page"));
    connect(d->previousPageButton, &QToolButton::clicked, this, [this] { stepPage(-1); });
    d->pageField = makeStatusField(navigator, QStringLiteral("shell.pageField"), kPageFieldWidth,
        tr("Page (type a page label, or +n for the n-th page)"), tr("Page"));
    // The signal comes on Return and again when the field loses the focus, also when nothing was
    // typed. The handlers of this field and of the zoom field therefore act only on a modified
    // text.
    connect(d->pageField, &QLineEdit::editingFinished, this, &MainWindow::goToTypedPage);
    d->nextPageButton = makePageButton(navigator, QStringLiteral("shell.nextPage"), QStringLiteral("chevron-right"),
        tr("Next page"));
    connect(d->nextPageButton, &QToolButton::clicked, this, [this] { stepPage(1); });
    d->pageCountLabel = new QLabel(navigator);
    d->pageCountLabel->setObjectName(QStringLiteral("shell.pageCount"));
    layout->addWidget(d->previousPageButton);
    layout->addWidget(d->pageField);
    layout->addWidget(d->nextPageButton);
    layout->addWidget(d->pageCountLabel);
    bar->addWidget(navigator, 0);

    d->preflightIndicator = new QToolButton(bar);
    d->preflightIndicator->setObjectName(QStringLiteral("preflightIndicator"));
    d->preflightIndicator->setAutoRaise(true);
    d->preflightIndicator->setFocusPolicy(Qt::NoFocus);
    d->preflightIndicator->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    d->preflightIndicator->setCursor(Qt::PointingHandCursor);
    connect(d->preflightIndicator, &QToolButton::clicked, this, [this] { showPanel(QStringLiteral("preflight")); });
    bar->addWidget(d->preflightIndicator, 0);
    // An empty widget with the only stretch factor takes the spare width, so the navigator and the
    // indicator keep their natural size at the left edge.
    bar->addWidget(new QWidget(bar), 1);

    d->taskList = new TaskProgressWidget(bar);
    d->taskList->setObjectName(QStringLiteral("shell.tasks"));
    bar->addPermanentWidget(d->taskList);
    d->zoomField = makeStatusField(bar, QStringLiteral("shell.zoomField"), kZoomFieldWidth, tr("Zoom"), tr("Zoom"));
    connect(d->zoomField, &QLineEdit::editingFinished, this, &MainWindow::applyTypedZoom);
    bar->addPermanentWidget(d->zoomField);

    d->updateIndicator = new QPushButton(bar);
    d->updateIndicator->setObjectName(QStringLiteral("updateIndicator"));
    d->updateIndicator->setFlat(true);
    d->updateIndicator->setCursor(Qt::PointingHandCursor);
    // Hidden until there is an update to tell of; an empty version in the pending update means
    // there is none, and a click then does nothing.
    d->updateIndicator->hide();
    connect(d->updateIndicator, &QPushButton::clicked, this, [this] {
        if (!d->pendingUpdate.version.isEmpty())
            showUpdatePrompt(d->pendingUpdate);
    });
    bar->addPermanentWidget(d->updateIndicator);

    d->checkingShownDelay = new QTimer(this);
    d->checkingShownDelay->setSingleShot(true);
    d->layoutProgressDelay = new QTimer(this);
    d->layoutProgressDelay->setSingleShot(true);
    // The flag is set before the call: with it still false, showLayoutProgress would only start
    // the delay again and the row would never appear.
    connect(d->layoutProgressDelay, &QTimer::timeout, this, [this] {
        d->layoutTaskShown = true;
        showLayoutProgress();
    });
    // From now on the check counts as a long one, and the indicator may say so. The flag stays set
    // until the check ends.
    connect(d->checkingShownDelay, &QTimer::timeout, this, [this] {
        d->checkingShown = true;
        if (d->trackedDocument)
            refreshPreflightIndicator(d->trackedDocument);
    });
}

// Called again and again while a layout runs, it goes through three stages: the first call starts
// the delay, calls during the delay change nothing, and after it each call updates the row. A
// layout that ends within the delay never shows a row.
void MainWindow::showLayoutProgress()
{
    services::OpenDocument* document = d->trackedDocument;
    // No document, or a window that is closing, is treated like a finished layout, so that a row
    // still shown is removed.
    const services::LayoutService* layout = document && !d->closing ? document->layoutService() : nullptr;
    if (!layout || layout->isComplete()) {
        d->layoutProgressDelay->stop();
        // The exchange clears the flag and tells whether there was a row, so it is removed once
        // only, and the next layout starts with its delay again.
        if (std::exchange(d->layoutTaskShown, false))
            d->taskList->removeTask(QLatin1String(kLayoutTaskId));
        return;
    }
    if (!d->layoutTaskShown) {
        // A running delay is not restarted. Otherwise progress arriving faster than the delay
        // would push the row back for as long as the layout lasts.
        if (!d->layoutProgressDelay->isActive())
            d->layoutProgressDelay->start(std::max(0, layoutProgressShownAfterMs));
        return;
    }
    const services::LayoutService::Progress progress = layout->progress();
    const QString id = QLatin1String(kLayoutTaskId);
    // Added anew under the same id at each step, because the page number is part of the title.
    d->taskList->addTask(id, tr("Laying out: page %1 of %2").arg(progress.page).arg(progress.pages), false);
    // Page 3 of 12 gives 0.25. With no pages counted yet, -1 marks the fraction as unknown and
    // avoids a division by zero.
    d->taskList->setTaskProgress(id, progress.pages > 0 ? double(progress.page) / progress.pages : -1, QString());
}

// The start of a check only arms the delay; its end disarms it and shows the result. So a short
// check passes without the text flickering to "Checking..." and back.
void MainWindow::onPreflightCheckingChanged(bool checking)
{
    if (checking) {
        // Nothing shown changes until the check outlasts the delay or ends.
        if (!d->checkingShown && !d->checkingShownDelay->isActive() && d->trackedDocument) {
            // A value of zero or more in checkingShownAfterMs replaces the computed delay.
            // Otherwise the service's own countdown is added, since it passes before the check
            // does any work: a countdown of 300 ms gives 800 ms in all.
            d->checkingShownDelay->start(checkingShownAfterMs >= 0
                    ? checkingShownAfterMs
                    : d->trackedDocument->preflightService()->checkDelay() + kCheckingShownAfterMs);
        }
        // A result is on display and stays there for now. Without one the indicator is refreshed
        // at once, as it has nothing better to show than the check.
        if (d->preflightResultShown)
            return;
    } else {
        // Stopping the timer matters as much as clearing the flag: a timeout left running would
        // mark the next check as a long one too early.
        d->checkingShownDelay->stop();
        d->checkingShown = false;
    }
    if (d->trackedDocument && !d->closing)
        refreshPreflightIndicator(d->trackedDocument);
}

HintBanner* MainWindow::hintBanner() const
{
    return d->hintBanner;
}

// Brings all fields in line with the tracked document, or empties and disables them without one.
// It may be called before the status bar is built, which the test of the page field catches, and
// it does nothing once the window is closing.
void MainWindow::refreshStatusBar()
{
    if (d->closing || !d->pageField)
        return;
    services::OpenDocument* document = d->trackedDocument;
    d->pageField->setEnabled(document);
    d->zoomField->setEnabled(document);
    d->preflightIndicator->setVisible(document);
    if (!document) {
        d->pageField->clear();
        d->pageCountLabel->clear();
        d->zoomField->clear();
        d->previousPageButton->setEnabled(false);
        d->nextPageButton->setEnabled(false);
        return;
    }
    const std::shared_ptr<const model::DocumentData> snapshot = document->document()->data();
    const core::Id activePage = document->selection()->activePage();
    const int index = snapshot->pageIndex(activePage);
    const int pages = int(snapshot->pages.size());
    // A page being typed is not overwritten by a refresh that happens meanwhile. Focus alone does
    // not protect the field: an unmodified text follows the active page even while the cursor is
    // in it.
    if (!(d->pageField->hasFocus() && d->pageField->isModified()))
        setFieldText(d->pageField, activePage != core::kNoId ? snapshot->pageLabel(activePage) : QString());
    d->pageCountLabel->setText(tr("of %1").arg(pages));
    // An active page that is not found has a negative index, and both buttons are then disabled.
    // With 5 pages, index 0 disables the first button and index 4 the second, since 4 + 1 is not
    // below 5.
    d->previousPageButton->setEnabled(index > 0);
    d->nextPageButton->setEnabled(index >= 0 && index + 1 < pages);
    refreshPreflightIndicator(document);
    // Here the focus alone is enough to leave the text, unlike in the page field, so
    // applyTypedZoom has to call showZoom itself.
    if (!d->zoomField->hasFocus())
        showZoom();
}

// The zoom is read from the UI state and rounded to a whole percent: 66.7 shows as "67%". Until a
// zoom has been set there, the field says "100%".
void MainWindow::showZoom()
{
    const QVariant zoom = d->uiState->property(kZoomProperty);
    setFieldText(d->zoomField,
        zoom.isValid() ? QStringLiteral("%1%").arg(std::llround(zoom.toDouble())) : QStringLiteral("100%"));
}

// The order of the cases is their rank: switched off, errors, nothing found, warnings. Warnings
// are not mentioned beside errors, and "Checking..." can appear only where neither errors nor
// warnings are counted.
void MainWindow::refreshPreflightIndicator(services::OpenDocument* document)
{
    const services::PreflightService* preflight = document->preflightService();
    const int errors = preflight->errorCount();
    const int warnings = preflight->warningCount();
    QString text;
    QString toolTip;
    if (!preflight->isEnabled()) {
        text = tr("Preflight off");
        toolTip = tr("Preflight is switched off for this document.");
    } else if (errors >= 1) {
        text = countText(errors, tr("1 error"), tr("%1 errors"));
        toolTip = tr("Preflight found problems. Click to open the Preflight panel.");
    } else if (warnings < 1) {
        // A young check leaves the result shown standing; before any, the check is what there is.
        const bool checking = preflight->isChecking() && (d->checkingShown || !d->preflightResultShown);
        text = checking ? tr("Checking...") : tr("No errors");
        toolTip = tr("Preflight: no errors.");
    } else {
        text = countText(warnings, tr("1 warning"), tr("%1 warnings"));
        toolTip = tr("Preflight found warnings. Click to open the Preflight panel.");
    }
    // Noted after the text was chosen: once a finished state has been shown, later checks leave it
    // standing until they last long enough to be mentioned.
    if (!preflight->isChecking())
        d->preflightResultShown = true;
    QToolButton* indicator = d->preflightIndicator;
    // A refresh that changes nothing repaints nothing; the icon follows the errors.
    if (indicator->text() == text && indicator->toolTip() == toolTip && indicator->property("errors") == errors
        && indicator->property("warnings") == warnings)
        return;
    indicator->setText(text);
    indicator->setToolTip(toolTip);
    indicator->setIcon(Theme::icon(errors < 1 ? QStringLiteral("preflight-ok") : QStringLiteral("preflight-error")));
    indicator->setAccessibleName(tr("Preflight: %1").arg(text));
    // The counts are kept on the widget for the comparison above. The text alone would not do:
    // with errors present it says nothing of the warnings, so a change in their number would go
    // unnoticed.
    indicator->setProperty("errors", errors);
    indicator->setProperty("warnings", warnings);
}

// Steps from the active page and stops at both ends: on the last of 5 pages, 4 + 1 is held to 4.
// An active page that is not found counts as the first. Without pages the result is 0, which
// goToPageIndex turns away.
void MainWindow::stepPage(int step)
{
    services::OpenDocument* document = activeDocument();
    if (!document)
        return;
    const std::shared_ptr<const model::DocumentData> snapshot = document->document()->data();
    const int current = std::max(0, snapshot->pageIndex(document->selection()->activePage()));
    const int last = int(snapshot->pages.size()) - 1;
    goToPageIndex(std::max(0, std::min(current + step, last)));
}

// Reads the entry either as a position or as a label. Where the pages are labelled i, ii, iii, 1,
// 2, typing "1" leads to the fourth page and "+1" to the first.
void MainWindow::goToTypedPage()
{
    services::OpenDocument* document = d->trackedDocument;
    if (!document || !d->pageField->isModified())
        return;
    // Cleared at once, so that the signal sent again when the focus leaves does not repeat the
    // jump or the hint. It also lets the refresh at the end replace the typed text.
    d->pageField->setModified(false);
    const QString text = d->pageField->text().trimmed();
    const std::shared_ptr<const model::DocumentData> snapshot = document->document()->data();
    const int pages = int(snapshot->pages.size());
    int found = -1;
    if (text.startsWith(QLatin1Char('+'))) {
        bool ok = false;
        const int n = text.mid(1).toInt(&ok, 10);
        // Positions count from 1, indexes from 0: "+3" gives index 2. A number that is out of
        // range or unreadable leaves nothing found.
        if (ok && n >= 1 && n <= pages)
            found = n - 1;
    } else {
        // The comparison ignores case, so "IV" finds "iv". If several pages share a label, the
        // first one wins.
        for (int i = 0; i < pages && found < 0; ++i) {
            if (snapshot->pageLabelAt(i).compare(text, Qt::CaseInsensitive) == 0)
                found = i;
        }
    }
    // An entry that matches no page gets a hint; an emptied field gets none and is simply filled
    // again by the refresh.
    if (found >= 0)
        goToPageIndex(found);
    else if (!text.isEmpty())
        showHint(tr("There is no page \"%1\"").arg(text));
    refreshStatusBar();
}

// The common end of the buttons and the typed page. An index outside the pages is ignored, so
// callers need not check an empty document.
void MainWindow::goToPageIndex(int index)
{
    services::OpenDocument* document = activeDocument();
    if (!document)
        return;
    const std::shared_ptr<const model::DocumentData> snapshot = document->document()->data();
    if (index < 0 || index >= snapshot->pages.size())
        return;
    // The canvas is found by the signature of its method and called by name, so this code needs no
    // canvas type. If there is none, the active page still changes. The direct connection finishes
    // the move before the selection is set.
    if (QObject* canvas = findCanvasTarget("goToPage(int)"))
        QMetaObject::invokeMethod(canvas, "goToPage", Qt::DirectConnection, Q_ARG(int, index));
    document->selection()->setActivePage(snapshot->pages.at(index).id);
    refreshStatusBar();
}

// Accepts a plain or a relative number with or without a percent sign. Text that is no number,
// zero and negative values change nothing, and the field goes back to the zoom in force.
void MainWindow::applyTypedZoom()
{
    if (!d->trackedDocument || !d->zoomField->isModified())
        return;
    // Cleared before the zoom is applied, so that Return followed by a loss of focus does not
    // apply a relative entry twice.
    d->zoomField->setModified(false);
    QString text = d->zoomField->text().trimmed();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const double typed = core::parseNumber(text, kTypedZoomBase, &ok);
    if (ok && typed > 0) {
        // Held to the allowed range: 2 becomes 5 and 10000 becomes 6400. The canvas takes a
        // factor, so 150 percent is passed as 1.5, while the UI state below holds the percent
        // itself.
        const double percent = std::max(kLeastZoomPercent, std::min(typed, kMostZoomPercent));
        if (QObject* canvas = findCanvasTarget("setZoom(double)"))
            QMetaObject::invokeMethod(canvas, "setZoom", Qt::DirectConnection, Q_ARG(double, percent / 100));
        else
            d->uiState->setProperty(kZoomProperty, percent);
    }
    // The field shows the zoom again even while it keeps the focus after Return.
    refreshStatusBar();
    if (d->trackedDocument)
        showZoom();
}

} // namespace qv::ui
