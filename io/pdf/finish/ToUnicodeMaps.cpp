// ToUnicode maps as Qt writes them name for each glyph the character the font's cmap gives it: a
// ligature glyph names the ligature character (U+FB01 for fi) and a glyph drawn for a tab names the
// tab. Text copied or extracted from the file should read as what was typed: the letters and a space.

#include "io/pdf/finish/Finisher_p.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace qv::io::pdf {

namespace {

/// Most codes one bfrange line maps (its codes differ only in the last byte).
constexpr int kMaxRangeCodes = 256;
constexpr int kHexDigitsPerUnit = 4;

/// The blocks whose characters are ligatures of the letters they decompose to: IJ, the Latin and
/// Armenian ligatures, the Arabic ligatures and lam-alef forms.
constexpr std::array<std::pair<char16_t, char16_t>, 5> kLigatureBlocks = { {
    { 0x0132, 0x0133 },
    { 0xFB00, 0xFB06 },
    { 0xFB13, 0xFB17 },
    { 0xFC00, 0xFDFF },
    { 0xFEF5, 0xFEFC },
} };

/// The letters a ligature character stands for; empty for any other character, and for the
/// presentation forms of marks and spaces among the ligature blocks.
QString ligatureLetters(char16_t code)
{
    const bool inBlock = std::any_of(kLigatureBlocks.begin(), kLigatureBlocks.end(),
        [code](const auto& block) { return code >= block.first && code <= block.second; });
    if (!inBlock)
        return {};
    const QChar c(code);
    if (c.decompositionTag() == QChar::NoDecomposition || c.decompositionTag() == QChar::Canonical)
        return {};
    const QString letters = c.decomposition();
    if (letters.size() < 2 || !letters.front().isLetter())
        return {};
    for (const QChar part : letters) {
        if (!part.isLetter() && !part.isMark())
            return {};
    }
    return letters;
}

/// What a glyph mapped to the code should copy out as instead; empty when the code stays.
QString mendedText(char16_t code)
{
    if (code == u'\t')
        return QStringLiteral(" "); // a tab glyph's advance stands for white space
    return ligatureLetters(code);
}

/// The code of a hexadecimal token of one UTF-16 unit ("<0041>"), or -1.
int unitOf(QByteArrayView token)
{
    if (token.size() != kHexDigitsPerUnit + 2)
        return -1;
    bool ok = false;
    const int code = QByteArray(token.sliced(1, kHexDigitsPerUnit)).toInt(&ok, 16);
    return ok ? code : -1;
}

QByteArray hexToken(const QString& text)
{
    QByteArray token = "<";
    for (const QChar c : text)
        token += QByteArray::number(c.unicode(), 16).toUpper().rightJustified(kHexDigitsPerUnit, '0');
    return token + '>';
}

/// Copies a CMap with its destinations mended, section by section. A destination standing alone is
/// replaced; a bfrange line whose codes run on from one destination becomes a line with an array of
/// destinations when any code of its run changes, since the letters of a ligature run on no further.
class CMapMender
{
public:
    explicit CMapMender(const QByteArray& cmap)
        : m_in(cmap)
    { }

    QByteArray mended();

private:
    void hexString(QByteArrayView token);
    QByteArray destination(QByteArrayView token) const;
    QByteArray rangeDestination(QByteArrayView token) const;
    bool continuesWith(qsizetype at, const char* word) const { return m_in.sliced(at).startsWith(word); }

    QByteArrayView m_in;
    QByteArray m_out;
    bool m_inRange = false;
    bool m_inChar = false;
    bool m_inArray = false;
    int m_column = 0;
    std::array<int, 2> m_rangeCodes { -1, -1 }; ///< the first and last code of the bfrange line
};

QByteArray CMapMender::mended()
{
    m_out.reserve(m_in.size());
    for (qsizetype i = 0; i < m_in.size(); ++i) {
        if (continuesWith(i, "beginbfrange"))
            m_inRange = true;
        else if (continuesWith(i, "endbfrange"))
            m_inRange = false;
        else if (continuesWith(i, "beginbfchar"))
            m_inChar = true;
        else if (continuesWith(i, "endbfchar"))
            m_inChar = false;
        const char c = m_in[i];
        if ((m_inRange || m_inChar) && c == '<') {
            const qsizetype close = m_in.indexOf('>', i);
            if (close < 0) {
                m_out += m_in.sliced(i);
                break;
            }
            hexString(m_in.sliced(i, close - i + 1));
            i = close;
            continue;
        }
        if (c == '[') {
            m_inArray = true;
        } else if (c == ']') {
            m_inArray = false;
            m_column = 0;
        } else if ((c == '\n' || c == '\r') && !m_inArray) {
            m_column = 0;
        }
        m_out += c;
    }
    return m_out;
}

void CMapMender::hexString(QByteArrayView token)
{
    if (m_inArray || (m_inChar && m_column >= 1))
        m_out += destination(token);
    else if (m_inRange && m_column >= 2)
        m_out += rangeDestination(token);
    else
        m_out += token;
    if (m_inRange && !m_inArray && m_column < 2)
        m_rangeCodes[size_t(m_column)] = unitOf(token);
    if (!m_inArray)
        ++m_column;
}

QByteArray CMapMender::destination(QByteArrayView token) const
{
    const int code = unitOf(token);
    const QString text = code >= 0 ? mendedText(char16_t(code)) : QString();
    return text.isEmpty() ? token.toByteArray() : hexToken(text);
}

QByteArray CMapMender::rangeDestination(QByteArrayView token) const
{
    const auto [first, last] = m_rangeCodes;
    const int base = unitOf(token);
    const int count = last - first + 1;
    if (base < 0 || first < 0 || count < 1 || count > kMaxRangeCodes || base + count - 1 > 0xFFFF)
        return token.toByteArray();
    if (count == 1)
        return destination(token);
    bool changes = false;
    for (int i = 0; i < count && !changes; ++i)
        changes = !mendedText(char16_t(base + i)).isEmpty();
    if (!changes)
        return token.toByteArray();
    QByteArrayList items;
    for (int i = 0; i < count; ++i) {
        const QString text = mendedText(char16_t(base + i));
        items.append(hexToken(text.isEmpty() ? QString(QChar(char16_t(base + i))) : text));
    }
    return '[' + items.join(' ') + ']';
}

} // namespace

QByteArray mendedToUnicodeMap(const QByteArray& cmap)
{
    return CMapMender(cmap).mended();
}

} // namespace qv::io::pdf
