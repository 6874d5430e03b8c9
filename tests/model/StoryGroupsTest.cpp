// A long story spans many chunk groups: edits at many places (seams of chunks and groups, the
// ends, ranges over several groups) must leave the same content as a story built at once, keep
// every earlier version's text, compare with those versions in what changed only, and undo and
// redo through a document to the very start and back.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/story/Story.h"
#include "ModelFixtures.h"
#include "StoryCharacters.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace qv::model;

namespace {

constexpr quint32 kGroupsSeed = 20261229;
/// Chunks of about 1000 characters: this many make several groups of kCutGroupChunks.
constexpr int kLongStoryLength = 400000;
constexpr int kGroupEdits = 300;

/// Prose with a paragraph break every few hundred characters.
QString longProse(int length)
{
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = i % 397 == 396 ? QChar(kParagraphSeparator) : QChar(char16_t(u'a' + i % 23));
    return text;
}

/// The story's groups are whole, within their size and summed right; its flat lists agree.
void expectGroupsConsistent(const Story& story)
{
    const Story::TextStore& store = story.store();
    const ChunkList& list = store.chunks;
    int chunks = 0;
    int position = 0;
    int records = 0;
    for (qsizetype g = 0; g < list.groupCount(); ++g) {
        const ChunkGroup& group = list.group(g);
        ASSERT_GE(group.chunks.size(), 1);
        ASSERT_LE(group.chunks.size(), kMaxGroupChunks);
        ASSERT_EQ(list.groupStart(g), position);
        int anchors = 0;
        for (qsizetype c = 0; c < group.chunks.size(); ++c) {
            ASSERT_EQ(store.chunkStarts.at(chunks), position);
            ASSERT_EQ(store.paragraphStarts.at(chunks), records);
            ASSERT_EQ(store.chunks.at(chunks), group.chunks.at(c));
            position += int(group.chunks.at(c)->text.size());
            records += int(group.chunks.at(c)->paragraphs.size());
            anchors += int(group.chunks.at(c)->anchors.size());
            ++chunks;
        }
        ASSERT_EQ(group.anchors, anchors);
    }
    // One group is kept in place, more are shared.
    ASSERT_EQ(list.groups() != nullptr, list.groupCount() > 1);
    ASSERT_EQ(store.chunks.size(), chunks);
    ASSERT_EQ(store.chunkStarts.toList().size(), chunks + 1);
    ASSERT_EQ(story.length(), position);
    ASSERT_EQ(story.paragraphCount(), records + 1);
}

/// Random edits of a long story, mirrored on its plain text.
class LongStoryEdits
{
public:
    LongStoryEdits()
        : m_random(kGroupsSeed)
    {
        m_plain = longProse(kLongStoryLength);
        m_story.insert(0, makeStoryText(m_plain, {}));
    }

    int pick(int bound) { return bound <= 0 ? 0 : int(m_random.bounded(quint32(bound))); }

    /// A position that often falls on a chunk seam or a group's start, else anywhere.
    int position()
    {
        const Story::TextStore& store = m_story.store();
        switch (pick(4)) {
        case 0:
            return store.chunkStarts.at(pick(int(store.chunks.size()) + 1));
        case 1:
            return store.chunks.groupStart(pick(int(store.chunks.groupCount()) + 1));
        default:
            return pick(m_story.length() + 1);
        }
    }

    void step()
    {
        const int at = position();
        const int choice = pick(10);
        if (choice < 4) {
            insert(at, letters(1 + pick(8)));
        } else if (choice < 5) {
            insert(at, longProse(1000 + pick(60000))); // enough to add groups
        } else if (choice < 8) {
            remove(at, 1 + pick(40));
        } else if (choice < 9) {
            remove(at, pick(70000)); // across groups
        } else {
            const CharAttrPtr attr = makeCharAttr(CharAttr { qv::core::Id(300 + pick(3)), {} });
            m_story.mapCharAttrs(at, pick(5000), [&](const CharAttrPtr&) { return attr; });
        }
        // Keep the story long: deletions alone would empty it.
        if (m_story.length() < kLongStoryLength / 2)
            insert(pick(m_story.length() + 1), longProse(kLongStoryLength / 2));
    }

    const Story& story() const { return m_story; }
    const QString& plain() const { return m_plain; }

private:
    QString letters(int count)
    {
        QString text(count, Qt::Uninitialized);
        for (int i = 0; i < count; ++i)
            text[i] = QChar(char16_t(u'A' + pick(26)));
        return text;
    }

    void insert(int at, const QString& text)
    {
        m_story.insert(at, makeStoryText(text, {}));
        m_plain.insert(at, text);
    }

    void remove(int at, int count)
    {
        m_story.remove(at, count);
        m_plain.remove(at, std::min(count, int(m_plain.size()) - at));
    }

    QRandomGenerator m_random;
    Story m_story;
    QString m_plain;
};

} // namespace

TEST(StoryGroups, EditsAtManyPlacesMatchAStoryBuiltAtOnce)
{
    LongStoryEdits run;
    ASSERT_GT(run.story().store().chunks.groupCount(), 3);
    Story earlier = run.story();
    QString earlierText = run.plain();
    for (int edit = 0; edit < kGroupEdits; ++edit) {
        SCOPED_TRACE(edit);
        run.step();
        ASSERT_EQ(run.story().plainText(), run.plain());
        ASSERT_NO_FATAL_FAILURE(expectGroupsConsistent(run.story()));
        if (edit % 30 != 0)
            continue;
        // The same content built in one insertion reads the same, however it is cut.
        Story built;
        built.insert(0, run.story().extract(0, run.story().length()));
        EXPECT_TRUE(built.sameText(run.story()));
        EXPECT_TRUE(run.story().sameText(built));
        EXPECT_EQ(built.paragraphCount(), run.story().paragraphCount());
        const int probe = run.pick(run.story().length());
        EXPECT_EQ(run.story().paragraphAt(probe), built.paragraphAt(probe));
        EXPECT_EQ(run.story().paragraph(run.story().paragraphAt(probe)).start,
            built.paragraph(built.paragraphAt(probe)).start);
        EXPECT_TRUE(sameCharAttr(run.story().charAttrAt(probe), built.charAttrAt(probe)));
        // An earlier version keeps its text whatever the working story goes through.
        EXPECT_EQ(earlier.plainText(), earlierText);
        earlier = run.story();
        earlierText = run.plain();
    }
}

TEST(StoryGroups, VersionsDifferInTheChunksAnEditChanged)
{
    Story before;
    before.insert(0, makeStoryText(longProse(kLongStoryLength), {}));
    const struct {
        const char* name;
        int at;
    } cases[] = { { "start", 0 }, { "middle", kLongStoryLength / 2 }, { "end", kLongStoryLength } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Story after = before;
        after.insert(c.at, makeStoryText(QStringLiteral("x"), {}));
        int start = -1;
        int length = -1;
        int otherLength = -1;
        ASSERT_TRUE(before.firstDifference(after, &start, &length, &otherLength));
        // Only the chunk that took the character differs.
        EXPECT_LE(start, c.at);
        EXPECT_GE(start + length, std::min(c.at, before.length()));
        EXPECT_EQ(otherLength, length + 1);
        EXPECT_LE(length, kMaxChunkLength);
        EXPECT_FALSE(before.sameText(after));

        after.remove(c.at, 1);
        EXPECT_TRUE(before.sameText(after)) << "the same text again, in a new chunk";
        EXPECT_FALSE(before.sharesTextWith(after));
    }
}

TEST(StoryGroups, UndoAndRedoWalkAWholeHistoryOfALongStory)
{
    Document doc;
    qv::core::Id story = qv::core::kNoId;
    {
        Document::Edit edit(*doc.privateData());
        story = addTextFrameInDraft(edit.draft(), longProse(kLongStoryLength), QRectF(0, 0, 100, 50)).second;
        ASSERT_TRUE(edit.commit(QStringLiteral("Add Frame")));
    }
    const auto text = [&] { return doc.data()->story(story)->plainText(); };
    QStringList history { text() };
    QRandomGenerator random(kGroupsSeed);
    for (int step = 0; step < 60; ++step) {
        const int length = doc.data()->story(story)->length();
        const int at = int(random.bounded(quint32(length)));
        // Edits far apart, so that none merges into the typing step before it.
        const bool ok = step % 3 == 2 ? doc.deleteText(story, at, 1 + int(random.bounded(5000u)), true)
                                      : doc.insertText(story, at, QStringLiteral("edit %1").arg(step), true, std::nullopt);
        ASSERT_TRUE(ok) << doc.lastError().toStdString();
        doc.endTyping();
        history.append(text());
    }
    for (qsizetype i = history.size() - 1; i > 0; --i) {
        ASSERT_EQ(text(), history.at(i));
        ASSERT_TRUE(doc.undo());
    }
    EXPECT_EQ(text(), history.constFirst());
    for (qsizetype i = 1; i < history.size(); ++i) {
        ASSERT_TRUE(doc.redo());
        ASSERT_EQ(text(), history.at(i));
    }
    expectGroupsConsistent(*doc.data()->story(story));
}

TEST(StoryGroups, AStoryGrowsPastOneGroupAndShrinksBackIntoIt)
{
    const QString prose = longProse(100000); // about a hundred chunks: one group
    Story story;
    story.insert(0, makeStoryText(prose, {}));
    ASSERT_EQ(story.store().chunks.groupCount(), 1);
    const Story oneGroup = story;

    story.insert(50000, makeStoryText(longProse(60000), {}));
    ASSERT_GT(story.store().chunks.groupCount(), 1);
    ASSERT_NO_FATAL_FAILURE(expectGroupsConsistent(story));
    int start = -1;
    int length = -1;
    int otherLength = -1;
    ASSERT_TRUE(oneGroup.firstDifference(story, &start, &length, &otherLength));
    EXPECT_LE(start, 50000);
    EXPECT_EQ(otherLength - length, 60000);

    story.remove(50000, 60000);
    EXPECT_EQ(story.store().chunks.groupCount(), 1);
    ASSERT_NO_FATAL_FAILURE(expectGroupsConsistent(story));
    EXPECT_EQ(story.plainText(), prose);
    EXPECT_TRUE(story.sameText(oneGroup));
    EXPECT_EQ(oneGroup.plainText(), prose);
}
