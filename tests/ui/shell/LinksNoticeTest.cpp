// The notice after opening a document whose placed files are missing or changed.

#include "LinkFixture.h"
#include "ShellFixture.h"

#include <QTest>

namespace {

using qv::test::ShellTest;

class LinksNoticeTest : public ShellTest
{
protected:
    /// Writes a document with `missing` links to absent files and `modified` links to files
    /// changed since they were placed, and opens it; the notice asked, if any.
    std::optional<qv::ui::MessageRequest> openWithLinks(int missing, int modified)
    {
        qv::test::LinkFixture links;
        for (int i = 0; i < missing; ++i)
            links.addLinkedFrame(links.missingLink(QStringLiteral("gone-%1.png").arg(i)));
        for (int i = 0; i < modified; ++i) {
            const QString path = links.writeImage(QStringLiteral("changed-%1.png").arg(i));
            links.addFileFrame(path);
            qv::test::LinkFixture::touch(path, 5);
        }
        const QString file = writeDocumentFile(QStringLiteral("Brochure.qvlay"), *links.document->data());
        if (!window->openFile(file))
            return std::nullopt;
        if (!QTest::qWaitFor([this] { return askedNames().contains(QStringLiteral("linksNotice")); }, qv::test::kShellWaitMs))
            return std::nullopt;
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
    EXPECT_EQ(notice->buttons, QStringList({ "Update Modified Links", "Show Links Panel", "Not Now" }));
    EXPECT_EQ(notice->informativeText, QStringLiteral("Update the modified links now, or look at them in the Links panel."));
}

TEST_F(LinksNoticeTest, OnlyMissingLinksPointToThePanel)
{
    const std::optional<qv::ui::MessageRequest> notice = openWithLinks(1, 0);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, QStringLiteral("\"Brochure\" has 1 missing link."));
    EXPECT_EQ(notice->buttons, QStringList({ "Show Links Panel", "Not Now" }));
    EXPECT_EQ(notice->informativeText, QStringLiteral("Find the missing files in the Links panel."));
}

} // namespace
