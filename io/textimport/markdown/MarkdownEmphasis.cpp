// Emphasis from delimiter runs: openers and closers paired by the rule of three, marks summed
// over difference arrays.

#include "io/textimport/markdown/MarkdownInline_p.h"

#include <array>
#include <vector>

namespace qv::io {

namespace {

int delimiterSlot(QChar ch)
{
    return ch == u'*' ? 0 : ch == u'_' ? 1 : 2;
}

/// Whether an opener and a closer may pair: a run that can both open and close pairs only when
/// the two lengths do not add up to a multiple of 3, unless both are multiples of 3.
bool passesRuleOfThree(const InlineDelimiter& opener, const InlineDelimiter& closer)
{
    if (!opener.canClose && !closer.canOpen)
        return true;
    if ((opener.length + closer.length) % 3 != 0)
        return true;
    return opener.length % 3 == 0 && closer.length % 3 == 0;
}

/// The three marks emphasis can give, as difference arrays over the pieces.
struct EmphasisMarks
{
    explicit EmphasisMarks(qsizetype pieces)
        : bold(size_t(pieces) + 1, 0)
        , italic(size_t(pieces) + 1, 0)
        , strikethrough(size_t(pieces) + 1, 0)
    { }

    /// Marks every piece strictly between the two.
    void mark(std::vector<int>& marks, int openerPiece, int closerPiece)
    {
        marks[size_t(openerPiece) + 1] += 1;
        marks[size_t(closerPiece)] -= 1;
    }

    void applyTo(QList<InlinePiece>& pieces) const
    {
        int b = 0;
        int i = 0;
        int s = 0;
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            b += bold[size_t(k)];
            i += italic[size_t(k)];
            s += strikethrough[size_t(k)];
            InlinePiece& piece = pieces[k];
            piece.bold = piece.bold || b > 0;
            piece.italic = piece.italic || i > 0;
            piece.strikethrough = piece.strikethrough || s > 0;
        }
    }

    std::vector<int> bold;
    std::vector<int> italic;
    std::vector<int> strikethrough;
};

/// The delimiter list, linked through `previous` and `next` so that entries leave it in place.
class DelimiterList
{
public:
    explicit DelimiterList(QList<InlineDelimiter>& entries)
        : m_entries(entries)
    { }

    InlineDelimiter& at(int index) { return m_entries[index]; }

    void unlink(int index)
    {
        InlineDelimiter& entry = m_entries[index];
        if (entry.previous >= 0)
            m_entries[entry.previous].next = entry.next;
        if (entry.next >= 0)
            m_entries[entry.next].previous = entry.previous;
    }

    /// Unlinks everything between the two, which become neighbours.
    void unlinkBetween(int opener, int closer)
    {
        m_entries[opener].next = closer;
        m_entries[closer].previous = opener;
    }

private:
    QList<InlineDelimiter>& m_entries;
};

} // namespace

void processEmphasis(QList<InlinePiece>& pieces, QList<InlineDelimiter>& delimiters)
{
    if (delimiters.isEmpty())
        return;
    DelimiterList list(delimiters);
    EmphasisMarks marks(pieces.size());
    // Openers bottom: by character, closer length modulo 3 and whether the closer can open.
    std::array<std::array<std::array<int, 2>, 3>, 3> bottom;
    for (auto& byLength : bottom)
        for (auto& byOpen : byLength)
            byOpen.fill(-1);

    int current = 0;
    while (current >= 0) {
        InlineDelimiter& closer = list.at(current);
        if (!closer.canClose) {
            current = closer.next;
            continue;
        }
        int& openersBottom = bottom[delimiterSlot(closer.ch)][closer.length % 3][closer.canOpen ? 1 : 0];
        int opener = closer.previous;
        while (opener >= 0 && list.at(opener).pieceIndex > openersBottom) {
            const InlineDelimiter& candidate = list.at(opener);
            if (candidate.ch == closer.ch && candidate.canOpen && passesRuleOfThree(candidate, closer))
                break;
            opener = candidate.previous;
        }
        if (opener < 0 || list.at(opener).pieceIndex <= openersBottom) {
            openersBottom = closer.previous >= 0 ? list.at(closer.previous).pieceIndex : -1;
            const int next = closer.next;
            if (!closer.canOpen)
                list.unlink(current);
            current = next;
            continue;
        }

        InlineDelimiter& open = list.at(opener);
        InlinePiece& openPiece = pieces[open.pieceIndex];
        InlinePiece& closePiece = pieces[closer.pieceIndex];
        int used = 1;
        if (closer.ch == u'~' || (openPiece.delimiterCount >= 2 && closePiece.delimiterCount >= 2))
            used = 2;
        std::vector<int>& kind = closer.ch == u'~' ? marks.strikethrough
            : used == 2                            ? marks.bold
                                                   : marks.italic;
        marks.mark(kind, open.pieceIndex, closer.pieceIndex);
        openPiece.delimiterCount -= used;
        closePiece.delimiterCount -= used;
        list.unlinkBetween(opener, current);
        if (openPiece.delimiterCount == 0)
            list.unlink(opener);
        if (closePiece.delimiterCount == 0) {
            const int next = closer.next;
            list.unlink(current);
            current = next;
        }
    }
    marks.applyTo(pieces);
}

} // namespace qv::io
