// Random edits applied to a story and to a plain model (a string with one attribute per
// character and per paragraph) must give the same content; the store's invariants are
// checked after every step.

#include "model/story/Story.h"
#include "StoryCharacters.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <optional>

using namespace qv::model;

namespace {

// Fixed, so that a failure at some operation comes back at the same operation when the same build
// runs again.
constexpr quint32 kSeed = 20240611;
constexpr int kOperations = 4000;
// Large enough that the story spans many chunks, so seams, cuts and merges all happen.
constexpr int kTargetLength = 12000;

// The text, charAttrs and anchors stay equally long, and paraAttrs holds one entry more than there
// are separators: "ab", a break and "c" give four characters and two paragraph entries. Each edit
// has to keep these lists in step, since they are indexed by the same positions.
struct PlainStory
{
    QString text;
    QList<CharAttrPtr> charAttrs; // one per character
    QList<ParaAttrPtr> paraAttrs; // one per separator, then the last paragraph's
    QList<std::optional<TextAnchor>> anchors; // one per character
    // Belongs to an empty last paragraph, which has no character of its own to carry an attribute.
    CharAttrPtr endCharAttr;

    PlainStory() { paraAttrs.append(ParaAttrPtr()); }

    // Doubles as the index into paraAttrs of the paragraph holding pos. With "ab", a break and
    // "c", position 2 gives 0 and position 3 gives 1.
    int separatorsBefore(int pos) const { return int(text.left(pos).count(kBreak)); }
};

// Drives the Story and the plain model through the same edits: step() picks one, the edit methods
// apply it to both sides, and the check methods compare them without changing either. All random
// choices come from m_random, so an added or dropped pick() changes every edit after it.
class Differential
{
public:
    Differential()
        : m_random(kSeed)
    {
        // Character styles run from 200 to 204 and paragraph styles from 300 to 304, the ranges
        // the mapping functions below cycle through.
        for (qv::core::Id style = 200; style < 205; ++style) {
            m_charPool.append(makeCharAttr(CharAttr { style, {} }));
            m_paraPool.append(makeParaAttr(style + 100, {}));
        }
        m_charPool.append(CharAttrPtr());
        m_charPool.append(std::make_shared<const CharAttr>()); // stored as plain text
        m_paraPool.append(ParaAttrPtr());
        m_paraPool.append(std::make_shared<const ParaAttr>());
    }

    // Yields 0 to bound - 1. A bound of zero or less gives 0 without a draw; cast to quint32, a
    // negative bound would become a huge one.
    int pick(int bound) { return bound <= 0 ? 0 : int(m_random.bounded(quint32(bound))); }

    CharAttrPtr charAttr() { return m_charPool.at(pick(int(m_charPool.size()))); }
    ParaAttrPtr paraAttr() { return m_paraPool.at(pick(int(m_paraPool.size()))); }

    // A fresh record equal by value to a pool entry: equality must not rely on identity.
    CharAttrPtr equalCopy(const CharAttrPtr& attr)
    {
        // Null has no record to copy and stays null.
        return attr ? std::make_shared<const CharAttr>(*attr) : attr;
    }

    void step()
    {
        const int length = int(m_plain.text.size());
        const int choice = pick(100);
        // Below the target length the shares are 40% insert, 25% remove, 20% map characters, 7%
        // map paragraphs and 8% set one paragraph. Above it, removal takes the whole range from 40
        // to 84, leaving no character mapping until the story shrinks. Under 200 characters every
        // step inserts. Many arguments run past either end on purpose, to exercise clamping.
        if (choice < 40 || length < 200)
            insert(pick(length + 1) + (pick(20) == 0 ? 50 : 0) - (pick(20) == 0 ? 50 : 0));
        else if (choice < 40 + 25 + (length > kTargetLength ? 20 : 0))
            remove(pick(length + 10) - 5, pick(8) == 0 ? pick(4000) : pick(60) - 3);
        else if (choice < 85)
            mapChars(pick(length + 4) - 2, pick(4) == 0 ? pick(3000) : pick(40) - 2);
        else if (choice < 92)
            mapParas(pick(m_plain.paraAttrs.size() + 2) - 1, pick(m_plain.paraAttrs.size() + 2) - 1);
        else
            setPara(pick(m_plain.paraAttrs.size() + 4) - 2);
    }

    void insert(int pos)
    {
        StoryText t;
        const int size = pick(10) == 0 ? pick(3000) + 1 : pick(30) + 1;
        for (int i = 0; i < size; ++i) {
            const int kind = pick(40);
            if (kind == 0) {
                t.text += kBreak;
            } else if (kind == 1) {
                // About a third of the object characters get no anchor, and insertion has to drop
                // those. The anchor is added before its character because its position is the text
                // length at that moment.
                if (pick(3) != 0)
                    t.anchors.append(
                        TextAnchor { int(t.text.size()), AnchorKind(pick(3)), m_nextAnchorId++ });
                t.text += kObject;
            } else {
                t.text += QChar(char16_t(u'a' + pick(26)));
            }
        }
        int covered = 0;
        // For a size of 10 the target is 7 to 13, and the last run may overshoot it further. For
        // sizes up to 3 the target can be zero or less, which leaves the text without runs.
        const int runTarget = size + pick(7) - 3; // sometimes short, sometimes too long
        while (covered < runTarget) {
            const int runLength = pick(10) == 0 ? 0 : pick(12) + 1;
            t.runs.append(CharRun { runLength, pick(2) ? charAttr() : equalCopy(charAttr()) });
            covered += runLength;
        }
        const int separators = int(t.text.count(kBreak));
        // Anything from no attributes to one more than the breaks: missing ones fall back to the
        // paragraph inserted into, and an extra one is ignored.
        const int given = pick(separators + 2);
        for (int k = 0; k < given; ++k)
            t.paraAttrs.append(paraAttr());

        applyToPlain(pos, t);
        // The story gets the unclamped position, so its own clamping is compared with the model's.
        m_story.insert(pos, t);
    }

    void remove(int start, int length)
    {
        QList<TextAnchor> expected;
        const auto [s, l] = clampRange(start, length);
        // Anchors are expected with their positions from before the removal, so they are collected
        // while the text is still whole.
        for (int i = s; i < s + l; ++i) {
            if (m_plain.anchors.at(i))
                expected.append(TextAnchor { i, m_plain.anchors.at(i)->kind, m_plain.anchors.at(i)->id });
        }
        if (l > 0) {
            // When the removal reaches the end and leaves an empty last paragraph, that paragraph
            // takes the attribute of the first removed character. This has to be read before
            // charAttrs shrinks.
            if (s + l == m_plain.text.size() && (s == 0 || m_plain.text.at(s - 1) == kBreak))
                m_plain.endCharAttr = m_plain.charAttrs.at(s);
            const int first = m_plain.separatorsBefore(s);
            const int removedSeparators = int(m_plain.text.mid(s, l).count(kBreak));
            // The joined paragraph keeps the attributes of the one where the removal starts. With
            // entries P0, P1, P2 for "a", "b", "c", removing the first break and "b" drops entry 0
            // and then writes P0 over P1, leaving P0, P2.
            const ParaAttrPtr joined = m_plain.paraAttrs.at(first);
            m_plain.text.remove(s, l);
            m_plain.charAttrs.remove(s, l);
            m_plain.anchors.remove(s, l);
            if (removedSeparators > 0) {
                m_plain.paraAttrs.remove(first, removedSeparators);
                m_plain.paraAttrs[first] = joined;
            }
        }
        QList<TextAnchor> removed;
        m_story.remove(start, length, &removed);
        ASSERT_EQ(removed, expected);
    }

    void mapChars(int start, int length)
    {
        // Deterministic by value, so memoisation by record cannot change the outcome.
        const auto fn = [](const CharAttrPtr& attr) -> CharAttrPtr {
            // Null counts as style 0. Repeated mapping goes from plain to 200, up to 204, and back
            // to plain.
            const qv::core::Id style = attr ? attr->style : 0;
            if (style == 204)
                return std::make_shared<const CharAttr>(); // becomes plain text
            return makeCharAttr(CharAttr { style == 0 ? 200 : style + 1, {} });
        };
        auto [s, l] = clampRange(start, length);
        const int total = int(m_plain.text.size());
        // Tested before the range is widened below. With "a" and two breaks, an empty range at 2
        // maps only the second break; after widening it would reach the end and wrongly change the
        // end attribute too.
        if ((total == 0 || m_plain.text.back() == kBreak) && s + l == total)
            m_plain.endCharAttr = storedChar(fn(m_plain.endCharAttr));
        const bool emptyParagraph
            = s < total && m_plain.text.at(s) == kBreak && (s == 0 || m_plain.text.at(s - 1) == kBreak);
        // An empty range in an empty paragraph formats its separator, the only character there.
        if (l == 0 && emptyParagraph)
            l = 1;
        // Neighbours that shared a record share its image, so runs stay one record in the model too.
        CharAttrPtr in;
        CharAttrPtr out;
        for (int i = s; i < s + l; ++i) {
            // The test for the first character is needed because `in` starts out null: a range
            // beginning with plain text would otherwise look already mapped and stay plain.
            if (i == s || m_plain.charAttrs.at(i) != in) {
                in = m_plain.charAttrs.at(i);
                out = storedChar(fn(in));
            }
            m_plain.charAttrs[i] = out;
        }
        m_story.mapCharAttrs(start, length, fn);
    }

    void mapParas(int first, int last)
    {
        const auto fn = [](const ParaAttrPtr& attr) -> ParaAttrPtr {
            const qv::core::Id style = attr ? attr->style : 0;
            return makeParaAttr(style == 0 ? 300 : (style >= 304 ? 0 : style + 1), {});
        };
        // Both ends are inclusive. They are cut to the existing paragraphs, and a last before
        // first changes nothing.
        for (int i = std::max(first, 0); i <= std::min<int>(last, int(m_plain.paraAttrs.size()) - 1); ++i)
            m_plain.paraAttrs[i] = fn(m_plain.paraAttrs.at(i));
        m_story.mapParaAttrs(first, last, fn);
    }

    void setPara(int index)
    {
        const ParaAttrPtr attr = paraAttr();
        // The two ends differ: with three paragraphs, index 4 sets the last one, while -1 changes
        // nothing.
        if (index >= 0)
            m_plain.paraAttrs[std::min<int>(index, int(m_plain.paraAttrs.size()) - 1)] = storedPara(attr);
        m_story.setParaAttr(index, attr);
    }

    void checkSame() const
    {
        const PlainStory& p = m_plain;
        ASSERT_EQ(m_story.length(), p.text.size());
        ASSERT_EQ(m_story.plainText(), p.text);
        ASSERT_EQ(m_story.paragraphCount(), p.paraAttrs.size());
        ASSERT_TRUE(sameCharAttr(m_story.endCharAttr(), p.endCharAttr));
        for (int i = 0; i < p.paraAttrs.size(); ++i)
            ASSERT_TRUE(sameParaAttr(m_story.paraAttr(i), p.paraAttrs.at(i))) << "paragraph " << i;

        // Runs reported merged, covering the text, matching every character.
        int next = 0;
        CharAttrPtr previous;
        // A length of -1 means up to the end, as the total after the loop confirms. A failed
        // assertion leaves only the lambda, so later runs are still visited.
        m_story.forEachRun(0, -1, [&](const StoryRun& run) {
            ASSERT_EQ(run.start, next);
            ASSERT_GT(run.length, 0);
            // The first run has no predecessor; comparing it with the null `previous` would report
            // a plain first run as unmerged.
            if (next > 0) {
                ASSERT_FALSE(sameCharAttr(previous, run.attr)) << "unmerged runs at " << next;
            }
            for (int i = run.start; i < run.start + run.length; ++i) {
                if (i > run.start && p.charAttrs.at(i) == p.charAttrs.at(i - 1))
                    continue; // the record just found equal
                ASSERT_TRUE(sameCharAttr(run.attr, p.charAttrs.at(i))) << "character " << i;
            }
            previous = run.attr;
            next += run.length;
        });
        ASSERT_EQ(next, p.text.size());

        QList<TextAnchor> expected;
        for (int i = 0; i < p.anchors.size(); ++i) {
            if (p.anchors.at(i))
                expected.append(TextAnchor { i, p.anchors.at(i)->kind, p.anchors.at(i)->id });
        }
        ASSERT_EQ(m_story.anchors(0, -1), expected);
    }

    void checkStore() const
    {
        const Story::TextStore& store = m_story.store();
        // Both lists are running totals with the overall sum as an extra last entry: chunks of 5
        // and 3 characters give starts 0, 5, 8. An empty story has no chunks and the single entry
        // 0.
        ASSERT_EQ(store.chunkStarts.size(), store.chunks.size() + 1);
        ASSERT_EQ(store.paragraphStarts.size(), store.chunks.size() + 1);
        ASSERT_TRUE(sameParaAttr(store.lastParaAttr, storedPara(store.lastParaAttr)));
        int position = 0;
        int records = 0;
        for (int c = 0; c < store.chunks.size(); ++c) {
            const TextChunk& chunk = *store.chunks.at(c);
            ASSERT_EQ(store.chunkStarts.at(c), position);
            ASSERT_EQ(store.paragraphStarts.at(c), records);
            ASSERT_GE(chunk.text.size(), 1);
            ASSERT_LE(chunk.text.size(), kMaxChunkLength);
            int covered = 0;
            for (int r = 0; r < chunk.runs.size(); ++r) {
                const CharRun& run = chunk.runs.at(r);
                ASSERT_GE(run.length, 1);
                // Plain text is held as a null attribute only, never as an empty record.
                ASSERT_FALSE(run.attr && run.attr->style == 0 && run.attr->props.isEmpty());
                // Equal neighbours are ruled out within a chunk only. Two chunks may meet with
                // equal runs at their seam, which forEachRun has to report as one.
                if (r > 0) {
                    ASSERT_FALSE(sameCharAttr(chunk.runs.at(r - 1).attr, run.attr));
                }
                covered += run.length;
            }
            ASSERT_EQ(covered, chunk.text.size());
            QList<int> separators;
            QList<int> objects;
            for (int i = 0; i < chunk.text.size(); ++i) {
                if (chunk.text.at(i) == kBreak)
                    separators.append(i);
                else if (chunk.text.at(i) == kObject)
                    objects.append(i);
            }
            // Every separator has exactly one record, in text order, with its position counted
            // from the start of the chunk. The anchors below follow the same rule for object
            // characters.
            ASSERT_EQ(chunk.paragraphs.size(), separators.size());
            for (int k = 0; k < separators.size(); ++k)
                ASSERT_EQ(chunk.paragraphs.at(k).pos, separators.at(k));
            ASSERT_EQ(chunk.anchors.size(), objects.size());
            for (int k = 0; k < objects.size(); ++k)
                ASSERT_EQ(chunk.anchors.at(k).pos, objects.at(k));
            position += int(chunk.text.size());
            records += int(chunk.paragraphs.size());
        }
        ASSERT_EQ(store.chunkStarts.constLast(), position);
        ASSERT_EQ(store.paragraphStarts.constLast(), records);
    }

    // Cuts a random range out of a copy and puts it back, so the story under test stays as it was.
    void checkExtractRoundTrip()
    {
        const int length = m_story.length();
        const int start = pick(length + 1);
        const int count = pick(length - start + 1);
        const StoryText part = m_story.extract(start, count);
        ASSERT_EQ(part.text, m_plain.text.mid(start, count));
        // Only breaks inside the range bring an attribute along; a partial last paragraph brings
        // none.
        ASSERT_EQ(part.paraAttrs.size(), part.text.count(kBreak));
        Story rebuilt = m_story;
        rebuilt.remove(start, count);
        rebuilt.insert(start, part);
        // Re-inserting can only differ in the paragraph and end attributes that removal
        // and insertion move by rule; compare the text and runs, which must survive.
        ASSERT_EQ(rebuilt.plainText(), m_story.plainText());
        ASSERT_EQ(rebuilt.anchors(0, -1), m_story.anchors(0, -1));
        for (int i = start; i < start + count; ++i)
            ASSERT_TRUE(sameCharAttr(rebuilt.charAttrAt(i), m_story.charAttrAt(i)));
    }

    const Story& story() const { return m_story; }
    const PlainStory& plain() const { return m_plain; }

private:
    static CharAttrPtr storedChar(const CharAttrPtr& attr)
    {
        // Null and a record without style or properties both mean plain, and the story keeps only
        // null.
        return attr && attr->style == 0 && attr->props.isEmpty() ? CharAttrPtr() : attr;
    }
    static ParaAttrPtr storedPara(const ParaAttrPtr& attr)
    {
        return attr && attr->style == 0 && attr->props.isEmpty() ? ParaAttrPtr() : attr;
    }

    std::pair<int, int> clampRange(int start, int length) const
    {
        const int total = int(m_plain.text.size());
        const int s = std::clamp(start, 0, total);
        // A negative start moves to 0 without shortening the length: -3 with 5 gives 0 with 5, not
        // 2. A start past the end gives an empty range there.
        return { s, std::clamp(length, 0, total - s) };
    }

    // States the insertion rules one character at a time, as the reference for Story::insert.
    void applyToPlain(int pos, const StoryText& t)
    {
        PlainStory& p = m_plain;
        pos = std::clamp(pos, 0, int(p.text.size()));
        // Attributes of every inserted character from the runs, plain past their end.
        QList<CharAttrPtr> attrs;
        // Runs of 3 and 2 over four characters give the first attribute three times and the second
        // once; the surplus is cut.
        for (const CharRun& run : t.runs) {
            for (int i = 0; i < run.length && attrs.size() < t.text.size(); ++i)
                attrs.append(storedChar(run.attr));
        }
        while (attrs.size() < t.text.size())
            attrs.append(CharAttrPtr());
        // Has to come before the text grows, since it asks whether the insertion is at the old
        // end. The new last paragraph is then empty and takes the attribute of the closing break.
        if (pos == p.text.size() && t.text.endsWith(kBreak))
            p.endCharAttr = attrs.constLast();

        const ParaAttrPtr host = p.paraAttrs.at(p.separatorsBefore(pos));
        QString text;
        QList<CharAttrPtr> kept;
        QList<std::optional<TextAnchor>> anchors;
        QList<ParaAttrPtr> newParas;
        int anchor = 0;
        for (int i = 0; i < t.text.size(); ++i) {
            const QChar ch = t.text.at(i);
            std::optional<TextAnchor> here;
            if (ch == kObject) {
                // Relies on the anchors being sorted by position; those lying before this
                // character can match nothing further on.
                while (anchor < t.anchors.size() && t.anchors.at(anchor).pos < i)
                    ++anchor;
                if (anchor >= t.anchors.size() || t.anchors.at(anchor).pos != i)
                    continue; // dropped
                here = t.anchors.at(anchor++);
            } else if (ch == kBreak) {
                const int k = int(newParas.size());
                newParas.append(k < t.paraAttrs.size() ? storedPara(t.paraAttrs.at(k)) : host);
            }
            text += ch;
            // Attributes are looked up by the position in the incoming text, so a dropped object
            // character does not shift those after it.
            kept.append(attrs.at(i));
            anchors.append(here);
        }
        const int firstNew = p.separatorsBefore(pos);
        p.text.insert(pos, text);
        splice(p.charAttrs, pos, kept);
        splice(p.anchors, pos, anchors);
        // The new entries go in front of the host's. Inserting "x", a break and "y" gives the part
        // up to the break the new attribute, while the rest keeps the host's.
        splice(p.paraAttrs, firstNew, newParas);
    }

    // Inserts `items` at `pos` with one shift of the tail (element by element would be quadratic).
    template<typename T>
    static void splice(QList<T>& list, int pos, const QList<T>& items)
    {
        list.insert(pos, items.size(), T());
        // begin() is taken after the insertion, which may have moved the list's storage.
        std::copy(items.cbegin(), items.cend(), list.begin() + pos);
    }

    QRandomGenerator m_random;
    QList<CharAttrPtr> m_charPool;
    QList<ParaAttrPtr> m_paraPool;
    qv::core::Id m_nextAnchorId = 1000;
    Story m_story;
    PlainStory m_plain;
};

TEST(StoryDifferential, RandomEditsMatchAPlainModel)
{
    Differential run;
    Story snapshot;
    QString snapshotText;
    for (int op = 0; op < kOperations; ++op) {
        SCOPED_TRACE(op);
        run.step();
        // A failed ASSERT leaves only the method it is in; this wrapper also ends the test, so
        // later steps do not bury the first mismatch.
        ASSERT_NO_FATAL_FAILURE(run.checkSame());
        ASSERT_NO_FATAL_FAILURE(run.checkStore());
        if (op % 50 == 0) {
            ASSERT_NO_FATAL_FAILURE(run.checkExtractRoundTrip());
        }
        // An earlier copy keeps its text whatever the working story goes through.
        if (op % 500 == 0) {
            ASSERT_EQ(snapshot.plainText(), snapshotText);
            snapshot = run.story();
            snapshotText = snapshot.plainText();
        }
    }
    // Shows that the run really reached several chunks; in a single chunk the seam handling would
    // never have been tested.
    EXPECT_GT(run.story().store().chunks.size(), 3);
}

} // namespace
