#pragma once

// The book of the layout benchmarks: one story of real prose, justified and hyphenated, threaded
// through one frame per page; and the places where a typed character stays on its line, in its
// middle or anywhere, and where a line break adds a line, in its middle or anywhere.

#include "ComposeFixture.h"
#include "ProseCorpus.h"

#include "core/SpecialCharacters.h"
#include "model/document/Draft.h"
#include "model/ParaProps.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"
#include "text/compose/ComposerRecords.h"
#include "text/results/LayoutData.h"
#include "text/results/LayoutSnapshot.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <random>

namespace qv::bench {

using qv::core::Id;

/// Characters of prose per page: a 360 x 560 frame of 10 on 12 point text holds about 2 950 of
/// this prose; a little less, so that the story fits its frames.
inline constexpr int kCharactersPerPage = 2800;

/// A book of `pages` single pages: one story of licence prose in DejaVu Serif 10 on 12,
/// justified and hyphenated, threaded through a 360 x 560 frame on each page; with `notes`, a
/// footnote at the end of the paragraph nearest each page's end, numbered again on each page.
struct Book
{
    explicit Book(int pages, bool notes = false)
        : fixture(pages)
    {
        const QStringList prose = qv::test::allLicenceProse(20, 400);
        QStringList paragraphs;
        qsizetype length = 0;
        for (qsizetype i = 0; length < qsizetype(pages) * kCharactersPerPage; ++i) {
            paragraphs.append(prose.at(i % prose.size()));
            length += paragraphs.constLast().size() + 1;
        }
        story = fixture.addBodyStory(paragraphs.join(QChar(qv::model::kParagraphSeparator)), 12);
        qv::model::ParaProps para;
        para.alignment = qv::core::Alignment::justifyLeft;
        para.hyphenate = true;
        fixture.builder.build([&](qv::model::Draft& draft) {
            qv::model::Story& text = *draft.story(story);
            for (int i = 0; i < text.paragraphCount(); ++i)
                text.setParaAttr(i, qv::model::makeParaAttr(Id(0), para));
        });
        for (int page = 0; page < pages; ++page)
            fixture.addFrame(story, QRectF(20, 20, 360, 560), page);
        if (notes)
            addNotes(paragraphs);
    }

    /// A note after every kCharactersPerPage characters of `paragraphs`, at the end of the
    /// paragraph that reaches there; the last first, so that the positions before stay.
    void addNotes(const QStringList& paragraphs)
    {
        QList<int> ends;
        int length = 0;
        for (const QString& paragraph : paragraphs) {
            length += int(paragraph.size());
            if (length >= (ends.size() + 1) * kCharactersPerPage)
                ends.append(length);
            ++length;
        }
        fixture.builder.build([&](qv::model::Draft& draft) {
            draft.data.settings.footnotes.restart = qv::model::FootnoteRestart::eachPage;
            for (qsizetype i = ends.size() - 1; i >= 0; --i) {
                const Id note = DocumentBuilder::addStoryInDraft(
                    draft, QStringLiteral("A note."), qv::model::StoryKind::footnote, story);
                qv::model::StoryText anchor
                    = qv::model::makeStoryText(QString(QChar(qv::model::kObjectReplacement)), {});
                anchor.anchors.append(qv::model::TextAnchor { 0, qv::model::AnchorKind::footnote, note });
                draft.story(story)->insert(ends.at(i), anchor);
            }
        });
    }

    qv::model::Document& document() { return fixture.builder.document(); }

    /// Types `text` at `position` of the story, or removes `length` characters there, as the
    /// editor's keystrokes do.
    void edit(int position, const QString& text, int length = 0)
    {
        if (length > 0)
            document().deleteText(story, position, length, true);
        else
            document().insertText(story, position, text, true, std::nullopt);
    }

    qv::test::ComposeFixture fixture;
    Id story = 0;
};

/// The last line of `record` when it is a paragraph of several lines whose last line passes
/// `fits`; null otherwise.
template<typename Fits>
const qv::text::ComposedLine* lastLineWhere(const qv::text::detail::ParaRecord& record, Fits&& fits)
{
    if (!record.composed || record.composed->lines.size() < 3)
        return nullptr;
    const qv::text::ComposedLine& last = record.composed->lines.constLast();
    return fits(last) ? &last : nullptr;
}

/// Whether one character more stays on `line`: it is less than half full.
inline bool hasRoom(const qv::text::ComposedLine& line)
{
    return line.naturalWidth < (line.right - line.left) / 2;
}

/// A story position from the middle of the book on: `at` of the first last line of a paragraph
/// of several lines that passes `fits`, as a story position; one into the middle paragraph
/// when none does.
template<typename Fits, typename At>
int positionFromMiddle(const qv::text::LayoutSnapshot& snapshot, Id story, Fits&& fits, At&& at)
{
    const auto layout = snapshot.data()->stories.value({ story, -1 });
    const qsizetype middle = layout->paragraphs.size() / 2;
    for (qsizetype i = middle; i < layout->paragraphs.size(); ++i) {
        if (const qv::text::ComposedLine* last = lastLineWhere(layout->paragraphs.at(i), fits))
            return layout->paragraphs.start(i) + at(*last);
    }
    return layout->paragraphs.start(middle) + 1;
}

/// A story position in the middle of the book on the last line of a paragraph of several
/// lines, where one character more stays on the line.
inline int roomyPosition(const qv::text::LayoutSnapshot& snapshot, Id story)
{
    return positionFromMiddle(snapshot, story, hasRoom, [](const qv::text::ComposedLine& last) { return last.start + 1; });
}

/// Story positions of `count` lines with room for one character more, drawn at random over the
/// whole book (the same ones for the same `seed`): each on the last line of a paragraph of
/// several lines, after its first character.
inline QList<int> roomyPositions(const qv::text::LayoutSnapshot& snapshot, Id story, int count, unsigned seed)
{
    const auto layout = snapshot.data()->stories.value({ story, -1 });
    QList<int> roomy;
    for (qsizetype i = 0; i < layout->paragraphs.size(); ++i) {
        if (const qv::text::ComposedLine* last = lastLineWhere(layout->paragraphs.at(i), hasRoom))
            roomy.append(layout->paragraphs.start(i) + last->start + 1);
    }
    std::mt19937 draw(seed);
    std::shuffle(roomy.begin(), roomy.end(), draw);
    return roomy.mid(0, count);
}

/// Characters the last line of a paragraph holds at least for a line break in its middle to
/// add a line, both halves keeping some.
inline constexpr int kMinSplitLine = 8;

/// Whether a line break in the middle of `last`, a paragraph's last line, adds a line.
inline bool splittable(const qv::text::ComposedLine& last)
{
    return last.end - last.start >= kMinSplitLine;
}

/// A story position in the middle of the book inside the last line of a paragraph of several
/// lines, with characters on the line before and after it: a line break there adds a line.
inline int lineSplittingPosition(const qv::text::LayoutSnapshot& snapshot, Id story)
{
    return positionFromMiddle(snapshot, story, splittable,
        [](const qv::text::ComposedLine& last) { return (last.start + last.end) / 2; });
}

/// Story positions of `count` places where a line break adds a line, drawn at random over the
/// whole book (the same ones for the same `seed`), in the order drawn: each in the middle of the
/// last line of a paragraph of several lines.
inline QList<int> lineSplittingPositions(const qv::text::LayoutSnapshot& snapshot, Id story, int count, unsigned seed)
{
    const auto layout = snapshot.data()->stories.value({ story, -1 });
    QList<int> places;
    for (qsizetype i = 0; i < layout->paragraphs.size(); ++i) {
        if (const qv::text::ComposedLine* last = lastLineWhere(layout->paragraphs.at(i), splittable))
            places.append(layout->paragraphs.start(i) + (last->start + last->end) / 2);
    }
    std::mt19937 draw(seed);
    std::shuffle(places.begin(), places.end(), draw);
    return places.mid(0, count);
}

} // namespace qv::bench
