// The review panels on a real X server: the link list with its status icons and the link's
// details, the findings tree by category with the status light and summary, the Info panel of a
// selected shape, and the plates of Separations Preview with the ink under the cursor.

#include "PanelsFixture.h"
#include "ProfileCatalogWait.h"
#include "Screenshot.h"

#include "io/placing/ImagePlacement.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/links/LinkService.h"
#include "services/preflight/PreflightService.h"
#include "model/geometry/SwatchFactory.h"
#include "ui/panels/colour/SeparationsPanel.h"
#include "ui/panels/document/InfoPanel.h"
#include "ui/panels/document/LinksPanel.h"
#include "ui/panels/document/PreflightPanel.h"
#include "ui/widgets/containers/ElidedLabel.h"

#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

// Upper limit in milliseconds for one wait on a link refresh or a preflight check. A wait ends as
// soon as its result arrives, so only a failing run takes the full time.
constexpr int kReviewWaitMs = 20000;

// Each test fills a document, attaches a panel to the fixture's context, shows it at a fixed size
// and compares the grabbed window with a named picture. Sizes and visible texts therefore have to
// be the same on each run, and a change to either means a new picture.
class ScreenshotReviewPanels : public PanelsTest
{
protected:
    /// A frame on the page at `pageIndex` linked to `path`.
    static Id addLinkedFrame(qv::model::Document& doc, const QString& path, int pageIndex, const QRectF& rect)
    {
        // The frame's natural size is its own size while the pixel size stays 120 x 80, so the
        // rectangle decides the resolution: 240 x 160 gives half a pixel per unit, 60 x 40 gives
        // two.
        qv::model::PageObject frame = qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, rect);
        frame.image.link = qv::io::imageLinkForFile(path, QString());
        frame.image.naturalSize = QSizeF(rect.size());
        frame.image.pixelSize = QSize(120, 80);
        return doc.addObject(frame, doc.data()->pages.at(pageIndex).id, true);
    }
    /// A 120 x 80 PNG in the folder; its path.
    QString writeImage(const QString& name) const
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(0x3a, 0x7d, 0xb8));
        const QString path = folder.filePath(name);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning QString can't do.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Rereads the state of the links and returns once the service reports that it is done. A
    // failed ASSERT here leaves only this helper, so the calling test goes on after a timeout.
    void settleLinks(qv::services::OpenDocument* open) const
    {
        // The spy is connected before refresh() so that the signal can't be missed. wait() counts
        // only signals that arrive while it runs, so this relies on refreshed coming through the
        // event loop and not from inside refresh().
        QSignalSpy refreshed(open->linkService(), &qv::services::LinkService::refreshed);
        open->linkService()->refresh();
        ASSERT_TRUE(refreshed.wait(kReviewWaitMs));
    }

    // Each test has its own fixture object and so its own folder, which is removed with it. File
    // names may repeat between tests.
    QTemporaryDir folder;
};

TEST_F(ScreenshotReviewPanels, LinksWithEachStatusAndTheLinkInfo)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::services::OpenDocument* open = newDocument(3);
    qv::model::Document& doc = *open->document();
    // The four links end in different states: the cover stays as written, the portrait is
    // overwritten, the map is deleted and the logo is embedded. The links must be made first,
    // because the file changes below only count against a link that already exists.
    const Id cover = addLinkedFrame(doc, writeImage(QStringLiteral("cover-photo.png")), 0, QRectF(20, 20, 240, 160));
    addLinkedFrame(doc, writeImage(QStringLiteral("portrait.png")), 1, QRectF(20, 20, 60, 40));
    addLinkedFrame(doc, writeImage(QStringLiteral("map-detail.png")), 2, QRectF(20, 20, 120, 80));
    addLinkedFrame(doc, writeImage(QStringLiteral("logo.png")), 2, QRectF(200, 20, 60, 40));
    QFile::remove(folder.filePath(QStringLiteral("map-detail.png")));
    // The replacement is 240 pixels wide where the linked file had 120, so the portrait differs in
    // content and not just in its time.
    QImage bigger(240, 80, QImage::Format_RGB32);
    bigger.fill(Qt::darkGray);
    bigger.save(folder.filePath(QStringLiteral("portrait.png")), "PNG");
    settleLinks(open);
    // The third page holds the map and then the logo, so constLast() means the logo. A frame added
    // to that page after it would be embedded instead.
    ASSERT_TRUE(open->linkService()->embed(doc.data()->objectsOnPage(doc.data()->pages.at(2).id).constLast()).ok);
    settleLinks(open);

    LinksPanel panel;
    panel.attach(context);
    // The info rows shown belong to the selected link. The fixed path set below names
    // cover-photo.png, so the two have to be changed together.
    open->selection()->setObjects({ cover });
    QWidget* window = panel.widget();
    window->setFixedSize(300, 560);
    ASSERT_TRUE(showForScreenshot(window));
    // The file's folder and time differ from run to run: those rows show fixed texts here.
    panel.contentWidget()->findChild<ElidedLabel*>(QStringLiteral("linksInfoModified"))->setText(QStringLiteral("—"));
    panel.contentWidget()->findChild<ElidedLabel*>(QStringLiteral("linksInfoPath"))
        ->setText(QStringLiteral("/work/Catalogue/Links/cover-photo.png"));
    // setText() only schedules an update, while repaint() draws at once, so the grab already has
    // the fixed texts.
    window->repaint();
    EXPECT_TRUE(matchesPicture(grabWindow(window), QStringLiteral("panels-links")));
}

TEST_F(ScreenshotReviewPanels, PreflightTreeByCategoryWithTheLight)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::services::OpenDocument* open = newDocument(2);
    qv::model::Document& doc = *open->document();
    qv::services::PreflightService* preflight = open->preflightService();
    // With no delay, a check need not sit out a pause after each of the edits below.
    preflight->setCheckDelay(0);
    qv::services::PreflightProfile profile;
    profile.name = QStringLiteral("Review");
    profile.rules[qv::services::kMissingLinkRule] = { true, qv::services::PreflightSeverity::Error };
    profile.rules[qv::services::kOffPageRule] = { true, qv::services::PreflightSeverity::Warning };
    profile.rules[qv::services::kHairlineRule] = { true, qv::services::PreflightSeverity::Warning };
    preflight->setProfile(profile);
    preflight->setEnabled(true);
    for (const char* name : { "cover.png", "chart.png" }) {
        qv::model::PageObject frame
            = qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(20, 20, 80, 60));
        // Only the path is set, and no file of that name is written to the folder, so both frames
        // break the missing link rule.
        frame.image.link.absolutePath = folder.filePath(QLatin1String(name));
        doc.addObject(frame, doc.data()->pages.at(1).id, true);
    }
    // The shape runs from x = -200 to x = -140, wholly to the left of the page, which gives the
    // off-page rule its finding.
    doc.addObject(qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(-200, 40, 60, 60)),
        doc.data()->pages.constFirst().id, true);
    settleLinks(open);
    preflight->checkNowIfPending();
    // Both conditions are needed: a service that has not yet started its check is not checking
    // either, but its result is not up to date.
    ASSERT_TRUE(QTest::qWaitFor([preflight] { return !preflight->isChecking() && preflight->isUpToDate(); },
        kReviewWaitMs));

    // The item picked below is found by position: second top-level row, its first child, and that
    // row's first child. The tree must already be filled when attach() returns, and another rule
    // or severity can move the finding.
    PreflightPanel panel;
    panel.attach(context);
    // The off-page finding: its details name no temporary folder.
    panel.tree()->setCurrentItem(panel.tree()->topLevelItem(1)->child(0)->child(0));
    QWidget* window = panel.widget();
    window->setFixedSize(300, 420);
    ASSERT_TRUE(showForScreenshot(window));
    EXPECT_TRUE(matchesPicture(grabWindow(window), QStringLiteral("panels-preflight")));
}

TEST_F(ScreenshotReviewPanels, InfoOfASelectedShapeAndSeparationsWithTheCoverage)
{
    QV_SCREENSHOT_TEST_ONLY();
    qv::services::OpenDocument* open = newDocument(1);
    ASSERT_TRUE(waitForProfileCatalog(*session));
    qv::model::Document& doc = *open->document();
    qv::core::ColorValue gold;
    gold.space = qv::core::ColorSpace::cmyk;
    gold.c = { 0.05, 0.3, 0.9, 0.1 };
    const Id spot = doc.addSwatch(qv::model::makeSpotSwatch(QStringLiteral("Gold 871"), gold));
    qv::model::PageObject shape
        = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(40, 60, 200, 120));
    const Id id = doc.addObject(shape, doc.data()->pages.constFirst().id, true);
    qv::model::ObjectProps props;
    qv::model::Paint fill;
    fill.swatch = spot;
    // A tint is in percent, while the colour's components above are fractions from 0 to 1.
    fill.tint = 60;
    props.fill = fill;
    doc.applyObjectProps({ id }, props);
    open->selection()->setObjects({ id });
    // No canvas runs here, so the test puts the cursor position into the shared state itself. The
    // point lies inside the shape, which spans 40 to 240 across and 60 to 180 down.
    uiState.setProperty("qv.cursorPosition", QPointF(120, 150));

    InfoPanel info;
    info.attach(context);
    QWidget* infoWindow = info.widget();
    infoWindow->setFixedSize(300, 380);
    ASSERT_TRUE(showForScreenshot(infoWindow));
    EXPECT_TRUE(matchesPicture(grabWindow(infoWindow), QStringLiteral("panels-info")));

    SeparationsPanel separations;
    separations.attach(context);
    auto* view = separations.contentWidget()->findChild<QComboBox*>(QStringLiteral("separationsView"));
    view->setCurrentIndex(1);
    // QComboBox emits activated only for a user's choice. setCurrentIndex() alone would change the
    // shown entry without that signal, so it is sent by hand.
    Q_EMIT view->activated(1);
    uiState.setProperty("qv.inkLimit", 200.0);
    // The values add up to 279.9, well above the limit of 200 set just before, so the picture
    // shows a total over the limit.
    uiState.setProperty("qv.cursorCoverage",
        QVariantMap { { QStringLiteral("C"), 20.4 }, { QStringLiteral("M"), 60.0 }, { QStringLiteral("Y"), 99.5 },
            { QStringLiteral("K"), 40.0 }, { QStringLiteral("spot:Gold 871"), 60.0 } });
    QWidget* separationsWindow = separations.widget();
    separationsWindow->setFixedSize(300, 300);
    ASSERT_TRUE(showForScreenshot(separationsWindow));
    EXPECT_TRUE(matchesPicture(grabWindow(separationsWindow), QStringLiteral("panels-separations")));
}

} // namespace
