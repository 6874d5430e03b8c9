/*
 * Translates between story text, which holds special characters, and tool text, which spells them
 * as {{name}} markers. markerTable is the single source for both directions: one lookup built from
 * it goes from character to text, the other from name to character, and the list in the error
 * message comes from it too. Each is built on first use and then kept. Paragraph separators and
 * anchors are added for writing only, as a reader gets line feeds for the former and an error for
 * the latter.
 */
#include "headless/codec/TextMarkers.h"

#include "core/SpecialCharacters.h"

#include <QHash>
#include <QStringList>

namespace qv::headless {

namespace {

/// Longest stretch of an unclosed marker that a message quotes.
constexpr qsizetype kUnclosedMarkerQuote = 24;

/// Room for the markers a story text usually grows by when written out.
constexpr qsizetype kMarkerGrowthReserve = 16;

constexpr char16_t kTab = u'\t';
constexpr char16_t kNoBreakSpace = 0x00A0;
constexpr char16_t kDiscretionaryHyphen = 0x00AD;
constexpr char16_t kNonBreakingHyphen = 0x2011;
constexpr char16_t kForcedLineBreak = 0x2028;

/// The tool text of each character that tool text writes differently: "{{name}}" for a marker, a
/// line feed for a paragraph separator, "{{anchor}}" for an anchor.
const QHash<char16_t, QString>& toolTextByCharacter()
{
    static const QHash<char16_t, QString> texts = [] {
        QHash<char16_t, QString> table;
        for (const TextMarker& marker : markerTable())
            table.insert(marker.character.unicode(), QStringLiteral("{{%1}}").arg(marker.name));
        // These two entries are added after the markers, so they would replace a marker entry for
        // the same character.
        table.insert(qv::core::kParagraphSeparator, QStringLiteral("\n"));
        table.insert(qv::core::kObjectReplacement, QStringLiteral("{{anchor}}"));
        return table;
    }();
    return texts;
}

/// Marker characters by their names, for reading.
const QHash<QString, QChar>& markerCharactersByName()
{
    static const QHash<QString, QChar> characters = [] {
        QHash<QString, QChar> table;
        for (const TextMarker& marker : markerTable())
            table.insert(marker.name, marker.character);
        return table;
    }();
    return characters;
}

// Takes the marker as the caller quotes it, braces included. Both arguments are filled in by one
// call, so a "%2" within the quoted text is not replaced by the list.
QString unknownMarker(const QString& quoted)
{
    static const QString list = [] {
        QStringList markers;
        for (const TextMarker& marker : markerTable())
            markers.append(QStringLiteral("{{%1}}").arg(marker.name));
        return markers.join(QStringLiteral(", "));
    }();
    return QStringLiteral("Unknown marker \"%1\". Markers: %2.").arg(quoted, list);
}

} // namespace

const QList<TextMarker>& markerTable()
{
    using namespace qv::core;
    // Names must be unique and in lower case, because textFromMarkers lowers what it reads before
    // looking it up. A character in the range from space to "~" would never be written as a
    // marker, since textWithMarkers skips that range without a lookup.
    static const QList<TextMarker> table {
        { QStringLiteral("page"), QChar(kMarkerPageNumber) },
        { QStringLiteral("next_page"), QChar(kMarkerNextPageNumber) },
        { QStringLiteral("previous_page"), QChar(kMarkerPreviousPageNumber) },
        { QStringLiteral("section"), QChar(kMarkerSection) },
        { QStringLiteral("last_page"), QChar(kMarkerLastPageNumber) },
        { QStringLiteral("file_name"), QChar(kMarkerFileName) },
        { QStringLiteral("footnote_number"), QChar(kMarkerFootnoteNumber) },
        { QStringLiteral("column_break"), QChar(kColumnBreak) },
        { QStringLiteral("frame_break"), QChar(kFrameBreak) },
        { QStringLiteral("page_break"), QChar(kPageBreak) },
        { QStringLiteral("odd_page_break"), QChar(kOddPageBreak) },
        { QStringLiteral("even_page_break"), QChar(kEvenPageBreak) },
        { QStringLiteral("line_break"), QChar(kForcedLineBreak) },
        { QStringLiteral("tab"), QChar(kTab) },
        { QStringLiteral("right_indent_tab"), QChar(kRightIndentTab) },
        { QStringLiteral("indent_here"), QChar(kIndentHere) },
        { QStringLiteral("nbsp"), QChar(kNoBreakSpace) },
        { QStringLiteral("discretionary_hyphen"), QChar(kDiscretionaryHyphen) },
        { QStringLiteral("nonbreaking_hyphen"), QChar(kNonBreakingHyphen) },
    };
    return table;
}

QString textWithMarkers(const QString& storyText)
{
    const QHash<char16_t, QString>& texts = toolTextByCharacter();
    QString tool;
    tool.reserve(storyText.size() + kMarkerGrowthReserve);
    // Characters written as they are go over in runs.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < storyText.size(); ++i) {
        const char16_t c = storyText.at(i).unicode();
        // Printable ASCII, most of any text, holds no character written differently.
        if (c >= u' ' && c < 0x7F)
            continue;
        const auto it = texts.constFind(c);
        if (it == texts.constEnd())
            continue;
        // Copies the run up to this character, then its replacement, and starts the next run
        // behind it. For "a", tab, "b" the tab is at i = 1: "a" and "{{tab}}" are appended,
        // runStart becomes 2, and the append after the loop adds "b".
        tool.append(QStringView(storyText).mid(runStart, i - runStart)).append(*it);
        runStart = i + 1;
    }
    // Adds what follows the last replaced character, which is the whole text when nothing was
    // replaced.
    tool.append(QStringView(storyText).mid(runStart));
    return tool;
}

bool textFromMarkers(const QString& toolText, QString& storyText, QString& error)
{
    const QHash<QString, QChar>& characters = markerCharactersByName();
    // Cleared before the input is read, so toolText and storyText must not be the same string. On
    // failure storyText holds the part converted before the bad marker.
    storyText.clear();
    storyText.reserve(toolText.size());
    qsizetype position = 0;
    while (position < toolText.size()) {
        const qsizetype open = toolText.indexOf(QLatin1StringView("{{"), position);
        if (open < 0)
            break;
        storyText.append(QStringView(toolText).mid(position, open - position));
        const qsizetype close = toolText.indexOf(QLatin1StringView("}}"), open + 2);
        // Spaces and case within the braces don't matter. In "a{{ Tab }}b", open is 1 and close is
        // 8, so the five characters between give "tab", and reading goes on at position 10. An
        // unclosed marker gets an empty name, which is not in the table, and so ends in the error
        // below.
        const QString name
            = close < 0 ? QString() : toolText.mid(open + 2, close - open - 2).trimmed().toLower();
        const auto it = characters.constFind(name);
        if (it == characters.constEnd()) {
            // textWithMarkers writes {{anchor}}, so text that was read out and sent back can
            // contain it. It gets a message of its own because a bare character can't bring back
            // the object it stood for.
            if (name == u"anchor") {
                error = QStringLiteral(
                    "{{anchor}} stands for a table, a footnote or an inline object and cannot be "
                    "written as text: use the tables and footnotes tools.");
            } else {
                error = unknownMarker(close < 0 ? toolText.mid(open, kUnclosedMarkerQuote)
                                                : toolText.mid(open, close + 2 - open));
            }
            return false;
        }
        storyText.append(*it);
        position = close + 2;
    }
    if (position < toolText.size())
        storyText.append(QStringView(toolText).mid(position));
    // The pair has to be replaced before the single carriage return, or "\r\n" would end up as two
    // line feeds. Both steps run over the finished text, so they also affect characters that came
    // from markers.
    storyText.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    storyText.replace(u'\r', u'\n');
    return true;
}

} // namespace qv::headless
