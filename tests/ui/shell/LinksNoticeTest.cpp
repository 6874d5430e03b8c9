// The notice after opening a document whose placed files are missing, changed or not files.

#include "LinkFixture.h"
#include "ShellFixture.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {

using qv::test::ShellTest;

// Builds documents with links in a chosen state and catches the notice that follows their opening.
// It comes on top of ShellTest, so the window and the recorded questions are the same as in the
// other shell tests.
class LinksNoticeTest : public ShellTest
{
protected:
    /// Writes a document with `missing` links to absent files, `modified` links to files changed
    /// since they were placed and `pipes` links to named pipes, and opens it; the notice asked, if
    /// any.
    std::optional<qv::ui::MessageRequest> openWithLinks(int missing, int modified, int pipes = 0)
    {
        qv::test::LinkFixture links;
        for (int i = 0; i < missing; ++i)
            links.addLinkedFrame(links.missingLink(QStringLiteral("gone-%1.png").arg(i)));
        for (int i = 0; i < pipes; ++i) {
            // missingLink() supplies a path where nothing exists, and mkfifo() then puts a named
            // pipe there. The path exists from then on but is no regular file, which is the third
            // state the notice tells apart.
            const qv::model::ImageLink link = links.missingLink(QStringLiteral("pipe-%1.png").arg(i));
            EXPECT_EQ(::mkfifo(QFile::encodeName(link.absolutePath).constData(), 0600), 0);
            links.addLinkedFrame(link);
        }
        for (int i = 0; i < modified; ++i) {
            // The order matters: the frame is placed first, so the link records the file as it
            // was, and touching the file afterwards makes it differ from that record.
            const QString path = links.writeImage(QStringLiteral("changed-%1.png").arg(i));
            links.addFileFrame(path);
            qv::test::LinkFixture::touch(path, 5);
        }
        const QString file = writeDocumentFile(QStringLiteral("Brochure.qvlay"), *links.document->data());
        if (!window->openFile(file))
            return std::nullopt;
        // The notice can come some time after openFile() has returned, so the event loop runs
        // until it appears. The wait happens inside this method, while `links` still exists. When
        // time runs out, the result is empty.
        if (!QTest::qWaitFor([this] { return askedNames().contains(QStringLiteral("linksNotice")); }, qv::test::kShellWaitMs))
            return std::nullopt;
        // Opening may ask other questions too, so the notice is picked by its name.
        for (const qv::ui::MessageRequest& request : asked) {
            if (request.objectName == QStringLiteral("linksNotice"))
                return request;
        }
        return std::nullopt;
    }
};

TEST_F(LinksNoticeTest, MissingAndModifiedLinksAreCountedWithAnUpdateOffered)
{
    const std::optional<qv::ui::MessageRequest> notice = openWithLinks(2, 1);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, QStringLiteral("\"Brochure\" has 2 missing links and 1 modified link."));
    // Updating is offered because one link is modified; the next test has none and loses that
    // button.
    EXPECT_EQ(notice->buttons, QStringList({ "Update Modified Links", "Show Links Panel", "Not Now" }));
    EXPECT_EQ(notice->informativeText, QStringLiteral("Update the modified links now, or look at them in the Links panel."));
}

TEST_F(LinksNoticeTest, OnlyMissingLinksPointToThePanel)
{
    // One missing link checks the singular, and the part about modified links is left out instead
    // of saying zero.
    const std::optional<qv::ui::MessageRequest> notice = openWithLinks(1, 0);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, QStringLiteral("\"Brochure\" has 1 missing link."));
    EXPECT_EQ(notice->buttons, QStringList({ "Show Links Panel", "Not Now" }));
    EXPECT_EQ(notice->informativeText, QStringLiteral("Find the missing files in the Links panel."));
}

TEST_F(LinksNoticeTest, ALinkToAPipeIsSaidToBeNoFileRatherThanMissing)
{
    // Pipes are counted apart from missing files. While a file is missing, the advice is about
    // finding it; with pipes alone, as below, it is about linking them to image files.
    const std::optional<qv::ui::MessageRequest> notice = openWithLinks(1, 0, 2);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, QStringLiteral("\"Brochure\" has 1 missing link and 2 links to things that are not files."));
    EXPECT_EQ(notice->informativeText, QStringLiteral("Find the missing files in the Links panel."));

    // Both steps are needed before the second run. The old notice would end the wait at once, and
    // the document still open would have the same file name as the one written next.
    asked.clear();
    window->closeAllDocuments();
    const std::optional<qv::ui::MessageRequest> alone = openWithLinks(0, 0, 1);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->text, QStringLiteral("\"Brochure\" has 1 link to something that is not a file."));
    EXPECT_EQ(alone->informativeText, QStringLiteral("Link them to image files in the Links panel."));
}

} // namespace
