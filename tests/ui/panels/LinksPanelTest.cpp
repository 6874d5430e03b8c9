// The Links panel over real image files in a temporary folder: the counts line, the sorting by
// status and page, relinking one by one and to a folder, unembedding, the failure report, the
// paths it copies, and how little of the list a document change redraws.

#include "PanelsFixture.h"

#include "io/placing/ImagePlacement.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/links/LinkService.h"
#include "ui/panels/document/LinksPanel.h"
#include "ui/widgets/containers/ElidedLabel.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

/// Longest a link check may take; reached only when the test fails.
constexpr int kLinkCheckWaitMs = 20000;

// The tests share one two-page document and one attached panel, with the image files in a
// temporary folder that goes away with the fixture. Files are written, linked and then changed or
// deleted on disk, and the panel is read through its list, its labels and the recorded choosers
// and dialogs.
class LinksPanelTest : public PanelsTest
{
protected:
    void SetUp() override
    {
        // The document is opened before the panel is attached to the context. It has two pages so
        // that tests can put frames at page index 1 as well as 0.
        open = newDocument(2);
        panel = std::make_unique<LinksPanel>();
        panel->attach(context);
        panel->widget()->resize(300, 500);
    }
    void TearDown() override { panel.reset(); }

    qv::model::Document& doc() const { return *open->document(); }
    qv::services::LinkService* links() const { return open->linkService(); }

    /// A small PNG `name` in the folder, `side` pixels square; its path.
    QString writeImage(const QString& name, int side = 8) const
    {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    /// A frame linked to `path` on the page at `pageIndex` (-1: the pasteboard).
    Id addLinkedFrame(const QString& path, int pageIndex = 0)
    {
        qv::model::PageObject frame
            = qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(10, 10, 40, 40));
        frame.image.link = qv::io::imageLinkForFile(path, QString());
        // The sizes are fixed at 8 by 8, the default side of writeImage, and are not read from the
        // file.
        frame.image.naturalSize = QSizeF(8, 8);
        frame.image.pixelSize = QSize(8, 8);
        if (pageIndex < 0) {
            // Off every page: on the pasteboard, with no page.
            frame.transform = QTransform::fromTranslate(-400, 0);
            // The frame's rectangle spans x 10 to 50, so the shift by -400 puts it at -390 to
            // -350, left of the pages.
            return DocumentBuilder(doc()).addObjectAsIs(frame);
        }
        return doc().addObject(frame, doc().data()->pages.at(pageIndex).id, true);
    }
    /// Runs a check of every file and waits for its result.
    void settleLinks() const
    {
        // The spy must exist before the check starts. wait() counts just the signals that arrive
        // while it runs, so this relies on the result coming through the event loop and not from
        // inside refresh().
        QSignalSpy refreshed(links(), &qv::services::LinkService::refreshed);
        links()->refresh();
        ASSERT_TRUE(refreshed.wait(kLinkCheckWaitMs));
    }
    QTreeWidget* list() const { return panel->list(); }
    QStringList rowNames() const
    {
        QStringList names;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            names.append(list()->topLevelItem(i)->text(0));
        return names;
    }
    // The label is looked up by its object name on every call, so the text is the current one. A
    // label with that name must exist, as the result is used without a check.
    QString counts() const { return panel->contentWidget()->findChild<QLabel*>(QStringLiteral("linksCounts"))->text(); }
    QAction* action(const char* key) const
    {
        return panel->findChild<QAction*>(QStringLiteral("panels.links.%1").arg(QLatin1StringView(key)));
    }
    void selectAllRows() const
    {
        list()->selectAll();
        // A plain setCurrentItem would replace the selection with that one row. NoUpdate makes the
        // first row current and keeps every row selected.
        list()->setCurrentItem(list()->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
    /// Answers the choosers with `answers` in turn, then cancels; records each chooser's mode and title.
    void answerChoosers(QStringList answers)
    {
        // The hook holds its own copy of the answers and takes one off the front at each chooser,
        // hence mutable. Once they run out it returns an empty list, which stands for a cancelled
        // chooser. Calling this again starts over with new answers, but the recorded choosers
        // stay.
        hookScope.hooks().fileDialog = [this, answers](const QString& mode, const QString& title, const QString&) mutable {
            choosers.append(mode + QLatin1Char(':') + title);
            return answers.isEmpty() ? QStringList() : QStringList { answers.takeFirst() };
        };
    }
    /// Records the text of every panel dialog, then closes it.
    void recordDialogs()
    {
        // The labels of one dialog are joined with a bar, so line breaks inside a label survive
        // and a test can split on them. The return value 0 is QDialog::Rejected.
        hookScope.hooks().execDialog = [this](QDialog* dialog) {
            QStringList texts;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                texts.append(label->text());
            reports.append(texts.join(QLatin1Char('|')));
            return 0;
        };
    }

    // Declared before the panel and so destroyed after it: the files stay on disk for as long as
    // the panel lives.
    QTemporaryDir folder;
    qv::services::OpenDocument* open = nullptr;
    std::unique_ptr<LinksPanel> panel;
    // One entry for each chooser opened, as "mode:title", for example "open:Relink ...".
    QStringList choosers;
    QStringList reports;
};

TEST_F(LinksPanelTest, TheCountsLineAndTheStatusSortFollowTheFiles)
{
    EXPECT_EQ(counts(), QStringLiteral("No links"));
    const QString ok = writeImage(QStringLiteral("Pic.png"));
    const QString okToo = writeImage(QStringLiteral("photo.png"));
    const QString missingA = writeImage(QStringLiteral("b-missing.png"));
    const QString missingB = writeImage(QStringLiteral("a-missing.png"));
    const QString modified = writeImage(QStringLiteral("changed.png"));
    for (const QString& path : { ok, okToo, missingA, missingB, modified })
        addLinkedFrame(path);
    // The files are deleted after the frames were linked, so the links were made from files that
    // existed.
    QFile::remove(missingA);
    QFile::remove(missingB);
    // The same path is written again with a side of 64 pixels in place of 8, so the file no longer
    // matches the one that was linked.
    writeImage(QStringLiteral("changed.png"), 64);
    settleLinks();
    // The two untouched files do not show in the line, which names just the links with a problem.
    EXPECT_EQ(counts(), QStringLiteral("2 missing, 1 modified"));

    list()->sortByColumn(1, Qt::AscendingOrder);
    // Missing comes before modified, and modified before the links in order. Within one status the
    // names decide without regard to case: "photo.png" stands before "Pic.png", where a comparison
    // by character code would put the capital P first. The a-missing file was added after
    // b-missing, so insertion order cannot give this result.
    EXPECT_EQ(rowNames(), (QStringList { QStringLiteral("a-missing.png"), QStringLiteral("b-missing.png"),
                              QStringLiteral("changed.png"), QStringLiteral("photo.png"), QStringLiteral("Pic.png") }));
    list()->sortByColumn(1, Qt::DescendingOrder);
    // Descending turns the names round together with the statuses, so the last row of the
    // ascending order is now the first.
    EXPECT_EQ(rowNames().constFirst(), QStringLiteral("Pic.png"));

    // Unbinding the document must give a text of its own, different from the "No links" of an open
    // document without images, and switch the content off.
    panel->bindDocument(nullptr);
    EXPECT_EQ(counts(), QStringLiteral("No document"));
    EXPECT_FALSE(panel->contentWidget()->isEnabled());
}

TEST_F(LinksPanelTest, ByPageThePasteboardComesLastAndEqualNamesGoByFrameId)
{
    const QString path = writeImage(QStringLiteral("same.png"));
    // The frames are added in an order that differs from the expected one: pasteboard, second
    // page, then twice the first page. No sort is requested, so the test sees the order the panel
    // starts with.
    const Id onPasteboard = addLinkedFrame(path, -1);
    const Id second = addLinkedFrame(path, 1);
    const Id first = addLinkedFrame(path, 0);
    const Id firstToo = addLinkedFrame(path, 0);
    QList<Id> ids;
    // Column 0 of each row carries the frame's id under Qt::UserRole. All four rows show the same
    // name, so the id is what tells them apart.
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        ids.append(list()->topLevelItem(i)->data(0, Qt::UserRole).toULongLong());
    EXPECT_EQ(ids, (QList<Id> { first, firstToo, second, onPasteboard }));
    // Checked with ASSERT because the next lines use the fourth row without a null check.
    ASSERT_EQ(list()->topLevelItemCount(), 4);
    EXPECT_EQ(list()->topLevelItem(3)->text(2), QStringLiteral("PB"));
    EXPECT_EQ(list()->topLevelItem(3)->toolTip(2), QStringLiteral("Go to page PB"));
}

TEST_F(LinksPanelTest, ThreeRelinksWithTheSecondCancelledMakeOneRelinkStep)
{
    for (const char* name : { "one.png", "two.png", "three.png" })
        addLinkedFrame(writeImage(QLatin1String(name)));
    const QString replacement = writeImage(QStringLiteral("new.png"));
    selectAllRows();
    // One answer for three selected rows: the first chooser gets the file, the second finds no
    // answer left and counts as cancelled.
    answerChoosers({ replacement });
    const int steps = doc().undoIndex();
    panel->relink();
    // Two choosers and not three: cancelling ends the run, and the third frame is not asked about.
    ASSERT_EQ(choosers.size(), 2);
    EXPECT_TRUE(choosers.at(0).startsWith(QStringLiteral("open:Relink ")));
    // The relink made before the cancel is kept, and the whole run is one undo step.
    EXPECT_EQ(doc().undoIndex(), steps + 1);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Relink"));
    EXPECT_TRUE(rowNames().contains(QStringLiteral("new.png")));
    EXPECT_EQ(rowNames().size(), 3);
}

TEST_F(LinksPanelTest, RelinkToFolderMatchesNamesWithoutRegardToCase)
{
    QTemporaryDir elsewhere;
    const QString upper = folder.filePath(QStringLiteral("IMG_01.JPG"));
    // The copy still holds PNG data under a .JPG name. The test is about matching names, and
    // seed.png itself is never linked.
    QFile::copy(writeImage(QStringLiteral("seed.png")), upper);
    addLinkedFrame(upper);
    addLinkedFrame(writeImage(QStringLiteral("gone.png")));
    QFile::remove(upper);
    QFile::remove(folder.filePath(QStringLiteral("gone.png")));
    // The new folder gets a lower-case counterpart of IMG_01.JPG and nothing for gone.png, which
    // gives one match and one miss.
    QFile::copy(folder.filePath(QStringLiteral("seed.png")), elsewhere.filePath(QStringLiteral("img_01.jpg")));
    settleLinks();
    ASSERT_EQ(links()->missingCount(), 2);
    // With no row selected the command still works on both missing links, as the hint's counts add
    // up to two.
    list()->clearSelection();
    answerChoosers({ elsewhere.path() });
    panel->relinkToFolder();
    EXPECT_EQ(hints.constLast(), QStringLiteral("1 relinked, 1 not found"));
}

TEST_F(LinksPanelTest, UnembeddingAsksOnceForAFolderForAllImagesWithoutTheirFile)
{
    const QString kept = writeImage(QStringLiteral("kept.png"));
    const QString lost = writeImage(QStringLiteral("lost.png"));
    const QString lostToo = writeImage(QStringLiteral("lost-too.png"));
    for (const QString& path : { kept, lost, lostToo })
        addLinkedFrame(path);
    selectAllRows();
    // Embedding happens while the three files exist. After two of them are deleted, the embedded
    // data is what their files can be written from.
    panel->embedSelected();
    QFile::remove(lost);
    QFile::remove(lostToo);
    selectAllRows();
    QTemporaryDir target;
    answerChoosers({ target.path() });
    panel->unembedSelected();
    EXPECT_EQ(choosers, QStringList { QStringLiteral("folder:Unembed: Choose a Folder for the Image Files") });
    EXPECT_EQ(doc().undoText(), QStringLiteral("Unembed Links"));
    // The two images without a file are written to the chosen folder. "kept.png" still has its
    // file, so it is not written there.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 2);
    for (const qv::services::LinkInfo& link : links()->links())
        EXPECT_FALSE(link.embedded);
}

TEST_F(LinksPanelTest, TheFailureReportListsTwentyDistinctMessagesAndCountsTheRest)
{
    QStringList missingTargets;
    for (int i = 0; i < 25; ++i) {
        addLinkedFrame(writeImage(QStringLiteral("f%1.png").arg(i)));
        // These paths are never created, so each of the 25 relinks fails, and with a message of
        // its own since the names differ.
        missingTargets.append(folder.filePath(QStringLiteral("nowhere-%1.png").arg(i)));
    }
    selectAllRows();
    answerChoosers(missingTargets);
    recordDialogs();
    panel->relink();
    ASSERT_EQ(reports.size(), 1);
    const QStringList lines = reports.constFirst().split(QLatin1Char('\n'));
    // Twenty messages plus one closing line. With 25 distinct failures, 25 - 20 leaves the 5 that
    // the closing line counts.
    ASSERT_EQ(lines.size(), LinksPanel::kMaxReportedFailures + 1);
    EXPECT_TRUE(lines.constLast().endsWith(QStringLiteral("and 5 more")));
}

TEST_F(LinksPanelTest, CopyPathIsRelativeOnlyInsideTheDocumentsFolder)
{
    struct Case
    {
        const char* folder;
        const char* path;
        const char* copied;
    };
    // The third case shares the characters "/work/doc" with the folder but lies in "/work/doc-2",
    // so comparing bare prefixes would wrongly make it relative. Without a document folder the
    // path stays absolute. In the last case the backslash is part of the file name and must come
    // through unchanged.
    for (const Case& c : { Case { "/work/doc", "/work/doc/links/a.png", "links/a.png" },
             Case { "/work/doc", "/work/other/a.png", "/work/other/a.png" },
             Case { "/work/doc", "/work/doc-2/a.png", "/work/doc-2/a.png" },
             Case { "", "/work/doc/a.png", "/work/doc/a.png" },
             Case { "/work/doc", "/work/doc/back\\slash.png", "back\\slash.png" } }) {
        // The function is static and works on the text alone: none of these paths needs to exist.
        EXPECT_EQ(LinksPanel::copyPathText(QLatin1String(c.folder), QLatin1String(c.path)), QLatin1String(c.copied))
            << c.path;
    }
}

TEST_F(LinksPanelTest, AChangeRedrawsOnlyTheRowsWhoseTextChanged)
{
    QList<Id> frames;
    for (int i = 0; i < 20; ++i)
        frames.append(addLinkedFrame(writeImage(QStringLiteral("row-%1.png").arg(i))));
    // The counter only grows, so the test takes its value after the 20 rows are in and checks the
    // differences from there.
    const quint64 before = panel->filledRows();
    doc().moveObjects({ frames.at(3) }, QPointF(5, 5));
    // A move within the page changes none of the texts a row shows, so no row is filled again.
    EXPECT_EQ(panel->filledRows(), before);
    doc().moveObjectsToPage({ frames.at(3) }, doc().data()->pages.at(1).id);
    // The move to the second page changes the page cell of one row: one more fill, not twenty.
    EXPECT_EQ(panel->filledRows(), before + 1);
    const QString other = writeImage(QStringLiteral("other.png"));
    EXPECT_TRUE(links()->relinkFrames(frames.at(5), other).ok);
    EXPECT_EQ(panel->filledRows(), before + 2);
    doc().undo();
    // Undoing the relink brings the old name back, which is a change of that row's text and so a
    // third fill.
    EXPECT_EQ(panel->filledRows(), before + 3);
}

TEST_F(LinksPanelTest, TheCanvasSelectionPicksTheRowAndThePageCellGoesToTheFrame)
{
    const Id a = addLinkedFrame(writeImage(QStringLiteral("a.png")), 0);
    const Id b = addLinkedFrame(writeImage(QStringLiteral("b.png")), 1);
    // The selection is set on the document, as the canvas would do it, and the list must follow.
    open->selection()->setObjects({ b });
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_EQ(list()->selectedItems().constFirst()->text(0), QStringLiteral("b.png"));
    EXPECT_EQ(panel->contentWidget()->findChild<ElidedLabel*>(QStringLiteral("linksInfoName"))->text(),
        QStringLiteral("b.png"));

    // The panel has to be shown before the row's rectangle and the column widths are used to aim a
    // click.
    panel->widget()->show();
    QTreeWidgetItem* rowA = list()->topLevelItem(0);
    // The rectangle of a row spans all columns. Moving its left edge past columns 0 and 1 leaves
    // the page column, and its centre is the point to click.
    const QRect pageCell = list()->visualItemRect(rowA).adjusted(list()->columnWidth(0) + list()->columnWidth(1), 0, 0, 0);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, pageCell.center());
    // The click takes the selection from frame b to frame a, and frame a's page becomes the active
    // one.
    EXPECT_EQ(open->selection()->objects(), QList<Id> { a });
    EXPECT_EQ(open->selection()->activePage(), doc().data()->pages.at(0).id);
}

} // namespace
