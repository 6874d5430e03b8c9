/*
 * Turns the bytes of an RTF file into an ImportedText: readRtf finds the signature, then
 * RtfParser::parse walks the data token by token and fills the result as it goes. Braces push and
 * pop group states, and the destination in the top state decides what a word means and where text
 * goes. Text bytes gather in pendingBytes and are decoded together by flushBytes, which has to run
 * before the group or its destination changes. Words pass through controlWord, everywhereWord and
 * skippingWord before the handler of the current destination. The fields skipCount and afterStar
 * carry the effect of one token over to the next.
 */
#include "io/textimport/rtf/RtfReader.h"

#include "io/textimport/rtf/RtfParser_p.h"
#include "io/textimport/decoding/TextDecoding.h"
#include "io/textimport/model/TextImportCharacters.h"

#include "core/HexDigits.h"

#include <algorithm>

namespace qv::io {

namespace {

/// The signature must lie wholly within this many leading bytes.
constexpr qsizetype kRtfSignatureWindow = 64;
/// Group states on the stack at most: the bottom state and 2047 open groups.
constexpr size_t kMaxRtfGroupStates = 2048;
/// Group states reserved when a parser is made.
constexpr size_t kReservedRtfGroups = 64;
/// Letters of one control word; more are read as text.
constexpr int kMaxRtfWordLetters = 32;
/// Digits of one parameter that count; more are read and ignored.
constexpr int kMaxRtfParamDigits = 10;
// Parameters are cut to this size on both sides, which fits a 32-bit int, so the cast at the end
// of readControlWord loses nothing.
constexpr qint64 kRtfParamLimit = 2000000000;
constexpr int kMaxRtfUcCount = 16;
constexpr int kMaxRtfFonts = 10000;
constexpr int kMaxRtfFontNameLength = 256;
constexpr int kMaxRtfFieldInstruction = 8192;
constexpr int kMaxRtfLevelText = 256;

// Ignores the locale, so a byte from 0x80 up is not a letter and ends a control word.
bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isRtfWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// Where the RTF signature starts, or -1 when the data is not RTF: only white space and UTF-8
/// byte-order marks may stand before it.
qsizetype rtfSignatureStart(const QByteArray& data)
{
    const qsizetype start = data.left(kRtfSignatureWindow).indexOf("{\\rtf");
    if (start < 0)
        return -1;
    // The bytes before the signature lose the white space at both ends and then their byte-order
    // marks; anything left over means the data is not RTF. A three-byte mark and a line feed leave
    // nothing, and the start returned is 4.
    QByteArray before = data.left(start);
    qsizetype first = 0;
    qsizetype last = before.size();
    while (first < last && isRtfWhiteSpace(before.at(first)))
        ++first;
    while (last > first && isRtfWhiteSpace(before.at(last - 1)))
        --last;
    before = before.sliced(first, last - first);
    before.replace("\xEF\xBB\xBF", "");
    return before.isEmpty() ? start : -1;
}

/// The Windows code page of a font's character set; 0 when the set has none.
int charsetCodePage(int charset)
{
    // Sets without a case give 0, among them the -1 of a font that named no set. codePageOfByte
    // then goes on to its next source, while set 204, for example, settles on 1251.
    switch (charset) {
    case 0:
    case 2:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

} // namespace

ImportedText readRtf(const QByteArray& data)
{
    ImportedText result;
    result.formatName = QStringLiteral("RTF");
    const qsizetype start = rtfSignatureStart(data);
    if (start < 0) {
        result.error = QStringLiteral("Not an RTF file");
        return result;
    }
    {
        // The parser holds a reference to result and writes into it while reading. Leading white
        // space and marks are cut off first, so parsing starts at the opening brace.
        RtfParser parser(result);
        parser.parse(start == 0 ? data : data.sliced(start));
    }
    // parse hands back no status: once the signature is found the import counts as done, however
    // the data ends.
    result.ok = true;
    result.dropUnsupportedLinks();
    return result;
}

RtfParser::RtfParser(ImportedText& result)
    : out(result)
{
    // The bottom group state and the body's text target stay for the parser's whole life.
    // closeGroup and endFootnote refuse to remove them, so there is a current group and a current
    // target even when the braces do not match.
    groups.reserve(kReservedRtfGroups);
    groups.emplace_back();
    targets.emplace_back();
}

// Splits the data into braces, control words, hex escapes, symbols and plain bytes. Data that ends
// in the middle of an escape leaves the loop by break, so the text read up to there is still
// flushed and finish still runs.
void RtfParser::parse(const QByteArray& rtf)
{
    const char* data = rtf.constData();
    const qsizetype size = rtf.size();
    qsizetype pos = 0;
    while (pos < size) {
        const char c = data[pos];
        if (c == '{' || c == '}') {
            // Pending bytes belong to the group they were read in, so they are delivered before
            // the stack changes. A brace also ends the skipping of fallback characters, which
            // therefore does not reach into the next group or out of this one.
            flushBytes();
            afterStar = false;
            skipCount = 0;
            c == '{' ? openGroup() : closeGroup();
            ++pos;
        } else if (c == '\\') {
            if (pos + 1 >= size)
                break;
            const char next = data[pos + 1];
            if (isAsciiLetter(next)) {
                pos = readControlWord(data, size, pos + 1);
            } else if (next == '\'') {
                pos = readHexByte(data, size, pos + 2);
                if (pos < 0)
                    break;
            } else if (next == '*') {
                // The star only leaves a mark for the control word that follows; destinationWord
                // uses it to tell a group that may be dropped from one whose text is kept.
                flushBytes();
                afterStar = true;
                pos += 2;
            } else {
                controlSymbol(next);
                pos += 2;
            }
        } else if (c == '\0' || c == '\n' || c == '\r') {
            ++pos;
        } else {
            addByte(static_cast<unsigned char>(c));
            ++pos;
        }
    }
    flushBytes();
    finish();
}

// Reads letters, an optional signed number and one delimiting space, and returns the position of
// the next token. For "fs24 x" the word is "fs", the value 24, and the space is swallowed, so the
// text starts at "x".
qsizetype RtfParser::readControlWord(const char* data, qsizetype size, qsizetype pos)
{
    const qsizetype wordStart = pos;
    while (pos < size && pos - wordStart < kMaxRtfWordLetters && isAsciiLetter(data[pos]))
        ++pos;
    const QByteArray word(data + wordStart, pos - wordStart);

    bool negative = false;
    // A minus belongs to the number only when a digit follows; otherwise it stays in the data and
    // is read as text.
    if (pos + 1 < size && data[pos] == '-' && isAsciiDigit(data[pos + 1])) {
        negative = true;
        ++pos;
    }
    qint64 value = 0;
    int digits = 0;
    // Digits past the tenth are passed over but not added, so value stays at or below 9999999999,
    // far inside 64 bits, before it is clamped to 2000000000.
    while (pos < size && isAsciiDigit(data[pos])) {
        if (digits < kMaxRtfParamDigits)
            value = value * 10 + (data[pos] - '0');
        ++digits;
        ++pos;
    }
    if (pos < size && data[pos] == ' ')
        ++pos;
    const bool hasParam = digits > 0;
    value = std::clamp(negative ? -value : value, -kRtfParamLimit, kRtfParamLimit);

    // The bytes after this word are raw data that may hold braces and backslashes, so they are
    // jumped over here and never reach the tokenizer. A length beyond the end stops at the end.
    if (word == "bin") {
        flushBytes();
        // Computed in 64 bits: a length near the limit must not wrap past the end of the data.
        if (hasParam && value > 0)
            pos = qsizetype(std::min<qint64>(qint64(size), qint64(pos) + value));
        return pos;
    }
    controlWord(word, int(value), hasParam);
    return pos;
}

// Takes the position after the apostrophe and returns that of the next token, or -1 when the data
// ends inside the escape. The digits "e9" give 14 * 16 + 9 = 233, which addByte treats like a
// plain byte, so an escape also counts as one fallback character.
qsizetype RtfParser::readHexByte(const char* data, qsizetype size, qsizetype pos)
{
    if (pos >= size)
        return -1;
    const int high = qv::core::hexDigitValue(data[pos]);
    if (high < 0)
        return pos; // the escape yields nothing; this byte is the next token
    if (pos + 1 >= size)
        return -1;
    const int low = qv::core::hexDigitValue(data[pos + 1]);
    if (low < 0)
        return pos + 1; // the first digit is dropped
    addByte(high * 16 + low);
    return pos + 2;
}

void RtfParser::controlSymbol(char symbol)
{
    afterStar = false;
    // A symbol counts as one fallback character after a Unicode character and is then dropped,
    // whatever it stands for.
    if (skipCount > 0) {
        --skipCount;
        return;
    }
    switch (symbol) {
    // A backslash before a line break ends the paragraph, but only where body or note text is
    // read. The bytes are flushed first, so that they land in the paragraph being closed.
    case '\n':
    case '\r':
        flushBytes();
        if (top().destination == RtfDestination::Text)
            endParagraph();
        break;
    case '-':
        addChar(0x00AD);
        break;
    case '_':
        addChar(0x2011);
        break;
    case '~':
        addChar(0x00A0);
        break;
    // Escaped delimiters go in as bytes rather than through addChar, so they stay in one run with
    // the bytes around them and are decoded together.
    case '\\':
    case '{':
    case '}':
        addByte(static_cast<unsigned char>(symbol));
        break;
    default:
        flushBytes();
        break;
    }
}

void RtfParser::controlWord(const QByteArray& word, int param, bool hasParam)
{
    const RtfWord id = rtfControlWord(word);
    // While fallback characters are being skipped, a whole control word uses up one of them and
    // has no effect. Another Unicode word is the exception: it ends the skipping and is carried
    // out.
    if (skipCount > 0 && id != RtfWord::U) {
        --skipCount;
        afterStar = false;
        return;
    }
    skipCount = 0;
    // Text read so far must be delivered under the old state. In a colour table, the ";" of one
    // colour would otherwise still be pending when the next red value arrives and would close the
    // colour with the wrong components.
    flushBytes();
    const bool starred = afterStar;
    afterStar = false;

    if (top().destination == RtfDestination::Skip) {
        // Openings of inner groups copy inUpr and destinationBeforeUpr, so a group within the
        // skipped one can still find its way back: this word restores the destination that was in
        // force before the skipping began, and its content is read.
        if (id == RtfWord::Ud && top().inUpr)
            top().destination = top().destinationBeforeUpr;
        return;
    }
    if (everywhereWord(id, param))
        return;
    destinationWord(id, word, param, hasParam, starred);
}

// Handles words that mean the same in whatever destination is being read, skipped groups excepted,
// since controlWord returns before this for them. True means the word is used up and
// destinationWord must not see it.
bool RtfParser::everywhereWord(RtfWord id, int param)
{
    RtfGroupState& group = top();
    switch (id) {
    case RtfWord::Uc:
        group.ucCount = std::clamp(param, 0, kMaxRtfUcCount);
        return true;
    // The sum before the second remainder makes negative values positive: -10179 gives 55357, or
    // 0xD83D, the first half of a surrogate pair. The second half comes with a Unicode word of its
    // own.
    case RtfWord::U:
        // The value as one UTF-16 unit; negative values count back from 65536.
        addChar(char16_t(((param % 65536) + 65536) % 65536));
        // Set after the character is delivered, so that the next ucCount tokens, the substitute
        // for readers without Unicode, are dropped. With a count of 1, the escape for byte 80
        // after the euro sign disappears.
        skipCount = top().ucCount;
        return true;
    case RtfWord::Fonttbl:
        group.destination = RtfDestination::FontTable;
        fontOpen = false;
        fontNumber = fontCharset = fontCodePage = -1;
        fontName_.clear();
        return true;
    case RtfWord::Colortbl:
        group.destination = RtfDestination::ColorTable;
        red = green = blue = 0;
        colorSet = false;
        return true;
    case RtfWord::Stylesheet:
        group.destination = RtfDestination::StyleSheet;
        return true;
    case RtfWord::Listtable:
        group.destination = RtfDestination::ListTable;
        listEntry = RtfList {};
        listOpen = false;
        return true;
    case RtfWord::Listoverridetable:
        group.destination = RtfDestination::ListOverrideTable;
        overrideListId = 0;
        return true;
    case RtfWord::Pn:
        group.destination = RtfDestination::ParagraphNumbering;
        return true;
    case RtfWord::Listtext:
    case RtfWord::Pntext:
        // The marker text a writer puts before a list paragraph is collected apart, so it does not
        // show up in the paragraph; classifyListText looks at it when the group closes.
        if (group.destination == RtfDestination::Text) {
            group.destination = RtfDestination::ListText;
            group.endsListText = true;
            listText.clear();
        } else {
            setSkip();
        }
        return true;
    case RtfWord::Field:
        // fieldTargets is a stack with one entry per open field. The entry is empty until
        // parseFieldInstruction fills it, and it goes away when this group closes.
        group.endsField = true;
        fieldTargets.append(QString());
        return true;
    case RtfWord::Fldinst:
        group.destination = RtfDestination::FieldInstruction;
        group.endsFieldInstruction = true;
        fieldInstruction.clear();
        return true;
    case RtfWord::Fldrslt:
        if (group.destination == RtfDestination::Text
            || group.destination == RtfDestination::FieldInstruction) {
            group.destination = RtfDestination::Text;
            // The instruction group has normally closed by now and stored its address, which this
            // group takes on and hands to the groups opened inside it. With an empty address the
            // result is read as ordinary text.
            if (!fieldTargets.isEmpty() && !fieldTargets.last().isEmpty())
                group.hyperlink = fieldTargets.last();
        }
        return true;
    case RtfWord::Footnote:
        beginFootnote();
        return true;
    case RtfWord::Nesttableprops:
        if (group.destination == RtfDestination::Text)
            group.nestTableProps = true;
        else
            setSkip();
        return true;
    default:
        return skippingWord(id);
    }
}

bool RtfParser::skippingWord(RtfWord id)
{
    RtfGroupState& group = top();
    switch (id) {
    case RtfWord::Upr:
        group.inUpr = true;
        // Has to be noted before setSkip, because controlWord later puts this destination back.
        group.destinationBeforeUpr = group.destination;
        setSkip();
        return true;
    // Reported as handled, so the group keeps its destination even when the word is starred, and
    // its content is read on.
    case RtfWord::Ud:
    case RtfWord::Shppict:
        return true;
    case RtfWord::Picture:
        setSkip();
        out.addWarning(QStringLiteral("Pictures and embedded objects were not imported."));
        return true;
    case RtfWord::Drawing:
        setSkip();
        out.addWarning(QStringLiteral("Drawings and text boxes were not imported."));
        return true;
    case RtfWord::Equation:
        setSkip();
        out.addWarning(QStringLiteral("Equations were not imported."));
        return true;
    case RtfWord::SkippedDestination:
        setSkip();
        return true;
    default:
        return false;
    }
}

void RtfParser::destinationWord(RtfWord id, const QByteArray& word, int param, bool hasParam, bool starred)
{
    const bool unknown = id == RtfWord::Unknown;
    switch (top().destination) {
    case RtfDestination::Text:
        if (applyFormatting(id, word, param, hasParam, top()) || specialChar(id) || textWord(id, param))
            return;
        // A starred word that rtfControlWord does not know drops its whole group. Without the star
        // just the word is ignored and the text after it is kept.
        if (starred && unknown)
            setSkip();
        return;
    case RtfDestination::FontTable:
        fontTableWord(id, param, starred);
        return;
    case RtfDestination::ColorTable:
        if (id == RtfWord::Red)
            red = std::clamp(param, 0, 255);
        else if (id == RtfWord::Green)
            green = std::clamp(param, 0, 255);
        else if (id == RtfWord::Blue)
            blue = std::clamp(param, 0, 255);
        else
            return;
        // Tells a colour with components from an empty entry; a black one with three zeros must
        // not look like an entry that names no colour.
        colorSet = true;
        return;
    case RtfDestination::StyleEntry:
        if (styleWord(id, param) || applyFormatting(id, word, param, hasParam, top()))
            return;
        if (starred && unknown)
            setSkip();
        return;
    case RtfDestination::ListText:
        if (starred && unknown)
            setSkip();
        else
            specialChar(id);
        return;
    case RtfDestination::ParagraphNumbering:
        paragraphNumberingWord(id);
        return;
    case RtfDestination::ListTable:
        listTableWord(id, param, starred);
        return;
    case RtfDestination::ListOverrideTable:
        listOverrideWord(id, param, starred);
        return;
    case RtfDestination::StyleSheet:
    case RtfDestination::FieldInstruction:
        if (starred && unknown)
            setSkip();
        return;
    case RtfDestination::LevelText:
    case RtfDestination::Skip:
        return;
    }
}

bool RtfParser::textWord(RtfWord id, int param)
{
    if (breakWord(id) || tableWord(id, param))
        return true;
    switch (id) {
    // The mark belongs to the note being read. In the body noteIndex is -1 and the word does
    // nothing.
    case RtfWord::Ftnalt:
        if (target().noteIndex >= 0 && target().noteIndex < out.notes.size())
            out.notes[target().noteIndex].endnote = true;
        return true;
    case RtfWord::Ansicpg:
        if (param > 0)
            defaultCodePage = param;
        return true;
    case RtfWord::Mac:
        defaultCodePage = 10000;
        return true;
    case RtfWord::Pc:
        defaultCodePage = 437;
        return true;
    case RtfWord::Pca:
        defaultCodePage = 850;
        return true;
    case RtfWord::Ansi:
        return true;
    case RtfWord::Deff:
        defaultFont = param;
        // Groups opened before this word was read have copied the font number -1, so the default
        // is filled in for each open state, not just the top one. Fonts already chosen are left
        // alone.
        for (RtfGroupState& group : groups) {
            if (group.charState.font < 0)
                group.charState.font = param;
        }
        return true;
    default:
        return false;
    }
}

void RtfParser::fontTableWord(RtfWord id, int param, bool starred)
{
    switch (id) {
    case RtfWord::F:
        // An entry that is not closed by ";" is stored here, when the next font begins; closeGroup
        // does the same for the last one in the table.
        if (fontOpen && fontNumber >= 0)
            storeFont();
        fontNumber = param;
        fontCharset = fontCodePage = -1;
        fontName_.clear();
        fontOpen = true;
        return;
    case RtfWord::Fcharset:
        fontCharset = param;
        return;
    case RtfWord::Cpg:
        fontCodePage = param;
        return;
    default:
        if (starred)
            setSkip();
        return;
    }
}

// Ends the current font entry and resets its fields. Called again without a new font number it
// stores nothing, since fontOpen is false by then, so the ";" and the end of the table can both
// call it.
void RtfParser::storeFont()
{
    if (fontOpen && fontNumber >= 0 && fonts.size() < kMaxRtfFonts)
        fonts.insert(fontNumber, RtfFont { fontName_.trimmed(), fontCharset, fontCodePage });
    fontOpen = false;
    fontNumber = fontCharset = fontCodePage = -1;
    fontName_.clear();
}

void RtfParser::openGroup()
{
    // Groups past the limit get no state of their own; they are counted and share the top one.
    // closeGroup uses up the count first, so the braces still pair up.
    if (groups.size() >= kMaxRtfGroupStates) {
        ++overflowDepth;
        return;
    }
    RtfGroupState copy = top();
    // The end actions belong to the group that set them. Left in the copy, they would run again
    // for each group inside, and a note would end at its first inner brace.
    copy.endsFootnote = copy.endsField = copy.endsFieldInstruction = false;
    copy.endsStyleEntry = copy.endsListText = copy.endsLevelText = false;
    // Each group directly inside the style sheet is one style. It starts from plain formatting,
    // because storeStyleEntry takes the state at its end as the style's own; groups inside the
    // entry are skipped so that their text stays out of the name.
    if (copy.destination == RtfDestination::StyleSheet) {
        copy.destination = RtfDestination::StyleEntry;
        copy.endsStyleEntry = true;
        copy.charState = plainCharState();
        copy.paraState = RtfParaState {};
        styleEntry = RtfStyleEntry {};
        styleNumber = 0;
        styleText.clear();
    } else if (copy.destination == RtfDestination::StyleEntry) {
        copy.destination = RtfDestination::Skip;
    }
    groups.push_back(std::move(copy));
}

void RtfParser::closeGroup()
{
    if (overflowDepth > 0) {
        --overflowDepth;
        return;
    }
    // A closing brace too many is ignored, which keeps the bottom state in place.
    if (groups.size() <= 1)
        return;
    // Runs while the closing state is still on the stack, because storeStyleEntry reads its
    // formatting from there.
    runGroupEndActions();
    const RtfDestination popped = top().destination;
    groups.pop_back();
    const RtfDestination now = top().destination;
    // Entries inside the table share its destination, so only leaving the table itself shows up as
    // a change. The last list has no following list to close it and is stored here.
    if (popped == RtfDestination::ListTable && now != RtfDestination::ListTable)
        closeList();
    if (popped == RtfDestination::FontTable && now != RtfDestination::FontTable)
        storeFont();
}

void RtfParser::runGroupEndActions()
{
    const RtfGroupState& group = top();
    if (group.endsStyleEntry)
        storeStyleEntry();
    if (group.endsListText)
        classifyListText();
    // Comes before the field entry is removed, since the address is written to the last entry of
    // fieldTargets.
    if (group.endsFieldInstruction)
        parseFieldInstruction();
    if (group.endsField && !fieldTargets.isEmpty())
        fieldTargets.removeLast();
    if (group.endsFootnote)
        endFootnote();
    if (group.endsLevelText)
        storeLevelText();
}

void RtfParser::addByte(int byte)
{
    afterStar = false;
    if (skipCount > 0) {
        --skipCount;
        return;
    }
    // Text in these destinations has no use and is dropped before decoding, so it cannot raise a
    // code page warning either.
    switch (top().destination) {
    case RtfDestination::Skip:
    case RtfDestination::StyleSheet:
    case RtfDestination::ParagraphNumbering:
    case RtfDestination::ListTable:
    case RtfDestination::ListOverrideTable:
        return;
    default:
        break;
    }
    const int codePage = codePageOfByte();
    // Bytes of one code page are kept together so that multibyte characters survive: 82 and A0
    // make one character in page 932 and would be broken if decoded apart. A change of page
    // flushes first, so each run is decoded with its own page.
    if (codePage != pendingCodePage) {
        flushBytes();
        pendingCodePage = codePage;
    }
    pendingBytes.append(char(byte & 0xFF));
}

// Tries the font's explicit code page, then the page of its character set, then the document
// default. Inside the font table the font meant is the entry being read, which may not be stored
// yet, so its fields are looked at as well.
int RtfParser::codePageOfByte()
{
    const bool inFontTable = top().destination == RtfDestination::FontTable;
    const int font = inFontTable ? fontNumber : top().charState.font;
    const auto entry = fonts.constFind(font);
    if (entry != fonts.cend()) {
        if (entry->codePage > 0)
            return entry->codePage;
        if (const int codePage = charsetCodePage(entry->charset))
            return codePage;
    }
    if (inFontTable && fontCharset >= 0) {
        if (fontCodePage > 0)
            return fontCodePage;
        if (const int codePage = charsetCodePage(fontCharset))
            return codePage;
    }
    return defaultCodePage;
}

void RtfParser::addChar(char16_t unit)
{
    flushBytes();
    deliverText(QString(QChar(unit)));
}

void RtfParser::flushBytes()
{
    if (pendingBytes.isEmpty())
        return;
    bool fellBack = false;
    const QString text = decodeCodePage(pendingBytes, pendingCodePage, &fellBack);
    if (fellBack)
        out.addWarning(codePageFallbackWarning(pendingCodePage));
    // Emptied before delivery, so a flush that happens while the text is being delivered finds
    // nothing and cannot deliver it twice.
    pendingBytes.clear();
    deliverText(text);
}

void RtfParser::deliverText(const QString& text)
{
    if (text.isEmpty())
        return;
    switch (top().destination) {
    case RtfDestination::Text:
        appendText(text);
        return;
    case RtfDestination::FontTable:
        fontTableText(text);
        return;
    case RtfDestination::ColorTable:
        colorTableText(text);
        return;
    case RtfDestination::StyleEntry:
        styleText += text;
        return;
    case RtfDestination::ListText:
        listText += text;
        return;
    case RtfDestination::FieldInstruction:
        // The length is tested before a whole piece is added, so the limit stops growth but the
        // text may end up longer by part of one piece. levelText below works the same way.
        if (fieldInstruction.size() < kMaxRtfFieldInstruction)
            fieldInstruction += text;
        return;
    case RtfDestination::LevelText:
        if (levelText.size() < kMaxRtfLevelText)
            levelText += text;
        return;
    default:
        return;
    }
}

void RtfParser::fontTableText(const QString& text)
{
    // The ";" ends the name. Characters between it and the next font number may still collect, but
    // fontOpen is false and the next entry clears them.
    for (const QChar c : text) {
        if (c == u';')
            storeFont();
        else if (fontName_.size() < kMaxRtfFontNameLength)
            fontName_ += c;
    }
}

QList<ImportedParagraph>& RtfParser::paragraphsOf(RtfTextTarget& textTarget)
{
    return textTarget.noteIndex < 0 ? out.paragraphs : textTarget.noteParagraphs;
}

} // namespace qv::io
