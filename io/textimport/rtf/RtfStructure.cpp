/*
 * Builds the structured parts of an RTF import: link targets, notes, list definitions, colours and
 * styles. The handlers collect one entry at a time in parser fields, and the end of a group, a new
 * entry or a ";" stores it under the number the file uses for it. Numbers are resolved late,
 * because an entry may refer to one that comes after it: list numbers in applyListMembership for a
 * paragraph, style numbers in handOverStyles. The parser's finish method closes open notes,
 * flushes the last paragraph and hands over the styles, in that order.
 */
#include "io/textimport/rtf/RtfParser_p.h"

#include "core/CheckedLists.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace qv::io {

namespace {

// The body counts as one target, so at most seven notes can be open inside one another; deeper
// ones are skipped.
constexpr int kMaxRtfTargets = 8;
constexpr int kMaxRtfNotes = 100000;
constexpr int kMaxRtfListLevels = 9;
constexpr int kMaxRtfLists = 20000;
constexpr int kMaxRtfListOverrides = 20000;
constexpr int kMaxRtfColors = 100000;
constexpr int kMaxRtfStyles = 20000;
/// Used style numbers that are still followed to their parents and next styles.
constexpr int kMaxRtfStyleWalk = 4999;
constexpr int kMaxRtfLevelStart = 1000000;
/// Characters of a level text that may become the level's text.
constexpr int kMaxRtfLevelTextLength = 64;
constexpr int kRtfBulletFormat = 23;
constexpr int kRtfNoMarkerFormat = 255;
// A double, so the divisions below keep fractions: 720 twips are 36 points and 15 are 0.75.
constexpr double kStyleTwipsPerPoint = 20;

const QString& defaultParagraphFont()
{
    static const QString name = QStringLiteral("Default Paragraph Font");
    return name;
}

struct LanguageTag
{
    int id;
    const char* tag;
};

constexpr std::array<LanguageTag, 32> kRtfLanguageTags { {
    { 1024, "" },
    { 1029, "cs-CZ" },
    { 1030, "da-DK" },
    { 1031, "de-DE" },
    { 1032, "el-GR" },
    { 1033, "en-US" },
    { 1034, "es-ES" },
    { 1035, "fi-FI" },
    { 1036, "fr-FR" },
    { 1038, "hu-HU" },
    { 1040, "it-IT" },
    { 1041, "ja-JP" },
    { 1042, "ko-KR" },
    { 1043, "nl-NL" },
    { 1044, "nb-NO" },
    { 1045, "pl-PL" },
    { 1046, "pt-BR" },
    { 1048, "ro-RO" },
    { 1049, "ru-RU" },
    { 1053, "sv-SE" },
    { 1055, "tr-TR" },
    { 1058, "uk-UA" },
    { 2052, "zh-CN" },
    { 2055, "de-CH" },
    { 2057, "en-GB" },
    { 2058, "es-MX" },
    { 2070, "pt-PT" },
    { 3079, "de-AT" },
    { 3081, "en-AU" },
    { 3082, "es-ES" },
    { 3084, "fr-CA" },
    { 4105, "en-CA" },
} };

/// The link target of a HYPERLINK field instruction, with its "\l" anchor.
QString hyperlinkTarget(const QString& instruction)
{
    // An address is either quoted or a bare word that does not start with a backslash. The latter
    // keeps a switch from being taken for the address: HYPERLINK \l "top" has no address and gives
    // "#top", while HYPERLINK "a.htm" \l "top" gives "a.htm#top".
    static const QRegularExpression address(
        QString::fromLatin1(R"re(^HYPERLINK\s+(?:"([^"]*)"|([^\s\\"]\S*)))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anchor(QString::fromLatin1(R"re(\\l\s+"([^"]*)")re"));
    QString target;
    const QRegularExpressionMatch match = address.match(instruction);
    if (match.hasMatch())
        target = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    const QRegularExpressionMatch anchorMatch = anchor.match(instruction);
    if (anchorMatch.hasMatch())
        target += u'#' + anchorMatch.captured(1);
    return target;
}

/// Whether list text stands for a number ("1.", "(a)", "iv)") rather than a bullet.
bool isNumberListText(const QString& text)
{
    // Letters need a closing "." or ")", digits do not. So "1", "1.2.3" and "b)" are numbers, but
    // a lone "o" is a bullet.
    static const QRegularExpression number(
        QString::fromLatin1(R"(^\(?(?:\d+(?:[.\-]\d+)*[.\)]?|[A-Za-z]{1,5}[.\)])$)"));
    return number.match(text).hasMatch();
}

// Formats 1 to 4 map to 5 down to 2 and 22 maps to 1. Each other format gives 0, the bullet format
// included.
int numberStyleOf(int format)
{
    switch (format) {
    case 1:
        return 5;
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
        return 2;
    case 22:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Gives "?" for an id that is not in the table, so callers get a non-empty answer for unknown
// languages too.
QString rtfLanguageTag(int languageId)
{
    for (const LanguageTag& entry : kRtfLanguageTags) {
        if (entry.id == languageId)
            return QString::fromLatin1(entry.tag);
    }
    return QStringLiteral("?");
}

// Runs when the instruction group closes, since the text may arrive in several pieces. The address
// goes into the innermost open field, where the result group picks it up; instructions of other
// kinds leave that entry empty.
void RtfParser::parseFieldInstruction()
{
    const QString instruction = fieldInstruction.simplified();
    fieldInstruction.clear();
    if (fieldTargets.isEmpty() || !instruction.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return;
    fieldTargets.last() = hyperlinkTarget(instruction);
}

void RtfParser::beginFootnote()
{
    // A note is accepted only from running text and within the limits. Otherwise its group is
    // skipped, so its text does not spill into the paragraph around it.
    if (top().destination != RtfDestination::Text || targets.size() >= size_t(kMaxRtfTargets)
        || out.notes.size() >= kMaxRtfNotes) {
        setSkip();
        return;
    }
    const int index = int(out.notes.size());
    out.notes.append(ImportedNote {});
    // The mark is a run without text that carries the note's index. It must be added before the
    // new target is pushed, because target() means the note itself from then on.
    target().pendingRuns.append(RtfRun { QString(), top().charState, QString(), index });
    RtfGroupState& group = top();
    group.endsFootnote = true;
    RtfTextTarget note;
    note.noteIndex = index;
    targets.push_back(std::move(note));
    // The group state was copied from the text around the mark, so its paragraph formatting and
    // link are cleared; otherwise the note would take on both.
    group.paraState = RtfParaState {};
    group.hyperlink.clear();
}

void RtfParser::endFootnote()
{
    if (targets.size() <= 1)
        return;
    // The last paragraph of a note often has no paragraph end of its own. It is flushed while the
    // note is still the current target, or its text would be lost with the target.
    flushParagraph();
    RtfTextTarget note = std::move(targets.back());
    targets.pop_back();
    QList<ImportedParagraph>& paragraphs = note.noteParagraphs;
    if (!paragraphs.isEmpty() && !paragraphs.first().runs.isEmpty()
        && paragraphs.first().runs.first().noteIndex < 0) {
        // The note's own mark is dropped, so the blank after it would lead the note.
        QList<ImportedRun>& runs = paragraphs.first().runs;
        QString& text = runs.first().text;
        qsizetype blanks = 0;
        while (blanks < text.size() && (text.at(blanks) == u' ' || text.at(blanks) == u'\t'))
            ++blanks;
        text.remove(0, blanks);
        if (text.isEmpty())
            runs.removeFirst();
    }
    if (note.noteIndex >= 0 && note.noteIndex < out.notes.size())
        out.notes[note.noteIndex].paragraphs = std::move(paragraphs);
}

// Collects one list at a time in listEntry. Level words apply to the level opened last, and the
// list is stored only when the next one starts or the table ends, because its id may come after
// its levels.
void RtfParser::listTableWord(RtfWord id, int param, bool starred)
{
    RtfListLevel* level = listEntry.levels.isEmpty() ? nullptr : &listEntry.levels.last();
    switch (id) {
    case RtfWord::List:
        // The previous list is stored before its fields are reset; for the first list of a table
        // listOpen is false and nothing is stored.
        closeList();
        listEntry = RtfList {};
        listOpen = true;
        return;
    case RtfWord::Listid:
        listEntry.listId = param;
        return;
    case RtfWord::Listlevel:
        if (listEntry.levels.size() < kMaxRtfListLevels)
            listEntry.levels.append(RtfListLevel {});
        return;
    case RtfWord::Leveltext:
        // Only this group changes its destination, so reading returns to the list table when it
        // closes and storeLevelText has run.
        top().destination = RtfDestination::LevelText;
        top().endsLevelText = true;
        levelText.clear();
        return;
    default:
        break;
    }
    // Before the first level there is nothing to set, so level words are ignored and only unknown
    // starred groups are skipped.
    if (!level) {
        if (starred && id == RtfWord::Unknown)
            setSkip();
        return;
    }
    switch (id) {
    case RtfWord::Levelnfc:
        level->format = param;
        return;
    case RtfWord::Levelstartat:
        level->startAt = std::clamp(param, 0, kMaxRtfLevelStart);
        return;
    case RtfWord::Leveljc:
        level->alignment = param;
        return;
    case RtfWord::Levelfollow:
        level->follow = param;
        return;
    case RtfWord::F:
        level->font = param;
        return;
    default:
        if (starred && id == RtfWord::Unknown)
            setSkip();
        return;
    }
}

void RtfParser::listOverrideWord(RtfWord id, int param, bool starred)
{
    switch (id) {
    case RtfWord::Listoverride:
        overrideListId = 0;
        return;
    case RtfWord::Listid:
        overrideListId = param;
        return;
    case RtfWord::Ls:
        // Links the number that paragraphs use to the list id read just before it: list id 7
        // followed by number 1 makes listOverrides map 1 to 7.
        if (listOverrides.size() < kMaxRtfListOverrides)
            listOverrides.insert(param, overrideListId);
        return;
    default:
        if (starred && id == RtfWord::Unknown)
            setSkip();
        return;
    }
}

// The values are those of a paragraph's listType, 1 for bullets and 2 for numbers, so
// applyListMembership can use pnKind as it is.
void RtfParser::paragraphNumberingWord(RtfWord id)
{
    if (id == RtfWord::Pnlvlblt)
        pnKind = 1;
    else if (id == RtfWord::PnNumbers)
        pnKind = 2;
}

// Clearing listOpen makes a second call harmless, which matters because both a new list and the
// end of the table call this.
void RtfParser::closeList()
{
    if (listOpen && (lists.size() < kMaxRtfLists))
        lists.insert(listEntry.listId, listEntry);
    listOpen = false;
}

void RtfParser::storeLevelText()
{
    QString text = std::exchange(levelText, QString());
    if (text.endsWith(u';'))
        text.chop(1);
    if (text.isEmpty() || listEntry.levels.isEmpty())
        return;
    // The first character is a length, not text. The codes 2, 0, "." and ";" lose the ";", the 2
    // asks for two characters, and the level text becomes code 0 and ".". In it, code 0 marks the
    // place of the number.
    const int length = std::min<int>(text.at(0).unicode(), kMaxRtfLevelTextLength);
    listEntry.levels.last().text = text.mid(1, length);
}

// Decides from the marker text alone whether the paragraph is numbered or bulleted, and leaves the
// answer on the current target. Blank marker text leaves the target as it was.
void RtfParser::classifyListText()
{
    QString text = std::exchange(listText, QString());
    text.remove(u'\t');
    text = text.trimmed();
    if (text.isEmpty())
        return;
    target().listTextSeen = true;
    target().listTextKind = isNumberListText(text) ? 2 : 1;
}

// Tries three sources in turn: the list tables through the paragraph's override number, then the
// kind seen in the marker text, then the older paragraph numbering. The first that applies
// decides, so a table level without a marker leaves the paragraph out of lists even if marker text
// was seen.
void RtfParser::applyListMembership(const RtfParaState& state, ImportedParagraph& paragraph)
{
    const RtfTextTarget& from = target();
    const auto override
        = state.listOverride >= 0 ? listOverrides.constFind(state.listOverride) : listOverrides.cend();
    const auto list = override != listOverrides.cend() ? lists.constFind(*override) : lists.cend();
    if (list != lists.cend() && state.listLevel < list->levels.size()) {
        const RtfListLevel& level = list->levels.at(state.listLevel);
        paragraph.listType
            = level.format == kRtfBulletFormat ? 1 : (level.format == kRtfNoMarkerFormat ? 0 : 2);
        if (paragraph.listType != 0) {
            paragraph.listFormat = listLevelFormat(level, state.listLevel);
            QList<bool>& started = listLevelsStarted[state.listOverride];
            if (started.isEmpty())
                started.fill(false, kMaxRtfListLevels);
            // Only the first numbered paragraph at a level gets a start value; later ones continue
            // the count. A level that starts at 0 is given 1.
            if (paragraph.listType == 2 && !started.at(state.listLevel))
                paragraph.listStart = std::max(level.startAt, 1);
            started[state.listLevel] = true;
            // An item restarts the levels below it: after 1, 1.1, 1.2 and 2, the next second-level
            // item gets its start value again.
            for (int deeper = state.listLevel + 1; deeper < kMaxRtfListLevels; ++deeper)
                started[deeper] = false;
        }
    } else if (from.listTextSeen) {
        paragraph.listType = from.listTextKind;
    } else if (pnKind != 0) {
        paragraph.listType = pnKind;
    }
    if (paragraph.listType != 0)
        paragraph.listLevel = std::clamp(state.listLevel, 0, kMaxImportedListLevel);
}

// Turns a stored level into marker settings. A bullet level yields its characters and font, and
// other levels yield the text before and after the number.
ImportedListFormat RtfParser::listLevelFormat(const RtfListLevel& level, int levelNumber) const
{
    ImportedListFormat format;
    format.numberStyle = numberStyleOf(level.format);
    if (level.format == kRtfBulletFormat) {
        QString bullet;
        for (const QChar c : level.text) {
            if (c.unicode() < 0x20)
                continue;
            // Symbol fonts put their glyphs in the private-use range U+F000..U+F0FF.
            bullet += c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF ? QChar(c.unicode() - 0xF000) : c;
        }
        format.bulletChar = bullet.left(4);
        format.bulletFont = fontName(level.font);
    } else {
        // The number's place is marked by a character whose code is the level number. On level 1
        // the text "(", code 0, ".", code 1, ")" splits at code 1: the prefix is "(." once
        // printable has dropped code 0, and the suffix is ")".
        const qsizetype split = level.text.indexOf(QChar(char16_t(levelNumber)));
        const auto printable = [](QStringView part) {
            QString kept;
            for (const QChar c : part) {
                if (c.unicode() >= 0x20)
                    kept += c;
            }
            return kept;
        };
        // Without a place for the number the whole text becomes the suffix. The bound of 0x20
        // keeps a printable character from being taken for the mark.
        if (split >= 0 && levelNumber < 0x20) {
            format.prefix = printable(QStringView(level.text).left(split));
            format.suffix = printable(QStringView(level.text).sliced(split + 1));
        } else {
            format.suffix = printable(level.text);
        }
    }
    format.markerAlignment = level.alignment == 1 || level.alignment == 2 ? level.alignment : 0;
    format.textAfter
        = level.follow == 1 ? QStringLiteral(" ") : (level.follow == 2 ? QString() : QStringLiteral("\t"));
    return format;
}

// Takes the words that identify a style and link it to others. For other words it returns false,
// and destinationWord tries them as the style's formatting.
bool RtfParser::styleWord(RtfWord id, int param)
{
    switch (id) {
    case RtfWord::S:
        styleNumber = param;
        styleEntry.isCharacter = false;
        return true;
    case RtfWord::Cs:
        styleNumber = param;
        styleEntry.isCharacter = true;
        return true;
    case RtfWord::Ds:
        styleNumber = param;
        // Such a style is stored under its number but is refused as a parent and as a next style.
        styleEntry.isOther = true;
        return true;
    case RtfWord::Sbasedon:
        styleEntry.basedOn = param;
        return true;
    case RtfWord::Snext:
        styleEntry.next = param;
        return true;
    default:
        return false;
    }
}

void RtfParser::storeStyleEntry()
{
    // Taking the text out of styleText empties it for the next entry. The ";" that ends an entry
    // is not part of the name, and an entry without a name is dropped.
    QString name = std::exchange(styleText, QString()).trimmed();
    if (name.endsWith(u';'))
        name.chop(1);
    if (name.isEmpty() || styles.size() >= kMaxRtfStyles)
        return;
    RtfStyleEntry entry = styleEntry;
    entry.name = builtinStyleDisplayName(name);
    // The group of the entry is still on the stack, so its formatting now holds what the entry's
    // words have set.
    entry.charState = top().charState;
    entry.paraState = top().paraState;
    // An entry that gave no number is stored as style 0, the value openGroup sets.
    styles.insert(styleNumber, std::move(entry));
}

// Each ";" ends one colour, and its place in the list is the number formatting refers to, so empty
// entries must be added too. Red 255 with green and blue 0 gives 0xFFFF0000; an entry without
// components gives a default RtfColor.
void RtfParser::colorTableText(const QString& text)
{
    for (const QChar c : text) {
        if (c != u';')
            continue;
        if (colors.size() < kMaxRtfColors) {
            const quint32 value = 0xFF000000u + quint32(red) * 65536u + quint32(green) * 256u + quint32(blue);
            colors.append(colorSet ? RtfColor { value, true } : RtfColor {});
        }
        red = green = blue = 0;
        colorSet = false;
    }
}

void RtfParser::finish()
{
    // Notes still open when the data ends are closed from the innermost outwards. Each call
    // removes one target, so the loop ends at the body, whose last paragraph is flushed next.
    while (targets.size() > 1)
        endFootnote();
    flushParagraph();
    handOverStyles();
}

// A style may refer only to a stored style of its own kind, and not to the default paragraph font.
// Negative numbers mean that no style was named.
bool RtfParser::isParentCandidate(int number, const RtfStyleEntry& child) const
{
    if (number < 0)
        return false;
    const auto entry = styles.constFind(number);
    return entry != styles.cend() && !entry->isOther && entry->isCharacter == child.isCharacter
        && entry->name != defaultParagraphFont();
}

// Hands over the styles in use together with those they lead to through parent and next links, and
// replaces style numbers by names.
void RtfParser::handOverStyles()
{
    QList<int> listed = qv::core::listFromRange(usedStyles.cbegin(), usedStyles.cend());
    // The order of a set is not fixed. Sorting makes the outcome repeatable, which matters because
    // the first of two styles with the same name and kind is the one kept.
    std::sort(listed.begin(), listed.end());
    QSet<int> seen = usedStyles;
    // The list grows while it is walked, so it is read by index. With style 1 in use, based on 0
    // and followed by 2, it becomes 1, 0, 2. Past the size limit no more links are followed, but
    // the styles already listed are still handed over.
    for (qsizetype i = 0; i < listed.size() && listed.size() <= kMaxRtfStyleWalk; ++i) {
        const auto entry = styles.constFind(listed.at(i));
        if (entry == styles.cend())
            continue;
        const auto follow = [&](int number) {
            // The check against seen lets two styles that name each other end the walk instead of
            // looping.
            if (isParentCandidate(number, *entry) && !seen.contains(number)) {
                seen.insert(number);
                listed.append(number);
            }
        };
        follow(entry->basedOn);
        if (!entry->isCharacter)
            follow(entry->next);
    }

    for (const int number : std::as_const(listed)) {
        const auto entry = styles.constFind(number);
        if (entry == styles.cend())
            continue;
        ImportedStyle style;
        style.name = entry->name;
        style.kind = entry->isCharacter ? 1 : 0;
        // A style based on itself is left without a parent.
        if (entry->basedOn != number && isParentCandidate(entry->basedOn, *entry))
            style.basedOn = styles.value(entry->basedOn).name;
        style.charFormat = charPropsOf(entry->charState);
        if (!entry->isCharacter) {
            const auto next = styles.constFind(entry->next);
            // A style followed by itself gets no nextStyle; the same goes for a number that is
            // missing, a character style or one of another kind.
            if (entry->next >= 0 && entry->next != number && next != styles.cend() && !next->isCharacter
                && !next->isOther)
                style.nextStyle = next->name;
            const RtfParaState& para = entry->paraState;
            ImportedParaFormat& format = style.paraFormat;
            format.alignment = para.alignment >= 1 && para.alignment <= 3 ? para.alignment : 0;
            format.leftIndent = para.leftIndent / kStyleTwipsPerPoint;
            format.rightIndent = para.rightIndent / kStyleTwipsPerPoint;
            format.firstLineIndent = para.firstIndent / kStyleTwipsPerPoint;
            format.spaceBefore = para.spaceBefore / kStyleTwipsPerPoint;
            format.spaceAfter = para.spaceAfter / kStyleTwipsPerPoint;
            if (!para.tabs.isEmpty())
                format.tabs = rtfSortedTabs(para.tabs);
            format.lineSpacing = rtfLineSpacing(para);
        }
        // Different numbers can carry the same name, so a style is added only if none with this
        // name and kind is there yet.
        if (!out.findStyle(style.name, style.kind))
            out.styles.append(std::move(style));
    }
    // Paragraph styles come first, then character styles, each by name. Case counts, so "B" sorts
    // before "a".
    std::sort(out.styles.begin(), out.styles.end(), [](const ImportedStyle& a, const ImportedStyle& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return QStringView(a.name).compare(QStringView(b.name), Qt::CaseSensitive) < 0;
    });
}

} // namespace qv::io
