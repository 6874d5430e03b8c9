#pragma once

// Find and change over the stories of the open documents: a query (literal text with caret
// codes, or a pattern with tilde codes; formats to find and to apply; a scope) compiled into one
// expression, matches stepped through forwards and backwards with wrap-around, and replaced one
// at a time or all at once, each as one undo step. Patterns come from users and agents, so every
// search runs within a work and time limit and stops with a message rather than stall.

#include "core/Id.h"
#include "model/story/TextAttributes.h"
#include "services/find/FindContext.h"
#include "services/find/FindPattern.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qv::model {
class DocumentData;
class Story;
}

namespace qv::services {

class PatternSearch;

/// One match: a stretch of one story.
struct FindMatch
{
    qv::model::Document* document = nullptr; ///< not owned; null for no match
    qv::core::Id story = qv::core::kNoId;
    int start = 0; ///< character position
    int length = 0; ///< characters
    /// Entry 0 the whole matched text, entry n the text of group n, for the groups a change text
    /// can name ($0 to $9); a format-only match carries its text alone.
    QStringList captures;

    /// Whether this is no match at all.
    bool isEmpty() const { return document == nullptr; }
};

/// Find and change over the documents of one FindContext. Holds plain pointers to them: its owner
/// drops it before a document closes and makes a new one when the open documents change.
class FindChange
{
public:
    /// How the find text is read.
    enum class Mode {
        Text = 0, ///< literal text with caret wildcards
        Grep = 1, ///< a regular expression with tilde shortcuts; the change text may name groups
    };

    /// What is searched.
    enum class Scope {
        Selection = 0, ///< the selected text (or the whole story of a selected text frame)
        Story = 1, ///< the story of the selection or of the selected text frame
        ToEndOfStory = 2, ///< that story from the start of the selection on
        Document = 3, ///< every searchable story of the search document
        AllDocuments = 4, ///< every searchable story of every document
    };

    /// Formatting conditions (find side) or changes (change side); an absent field means any value
    /// or no change.
    struct Format
    {
        std::optional<QString> paragraphStyle; ///< exact style name; empty: no paragraph style
        std::optional<QString> characterStyle; ///< exact style name; empty: no character style
        std::optional<QString> fontFamily; ///< letter case ignored on the find side
        std::optional<QString> fontStyle; ///< letter case ignored on the find side
        std::optional<double> size; ///< points; found within kSizeTolerance

        /// Whether no field is present.
        bool isEmpty() const;
        /// Whether a run of a paragraph passes the conditions.
        bool matchesRun(const qv::model::DocumentData& data, const qv::model::ParaAttrPtr& paragraph,
            const qv::model::CharAttrPtr& run) const;
    };

    /// A found size this close to the asked one, in points, counts as equal.
    static constexpr double kSizeTolerance = 0.005;

    /// What to find and how to change it.
    struct Query
    {
        Mode mode = Mode::Text;
        QString findText;
        QString changeText;
        bool matchCase = false;
        bool wholeWord = false;
        Scope scope = Scope::Document;
        bool includeMasterPages = false;
        bool includeFootnotes = true;
        bool includeLocked = false;
        Format findFormat;
        Format changeFormat;

        /// A find text or a find format is given.
        bool hasFindCriteria() const { return !findText.isEmpty() || !findFormat.isEmpty(); }
        /// No change text, but a change format.
        bool isFormatOnlyChange() const { return changeText.isEmpty() && !changeFormat.isEmpty(); }
    };

    /// One stretch of one story to search.
    struct Range
    {
        qv::model::Document* document = nullptr; ///< not owned
        qv::core::Id story = qv::core::kNoId;
        int start = 0;
        int end = -1; ///< -1: the end of the story
    };

    /// Longest find text and longest change text a query may have, in characters: no pattern a
    /// person writes comes near it, and it bounds what one query can cost.
    static constexpr int kMaxQueryTextLength = 10000;
    /// Most characters one "Change All" may add to the documents, and one replacement may hold.
    static constexpr qsizetype kMaxChangeGrowth = qsizetype(1) << 24;

    /// A search over the context's documents with the default query.
    explicit FindChange(const FindContext& context);
    ~FindChange();
    FindChange(const FindChange&) = delete;
    FindChange& operator=(const FindChange&) = delete;

    /// The work and time limits of every search; the defaults serve users and agents alike. The
    /// step limits take effect with the next `setQuery`, the time limit with the next operation.
    void setLimits(const FindLimits& limits);

    /// Starts a new search with the query; false with `lastError` saying why.
    bool setQuery(const Query& query);
    /// The next match after (or before) the current match or the selection, selected and its
    /// document made active; an empty match when there is none.
    FindMatch findNext(bool forward);
    /// Replaces the current match as one undo step "Change".
    bool change();
    /// Replaces every match of the scope, as one undo step "Change All" per document; the number
    /// of replacements that changed text or formatting. Read-only documents are left alone.
    int changeAll();
    /// `change`, then `findNext(true)`.
    FindMatch changeAndFindNext();
    /// Every match of the scope, range after range, each range's in text order; the current match
    /// and the selection stay as they are. Empty when the query failed, and when the search was
    /// stopped by its limits (`lastError` says so).
    QList<FindMatch> findAll();

    /// Why the last `setQuery` failed, or why the last search was stopped; empty otherwise.
    const QString& lastError() const { return m_lastError; }
    /// Whether the last `findNext` went past the end (or the start) of the searched ranges.
    bool wrapped() const { return m_wrapped; }
    /// The current match.
    FindMatch currentMatch() const { return m_current; }

private:
    struct PlannedRange;
    struct ReadText;
    /// Where `findNext` starts: a range and a position in it.
    struct StartPoint
    {
        qsizetype index;
        int position;
    };

    bool setScopeRange();
    QList<Range> searchRanges() const;
    StartPoint startingPoint(const QList<Range>& ranges, bool forward) const;
    /// Receives the matches of a range in text order; false stops the search of the range.
    using MatchVisitor = std::function<bool(const FindMatch&)>;

    QList<FindMatch> matchesIn(const Range& range, PatternSearch& search) const;
    void visitMatches(const Range& range, int from, int before, PatternSearch& search, const MatchVisitor& visit) const;
    void visitFormatOnlyMatches(
        const Range& range, int start, int end, int from, int before, const MatchVisitor& visit) const;
    QString searchableTextOf(const qv::model::Story& story) const;
    FindMatch firstMatchIn(const Range& range, PatternSearch& search, int from, int before) const;
    FindMatch lastMatchIn(const Range& range, PatternSearch& search, int upTo) const;
    bool formatMatches(const qv::model::DocumentData& data, qv::core::Id story, int start, int length) const;
    bool expansionFor(const QStringList& captures, QString* replacement) const;
    bool applyChange(const FindMatch& match, const QString& replacement, int* newLength);
    void applyChangeFormat(qv::model::Document& document, qv::core::Id story, int start, int length);
    bool planRange(PlannedRange& planned, PatternSearch& search, qsizetype& growth);
    bool planChangeAll(QList<PlannedRange>& plan);
    int applyPlan(QList<PlannedRange>& plan);
    void select(const FindMatch& match);
    bool stopSearch(const PatternSearch& search);

    FindContext m_context;
    qv::model::Document* m_searchDocument = nullptr;
    Query m_query;
    FindLimits m_limits;
    FindPattern m_pattern;
    QString m_lastError;
    bool m_allowObjectMarkers = false;
    Range m_scopeRange;
    FindMatch m_current;
    bool m_wrapped = false;
    /// The text of the story searched last, so that stepping through one story reads it once.
    mutable std::unique_ptr<ReadText> m_readText;
};

} // namespace qv::services
