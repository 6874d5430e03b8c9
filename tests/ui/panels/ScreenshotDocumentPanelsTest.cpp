// The Layers and Pages panels over a real document on a real X server: the pages of a facing
// document with two masters, their badges, a section mark and a size mark, and the layer list in
// the middle of a drag with its insertion line.

#include "PanelsFixture.h"
#include "ProfileCatalogWait.h"
#include "Screenshot.h"

#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "render/thumbnails/Thumbnails.h"
#include "ui/panels/document/LayersListView.h"
#include "ui/panels/document/LayersPanel.h"
#include "ui/panels/document/PagesPanel.h"
#include "ui/panels/document/PagesThumbnailView.h"

#include <QSignalSpy>
#include <QTest>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

/// How long one thumbnail may take before the shot gives up waiting.
constexpr int kThumbnailWaitMs = 20000;
/// Paints of the view after which every visible thumbnail must have arrived.
constexpr int kMaxThumbnailRounds = 8;

using ScreenshotDocumentPanels = PanelsTest;

/// A shape of `color` at `rect` (points from the page's corner) on the page at `index`.
void addColouredShape(qv::model::Document& document, int index, const QRectF& rect, const QColor& color)
{
    qv::core::ColorValue value;
    value.space = qv::core::ColorSpace::rgb;
    value.c = { color.redF(), color.greenF(), color.blueF(), 0 };
    qv::model::ObjectProps props;
    qv::model::Paint fill;
    fill.swatch = document.addSwatch(qv::model::makeProcessSwatch(color.name(), value));
    props.fill = fill;
    const Id shape = document.addObject(qv::model::makeRectObject(qv::model::ObjectKind::shape, rect),
        document.data()->pages.at(index).id, true);
    document.applyObjectProps({ shape }, props);
}

/// Paints the view until no thumbnail is missing, running or waiting.
bool settleThumbnails(PagesThumbnailView* view, qv::render::Thumbnails* thumbnails)
{
    QSignalSpy ready(thumbnails, &qv::render::Thumbnails::thumbnailReady);
    for (int round = 0; round < kMaxThumbnailRounds; ++round) {
        view->viewport()->repaint();
        const qv::render::ThumbnailStatistics figures = thumbnails->statistics();
        if (figures.running == 0 && figures.queued == 0 && round > 0)
            return true;
        while (thumbnails->statistics().running > 0) {
            if (!ready.wait(kThumbnailWaitMs))
                return false;
        }
        QCoreApplication::processEvents();
    }
    return false;
}

} // namespace

TEST_F(ScreenshotDocumentPanels, PagesOfAFacingDocumentWithTwoMasters)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::services::OpenDocument* open = newDocument(12);
    // The thumbnails are painted through the document's colour engine.
    ASSERT_TRUE(waitForProfileCatalog(*session));
    qv::model::Document& doc = *open->document();
    const Id masterB = doc.createMaster(QStringLiteral("B"), QStringLiteral("Chapter"), 0);
    QList<Id> chapter;
    for (int i = 6; i < 10; ++i)
        chapter.append(doc.data()->pages.at(i).id);
    doc.applyMaster(chapter, masterB);
    qv::model::Section section;
    section.marker = QStringLiteral("Part two");
    doc.setSectionOptions(doc.data()->pages.at(6).id, section);
    doc.setPageSize({ doc.data()->pages.at(11).id }, QSizeF(500, 700));
    const QColor colours[] = { QColor(0xd0, 0x45, 0x3a), QColor(0x2f, 0x7d, 0xc8), QColor(0x3a, 0xa6, 0x6a) };
    for (int i = 0; i < 12; ++i)
        addColouredShape(doc, i, QRectF(60, 80 + 40 * (i % 4), 300 + 10 * i, 260), colours[i % 3]);

    PagesPanel panel;
    panel.attach(context);
    panel.setSelectedPages({ doc.data()->pages.at(3).id, doc.data()->pages.at(4).id });
    open->selection()->setActivePage(doc.data()->pages.at(2).id);
    QWidget* window = panel.widget();
    window->setFixedSize(300, 640);
    ASSERT_TRUE(showForScreenshot(window));
    ASSERT_TRUE(settleThumbnails(panel.view(), panel.thumbnails()));
    EXPECT_TRUE(matchesPicture(grabWindow(window), QStringLiteral("panels-pages")));
}

TEST_F(ScreenshotDocumentPanels, LayersMidDragWithTheInsertionLine)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::services::OpenDocument* open = newDocument(2);
    qv::model::Document& doc = *open->document();
    const QStringList names { QStringLiteral("Text"), QStringLiteral("Images"), QStringLiteral("Guides") };
    for (const QString& name : names)
        doc.addLayer(name, -1);
    const Id images = doc.data()->layers.at(2).id;
    for (int i = 0; i < 3; ++i) {
        qv::model::PageObject shape
            = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(20 + 30 * i, 20, 40, 40));
        shape.layer = images;
        shape.name = QStringLiteral("Picture %1").arg(i + 1);
        doc.addObject(shape, doc.data()->pages.constFirst().id, true);
    }
    qv::model::Layer guides = doc.data()->layers.at(3);
    guides.locked = true;
    doc.setLayerOptions(guides);
    qv::model::Layer hidden = doc.data()->layers.at(0);
    hidden.visible = false;
    doc.setLayerOptions(hidden);

    LayersPanel panel;
    panel.attach(context);
    open->selection()->setActiveLayer(images);
    panel.setLayerExpanded(images, true);
    QWidget* window = panel.widget();
    window->setFixedSize(280, 300);
    ASSERT_TRUE(showForScreenshot(window));

    // The bottom layer (row 6, under "Images" and its three objects) dragged up between "Guides"
    // and "Images".
    LayersListView* view = panel.view();
    const int row = LayersListView::kRowHeight;
    const QPoint from(120, 6 * row + row / 2);
    const QPoint to(120, row + 4);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view->viewport(), &move);
    ASSERT_EQ(view->dragKind(), LayersListView::DragKind::MoveLayer);
    view->viewport()->repaint();
    EXPECT_TRUE(matchesPicture(grabWindow(window), QStringLiteral("panels-layers-drag")));
    view->finishDrag(false);
}
