// The lines of a Markdown file and the pre-pass that takes out link reference definitions.

#include "io/textimport/markdown/MarkdownReader_p.h"

#include <limits>

namespace qv::io {

namespace {

/// Tab stops lie every 4 columns.
constexpr qsizetype kTabWidth = 4;
/// Line views count in 32 bits; tab expansion stops before the text would pass this.
constexpr qsizetype kMaxLinesText = std::numeric_limits<qint32>::max();

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

} // namespace

MarkdownLines::MarkdownLines(QString text)
    : m_text(std::move(text))
{
    // The size is taken once, before the loop: appendLine may add expanded copies behind the
    // original text, and those must not be split into lines again.
    const qsizetype size = m_text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = m_text.at(i);
        if (!isLineEnd(c))
            continue;
        appendLine(start, i);
        // CR LF is one line end; without this step it would yield an extra empty line.
        if (c == u'\r' && i + 1 < size && m_text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    appendLine(start, size); // a final line end gives a final empty line
}

// Records a line as a start and length in `m_text`. A line with tabs gets an expanded copy at the
// end of the text, so the positions of the lines not yet read stay valid.
void MarkdownLines::appendLine(qsizetype start, qsizetype end)
{
    const QStringView line = QStringView(m_text).sliced(start, end - start);
    if (!line.contains(u'\t')) {
        m_lines.push_back({ qint32(start), qint32(end - start) });
        return;
    }
    QString expanded;
    expanded.reserve(line.size() + 3 * line.count(u'\t'));
    for (const QChar c : line) {
        // A tab fills up to the next stop: after "ab" it adds 2 spaces, after "abcd" it adds 4.
        if (c == u'\t')
            expanded.append(QString(kTabWidth - expanded.size() % kTabWidth, u' '));
        else
            expanded += c;
    }
    if (m_text.size() + expanded.size() > kMaxLinesText) {
        // No room for an expanded copy: each tab stands for one space.
        for (qsizetype i = start; i < end; ++i) {
            if (m_text.at(i) == u'\t')
                m_text[i] = u' ';
        }
        m_lines.push_back({ qint32(start), qint32(end - start) });
        return;
    }
    m_lines.push_back({ qint32(m_text.size()), qint32(expanded.size()) });
    m_text += expanded;
}

// Narrows the view only; the text itself stays as it is. A count beyond the line leaves it empty.
void MarkdownLines::dropPrefix(qsizetype index, qsizetype count)
{
    View& view = m_lines[size_t(index)];
    count = std::clamp<qsizetype>(count, 0, view.length);
    view.start += qint32(count);
    view.length -= qint32(count);
}

// Compacts the views in place and keeps their order; `remove` needs one entry for each line.
void MarkdownLines::removeLines(const std::vector<bool>& remove)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!remove[i])
            m_lines[kept++] = m_lines[i];
    }
    m_lines.resize(kept);
}

// Moves the definitions into the reader and drops their lines. It has to see the entire file
// before inline text is parsed, since a link may come before its definition.
void collectLinkDefinitions(MarkdownReader& reader)
{
    MarkdownLines& lines = reader.lines;
    std::vector<bool> remove(size_t(lines.size()), false);
    bool anyRemoved = false;
    QChar fenceChar;
    int fenceRun = 0; // 0: outside fenced code
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        const qsizetype indent = leadingSpaces(line);
        if (indent < 4) {
            const QStringView trimmed = line.sliced(indent).trimmed();
            QChar ch;
            const int run = fenceLength(trimmed, &ch);
            if (fenceRun == 0 && run > 0) {
                fenceRun = run;
                fenceChar = ch;
                continue;
            }
            // A closing fence uses the same character, is at least as long as the opening one and
            // has nothing after it. Inside a fence of four backticks, a line of three is still
            // code.
            if (fenceRun > 0 && run >= fenceRun && ch == fenceChar && trimmed.count(ch) == trimmed.size()) {
                fenceRun = 0;
                continue;
            }
        }
        if (fenceRun > 0)
            continue;
        QString key;
        QString destination;
        if (!parseLinkDefinition(line, &key, &destination))
            continue;
        remove[size_t(i)] = true;
        anyRemoved = true;
        // The first definition of a label wins; later duplicates are still removed from the text.
        if (!reader.definitions.contains(key))
            reader.definitions.insert(key, destination);
    }
    // Removal waits until the loop is done, because `remove` is indexed by the original line
    // numbers.
    if (anyRemoved)
        lines.removeLines(remove);
}

} // namespace qv::io
