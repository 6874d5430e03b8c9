/*
 * Carries formatting from control words to the finished paragraphs of the import. Formatting words
 * change the state of the open group; appendText copies that state into a pending run of the
 * current target, and ending the paragraph turns the pending runs into an ImportedParagraph. There
 * the states are compared with the paragraph's style, so that only differences are stored as
 * direct formatting. Indents and spacing stay in twips and font sizes in half points until that
 * comparison, while tab positions are converted as they are read. Break flags wait in the target
 * for the next paragraph made.
 */
#include "io/textimport/rtf/RtfParser_p.h"

#include "io/textimport/model/TextImportCharacters.h"

#include <algorithm>

namespace qv::io {

namespace {

/// Tab stops of one paragraph state at most; further "tx" words add nothing.
constexpr int kMaxRtfTabs = 200;
// An indent of 720 twips is thus 36 points.
constexpr double kTwipsPerPoint = 20;
/// "slmult" line spacing is given in 240ths of a line.
constexpr double kRtfSingleLine = 240;
/// Largest font size in half points; larger or non-positive sizes are ignored.
constexpr int kMaxRtfFontSize = 19999;

// A switch word without a number means on: "b" and "b1" turn bold on, "b0" turns it off.
bool isOn(int param, bool hasParam)
{
    return !hasParam || param != 0;
}

/// Alignment values the model knows; anything else is left.
int modelAlignment(int alignment)
{
    return alignment >= 1 && alignment <= 3 ? alignment : 0;
}

// Decides whether new text may join the last run. Hidden and deleted are not compared because
// appendText drops such text earlier. A new field of RtfCharState must be added here, or runs that
// differ in it would merge.
bool sameRunFormat(const RtfCharState& a, const RtfCharState& b)
{
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.strike == b.strike
        && a.vertical == b.vertical && a.font == b.font && a.size == b.size && a.color == b.color
        && a.charStyle == b.charStyle && a.caps == b.caps && a.language == b.language;
}

} // namespace

// Works on its own copy; the parser's state keeps the stops in file order.
QList<ImportedTab> rtfSortedTabs(QList<ImportedTab> tabs)
{
    std::stable_sort(tabs.begin(), tabs.end(),
        [](const ImportedTab& a, const ImportedTab& b) { return a.position < b.position; });
    return tabs;
}

std::optional<ImportedLineSpacing> rtfLineSpacing(const RtfParaState& state)
{
    if (state.lineSpacing == 0)
        return std::nullopt;
    // The sign picks the mode, so the size is taken without it. "sl" 360 with "slmult" 1 gives 1.5
    // lines; "sl" -240 without it gives mode 2 and 12 points.
    const double magnitude = std::abs(double(state.lineSpacing));
    if (state.lineSpacingMultiple == 1)
        return ImportedLineSpacing { 0, magnitude / kRtfSingleLine };
    return ImportedLineSpacing { state.lineSpacing > 0 ? 1 : 2, magnitude / kTwipsPerPoint };
}

// Differs from a default RtfCharState in the font, which is the document's default instead of -1.
RtfCharState RtfParser::plainCharState() const
{
    RtfCharState state;
    state.font = defaultFont;
    return state;
}

// Returns whether the word was consumed, so the caller can try other handlers after false.
// Character words are tried first.
bool RtfParser::applyFormatting(
    RtfWord id, const QByteArray& word, int param, bool hasParam, RtfGroupState& state)
{
    if (applyCharWord(id, word, param, hasParam, state.charState))
        return true;
    // The old-style numbering kind lives in the parser, not in the paragraph state, so the reset
    // in applyParaWord would miss it. The word still goes on to that reset.
    if (id == RtfWord::Pard)
        pnKind = 0;
    if (id == RtfWord::Border) {
        out.addWarning(QStringLiteral("Paragraph borders were not imported."));
        return true;
    }
    return applyParaWord(id, param, hasParam, state.paraState);
}

// True means the word was recognised, even if its value was ignored. The spelling is needed only
// for underline words, which have no id.
bool RtfParser::applyCharWord(
    RtfWord id, const QByteArray& word, int param, bool hasParam, RtfCharState& state)
{
    const bool on = isOn(param, hasParam);
    switch (id) {
    case RtfWord::B:
        state.bold = on;
        return true;
    case RtfWord::I:
        state.italic = on;
        return true;
    case RtfWord::Strike:
    case RtfWord::Striked:
        state.strike = on;
        return true;
    case RtfWord::Ulnone:
        state.underline = false;
        return true;
    case RtfWord::Super:
        state.vertical = on ? 1 : 0;
        return true;
    case RtfWord::Sub:
        state.vertical = on ? 2 : 0;
        return true;
    case RtfWord::Nosupersub:
        state.vertical = 0;
        return true;
    case RtfWord::F:
        state.font = param;
        return true;
    case RtfWord::Fs:
        // A size out of range leaves the previous one in force.
        if (param >= 1 && param <= kMaxRtfFontSize)
            state.size = param;
        return true;
    case RtfWord::Cf:
        // Negative indexes become 0, which colorAt reports as no colour.
        state.color = std::max(param, 0);
        return true;
    case RtfWord::Cs:
        state.charStyle = param;
        return true;
    case RtfWord::Plain:
        // Also ends hidden and deleted text and drops the character style and language.
        state = plainCharState();
        return true;
    case RtfWord::V:
        state.hidden = on;
        return true;
    case RtfWord::Deleted:
        state.deleted = on;
        return true;
    case RtfWord::Caps:
        // Both kinds of capitals share one field, so switching one off must not end the other:
        // with small capitals on, "caps0" changes nothing.
        if (on)
            state.caps = 1;
        else if (state.caps == 1)
            state.caps = 0;
        return true;
    case RtfWord::Scaps:
        if (on)
            state.caps = 2;
        else if (state.caps == 2)
            state.caps = 0;
        return true;
    case RtfWord::Lang:
        state.language = param;
        return true;
    case RtfWord::Unknown:
        // The plain, dotted, double, word and wave underlines; "ulc" is the underline colour.
        if (word.startsWith("ul") && word != "ulc") {
            // "ul0" ends underlining through the same branch; "ulnone" has its own id and does not
            // get here.
            state.underline = on;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool RtfParser::applyParaWord(RtfWord id, int param, bool hasParam, RtfParaState& state)
{
    switch (id) {
    case RtfWord::Pard:
        // Table membership, list, tabs and style go too, so a table paragraph needs "intbl" again
        // after "pard".
        state = RtfParaState {};
        return true;
    case RtfWord::S:
        state.style = param;
        return true;
    case RtfWord::Ql:
        state.alignment = 0;
        return true;
    case RtfWord::Qc:
        state.alignment = 1;
        return true;
    case RtfWord::Qr:
        state.alignment = 2;
        return true;
    case RtfWord::Qj:
    case RtfWord::Qd:
        state.alignment = 3;
        return true;
    case RtfWord::Li:
        state.leftIndent = param;
        return true;
    case RtfWord::Ri:
        state.rightIndent = param;
        return true;
    case RtfWord::Fi:
        state.firstIndent = param;
        return true;
    case RtfWord::Sb:
        state.spaceBefore = param;
        return true;
    case RtfWord::Sa:
        state.spaceAfter = param;
        return true;
    case RtfWord::Intbl:
        state.inTable = true;
        return true;
    case RtfWord::Pagebb:
        state.pageBreakBefore = isOn(param, hasParam);
        return true;
    case RtfWord::Ilvl:
        state.listLevel = std::clamp(param, 0, kMaxImportedListLevel);
        return true;
    case RtfWord::Ls:
        state.listOverride = param;
        return true;
    case RtfWord::Itap:
        // Depth starts at 1 even for "itap0"; whether the paragraph is in a table is told by
        // inTable alone.
        state.tableDepth = std::clamp(param, 1, kMaxRtfTableDepth);
        return true;
    case RtfWord::Sl:
        state.lineSpacing = param;
        return true;
    case RtfWord::Slmult:
        state.lineSpacingMultiple = param;
        return true;
    // Kind and leader words come before the stop they describe and wait in the state: "tqr",
    // "tldot", "tx9000" make a stop at 450 points with kind 2 and a dot leader.
    case RtfWord::Tqc:
        state.pendingTabKind = 1;
        return true;
    case RtfWord::Tqr:
        state.pendingTabKind = 2;
        return true;
    case RtfWord::Tqdec:
        state.pendingTabKind = 3;
        return true;
    case RtfWord::Tldot:
        state.pendingLeader = QStringLiteral(".");
        return true;
    case RtfWord::Tlhyph:
        state.pendingLeader = QStringLiteral("-");
        return true;
    case RtfWord::Tlul:
        state.pendingLeader = QStringLiteral("_");
        return true;
    case RtfWord::Tlmdot:
        state.pendingLeader = QString(QChar(0x00B7));
        return true;
    case RtfWord::Tx:
        if (state.tabs.size() < kMaxRtfTabs)
            state.tabs.append(
                ImportedTab { param / kTwipsPerPoint, state.pendingTabKind, state.pendingLeader });
        // Cleared even when the list is full, so that they apply to one "tx" only.
        state.pendingTabKind = 0;
        state.pendingLeader.clear();
        return true;
    default:
        return false;
    }
}

bool RtfParser::specialChar(RtfWord id)
{
    char16_t c = 0;
    switch (id) {
    case RtfWord::Line:
        c = kLineSeparator;
        break;
    case RtfWord::Tab:
        c = u'\t';
        break;
    case RtfWord::Emdash:
        c = 0x2014;
        break;
    case RtfWord::Endash:
        c = 0x2013;
        break;
    case RtfWord::Emspace:
        c = 0x2003;
        break;
    case RtfWord::Enspace:
        c = 0x2002;
        break;
    case RtfWord::Qmspace:
        c = 0x2005;
        break;
    case RtfWord::Bullet:
        c = 0x2022;
        break;
    case RtfWord::Lquote:
        c = 0x2018;
        break;
    case RtfWord::Rquote:
        c = 0x2019;
        break;
    case RtfWord::Ldblquote:
        c = 0x201C;
        break;
    case RtfWord::Rdblquote:
        c = 0x201D;
        break;
    case RtfWord::Zwj:
    case RtfWord::Zwnj:
    case RtfWord::Ltrmark:
    case RtfWord::Rtlmark:
    case RtfWord::NoteMark:
        return true; // consumed; a note is referred to by the run its "footnote" places
    default:
        return false;
    }
    // Goes the way of single characters through addChar, not straight into a run.
    addChar(c);
    return true;
}

bool RtfParser::breakWord(RtfWord id)
{
    switch (id) {
    case RtfWord::Par:
    case RtfWord::Sect:
        endParagraph();
        return true;
    case RtfWord::Page:
    case RtfWord::Column:
        // Text before the break is closed off first, so the break falls between paragraphs;
        // without pending runs no empty paragraph is made. The flag must be set afterwards,
        // because makeParagraph clears both flags.
        if (!target().pendingRuns.isEmpty())
            endParagraph();
        (id == RtfWord::Page ? target().pageBreakPending : target().columnBreakPending) = true;
        return true;
    default:
        return false;
    }
}

void RtfParser::appendText(const QString& text)
{
    const RtfGroupState& group = top();
    // Hidden text leaves no trace: it returns before the target's paragraph state is touched.
    if (group.charState.hidden || group.charState.deleted)
        return;
    RtfTextTarget& into = target();
    into.paraState = group.paraState;
    if (!into.pendingRuns.isEmpty()) {
        RtfRun& last = into.pendingRuns.last();
        // Equal neighbours are joined, so text arriving in pieces does not split into many runs. A
        // note's run is never extended, as it stands for the reference.
        if (last.noteIndex < 0 && sameRunFormat(last.format, group.charState)
            && last.hyperlink == group.hyperlink) {
            last.text += text;
            return;
        }
    }
    into.pendingRuns.append(RtfRun { text, group.charState, group.hyperlink, -1 });
}

void RtfParser::endParagraphWith(const RtfParaState& state)
{
    // A table paragraph is collected for the open cell at its depth; any other one first closes
    // the tables still open.
    if (state.inTable) {
        RtfTableLevel& level = tableLevel(state.tableDepth);
        ImportedParagraph paragraph = makeParagraph(state);
        level.cellParagraphs.append(std::move(paragraph));
        return;
    }
    closeAllTables();
    ImportedParagraph paragraph = makeParagraph(state);
    paragraphsOf(target()).append(std::move(paragraph));
}

ImportedParagraph RtfParser::makeParagraph(const RtfParaState& state)
{
    ImportedParagraph paragraph;
    // A paragraph without a style word has -1 and is looked up as style 0.
    const int number = std::max(state.style, 0);
    const auto style = styles.constFind(number);
    RtfCharState baseChar;
    baseChar.font = defaultFont;
    RtfParaState basePara;
    // With no usable paragraph style, the defaults with the document's font serve as the base of
    // comparison.
    if (style != styles.cend() && !style->isCharacter && !style->isOther) {
        baseChar = style->charState;
        basePara = style->paraState;
        paragraph.styleName = style->name;
        usedStyles.insert(number);
    }
    paragraph.format = paraFormatDelta(state, basePara);
    applyListMembership(state, paragraph);

    RtfTextTarget& from = target();
    // Either the paragraph's own "pagebb" or an earlier "page" gives the break.
    paragraph.pageBreakBefore = state.pageBreakBefore || from.pageBreakPending;
    paragraph.columnBreakBefore = from.columnBreakPending;
    paragraph.runs.reserve(from.pendingRuns.size());
    for (const RtfRun& pending : std::as_const(from.pendingRuns)) {
        ImportedRun run;
        run.text = pending.text;
        run.hyperlink = pending.hyperlink;
        run.noteIndex = pending.noteIndex;
        if (pending.noteIndex < 0) {
            // Measured against the paragraph style even if the run has a character style, so what
            // that style adds is also kept as direct formatting.
            run.format = charPropsDelta(pending.format, baseChar);
            const auto charStyle = styles.constFind(pending.format.charStyle);
            if (charStyle != styles.cend() && charStyle->isCharacter
                && charStyle->name != QLatin1String("Default Paragraph Font")) {
                run.characterStyle = charStyle->name;
                usedStyles.insert(pending.format.charStyle);
            }
        }
        paragraph.runs.append(std::move(run));
    }
    // Runs, breaks and list text belong to one paragraph; left standing, they would show up again
    // in the next.
    from.pendingRuns.clear();
    from.pageBreakPending = from.columnBreakPending = false;
    from.listTextKind = 0;
    from.listTextSeen = false;
    return paragraph;
}

// A field left unset means the style's value applies.
ImportedParaFormat RtfParser::paraFormatDelta(const RtfParaState& para, const RtfParaState& base) const
{
    ImportedParaFormat format;
    if (para.alignment != base.alignment)
        format.alignment = modelAlignment(para.alignment);
    // Zero counts as a value: 0 against a style's 720 is stored as an explicit 0 that overrides
    // the indent.
    const auto length = [](std::optional<double>& field, int value, int baseValue) {
        if (value != baseValue)
            field = value / kTwipsPerPoint;
    };
    length(format.leftIndent, para.leftIndent, base.leftIndent);
    length(format.rightIndent, para.rightIndent, base.rightIndent);
    length(format.firstLineIndent, para.firstIndent, base.firstIndent);
    length(format.spaceBefore, para.spaceBefore, base.spaceBefore);
    length(format.spaceAfter, para.spaceAfter, base.spaceAfter);
    // Compared in file order and stored whole; an empty list is stored when the style has stops
    // and the paragraph none.
    if (para.tabs != base.tabs)
        format.tabs = rtfSortedTabs(para.tabs);
    // The multiple matters only with a line spacing set. Spacing 0 against a style that has one is
    // stored as single spacing, otherwise the style's would show through.
    if (para.lineSpacing != base.lineSpacing
        || (para.lineSpacing != 0 && para.lineSpacingMultiple != base.lineSpacingMultiple)) {
        format.lineSpacing = rtfLineSpacing(para).value_or(ImportedLineSpacing { 0, 1.0 });
    }
    return format;
}

QString RtfParser::fontName(int font) const
{
    // An unknown number yields an empty name, which callers take as no font.
    return fonts.value(font).name;
}

std::optional<quint32> RtfParser::colorAt(int index) const
{
    // Index 0 never gives a colour, whatever the table holds there.
    if (index > 0 && index < colors.size() && colors.at(index).set)
        return colors.at(index).value;
    return std::nullopt;
}

ImportedCharFormat RtfParser::charPropsDelta(const RtfCharState& run, const RtfCharState& base) const
{
    ImportedCharFormat format;
    if (run.bold != base.bold)
        format.bold = run.bold;
    if (run.italic != base.italic)
        format.italic = run.italic;
    if (run.underline != base.underline)
        format.underline = run.underline;
    if (run.strike != base.strike)
        format.strikethrough = run.strike;
    if (run.vertical != base.vertical)
        format.position = run.vertical == 1 || run.vertical == 2 ? run.vertical : 0;
    if (run.font != base.font) {
        const QString name = fontName(run.font);
        // Two font numbers may carry the same name; that is no difference.
        if (!name.isEmpty() && name != fontName(base.font))
            format.fontFamily = name;
    }
    if (run.size != base.size)
        format.size = run.size * 0.5;
    if (run.color != base.color) {
        // Colours are compared by value, so two table entries with the same red count as equal.
        const std::optional<quint32> runColor = colorAt(run.color);
        const std::optional<quint32> baseColor = colorAt(base.color);
        // Automatic colour against a set one is explicit black: the run must not inherit the base.
        if (runColor != baseColor)
            format.color = runColor.value_or(0xFF000000u);
    }
    if (run.caps != base.caps)
        format.caps = run.caps == 1 || run.caps == 2 ? run.caps : 0;
    // A negative id means no language was given.
    if (run.language != base.language && run.language >= 0) {
        const QString tag = rtfLanguageTag(run.language);
        if (tag != QLatin1String("?"))
            format.language = tag;
    }
    return format;
}

// Describes a state in full, without a base: bold, italic, underline, strike and size are set even
// at their defaults. An automatic colour stays unset here, whereas charPropsDelta may turn it into
// black.
ImportedCharFormat RtfParser::charPropsOf(const RtfCharState& state) const
{
    ImportedCharFormat format;
    format.bold = state.bold;
    format.italic = state.italic;
    format.underline = state.underline;
    format.strikethrough = state.strike;
    if (state.vertical != 0)
        format.position = state.vertical;
    const QString name = fontName(state.font);
    if (!name.isEmpty())
        format.fontFamily = name;
    format.size = state.size * 0.5;
    if (const std::optional<quint32> color = colorAt(state.color))
        format.color = *color;
    if (state.caps != 0)
        format.caps = state.caps;
    if (state.language >= 0) {
        const QString tag = rtfLanguageTag(state.language);
        if (tag != QLatin1String("?"))
            format.language = tag;
    }
    return format;
}

} // namespace qv::io
