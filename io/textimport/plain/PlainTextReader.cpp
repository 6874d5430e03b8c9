/*
 * Turns the bytes of a text file into unformatted paragraphs. The bytes are decoded into one
 * string, which scanLines cuts into lines, each with a flag for a page break before it. Depending
 * on the paragraph mode, a line becomes a paragraph at once or goes to BlockCollector, which joins
 * lines until a blank one or a page break. The collector holds its last block back, so finish must
 * be called after the scan.
 */
#include "io/textimport/plain/PlainTextReader.h"

#include "io/textimport/decoding/TextDecoding.h"

#include "core/SpecialCharacters.h"
#include "io/textimport/model/TextImportCharacters.h"

#include <QStringView>

namespace qv::io {

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kVerticalTab = 0x000B;
constexpr char16_t kFormFeed = 0x000C;
constexpr char16_t kNextLine = 0x0085;

// Carriage return and form feed are left out because scanLines handles them itself: the first may
// take a line feed with it, the second sets the break flag.
bool endsLine(char16_t c)
{
    return c == kLineFeed || c == kVerticalTab || c == kNextLine || c == kLineSeparator
        || c == core::kParagraphSeparator;
}

/// Characters the line scanner must look at: line ends, form feeds and dropped controls.
bool needsAttention(char16_t c)
{
    // A tab is the one control below 0x20 that stays in the text.
    return (c < 0x20 && c != u'\t') || c == kNextLine || c == kLineSeparator
        || c == core::kParagraphSeparator;
}

/// Cuts text into lines, each with the page-break flag of a form feed before it.
template<typename LineSink> void scanLines(QStringView text, const LineSink& sink)
{
    QString current;
    bool pendingBreak = false;
    const auto endLine = [&] {
        sink(current, pendingBreak);
        current.clear();
        pendingBreak = false;
    };
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        qsizetype plainEnd = i;
        while (plainEnd < size && !needsAttention(text[plainEnd].unicode()))
            ++plainEnd;
        // A whole line in one piece, the common case, gets a string of exactly its size.
        if (current.isEmpty())
            current = text.sliced(i, plainEnd - i).toString();
        else
            current.append(text.sliced(i, plainEnd - i));
        i = plainEnd;
        if (i == size)
            break;
        const char16_t c = text[i++].unicode();
        if (c == kCarriageReturn) {
            // CR LF is one line end; read as two, "a\r\nb" would give an empty line between a and
            // b.
            if (i < size && text[i] == kLineFeed)
                ++i;
            endLine();
        } else if (endsLine(c)) {
            endLine();
        } else if (c == kFormFeed) {
            // A form feed inside a line ends that line, but at a line's start it adds no empty
            // one.
            if (!current.isEmpty())
                endLine();
            // A line end directly after the form feed belongs to it, so "a\f\r\nb" gives just a
            // and b, with the flag on b.
            if (i < size && text[i] == kCarriageReturn)
                ++i;
            if (i < size && text[i] == kLineFeed)
                ++i;
            // Set after endLine, which clears the flag. Several form feeds in a row still give one
            // break.
            pendingBreak = true;
        }
        // Any other control character is dropped.
    }
    // The last line may lack a line end. Text that does end in one gets no extra empty line.
    if (!current.isEmpty())
        sink(current, pendingBreak);
}

/// Blank-line mode: joins the lines of a block into one paragraph.
class BlockCollector
{
public:
    BlockCollector(QList<ImportedParagraph>& out, bool collapse)
        : m_out(out)
        , m_collapse(collapse)
    { }

    void addLine(const QString& line, bool pageBreak)
    {
        // A page break ends the block even without a blank line; the old block goes out with its
        // own flag before the new flag is set.
        if (pageBreak) {
            if (m_started)
                emitCollected();
            restart();
            m_pendingBreak = true;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            // The flag is cleared only when a block was emitted, so a break followed by blank
            // lines waits for the next block.
            if (m_started) {
                emitCollected();
                m_pendingBreak = false;
            }
            restart();
            return;
        }
        if (m_started) {
            m_collected += u' ';
            m_collected += trimmed;
        } else {
            // The first line keeps its outer spaces, later ones are trimmed: "  one" and " two "
            // give "  one two".
            m_collected = line;
        }
        m_started = true;
    }

    void finish()
    {
        if (m_started)
            emitCollected();
    }

private:
    void emitCollected()
    {
        m_out.append(makeParagraph(m_collapse ? collapseSpaces(m_collected) : m_collected, m_pendingBreak));
    }

    void restart()
    {
        m_collected.clear();
        m_started = false;
    }

    QList<ImportedParagraph>& m_out;
    bool m_collapse;
    QString m_collected;
    bool m_started = false;
    bool m_pendingBreak = false;
};

} // namespace

QString collapseSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t') {
            // A run of blanks is only noted here and written before the next other character.
            // Leading runs find out empty and trailing ones are never written, so "  a \t b "
            // becomes "a b".
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out += u' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

ImportedText readPlainText(const QByteArray& bytes, const TextImportOptions& options)
{
    ImportedText result;
    result.formatName = QStringLiteral("Plain text");
    DecodedText decoded = decodeText(bytes, options.encoding);
    result.encoding = decoded.encoding;
    result.addWarning(decoded.warning);
    result.ok = true;

    const QString text = std::move(decoded.text);
    // Any value but 1 means one paragraph per line, where blank lines become empty paragraphs.
    if (options.paragraphs == 1) {
        BlockCollector collector(result.paragraphs, options.stripExtraSpaces);
        scanLines(text, [&](const QString& line, bool pageBreak) { collector.addLine(line, pageBreak); });
        collector.finish();
    } else {
        scanLines(text, [&](const QString& line, bool pageBreak) {
            result.paragraphs.append(
                makeParagraph(options.stripExtraSpaces ? collapseSpaces(line) : line, pageBreak));
        });
    }
    result.dropUnsupportedLinks();
    return result;
}

} // namespace qv::io
