/*
 * Finds text or formatting in stories and replaces it, one match at a time or all at once.
 * setQuery comes first: it builds the pattern, fixes the scope and, on failure, leaves an error
 * text that makes later searches return nothing. searchRanges lists the story spans to read and
 * visitMatches walks one span, handing matches to a visitor; findNext, findAll and changeAll are
 * built on that walk. m_current carries a match from findNext to change, which uses it up.
 * changeAll plans its replacements before it edits anything.
 */
#include "services/find/FindChange.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/find/FindScope.h"
#include "services/find/FindSearch.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace qv::services {

namespace {

using qv::core::Id;
using qv::model::Document;
using qv::model::DocumentData;

QString findChangeText(const char* text)
{
    return QCoreApplication::translate("qv::services::FindChange", text);
}

QString searchStoppedMessage()
{
    return findChangeText("The search pattern needs too much work on this text, so the search was stopped. "
                          "Make the pattern simpler or more specific.");
}

/// Undo macros of find and change announce their changes once, when they close.
constexpr int kDeferredMacro = 1;

/// The groups a change text can name: "$0" to "$9".
constexpr int kUsableCaptures = 10;

// The list ends at the last group that took part, so it can be shorter than the pattern's groups:
// `(a)|(b)` matched on "a" gives two entries, the whole match and group 1.
QStringList usableCaptures(const QRegularExpressionMatch& match)
{
    QStringList captures;
    const int count = std::min(match.lastCapturedIndex() + 1, kUsableCaptures);
    for (int i = 0; i < count; ++i)
        captures.append(match.captured(i));
    return captures;
}

// A missing attribute or a style id the document does not know gives an empty name, so a query
// with an empty style name matches such paragraphs.
QString paragraphStyleName(const DocumentData& data, const qv::model::ParaAttrPtr& attr)
{
    const qv::model::ParagraphStyle* style = attr ? data.paragraphStyle(attr->style) : nullptr;
    return style ? style->name : QString();
}

QString characterStyleName(const DocumentData& data, const qv::model::CharAttrPtr& attr)
{
    const qv::model::CharacterStyle* style = attr ? data.characterStyle(attr->style) : nullptr;
    return style ? style->name : QString();
}

} // namespace

/// The searchable text of the story last read, with a copy of that story, which shares its chunks.
struct FindChange::ReadText
{
    // Holding the copy keeps its chunks in use, so a story found to share them is known to have
    // the text below.
    qv::model::Story story;
    // Offsets into this text serve as story positions without conversion, so it must keep the
    // length of the story's plain text.
    QString text;
};

/// The matches of one range, gathered before "Change All" changes anything, with their replacements.
struct FindChange::PlannedRange
{
    Range range;
    std::shared_ptr<const DocumentData> snapshot; ///< the snapshot the matches were found in
    QList<FindMatch> matches;
    QStringList replacements; ///< per match; empty for a format-only change
};

// An option that holds an empty style name still counts as set: it asks for "no style", which
// differs from not asking.
bool FindChange::Format::isEmpty() const
{
    return !paragraphStyle && !characterStyle && !fontFamily && !fontStyle && !size;
}

// Tests the character style by name first and works out the run's format only when a font or size
// is asked for, since this is called for run after run.
bool FindChange::Format::matchesRun(
    const DocumentData& data, const qv::model::ParaAttrPtr& paragraph, const qv::model::CharAttrPtr& run) const
{
    if (characterStyle && characterStyleName(data, run) != *characterStyle)
        return false;
    if (!fontFamily && !fontStyle && !size)
        return true;
    const qv::core::CharFormat format = data.charFormat(paragraph, run);
    if (fontFamily && format.fontFamily.compare(*fontFamily, Qt::CaseInsensitive) != 0)
        return false;
    if (fontStyle && format.fontStyle.compare(*fontStyle, Qt::CaseInsensitive) != 0)
        return false;
    // Sizes are compared within a tolerance because they are fractional numbers that may differ by
    // rounding.
    return !size || std::abs(format.size - *size) <= kSizeTolerance;
}

FindChange::FindChange(const FindContext& context)
    : m_context(context)
{ }

FindChange::~FindChange() = default;

// The pattern is built with the limits in force at setQuery, so call this before it; the time
// limit is read again whenever a search starts.
void FindChange::setLimits(const FindLimits& limits)
{
    m_limits = limits;
}

// ---- Setting the query ----

bool FindChange::setQuery(const Query& query)
{
    m_query = query;
    m_lastError.clear();
    m_current = {};
    m_wrapped = false;
    m_scopeRange = {};
    // Remembered apart from the active document, because select() may activate another one while
    // the user steps through matches, and the order of the ranges must not shift with it.
    m_searchDocument = m_context.active;
    if (!query.hasFindCriteria()) {
        m_lastError = findChangeText("Enter text or choose a format to find.");
        return false;
    }
    if (query.findText.size() > kMaxQueryTextLength || query.changeText.size() > kMaxQueryTextLength) {
        m_pattern = {};
        m_lastError = findChangeText("The find and change texts may have at most %1 characters each.")
                          .arg(kMaxQueryTextLength);
        return false;
    }
    // This also runs for an empty find text, the format-only query, since later searches require a
    // valid pattern in that case too.
    m_pattern = buildFindPattern(
        query.findText, query.mode == Mode::Grep, query.matchCase, query.wholeWord, m_limits, &m_lastError);
    if (!m_pattern.isValid())
        return false;
    // A match that holds an object marker is skipped unless the query names the marker, as an
    // escape or as the character itself. Otherwise a broad pattern such as `.+` would take in
    // objects standing in the text and a change would replace them.
    m_allowObjectMarkers = m_pattern.pattern.contains(QStringLiteral("\\x{fffc}"), Qt::CaseInsensitive)
        || query.findText.contains(QChar(qv::core::kObjectReplacement));
    if (query.scope == Scope::Document || query.scope == Scope::AllDocuments)
        return true;
    return setScopeRange();
}

// Chooses the story from the text selection or, without one, from the first selected text frame
// that has a story. A range end of -1 stands for the end of the story, wherever that is when the
// search runs.
bool FindChange::setScopeRange()
{
    qv::model::Selection* selection
        = m_context.active && m_context.selectionOf ? m_context.selectionOf(m_context.active) : nullptr;
    Id story = qv::core::kNoId;
    int start = 0;
    int end = -1;
    if (selection) {
        const qv::model::Selection::TextRange text = selection->text();
        if (text.story != qv::core::kNoId) {
            story = text.story;
            // A selection made backwards has its anchor after its cursor: anchor 9 and cursor 4
            // give the range 4 to 9.
            start = std::min(text.anchor, text.cursor);
            end = std::max(text.anchor, text.cursor);
        } else {
            const std::shared_ptr<const DocumentData> data = m_context.active->data();
            for (Id id : selection->objects()) {
                const qv::model::PageObject* object = data->object(id);
                if (object && object->kind == qv::model::ObjectKind::textFrame && object->story != qv::core::kNoId) {
                    story = object->story;
                    break;
                }
            }
        }
    }
    if (story == qv::core::kNoId) {
        m_lastError = findChangeText("Select text or a text frame first.");
        return false;
    }
    // Starts as the whole story; the two narrower scopes then move its bounds.
    m_scopeRange = { m_context.active, story, 0, -1 };
    if (m_query.scope == Scope::ToEndOfStory) {
        m_scopeRange.start = start;
    } else if (m_query.scope == Scope::Selection) {
        m_scopeRange.start = start;
        m_scopeRange.end = end;
        // A bare cursor has equal ends and leaves nothing to search. A selected frame keeps the
        // end at -1, so it passes and its whole story is searched.
        if (end != -1 && end == start) {
            m_lastError = findChangeText("Select some text to search in.");
            return false;
        }
    }
    return true;
}

// ---- The searched ranges and their matches ----

QList<FindChange::Range> FindChange::searchRanges() const
{
    // The range was fixed by setQuery; without a document in it no scope was found, and there is
    // nothing to search.
    if (m_query.scope != Scope::Document && m_query.scope != Scope::AllDocuments)
        return m_scopeRange.document ? QList<Range> { m_scopeRange } : QList<Range> {};
    QList<Document*> documents;
    if (m_searchDocument)
        documents.append(m_searchDocument);
    if (m_query.scope == Scope::AllDocuments) {
        const QList<Document*>& all = m_context.documents;
        const qsizetype found = all.indexOf(m_searchDocument);
        // The other documents follow in list order from the one after the search document,
        // wrapping round. With A, B, C and a search from B, `first` is 2, the loop yields C, A, B,
        // and as B is already listed the order is B, C, A.
        const qsizetype first = found < 0 ? 1 : found + 1;
        for (qsizetype i = 0; i < all.size(); ++i) {
            Document* document = all.at((first + i) % all.size());
            if (document && !documents.contains(document))
                documents.append(document);
        }
    }
    const StoryScopeOptions options { m_query.includeMasterPages, m_query.includeFootnotes, m_query.includeLocked };
    QList<Range> ranges;
    for (Document* document : std::as_const(documents)) {
        // Stories are listed anew for each search from the document's present data, so the list
        // follows edits made between two steps.
        for (Id story : storiesToSearch(*document->data(), options))
            ranges.append({ document, story, 0, -1 });
    }
    return ranges;
}

QList<FindMatch> FindChange::matchesIn(const Range& range, PatternSearch& search) const
{
    QList<FindMatch> matches;
    visitMatches(range, range.start, INT_MAX, search, [&](const FindMatch& match) {
        matches.append(match);
        return true;
    });
    return matches;
}

// Reports matches in text order until the visitor returns false. `from` and `before` limit where a
// match may start, while the range also limits where it may end.
void FindChange::visitMatches(
    const Range& range, int from, int before, PatternSearch& search, const MatchVisitor& visit) const
{
    const std::shared_ptr<const DocumentData> data = range.document->data();
    const qv::model::Story* story = data->story(range.story);
    if (!story || story->length() == 0)
        return;
    const int length = story->length();
    // The scope range dates from setQuery and the story may have shrunk since, so the bounds are
    // fitted to its present length: a range of 40 to 60 in a story now 50 long becomes 40 to 50.
    const int start = std::clamp(range.start, 0, length);
    const int end = range.end < 0 || range.end > length ? length : std::max(range.end, start);
    const int first = std::clamp(from, start, end);
    const int last = std::clamp(before, first, end);
    if (m_query.findText.isEmpty()) {
        visitFormatOnlyMatches(range, start, end, first, last, visit);
        return;
    }
    const QString text = searchableTextOf(*story);
    qsizetype position = first;
    while (std::optional<QRegularExpressionMatch> found = search.next(text, position, last)) {
        const qsizetype matchStart = found->capturedStart(0);
        const qsizetype matchEnd = found->capturedEnd(0);
        // A match that starts inside the range but runs past its end is not reported, and the walk
        // ends there.
        if (matchEnd > end || matchStart >= last)
            break;
        // Moved on before the two filters below, whose `continue` would otherwise find the same
        // match again without end.
        position = matchEnd;
        if (!m_allowObjectMarkers && found->capturedView(0).contains(QChar(qv::core::kObjectReplacement)))
            continue;
        if (!formatMatches(*data, range.story, int(matchStart), int(matchEnd - matchStart)))
            continue;
        if (!visit({ range.document, range.story, int(matchStart), int(matchEnd - matchStart), usableCaptures(*found) }))
            return;
    }
}

// One story is kept at a time: repeated steps within it reuse its text, while a search of another
// story replaces it.
QString FindChange::searchableTextOf(const qv::model::Story& story) const
{
    // Kept only while the story holds the very chunks it was read from: an edit of a story that
    // a kept copy shares its chunks with makes new ones, so a changed text is always read anew.
    if (!m_readText || !m_readText->story.sharesTextWith(story))
        m_readText = std::make_unique<ReadText>(ReadText { story, searchableText(story.plainText()) });
    return m_readText->text;
}

// Joins neighbouring runs that fit the format into one match, so text split into runs by some
// other attribute is still found as a whole. The captured text is the matched text itself, as
// entry 0.
void FindChange::visitFormatOnlyMatches(
    const Range& range, int start, int end, int from, int before, const MatchVisitor& visit) const
{
    const std::shared_ptr<const DocumentData> data = range.document->data();
    const qv::model::Story* story = data->story(range.story);
    // The run callback cannot end the iteration, so once the visitor has refused, this flag keeps
    // further matches from reaching it.
    bool going = true;
    const auto report = [&](int matchStart, int matchEnd) {
        if (matchEnd > matchStart && matchStart < before) {
            going = going
                && visit({ range.document, range.story, matchStart, matchEnd - matchStart,
                    { story->text(matchStart, matchEnd - matchStart) } });
        }
    };
    // Matches never cross a paragraph end, so those of the paragraph holding `from` are as a
    // search from the range's start would find them.
    const auto [first, last] = story->paragraphSpan(from, std::max(0, before - from));
    for (int index = first; index <= last && going; ++index) {
        const qv::model::StoryParagraph paragraph = story->paragraph(index);
        if (m_query.findFormat.paragraphStyle && paragraphStyleName(*data, paragraph.attr) != *m_query.findFormat.paragraphStyle)
            continue;
        // Clipped to the range's start and not to `from`, so that a match under way at `from` is
        // reported with its true start. With fitting text at 10 to 20 and `from` 15 it comes out
        // as 10 to 20, which firstMatchIn passes over, and not as a false match at 15.
        const int paragraphFrom = std::max(start, paragraph.start);
        const int paragraphTo = std::min(paragraph.start + paragraph.length, end);
        if (paragraphTo <= paragraphFrom)
            continue;
        // Start of the match being gathered, or -1 when none is open. Fitting runs at 0 and 5
        // followed by an unfitting one at 8 give one match, 0 to 8.
        int pending = -1;
        story->forEachRun(paragraphFrom, paragraphTo, [&](const qv::model::StoryRun& run) {
            if (m_query.findFormat.matchesRun(*data, paragraph.attr, run.attr)) {
                if (pending < 0)
                    pending = run.start;
            } else if (pending >= 0) {
                report(pending, run.start);
                pending = -1;
            }
        });
        // Closes a match that lasts to the end of the paragraph, where no unfitting run follows to
        // report it.
        if (pending >= 0)
            report(pending, paragraphTo);
    }
}

// The format must hold over the whole match: one run or one paragraph that does not fit rejects
// it.
bool FindChange::formatMatches(const DocumentData& data, Id storyId, int start, int length) const
{
    const Format& format = m_query.findFormat;
    if (format.isEmpty())
        return true;
    const qv::model::Story* story = data.story(storyId);
    if (!story)
        return false;
    const auto [first, last] = story->paragraphSpan(start, length);
    for (int index = first; index <= last; ++index) {
        const qv::model::StoryParagraph paragraph = story->paragraph(index);
        if (format.paragraphStyle && paragraphStyleName(data, paragraph.attr) != *format.paragraphStyle)
            return false;
        const int from = std::max(start, paragraph.start);
        const int to = std::min(start + length, paragraph.start + paragraph.length);
        bool passes = true;
        // Where the match covers no text of the paragraph there are no runs to test, and the
        // paragraph style alone decides.
        if (to > from) {
            story->forEachRun(from, to, [&](const qv::model::StoryRun& run) {
                passes = passes && format.matchesRun(data, paragraph.attr, run.attr);
            });
        }
        if (!passes)
            return false;
    }
    return true;
}

// Call this after each use of a search, since one stopped by its limits otherwise looks like one
// that found nothing. It drops the current match, and the error it leaves blocks further searches
// until the next setQuery.
bool FindChange::stopSearch(const PatternSearch& search)
{
    if (!search.stopped())
        return false;
    m_lastError = searchStoppedMessage();
    m_current = {};
    return true;
}

// ---- Stepping from match to match ----

FindChange::StartPoint FindChange::startingPoint(const QList<Range>& ranges, bool forward) const
{
    // The current match is the first choice, then the text selection of the active document, then
    // the outer edge of the ranges.
    Document* document = m_current.document;
    Id story = m_current.story;
    // Leaves out the match itself, which would otherwise be found again: for one at 10 with length
    // 5, forward goes on from 15 and backward up to 10.
    int position = forward ? m_current.start + m_current.length : m_current.start;
    if (!document && m_context.active && m_context.selectionOf) {
        if (qv::model::Selection* selection = m_context.selectionOf(m_context.active)) {
            const qv::model::Selection::TextRange text = selection->text();
            if (text.story != qv::core::kNoId) {
                document = m_context.active;
                story = text.story;
                position = forward ? std::max(text.anchor, text.cursor) : std::min(text.anchor, text.cursor);
            }
        }
    }
    for (qsizetype i = 0; document && i < ranges.size(); ++i) {
        if (ranges.at(i).document == document && ranges.at(i).story == story)
            return { i, position };
    }
    // The position lies in no searched story, so forward starts at the first range's beginning and
    // backward at the last range's end.
    return forward ? StartPoint { 0, 0 } : StartPoint { ranges.size() - 1, INT_MAX };
}

FindMatch FindChange::firstMatchIn(const Range& range, PatternSearch& search, int from, int before) const
{
    FindMatch found;
    visitMatches(range, from, before, search, [&](const FindMatch& match) {
        // Format-only matches can begin before `from`; such a match counts as already passed.
        if (match.start < from)
            return true;
        found = match;
        return false;
    });
    return found;
}

// Keeps the latest match that ends by `upTo`. With matches at 0 to 3, 5 to 8 and 9 to 12 and
// `upTo` 10, the third ends the walk and the second is returned.
FindMatch FindChange::lastMatchIn(const Range& range, PatternSearch& search, int upTo) const
{
    FindMatch found;
    visitMatches(range, range.start, upTo, search, [&](const FindMatch& match) {
        if (match.start + match.length > upTo)
            return false;
        found = match;
        return true;
    });
    return found;
}

FindMatch FindChange::findNext(bool forward)
{
    m_wrapped = false;
    if (!m_lastError.isEmpty() || !m_pattern.isValid())
        return {};
    const QList<Range> ranges = searchRanges();
    if (ranges.isEmpty()) {
        m_current = {};
        return {};
    }
    const StartPoint start = startingPoint(ranges, forward);
    const qsizetype count = ranges.size();

    // Each range is read only as far as the match it yields: a near match costs what finding it
    // costs, whatever the length of the story. Backwards, a range is read from its start up to
    // the match, since a pattern only runs forwards.
    PatternSearch search(m_pattern, m_limits.timeLimitMs);
    FindMatch found;
    // n + 1 visits: the starting range from the start point, every other range in turn, then the
    // starting range again before the start point.
    for (qsizetype visit = 0; visit <= count && found.isEmpty(); ++visit) {
        // The count is added before the last remainder so that stepping back cannot give a
        // negative index: with 3 ranges, start 0 and visit 1, backward gives (0 - 1 + 3) % 3 = 2.
        const qsizetype index = forward ? (start.index + visit) % count : (start.index - visit % count + count) % count;
        const Range& range = ranges.at(index);
        if (visit == 0) {
            found = forward ? firstMatchIn(range, search, start.position, INT_MAX)
                            : lastMatchIn(range, search, start.position);
        } else if (visit == count) {
            found = forward ? firstMatchIn(range, search, range.start, start.position) : lastMatchIn(range, search, INT_MAX);
            // The first visit already looked at everything ending by the start point, so here a
            // match must end after it to count.
            if (!forward && !found.isEmpty() && found.start + found.length <= start.position)
                found = {};
            m_wrapped = !found.isEmpty();
        } else {
            found = forward ? firstMatchIn(range, search, range.start, INT_MAX) : lastMatchIn(range, search, INT_MAX);
            // Past the first visit, an index on the other side of the starting one shows that the
            // search went round: forward from range 1 of 3, range 2 is plain progress and range 0
            // is a wrap.
            m_wrapped = !found.isEmpty() && (forward ? index < start.index : index > start.index);
        }
        // Checked after each visit, so a stopped search is reported as an error and not as a range
        // without matches.
        if (stopSearch(search))
            return {};
    }
    // An empty result is stored too, so a change after a failed search has nothing to act on.
    m_current = found;
    if (!found.isEmpty())
        select(found);
    return found;
}

void FindChange::select(const FindMatch& match)
{
    // The match's document is made active before its text is selected, and the context is updated
    // first so that later steps start from that document.
    if (match.document != m_context.active) {
        m_context.active = match.document;
        if (m_context.activate)
            m_context.activate(match.document);
    }
    if (qv::model::Selection* selection = m_context.selectionOf ? m_context.selectionOf(match.document) : nullptr)
        selection->setText(match.story, match.start, match.start + match.length);
}

// ---- Replacing ----

bool FindChange::expansionFor(const QStringList& captures, QString* replacement) const
{
    // The empty replacement is not a deletion here: applyChange asks isFormatOnlyChange before it
    // touches the text. In any other query an empty replacement does delete the match.
    if (m_query.isFormatOnlyChange()) {
        replacement->clear();
        return true;
    }
    return expandChangeText(m_query.changeText, m_query.mode == Mode::Grep, captures, kMaxChangeGrowth, replacement);
}

bool FindChange::applyChange(const FindMatch& match, const QString& replacement, int* newLength)
{
    Document& document = *match.document;
    const std::shared_ptr<const DocumentData> data = document.data();
    const qv::model::Story* story = data->story(match.story);
    // Guards against a match from older data whose story is gone or has become too short.
    if (!story || story->length() < match.start + match.length)
        return false;
    const Id host = storyHost(*data, match.story);
    if (data->object(host) && data->isLocked(host))
        return false; // locked stories are never changed, whatever the scope took in

    // Binds the text edit and the formatting into one undo step. Each way out from here on must
    // close the macro.
    document.beginMacro(QStringLiteral("Change"), kDeferredMacro);
    int length = match.length;
    // Text equal to its replacement is left alone, so such a match adds no edit, though the change
    // format is still applied to it.
    if (!m_query.isFormatOnlyChange() && replacement != story->text(match.start, match.length)) {
        // Normalised here, as the document would, so that the new length is what it inserts.
        const QString inserted = qv::model::normalizeInsertedText(replacement);
        if (!document.replaceText(match.story, match.start, match.length, inserted, false, std::nullopt)) {
            document.endMacro(); // a read-only document refuses here, with its message
            return false;
        }
        // The replacement may differ in length from the match, and the formatting below must cover
        // exactly what now stands there.
        length = int(inserted.size());
    } else if (document.isReadOnly()) {
        document.endMacro(); // formatting alone would not report the refusal
        return false;
    }
    // After a deletion no text is left to format.
    if (!m_query.changeFormat.isEmpty() && length > 0)
        applyChangeFormat(document, match.story, match.start, length);
    document.endMacro();
    *newLength = length;
    return true;
}

void FindChange::applyChangeFormat(Document& document, Id story, int start, int length)
{
    const Format& format = m_query.changeFormat;
    // Held to the end of the method, so that style pointers found in it stay valid while the
    // document is being edited.
    const std::shared_ptr<const DocumentData> data = document.data();
    if (format.paragraphStyle) {
        // An empty name applies no style; a name no style bears changes nothing.
        const qv::model::ParagraphStyle* style
            = format.paragraphStyle->isEmpty() ? nullptr : data->paragraphStyleByName(*format.paragraphStyle);
        if (format.paragraphStyle->isEmpty() || style)
            document.applyParagraphStyle(story, start, length, style ? style->id : qv::core::kNoId,
                qv::model::ClearOverrides::paragraph);
    }
    if (format.characterStyle) {
        const qv::model::CharacterStyle* style
            = format.characterStyle->isEmpty() ? nullptr : data->characterStyleByName(*format.characterStyle);
        if (format.characterStyle->isEmpty() || style)
            document.applyCharacterStyle(story, start, length, style ? style->id : qv::core::kNoId, false);
    }
    // Goes on top of the styles applied above. Members the format leaves unset stay unset in
    // `props`, so a query that gives a size asks for no change of font.
    if (format.fontFamily || format.fontStyle || format.size) {
        qv::model::CharProps props;
        props.fontFamily = format.fontFamily;
        props.fontStyle = format.fontStyle;
        props.size = format.size;
        document.applyCharProps(story, start, length, props);
    }
}

bool FindChange::change()
{
    if (m_current.isEmpty())
        return false;
    FindMatch match = m_current;
    // The match is used up even when the change fails, so a second call cannot change the same
    // place again.
    m_current = {};
    const std::shared_ptr<const DocumentData> data = match.document->data();
    const qv::model::Story* story = data->story(match.story);
    if (!story || story->length() < match.start + match.length)
        return false;
    if (!m_query.findText.isEmpty()) {
        // The text may have changed since the match was found: it must match there still.
        PatternSearch search(m_pattern, m_limits.timeLimitMs);
        const QString text = searchableTextOf(*story); // the match reads its captures from it
        const std::optional<QRegularExpressionMatch> again = search.at(text, match.start);
        // The match must begin at the same position and have the same length; otherwise the text
        // there is no longer what was found, and it is left alone.
        if (stopSearch(search) || !again || again->capturedLength(0) != match.length)
            return false;
        // Read again because other text of equal length may match now: `\d+` found on "123" also
        // fits "456", and "$0" must then give "456".
        match.captures = usableCaptures(*again);
    }
    QString replacement;
    int newLength = 0;
    if (!expansionFor(match.captures, &replacement) || !applyChange(match, replacement, &newLength))
        return false;
    // With m_current cleared, startingPoint reads this cursor in the active document, so the next
    // search begins after the inserted text and does not match within it. A match at 10 replaced
    // by 5 characters puts the cursor at 15.
    if (qv::model::Selection* selection = m_context.selectionOf ? m_context.selectionOf(match.document) : nullptr)
        selection->setText(match.story, match.start + newLength, match.start + newLength);
    return true;
}

FindMatch FindChange::changeAndFindNext()
{
    // The result is ignored on purpose of the flow: with no current match, or one that no longer
    // fits, this simply moves on to the next.
    change();
    return findNext(true);
}

QList<FindMatch> FindChange::findAll()
{
    if (!m_lastError.isEmpty() || !m_pattern.isValid())
        return {};
    PatternSearch search(m_pattern, m_limits.timeLimitMs);
    QList<FindMatch> matches;
    for (const Range& range : searchRanges()) {
        matches.append(matchesIn(range, search));
        // A partial list would pass for the complete one, so a stopped search returns none.
        if (stopSearch(search))
            return {};
    }
    return matches;
}

// ---- Changing all ----

bool FindChange::planRange(PlannedRange& planned, PatternSearch& search, qsizetype& growth)
{
    // Match positions belong to this snapshot, which applyPlan later compares with the present
    // data. Everything in `planned` is set anew, so the same entry can be planned a second time.
    planned.snapshot = planned.range.document->data();
    planned.matches = matchesIn(planned.range, search);
    planned.replacements.clear();
    if (stopSearch(search))
        return false;
    for (const FindMatch& match : std::as_const(planned.matches)) {
        QString replacement;
        // Only lengthening counts, and shortening does not offset it: one match growing by 10 and
        // another shrinking by 8 add 10. The caller's total runs on from range to range.
        if (!expansionFor(match.captures, &replacement)
            || (growth += std::max<qsizetype>(0, replacement.size() - match.length)) > kMaxChangeGrowth) {
            m_lastError = findChangeText(
                "Changing all would add more text than a document can take, so nothing was changed.");
            return false;
        }
        planned.replacements.append(replacement);
    }
    return true;
}

bool FindChange::planChangeAll(QList<PlannedRange>& plan)
{
    // Every match is found before anything changes, so that a search stopped by its limits, or a
    // change that would grow the documents past what they can take, changes nothing.
    PatternSearch search(m_pattern, m_limits.timeLimitMs);
    qsizetype growth = 0;
    for (const Range& range : searchRanges()) {
        // Read-only documents are left out of the plan, so they neither cost search time nor count
        // towards the growth.
        if (range.document->isReadOnly())
            continue;
        plan.append({ range, {}, {}, {} });
        if (!planRange(plan.last(), search, growth))
            return false;
    }
    return true;
}

int FindChange::applyPlan(QList<PlannedRange>& plan)
{
    // Lists each document once, so that all its changes fall into one macro and can be undone
    // together.
    QList<Document*> documents;
    for (const PlannedRange& planned : std::as_const(plan)) {
        if (!documents.contains(planned.range.document))
            documents.append(planned.range.document);
    }
    int count = 0;
    for (Document* document : std::as_const(documents)) {
        document->beginMacro(QStringLiteral("Change All"), kDeferredMacro);
        for (PlannedRange& planned : plan) {
            if (planned.range.document != document)
                continue;
            // Matches stay valid while their story is as it was found; a story that an earlier
            // change in the document altered is searched again.
            const qv::model::Story* now = document->data()->story(planned.range.story);
            const qv::model::Story* then = planned.snapshot->story(planned.range.story);
            if (now && then && !now->sharesTextWith(*then)) {
                PatternSearch search(m_pattern, m_limits.timeLimitMs);
                qsizetype growth = 0;
                // If the new search is stopped or grows too much, this story stays as it is, the
                // error text is kept and the next range follows.
                if (!planRange(planned, search, growth))
                    continue;
            }
            // From the last match to the first, so that earlier positions stay valid.
            for (qsizetype i = planned.matches.size() - 1; i >= 0; --i) {
                const std::shared_ptr<const DocumentData> before = document->data();
                int newLength = 0;
                // A match counts when the document's data was really replaced, so one whose text
                // and format were already as wanted is not counted.
                if (applyChange(planned.matches.at(i), planned.replacements.at(i), &newLength)
                    && document->data() != before)
                    ++count;
            }
        }
        document->endMacro();
    }
    return count;
}

// Returns 0 both when nothing was changed and when the plan was refused; the error text tells the
// two apart.
int FindChange::changeAll()
{
    if (!m_lastError.isEmpty() || !m_pattern.isValid())
        return 0;
    QList<PlannedRange> plan;
    const int count = planChangeAll(plan) ? applyPlan(plan) : 0;
    // The edits may have moved or removed the text of the current match, so its position is no
    // longer to be used.
    m_current = {};
    return count;
}

} // namespace qv::services
