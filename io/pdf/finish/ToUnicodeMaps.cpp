// ToUnicode maps as Qt writes them name for each glyph the character the font's cmap gives it: a
// ligature glyph names the ligature character (U+FB01 for fi), a glyph drawn for a tab names the tab,
// and a glyph no character reaches (a ligature without a character of its own, an alternate) names
// nothing. Text copied or extracted from the file should read as what was typed: the letters and a
// space, and what the export knows a glyph was set for.

#include "io/pdf/finish/Finisher_p.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <set>

namespace qv::io::pdf {

namespace {

/// Most codes one bfrange line maps (its codes differ only in the last byte).
constexpr int kMaxRangeCodes = 256;
constexpr int kHexDigitsPerUnit = 4;
/// Most lines one bfchar section holds.
constexpr size_t kMaxCMapEntries = 100;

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
/// The codes given texts of their own map to them; those the map has not are added before its end.
class CMapMender
{
public:
    CMapMender(const QByteArray& cmap, const std::map<quint16, QString>& texts)
        : m_in(cmap)
        , m_texts(texts)
    { }

    QByteArray mended();

private:
    void hexString(QByteArrayView token);
    QByteArray destination(QByteArrayView token, int source);
    QByteArray rangeDestination(QByteArrayView token);
    void appendMissingTexts();
    bool continuesWith(qsizetype at, const char* word) const { return m_in.sliced(at).startsWith(word); }
    /// The text given for a source code, or null.
    const QString* givenText(int source) const
    {
        const auto found = source >= 0 && source <= 0xFFFF ? m_texts.find(quint16(source)) : m_texts.end();
        return found == m_texts.end() ? nullptr : &found->second;
    }

    QByteArrayView m_in;
    const std::map<quint16, QString>& m_texts;
    std::set<int> m_mapped; ///< source codes of the texts the map has
    QByteArray m_out;
    bool m_inRange = false;
    bool m_inChar = false;
    bool m_inArray = false;
    bool m_added = false;
    int m_column = 0;
    int m_arrayItem = 0;
    int m_charSource = -1; ///< the source code of the bfchar line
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
        else if (continuesWith(i, "endcmap"))
            appendMissingTexts();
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
            m_arrayItem = 0;
        } else if (c == ']') {
            m_inArray = false;
            m_column = 0;
        } else if ((c == '\n' || c == '\r') && !m_inArray) {
            m_column = 0;
        }
        m_out += c;
    }
    appendMissingTexts();
    return m_out;
}

void CMapMender::hexString(QByteArrayView token)
{
    if (m_inArray)
        m_out += destination(token, m_rangeCodes[0] >= 0 ? m_rangeCodes[0] + m_arrayItem++ : -1);
    else if (m_inChar && m_column >= 1)
        m_out += destination(token, m_charSource);
    else if (m_inRange && m_column >= 2)
        m_out += rangeDestination(token);
    else
        m_out += token;
    if (m_inRange && !m_inArray && m_column < 2)
        m_rangeCodes[size_t(m_column)] = unitOf(token);
    if (m_inChar && !m_inArray && m_column == 0)
        m_charSource = unitOf(token);
    if (!m_inArray)
        ++m_column;
}

QByteArray CMapMender::destination(QByteArrayView token, int source)
{
    if (const QString* given = givenText(source)) {
        m_mapped.insert(source);
        return hexToken(*given);
    }
    const int code = unitOf(token);
    const QString text = code >= 0 ? mendedText(char16_t(code)) : QString();
    return text.isEmpty() ? token.toByteArray() : hexToken(text);
}

QByteArray CMapMender::rangeDestination(QByteArrayView token)
{
    const auto [first, last] = m_rangeCodes;
    const int base = unitOf(token);
    const int count = last - first + 1;
    if (base < 0 || first < 0 || count < 1 || count > kMaxRangeCodes || base + count - 1 > 0xFFFF)
        return token.toByteArray();
    if (count == 1)
        return destination(token, first);
    bool changes = false;
    for (int i = 0; i < count && !changes; ++i)
        changes = !mendedText(char16_t(base + i)).isEmpty() || givenText(first + i);
    if (!changes)
        return token.toByteArray();
    QByteArrayList items;
    for (int i = 0; i < count; ++i) {
        if (const QString* given = givenText(first + i)) {
            m_mapped.insert(first + i);
            items.append(hexToken(*given));
            continue;
        }
        const QString text = mendedText(char16_t(base + i));
        items.append(hexToken(text.isEmpty() ? QString(QChar(char16_t(base + i))) : text));
    }
    return '[' + items.join(' ') + ']';
}

void CMapMender::appendMissingTexts()
{
    if (m_added)
        return;
    m_added = true;
    std::vector<std::pair<quint16, const QString*>> missing;
    for (const auto& [code, text] : m_texts) {
        if (!m_mapped.count(code) && !text.isEmpty())
            missing.emplace_back(code, &text);
    }
    for (size_t first = 0; first < missing.size(); first += kMaxCMapEntries) {
        const size_t count = std::min(kMaxCMapEntries, missing.size() - first);
        m_out += QByteArray::number(qulonglong(count)) + " beginbfchar\n";
        for (size_t i = first; i < first + count; ++i)
            m_out += hexToken(QString(QChar(char16_t(missing[i].first)))) + ' ' + hexToken(*missing[i].second) + '\n';
        m_out += "endbfchar\n";
    }
}

} // namespace

QByteArray mendedToUnicodeMap(const QByteArray& cmap, const std::map<quint16, QString>& texts)
{
    return CMapMender(cmap, texts).mended();
}

} // namespace qv::io::pdf
