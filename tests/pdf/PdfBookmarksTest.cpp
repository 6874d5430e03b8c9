#include "io/pdf/export/PdfBookmarks.h"

#include "../text/LayoutFixture.h"

#include <gtest/gtest.h>

using namespace qv::io;
using qv::core::Id;

namespace {

constexpr QChar kParagraphEnd = QChar(0x2029);
constexpr int kCharsPerLine = 40;
constexpr int kLinesPerFrame = 20;

/// A laid-out document of two single pages with heading styles and tables of contents over them.
class BookmarkFixture
{
public:
    BookmarkFixture()
        : layout(2)
    {
        h1 = layout.builder.addParagraphStyle(QStringLiteral("H1"));
        h2 = layout.builder.addParagraphStyle(QStringLiteral("H2"));
        h3 = layout.builder.addParagraphStyle(QStringLiteral("H3"));
        body = layout.builder.addParagraphStyle(QStringLiteral("Body"));
    }

    /// A story of the paragraphs, each in its style, flowed into one frame at `rect` of a page.
    Id addStory(const QStringList& paragraphs, const QList<Id>& styles, const QRectF& rect, int page = 0,
        int linesPerFrame = kLinesPerFrame, qv::model::StoryKind kind = qv::model::StoryKind::main)
    {
        const Id story = layout.builder.addStory(paragraphs.join(kParagraphEnd), kind);
        layout.builder.build([&](qv::model::Draft& draft) {
            for (int i = 0; i < styles.size(); ++i)
                draft.story(story)->setParaAttr(i, qv::model::makeParaAttr(styles.at(i), {}));
        });
        const Id frame = layout.addFrame(story, rect, page);
        layout.flow(story, { frame }, kCharsPerLine, linesPerFrame);
        return story;
    }

    void setTocs(const QList<qv::model::TocSpec>& tocs)
    {
        layout.builder.build([&](qv::model::Draft& draft) { draft.data.settings.tocs = tocs; });
    }

    static qv::model::TocSpec toc(const QList<std::pair<Id, int>>& levels, Id story = qv::core::kNoId)
    {
        qv::model::TocSpec spec;
        for (const auto& [style, level] : levels) {
            qv::model::TocLevel l;
            l.paragraphStyle = style;
            l.level = level;
            spec.levels.append(l);
        }
        spec.story = story;
        return spec;
    }

    QList<OutlineEntry> collect() const
    {
        return collectPdfBookmarks(*layout.document->data(), layout.snapshot());
    }

    qv::test::LayoutFixture layout;
    Id h1 = 0;
    Id h2 = 0;
    Id h3 = 0;
    Id body = 0;
};

} // namespace

TEST(PdfBookmarksTest, HeadingsOfMainStoriesAtTheirTableLevels)
{
    BookmarkFixture f;
    // A story made first but shown on the second page.
    f.addStory({ QStringLiteral("Later") }, { f.h1 }, QRectF(50, 100, 300, 200), 1);
    f.addStory({ QStringLiteral("  Chapter\t  One  "), QStringLiteral("body text"),
                   QStringLiteral("\uFFFC  "), QStringLiteral("Section"), QStringLiteral("Sub"), QString() },
        { f.h1, f.body, f.h1, f.h2, f.h3, f.h1 }, QRectF(50, 200, 300, 300));
    const Id tocStory = f.addStory({ QStringLiteral("Chapter One\t1") }, { f.h1 }, QRectF(50, 20, 300, 50));
    f.addStory({ QStringLiteral("Note heading") }, { f.h1 }, QRectF(50, 520, 300, 30), 0, kLinesPerFrame,
        qv::model::StoryKind::footnote);
    f.addStory({ QStringLiteral("Shown"), QStringLiteral("Overset") }, { f.h1, f.h1 },
        QRectF(50, 560, 300, 20), 0, 1);

    EXPECT_TRUE(f.collect().isEmpty()); // no tables of contents yet
    // The first definition naming a style decides its level; levels below 1 count as 1.
    f.setTocs({ BookmarkFixture::toc({ { f.h1, 1 }, { f.h2, 2 } }, tocStory),
        BookmarkFixture::toc({ { f.h2, 1 }, { f.h3, 0 } }) });

    const QList<OutlineEntry> expected = {
        { QStringLiteral("Chapter One"), 1, 0, 200 },
        { QStringLiteral("Section"), 2, 0, 200 + 3 * qv::test::kLineStep },
        { QStringLiteral("Sub"), 1, 0, 200 + 4 * qv::test::kLineStep },
        { QStringLiteral("Shown"), 1, 0, 560 },
        { QStringLiteral("Later"), 1, 1, 100 },
    };
    EXPECT_EQ(f.collect(), expected);

    EXPECT_TRUE(collectPdfBookmarks(*f.layout.document->data(), qv::text::LayoutSnapshot()).isEmpty());
    f.setTocs({ BookmarkFixture::toc({ { qv::core::kNoId, 1 } }) });
    EXPECT_TRUE(f.collect().isEmpty());
}

TEST(PdfBookmarksTest, HeadingsOnOneLineReadLeftToRight)
{
    BookmarkFixture f;
    const auto heading = [&](const char* title, double x, double y) {
        f.addStory({ QString::fromLatin1(title) }, { f.h1 }, QRectF(x, y, 80, 40));
    };
    heading("East", 250, 100);
    heading("West", 50, 100.3); // 0.3 lower: the same line
    heading("Low", 50, 300);
    heading("High", 250, 298); // 2 points higher: first, whatever its x
    // A chain of tops each within the tolerance of the next forms one line.
    heading("Chain 3", 300, 400);
    heading("Chain 2", 200, 400.4);
    heading("Chain 1", 100, 400.8);
    heading("Above", 50, -20); // above the page: y 0
    f.setTocs({ BookmarkFixture::toc({ { f.h1, 1 } }) });

    QStringList titles;
    QList<double> tops;
    for (const OutlineEntry& e : f.collect()) {
        titles.append(e.title);
        tops.append(e.y);
    }
    EXPECT_EQ(
        titles, (QStringList { "Above", "West", "East", "High", "Low", "Chain 1", "Chain 2", "Chain 3" }));
    EXPECT_EQ(tops.constFirst(), 0);
}
