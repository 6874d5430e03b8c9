/*
 * Grows a story fragment at its end and keeps text, runs, paragraph records and anchors in step
 * through two counters. m_covered falls behind the text while bare text or anchors are added, and
 * the next appendText closes the gap with default formatting. m_separators is also the index of
 * the paragraph in progress, which tells formatLastParagraph the record to write. take() hands out
 * the result and resets both.
 */
#include "io/textimport/convert/FragmentBuilder.h"

#include "core/CheckedLists.h"
#include "core/SpecialCharacters.h"

namespace qv::io {

void FragmentBuilder::appendText(const QString& text, const QString& style, const model::CharProps& props)
{
    if (text.isEmpty())
        return;
    QList<model::StoryFragment::Run>& runs = m_fragment.runs;
    // Runs hold lengths, not positions, so a gap must be filled before the next run: with 10
    // characters and 7 covered, a default run of 3 comes first.
    if (m_covered < m_fragment.text.size()) {
        // Text no run covers has the default format: a default last run takes it on.
        const int gap = int(m_fragment.text.size() - m_covered);
        if (!runs.isEmpty() && runs.constLast().style.isEmpty() && runs.constLast().props.isEmpty())
            runs.last().length += gap;
        else
            runs.append({ gap, QString(), model::CharProps() });
        m_covered = m_fragment.text.size();
    }
    m_fragment.text += text;
    m_covered += text.size();
    if (!runs.isEmpty() && runs.constLast().style == style && runs.constLast().props == props)
        runs.last().length += int(text.size());
    else
        runs.append({ int(text.size()), style, props });
}

void FragmentBuilder::appendBare(const QString& text)
{
    // m_covered stays behind on purpose; the difference marks these characters as uncovered.
    m_fragment.text += text;
    m_separators += text.count(QChar(core::kParagraphSeparator));
}

void FragmentBuilder::endParagraph(const QString& style, model::ParaProps props)
{
    // Has to come before the separator is counted, or the format would go to the next paragraph.
    formatLastParagraph(style, std::move(props));
    // The last run takes in the separator only if it reaches the end of the text; after bare text
    // or an anchor it would cover the wrong character.
    if (!m_fragment.runs.isEmpty() && m_covered == m_fragment.text.size()) {
        m_fragment.runs.last().length += 1;
        ++m_covered;
    }
    m_fragment.text += QChar(core::kParagraphSeparator);
    ++m_separators;
}

void FragmentBuilder::formatLastParagraph(const QString& style, model::ParaProps props)
{
    QList<model::StoryFragment::Paragraph>& records = m_fragment.paragraphs;
    // Paragraphs ended through appendBare have no record yet. With 2 records and 4 separators, two
    // default ones are added and the new one lands at index 4.
    while (records.size() < m_separators)
        records.append(model::StoryFragment::Paragraph {});
    if (records.size() == m_separators)
        records.append({ style, std::move(props) });
    else
        records[m_separators] = { style, std::move(props) };
}

void FragmentBuilder::appendTable(const model::TableFragment& table)
{
    // Position and index are taken before anything is appended, so they point at the placeholder
    // and the table added next.
    m_fragment.anchors.append(
        { int(m_fragment.text.size()), model::AnchorKind::table, int(m_fragment.tables.size()) });
    m_fragment.tables.append(table);
    m_fragment.text += QChar(core::kObjectReplacement);
}

void FragmentBuilder::appendFootnote(const model::StoryFragment& footnote)
{
    m_fragment.anchors.append(
        { int(m_fragment.text.size()), model::AnchorKind::footnote, int(m_fragment.footnotes.size()) });
    m_fragment.footnotes.append(footnote);
    m_fragment.text += QChar(core::kObjectReplacement);
}

void FragmentBuilder::reserve(qsizetype characters, qsizetype paragraphs)
{
    m_fragment.text.reserve(m_fragment.text.size() + characters);
    qv::core::reserveChecked(m_fragment.paragraphs, m_fragment.paragraphs.size() + paragraphs);
}

model::StoryFragment FragmentBuilder::take()
{
    model::StoryFragment fragment = std::move(m_fragment);
    // A moved-from fragment has no defined content, so it is replaced before the builder is used
    // again.
    m_fragment = {};
    m_covered = 0;
    m_separators = 0;
    return fragment;
}

} // namespace qv::io
