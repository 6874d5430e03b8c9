// The window's centre: a tab for each open document above the document area (the canvas frame),
// and the start page in the document area's place while no document is open.

#include "ui/shell/window/MainWindow.h"

#include "services/session/OpenDocument.h"
#include "ui/contracts/IPanel.h"
#include "ui/contracts/ShellText.h"
#include "ui/shell/window/CloseButton.h"
#include "ui/shell/window/MainWindow_p.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// The central widget's least size.
constexpr QSize kCentreMinimumSize(160, 100);
/// The start page's column: its widest, the room between its rows, and the space above and below
/// it (two parts above to three below, so that it sits a little above the middle).
constexpr int kStartColumnWidth = 460;
constexpr int kStartColumnSpacing = 12;
constexpr int kStartSpaceAbove = 2;
constexpr int kStartSpaceBelow = 3;
/// How much larger than the label font the start page's hint is, in points.
constexpr double kStartHintGrowth = 3;
/// The tallest the list of recent documents grows, and how many it shows.
constexpr int kRecentListHeight = 220;
constexpr int kStartPageRecentFiles = 10;
/// What a modified document's tab shows after its name.
const QString kModifiedMark = QStringLiteral("  \u25CF");

} // namespace

QTabBar* MainWindow::documentTabs() const
{
    return d->documentTabs;
}

void MainWindow::buildCentralArea()
{
    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("shell.centre"));
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* tabs = new QTabBar(centre);
    tabs->setObjectName(QStringLiteral("shell.documentTabs"));
    tabs->setDocumentMode(true);
    tabs->setExpanding(false);
    tabs->setMovable(true);
    tabs->setTabsClosable(true);
    tabs->setElideMode(Qt::ElideMiddle);
    tabs->setUsesScrollButtons(true);
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->setDrawBase(false);
    tabs->installEventFilter(this);
    tabs->hide();
    layout->addWidget(tabs, 0);
    d->documentTabs = tabs;

    const IPanel* documentPanel = panelById(QStringLiteral("document"));
    QWidget* area = documentPanel ? documentPanel->widget() : nullptr;
    if (!area)
        area = new QWidget;
    area->setParent(centre);
    layout->addWidget(area, 1);
    d->documentArea = area;

    buildStartPage(centre);
    layout->addWidget(d->startPage, 1);
    centre->setMinimumSize(kCentreMinimumSize);
    setCentralWidget(centre);

    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (d->updatingTabs || d->closing)
            return;
        if (services::OpenDocument* document = documentForTab(index))
            d->session->setActiveDocument(document);
    });
    connect(tabs, &QTabBar::tabCloseRequested, this, [this](int index) {
        const QPointer<services::OpenDocument> document = documentForTab(index);
        QMetaObject::invokeMethod(this, [this, document] {
            if (document)
                closeDocument(document);
        }, Qt::QueuedConnection);
    });
    connect(tabs, &QTabBar::tabMoved, this, &MainWindow::refreshDocumentMenu);

    for (services::OpenDocument* document : d->session->documents())
        addDocumentTab(document);
    refreshStartPage();
}

void MainWindow::buildStartPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("startPage"));
    auto* column = new QWidget(page);
    column->setMaximumWidth(kStartColumnWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(kStartColumnSpacing);

    auto* hint = new QLabel(tr("Create a new document or open one"), column);
    hint->setObjectName(QStringLiteral("startPage.hint"));
    hint->setAlignment(Qt::AlignCenter);
    QFont hintFont = hint->font();
    hintFont.setPointSizeF(hintFont.pointSizeF() + kStartHintGrowth);
    hint->setFont(hintFont);
    columnLayout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    auto* newButton = new QPushButton(tr("New Document..."), column);
    newButton->setObjectName(QStringLiteral("startPage.new"));
    auto* openButton = new QPushButton(tr("Open..."), column);
    openButton->setObjectName(QStringLiteral("startPage.open"));
    buttons->addStretch();
    buttons->addWidget(newButton);
    buttons->addWidget(openButton);
    buttons->addStretch();
    columnLayout->addLayout(buttons);

    auto* recentLabel = new QLabel(tr("Recent documents"), column);
    recentLabel->setObjectName(QStringLiteral("startPage.recentLabel"));
    recentLabel->setEnabled(false); // drawn dimmed
    columnLayout->addWidget(recentLabel);
    auto* recent = new QListWidget(column);
    recent->setObjectName(QStringLiteral("startPage.recent"));
    recent->setFrameShape(QFrame::NoFrame);
    recent->setTextElideMode(Qt::ElideMiddle);
    columnLayout->addWidget(recent);

    // The column takes nearly all the width it is given, up to its widest, and stays centred.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(column, 8);
    row->addStretch(1);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addStretch(kStartSpaceAbove);
    pageLayout->addLayout(row);
    pageLayout->addStretch(kStartSpaceBelow);

    connect(newButton, &QPushButton::clicked, this, [this] { newDocument(); });
    connect(openButton, &QPushButton::clicked, this, [this] { openFile(); });
    connect(recent, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString path = item->data(Qt::UserRole).toString();
        QMetaObject::invokeMethod(this, [this, path] { openFile(path); }, Qt::QueuedConnection);
    });
    // One click opens a recent document, as a double click does.
    connect(recent, &QListWidget::itemClicked, recent, &QListWidget::itemActivated);

    d->startPage = page;
    d->recentList = recent;
    d->recentLabel = recentLabel;
}

void MainWindow::addDocumentTab(services::OpenDocument* document)
{
    if (!d->documentTabs || !document || tabIndexOf(document) >= 0)
        return;
    QTabBar* tabs = d->documentTabs;
    d->updatingTabs = true;
    const int index = tabs->addTab(QString());
    tabs->setTabData(index, QVariant::fromValue(document));

    QToolButton* close = makeCloseButton(tabs, QStringLiteral("documentTabClose"), tr("Close"));
    const QPointer<services::OpenDocument> guarded = document;
    connect(close, &QToolButton::clicked, this, [this, guarded] {
        QMetaObject::invokeMethod(this, [this, guarded] {
            if (guarded)
                closeDocument(guarded);
        }, Qt::QueuedConnection);
    });
    tabs->setTabButton(index, QTabBar::RightSide, close);

    tabs->setCurrentIndex(tabIndexOf(d->session->activeDocument()));
    d->updatingTabs = false;
    tabs->show();

    connect(document, &services::OpenDocument::modifiedChanged, this, [this, document] { updateDocumentTab(document); });
    connect(document, &services::OpenDocument::filePathChanged, this, [this, document] { updateDocumentTab(document); });
    updateDocumentTab(document);
    refreshStartPage();
    refreshDocumentMenu();
}

void MainWindow::removeDocumentTab(services::OpenDocument* document)
{
    const int index = tabIndexOf(document);
    if (index < 0)
        return;
    disconnect(document, nullptr, this, nullptr);
    d->updatingTabs = true;
    d->documentTabs->removeTab(index);
    d->updatingTabs = false;
    d->documentTabs->setVisible(d->documentTabs->count() > 0);
    refreshDocumentMenu();
}

void MainWindow::updateDocumentTab(services::OpenDocument* document)
{
    const int index = tabIndexOf(document);
    if (index < 0 || d->closing)
        return;
    QTabBar* tabs = d->documentTabs;
    tabs->setTabText(index, escapeMnemonics(document->displayName()) + (document->isModified() ? kModifiedMark : QString()));
    const QString location = document->filePath().isEmpty() ? tr("This document has not been saved yet")
                                                            : QDir::toNativeSeparators(document->filePath());
    QString tip = location;
    if (document->isReadOnly())
        tip = document->loadNotice().isEmpty() ? tr("%1 (read-only)").arg(location) : document->loadNotice();
    tabs->setTabToolTip(index, tip);
}

int MainWindow::tabIndexOf(services::OpenDocument* document) const
{
    if (!document || !d->documentTabs)
        return -1;
    for (int i = 0; i < d->documentTabs->count(); ++i) {
        if (d->documentTabs->tabData(i).value<services::OpenDocument*>() == document)
            return i;
    }
    return -1;
}

services::OpenDocument* MainWindow::documentForTab(int index) const
{
    if (!d->documentTabs || index < 0 || index >= d->documentTabs->count() || !d->session)
        return nullptr;
    auto* document = d->documentTabs->tabData(index).value<services::OpenDocument*>();
    // A tab whose document was closed meanwhile names nothing.
    return d->session->documents().contains(document) ? document : nullptr;
}

void MainWindow::refreshStartPage()
{
    if (!d->startPage || d->closing)
        return;
    const bool anyOpen = !d->session->documents().isEmpty();
    // The one going first: a document area shown beside the start page is laid out in half the
    // room, and the canvas would fit the first document's spread into that half.
    if (anyOpen)
        d->startPage->hide();
    if (d->documentArea)
        d->documentArea->setVisible(anyOpen);
    d->startPage->setVisible(!anyOpen);
    if (anyOpen)
        return;
    d->recentList->clear();
    const QStringList recent = d->session->recentFiles().mid(0, kStartPageRecentFiles);
    for (const QString& path : recent) {
        auto* item = new QListWidgetItem(QFileInfo(path).completeBaseName(), d->recentList);
        item->setToolTip(QDir::toNativeSeparators(path));
        item->setData(Qt::UserRole, path);
    }
    d->recentList->setVisible(!recent.isEmpty());
    d->recentLabel->setVisible(!recent.isEmpty());
    if (!recent.isEmpty()) {
        // As tall as its entries, up to its tallest.
        const int rows = d->recentList->sizeHintForRow(0) * d->recentList->count() + 2 * d->recentList->frameWidth();
        d->recentList->setFixedHeight(std::min(kRecentListHeight, rows));
    }
}

} // namespace qv::ui
