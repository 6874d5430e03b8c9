// The About box, the recovery offer and the report of problems.

#include "DialogsFixture.h"

#include "ui/dialogs/base/AboutDialog.h"
#include "ui/dialogs/base/RecoveryDialog.h"
#include "ui/dialogs/base/ReportDialog.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Builds three small dialogs straight from plain values, without a document or a shell, and reads
// their widgets back by object name. The About test checks the link line first for an empty folder
// and then with the licence files in place, and catches an activated link instead of opening it.
// The recovery test ends one dialog in several ways in turn and reads the result and the chosen
// entry after each. The report test goes one step past the row limit and then to no rows at all.
TEST(AboutDialog, LinksTheLicenceTextsThatLieNextToTheProgram)
{
    QTemporaryDir folder;
    const QString alone = qv::ui::AboutDialog::linksText(folder.path());
    EXPECT_EQ(alone.count(QStringLiteral("<a ")), 1);
    // The dot separates links, so a single link must come without one.
    EXPECT_FALSE(alone.contains(QStringLiteral("\u00b7")));
    EXPECT_TRUE(alone.contains(QStringLiteral("href=\"https://")));
    for (const char* name : { "LICENSE.txt", "THIRD-PARTY-NOTICES.txt" }) {
        QFile file(folder.filePath(QLatin1String(name)));
        // Opening for writing is enough to create the file, and the QFile closes it at the end of
        // the loop body. The files stay empty, so their presence alone decides whether they are
        // linked.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString all = qv::ui::AboutDialog::linksText(folder.path());
    EXPECT_EQ(all.count(QStringLiteral("<a ")), 3);
    // Three links need two separators, one between each pair of neighbours.
    EXPECT_EQ(all.count(QStringLiteral(" &nbsp;\u00b7&nbsp; ")), 2);
    EXPECT_LT(all.indexOf(QStringLiteral("License Agreement")), all.indexOf(QStringLiteral("Third-Party Notices")));
    // The expected address is encoded in full as well, so a temporary path with spaces or other
    // special characters still matches.
    EXPECT_TRUE(all.contains(QUrl::fromLocalFile(folder.filePath(QStringLiteral("LICENSE.txt"))).toString(QUrl::FullyEncoded)));

    qv::ui::AboutDialog dialog;
    QList<QUrl> opened;
    // Takes the place of the dialog's own way of opening a link, so the test records the address
    // and starts no browser.
    dialog.openLink = [&opened](const QUrl& url) { opened.append(url); };
    auto* links = dialog.findChild<QLabel*>(QStringLiteral("aboutLinks"));
    ASSERT_TRUE(links);
    // The signal is sent by hand, which spares the test from finding the link's place in the drawn
    // text.
    Q_EMIT links->linkActivated(QStringLiteral("https://example.invalid/"));
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.invalid/")) });
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("aboutVersion"))->text(),
        QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()));
}

/// An automatic save of a document named `name` from `path` (empty: never saved).
qv::services::RecoveryEntry recoveryEntry(const QString& name, const QString& path)
{
    // Both entries made here share the same id and recovery file and differ in name and path, so
    // the checks below tell them apart by name.
    return { QStringLiteral("0f0e0d0c-0b0a-0908-0706-050403020100"), path, name,
        QStringLiteral("/data/recovery/0f0e.qvlay"), QDateTime(QDate(2025, 3, 4), QTime(10, 30)) };
}

TEST(RecoveryDialog, ListsTheAutoSavesAndTellsWhatToDo)
{
    qv::ui::RecoveryDialog dialog({ recoveryEntry(QStringLiteral("Brochure"), QStringLiteral("/work/jobs/Brochure.qvlay")),
        recoveryEntry(QStringLiteral("Untitled-2"), QString()) });
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("recoveryList"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The column shows the folder without the file name: "/work/jobs/Brochure.qvlay" becomes
    // "/work/jobs". An empty path has no folder and gives "Never saved" instead.
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("/work/jobs"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("Never saved"));
    EXPECT_EQ(list->topLevelItem(1)->toolTip(2), QStringLiteral("Never saved"));
    EXPECT_EQ(list->topLevelItem(0)->toolTip(0), QStringLiteral("/data/recovery/0f0e.qvlay"));
    // The first entry is selected from the start, so Open can be pressed at once.
    EXPECT_EQ(dialog.selectedEntry().name, QStringLiteral("Brochure"));
    auto* open = dialog.findChild<QPushButton*>(QStringLiteral("recoveryOpen"));
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(open->isDefault());

    list->setCurrentItem(nullptr);
    EXPECT_FALSE(open->isEnabled());
    // Without a current row the result is a blank entry, which callers can recognise by its empty
    // id.
    EXPECT_TRUE(dialog.selectedEntry().recoveryId.isEmpty());
    // Discarding concerns all entries, so it has to work with no row selected.
    dialog.findChild<QPushButton*>(QStringLiteral("recoveryDiscard"))->click();
    EXPECT_EQ(dialog.result(), qv::ui::RecoveryDialog::DiscardAll);

    // No row is current at this point, so the right entry can come only from the item that the
    // signal carries.
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(1), 0);
    EXPECT_EQ(dialog.result(), qv::ui::RecoveryDialog::OpenAutoSave);
    EXPECT_EQ(dialog.selectedEntry().name, QStringLiteral("Untitled-2"));
    // The earlier results were reached without showing the dialog. It is shown here so that the
    // key press meets a visible window; Escape must end in NotNow and never in discarding.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), qv::ui::RecoveryDialog::NotNow);
}

TEST(ReportDialog, ListsAThousandRowsAndCountsTheRest)
{
    QList<qv::ui::ReportDialog::Row> rows;
    for (int i = 0; i < 1005; ++i)
        rows.append({ QStringLiteral("file%1.png").arg(i), QStringLiteral("Missing") });
    qv::ui::ReportDialog dialog(QStringLiteral("Package"), QStringLiteral("Summary"), rows);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("reportDialog"));
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("reportRows"));
    // Of the 1005 rows the first 1000 are listed, and one more row tells of the remaining 5, which
    // makes 1001.
    ASSERT_EQ(list->topLevelItemCount(), 1001);
    EXPECT_EQ(list->topLevelItem(999)->text(0), QStringLiteral("file999.png"));
    EXPECT_EQ(list->topLevelItem(999)->toolTip(1), QStringLiteral("Missing"));
    // The count stands in the second column of the extra row, at index 1000, right after the last
    // real row at 999.
    EXPECT_EQ(list->topLevelItem(1000)->text(1), QStringLiteral("5 more problems are not listed."));

    qv::ui::ReportDialog empty(QStringLiteral("Open"), QStringLiteral("Nothing"), {});
    auto* emptyList = empty.findChild<QTreeWidget*>(QStringLiteral("reportRows"));
    // An empty report gets no extra row either, while its headings and summary are still there.
    EXPECT_EQ(emptyList->topLevelItemCount(), 0);
    EXPECT_EQ(emptyList->headerItem()->text(0), QStringLiteral("File"));
    EXPECT_EQ(emptyList->headerItem()->text(1), QStringLiteral("What went wrong"));
    EXPECT_EQ(empty.findChild<QLabel*>(QStringLiteral("reportSummary"))->text(), QStringLiteral("Nothing"));
}

} // namespace
