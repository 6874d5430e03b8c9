/*
 * Runs FindChange against documents built in memory and checks what it finds, selects, changes and
 * refuses. The tests share one path: stories are added to the fixture's documents, context() ties
 * a FindChange to them, setQuery() checks the query and settles its scope, and only then do
 * stepping, listing or changing have something to work on. Results are read back from the returned
 * matches, the document's selection and text, its undo labels, and the fixture's `activated` list
 * of documents that were brought forward. Scopes that follow the selection need it set before
 * setQuery(), because a missing one is refused there.
 */
#include "FindTestSupport.h"

#include "services/find/FindScope.h"

namespace {

using qv::model::ClearOverrides;
using qv::services::FindMatch;
using Mode = qv::services::FindChange::Mode;
using Scope = qv::services::FindChange::Scope;

// Adds shorthand for styles and queries to the shared fixture. doc() without an index is the
// document the style helpers write to, so tests with several documents get their styles in that
// one only.
class FindChangeTest : public FindFixture
{
protected:
    /// The matched texts of `query` in a new document holding one story of `text`.
    QStringList findIn(const QString& text, const FindChange::Query& query)
    {
        // Taken before openDocument(), the old count is the index of the document about to be
        // added. Each call leaves its document open, so a table of cases also shows that the
        // default scope doesn't reach into the other open documents.
        const size_t index = documents.size();
        openDocument();
        addStory(text, 0, &doc(index));
        FindChange find(context(index));
        EXPECT_TRUE(find.setQuery(query)) << find.lastError().toStdString();
        return texts(allMatches(find));
    }

    Id characterStyle(const QString& name)
    {
        qv::model::CharacterStyle style;
        style.name = name;
        return doc().addCharacterStyle(style);
    }

    Id paragraphStyle(const QString& name)
    {
        qv::model::ParagraphStyle style;
        style.name = name;
        return doc().addParagraphStyle(style);
    }

    // Works on its by-value copy, so a query can be built and adjusted within one initializer of a
    // case table.
    static FindChange::Query with(FindChange::Query query, bool matchCase, bool wholeWord)
    {
        query.matchCase = matchCase;
        query.wholeWord = wholeWord;
        return query;
    }
};

// Each case gets a document of its own through findIn(), and the matched texts are compared in
// order, so a missing, extra or misplaced match fails the case.
TEST_F(FindChangeTest, FindsLiteralTextAndPatternsWithCaseAndWholeWords)
{
    struct Case
    {
        const char* what;
        QString text;
        FindChange::Query query;
        QStringList found;
    };
    const QString caret = QStringLiteral("^");
    const QList<Case> cases {
        { "caret code", QStringLiteral("a^b^^"), query(QStringLiteral("^^")), { caret, caret, caret } },
        { "caret without a code", QStringLiteral("x^qy^"), query(QStringLiteral("^q")), { QStringLiteral("^q") } },
        { "literal period", QStringLiteral("a.b"), query(QStringLiteral(".")), { QStringLiteral(".") } },
        { "pattern period", QStringLiteral("ab"), grep(QStringLiteral(".")), { QStringLiteral("a"), QStringLiteral("b") } },
        { "tilde without a code", QStringLiteral("a~qb"), grep(QStringLiteral("~q")), { QStringLiteral("~q") } },
        { "paragraph end", QStringLiteral("a\nb"), query(QStringLiteral("^p")), { QStringLiteral("\u2029") } },
        { "line starts after paragraph ends", QStringLiteral("one\ntwo"), grep(QStringLiteral("^\\w")),
            { QStringLiteral("o"), QStringLiteral("t") } },
        { "whole words", QStringLiteral("cat concat cat_ cat2 2cat cat."),
            with(query(QStringLiteral("cat")), false, true), { QStringLiteral("cat"), QStringLiteral("cat") } },
        { "case folded beyond ASCII", QStringLiteral("\u00c9COLE \u00e9cole"), query(QStringLiteral("\u00e9cole")),
            { QStringLiteral("\u00c9COLE"), QStringLiteral("\u00e9cole") } },
        { "case kept", QStringLiteral("\u00c9COLE \u00e9cole"), with(query(QStringLiteral("\u00c9cole")), true, false), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findIn(c.text, c.query), c.found);
    }
}

// A footnote leaves U+FFFC in the text at its anchor. A period in a pattern must not match that
// marker, or replacing the match would take the footnote along with it; the code "~a" asks for the
// marker openly and does match it.
TEST_F(FindChangeTest, SkipsObjectMarkersUnlessThePatternNamesThem)
{
    const Id story = addStory(QStringLiteral("ab axb"));
    ASSERT_NE(doc().insertFootnote(story, 1), 0); // "a\uFFFCb axb"
    FindChange find(context());
    ASSERT_TRUE(find.setQuery(grep(QStringLiteral("a.b"))));
    EXPECT_EQ(texts(allMatches(find)), QStringList { QStringLiteral("axb") });
    ASSERT_TRUE(find.setQuery(grep(QStringLiteral("a~ab"))));
    EXPECT_EQ(texts(allMatches(find)), QStringList { QStringLiteral("a\ufffcb") });
}

// With an empty find text the format alone decides, and a match is a stretch of text bearing it.
// Three stories in one document each serve one kind of format.
TEST_F(FindChangeTest, FindsByFormatAlone)
{
    const Id strong = characterStyle(QStringLiteral("Strong"));
    const Id heading = paragraphStyle(QStringLiteral("Heading"));
    const Id runs = addStory(QStringLiteral("aa BB cc\nDD ee"));
    ASSERT_TRUE(doc().applyCharacterStyle(runs, 3, 2, strong, false));
    // Positions 6 to 10 form one styled run across the paragraph end at 8. The search must still
    // report "cc" and "DD" apart, since a match by format stops at the end of a paragraph.
    ASSERT_TRUE(doc().applyCharacterStyle(runs, 6, 5, strong, false)); // "cc", the paragraph end, "DD"
    const Id paragraphs = addStory(QStringLiteral("T1\nbody\n\nT2"));
    // Length 0 styles the whole paragraph around the position. Position 8 is the empty third
    // paragraph, which bears the style but has no text to match, so only "T1" and "T2" are
    // expected.
    for (int position : { 0, 8, 9 })
        ASSERT_TRUE(doc().applyParagraphStyle(paragraphs, position, 0, heading, ClearOverrides::none));
    const Id sizes = addStory(QStringLiteral("xx yy"));
    ASSERT_TRUE(doc().applyCharProps(sizes, 0, 5, sized(20)));
    // The two sizes lie on either side of the tolerance: 12.004 still counts as 12 and 12.006
    // doesn't. The space between them keeps the 20 set first, so it can't join the match.
    ASSERT_TRUE(doc().applyCharProps(sizes, 0, 2, sized(12.004)));
    ASSERT_TRUE(doc().applyCharProps(sizes, 3, 2, sized(12.006)));

    FindChange find(context());
    FindChange::Query byStyle = query(QString());
    byStyle.findFormat.characterStyle = QStringLiteral("Strong");
    ASSERT_TRUE(find.setQuery(byStyle)) << find.lastError().toStdString();
    EXPECT_EQ(texts(allMatches(find)), (QStringList { QStringLiteral("BB"), QStringLiteral("cc"), QStringLiteral("DD") }));

    FindChange::Query byParagraph = query(QString());
    byParagraph.findFormat.paragraphStyle = QStringLiteral("Heading");
    ASSERT_TRUE(find.setQuery(byParagraph));
    EXPECT_EQ(texts(allMatches(find)), (QStringList { QStringLiteral("T1"), QStringLiteral("T2") }));

    FindChange::Query bySize = query(QString());
    bySize.findFormat.size = 12;
    bySize.scope = Scope::Story; // the other stories are of the default size, 12 points
    selectionOf().setText(sizes, 0, 0);
    ASSERT_TRUE(find.setQuery(bySize));
    EXPECT_EQ(texts(allMatches(find)), QStringList { QStringLiteral("xx") });

    // Two letters of text combined with a style: "aa" and "ee" fit the text but lack the style, so
    // both conditions have to hold for a match.
    FindChange::Query textAndStyle = query(QStringLiteral("^$^$"));
    textAndStyle.findFormat.characterStyle = QStringLiteral("Strong");
    ASSERT_TRUE(find.setQuery(textAndStyle));
    EXPECT_EQ(texts(allMatches(find)), (QStringList { QStringLiteral("BB"), QStringLiteral("cc"), QStringLiteral("DD") }));
}

// The stories are added in the reverse of their page order, so a search that followed creation
// order would start with "two x" and fail at the first step.
TEST_F(FindChangeTest, StepsThroughTheStoriesInReadingOrderAndWraps)
{
    const Id second = addStory(QStringLiteral("two x"), 1);
    const Id first = addStory(QStringLiteral("one x y x"), 0);
    FindChange find(context());
    ASSERT_TRUE(find.setQuery(query(QStringLiteral("x"))));
    // findNext() has to run before wrapped() is read, because the flag describes the latest step
    // alone. That is why the match is stored first instead of being one more argument of the
    // tuple.
    const auto step = [&](bool forward) {
        const FindMatch match = find.findNext(forward);
        return std::make_tuple(match.story, match.start, find.wrapped());
    };
    EXPECT_EQ(step(true), std::make_tuple(first, 4, false));
    // A step also selects its match: the x at 4 becomes the text range from 4 to 5.
    EXPECT_EQ(selectionOf().text(), (qv::model::Selection::TextRange { first, 4, 5 }));
    EXPECT_EQ(step(true), std::make_tuple(first, 8, false));
    EXPECT_EQ(step(true), std::make_tuple(second, 4, false));
    // From the last match the step forward wraps to the first, and the step back from there wraps
    // again. The one after that moves from the second story to the first without passing an end,
    // so the flag must be down again.
    EXPECT_EQ(step(true), std::make_tuple(first, 4, true));
    EXPECT_EQ(step(false), std::make_tuple(second, 4, true));
    EXPECT_EQ(step(false), std::make_tuple(first, 8, false));
    EXPECT_TRUE(activated.isEmpty()); // the match was in the active document all along

    // Without a match or a selection, backwards starts at the end of the last range.
    selectionOf().setText(0, 0, 0);
    // Setting the query again drops the current match. Had the x at 8 in the first story still
    // been current, a step back would give the x at 4 there instead of the last one in the second
    // story.
    ASSERT_TRUE(find.setQuery(query(QStringLiteral("x"))));
    EXPECT_EQ(step(false), std::make_tuple(second, 4, false));
    // From the caret of a selection.
    selectionOf().setText(first, 6, 6);
    ASSERT_TRUE(find.setQuery(query(QStringLiteral("x"))));
    // The x at 4 lies before the caret at 6 and is passed over without a wrap.
    EXPECT_EQ(step(true), std::make_tuple(first, 8, false));

    // A scope with one match finds it again, wrapped.
    FindChange::Query inStory = query(QStringLiteral("two"));
    inStory.scope = Scope::Story;
    selectionOf().setText(second, 0, 0);
    ASSERT_TRUE(find.setQuery(inStory));
    EXPECT_EQ(step(true), std::make_tuple(second, 0, false));
    EXPECT_EQ(step(true), std::make_tuple(second, 0, true));
}

TEST_F(FindChangeTest, EachStepSeesTheTextAsItIsNow)
{
    // Stepping reuses the text it read while the story is unchanged: edits and undo between
    // steps must still be seen, also those that keep the story's length.
    const Id story = addStory(QStringLiteral("ab ab"));
    FindChange find(context());
    ASSERT_TRUE(find.setQuery(query(QStringLiteral("ab"))));
    // Returns the start and the wrap flag of a forward step. There is a single story, so its id
    // would add nothing.
    const auto step = [&] {
        const FindMatch match = find.findNext(true);
        return std::make_pair(match.start, find.wrapped());
    };
    EXPECT_EQ(step(), std::make_pair(0, false));
    // The first match covers 0 to 2, so the new "ab" begins just where the next step resumes. With
    // the old text the step would give 3, the former place of the second "ab".
    ASSERT_TRUE(doc().insertText(story, 2, QStringLiteral("ab"), false, std::nullopt)); // "abab ab"
    EXPECT_EQ(step(), std::make_pair(2, false));
    // The text keeps its length of 7, so comparing lengths wouldn't reveal the edit. The last "ab"
    // is gone, and the step from 4 has to wrap to 0.
    ASSERT_TRUE(doc().replaceText(story, 5, 2, QStringLiteral("cd"), false, std::nullopt)); // "abab cd"
    EXPECT_EQ(step(), std::make_pair(0, true));
    doc().undo(); // "abab ab" again
    EXPECT_EQ(step(), std::make_pair(2, false));
    // This step shows that the undo was seen: with the text from before it, "abab cd", the search
    // would wrap to 0 instead of reaching 5.
    EXPECT_EQ(step(), std::make_pair(5, false));
}

// The active document is switched only when a match lies in another one. The first match is in the
// document already active and adds nothing to `activated`; the second brings the other forward,
// and the wrap brings the first one back.
TEST_F(FindChangeTest, MovesIntoTheDocumentOfTheNextMatch)
{
    Document& other = openDocument();
    const Id here = addStory(QStringLiteral("x"));
    // The leading hyphen puts this match at 1, so the selected range of 1 to 2 can't be mistaken
    // for the match at 0 in the first document.
    const Id there = addStory(QStringLiteral("-x"), 0, &other);
    FindChange::Query everywhere = query(QStringLiteral("x"));
    everywhere.scope = Scope::AllDocuments;
    FindChange find(context());
    ASSERT_TRUE(find.setQuery(everywhere));
    EXPECT_EQ(find.findNext(true).story, here);
    const FindMatch next = find.findNext(true);
    EXPECT_EQ(next.document, &other);
    EXPECT_EQ(next.story, there);
    EXPECT_EQ(activated, QList<Document*> { &other });
    EXPECT_EQ(selectionOf(1).text(), (qv::model::Selection::TextRange { there, 1, 2 }));
    EXPECT_EQ(find.findNext(true).document, &doc());
    EXPECT_TRUE(find.wrapped());
    EXPECT_EQ(activated, (QList<Document*> { &other, &doc() }));
}

// findAll() walks the whole scope on its own, so the match that stepping stopped at must be the
// same before and after the call.
TEST_F(FindChangeTest, FindAllListsEveryMatchWithoutMovingTheCurrentOne)
{
    Document& other = openDocument();
    addStory(QStringLiteral("x-x"));
    addStory(QStringLiteral("x"), 0, &other);
    FindChange::Query everywhere = query(QStringLiteral("x"));
    everywhere.scope = Scope::AllDocuments;
    FindChange find(context());
    ASSERT_TRUE(find.setQuery(everywhere));
    const FindMatch current = find.findNext(true);
    const QList<FindMatch> all = find.findAll();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(0).start, 0);
    EXPECT_EQ(all.at(1).start, 2);
    EXPECT_EQ(all.at(2).document, &other);
    EXPECT_EQ(find.currentMatch().start, current.start);
    EXPECT_EQ(find.currentMatch().story, current.story);

    // A query that failed finds nothing.
    EXPECT_FALSE(find.setQuery(grep(QStringLiteral("("))));
    EXPECT_TRUE(find.findAll().isEmpty());
}

// Pages are filled out of order, and the first page's story holds both a table and a footnote, so
// the expected list covers order across pages as well as order within a story.
TEST_F(FindChangeTest, ListsStoriesInReadingOrder)
{
    const Id onThirdPage = addStory(QStringLiteral("c"), 2);
    const Id onFirstPage = addStory(QStringLiteral("a table here"), 0);
    const Id table = doc().insertNewTable(onFirstPage, 2, 2, 2, 200);
    ASSERT_NE(table, 0);
    ASSERT_TRUE(doc().mergeCells(table, 0, 0, 0, 1));
    const Id footnote = doc().insertFootnote(onFirstPage, 1);
    ASSERT_NE(footnote, 0);
    const Id locked = addStory(QStringLiteral("b"), 1);
    ASSERT_TRUE(doc().setObjectFlags({ frameOf(locked) }, { true, std::nullopt, std::nullopt }));
    const Id masterPage = doc().data()->masters.constFirst().pages.constFirst().id;
    const Id masterFrame = doc().addObject(
        qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(0, 0, 50, 50)), masterPage, true);
    const Id onMaster = doc().data()->object(masterFrame)->story;

    const auto data = doc().data();
    QList<Id> cells;
    for (const qv::model::TableCell& cell : data->table(table)->cells) {
        // A cell swallowed by a merge keeps its entry in the table but names the column that
        // covers it. Such cells are left out, so three of the four are expected in the search
        // order.
        if (cell.coveredByColumn < 0)
            cells.append(cell.story);
    }
    ASSERT_EQ(cells.size(), 3); // the merged first row holds one cell
    // The footnote is anchored at 1, ahead of the table, and still comes after the cells: a story
    // is followed by its table cells and then by its footnotes.
    const QList<Id> nested = QList<Id> { onFirstPage } + cells + QList<Id> { footnote };

    // Default options leave out the locked story and the one on the master page but keep
    // footnotes. The flags further down turn all three choices round, and the master page's story
    // then comes after those of the document's pages.
    EXPECT_EQ(qv::services::storiesToSearch(*data, {}), nested + QList<Id> { onThirdPage });
    const QList<Id> everything = QList<Id> { onFirstPage } + cells + QList<Id> { locked, onThirdPage, onMaster };
    EXPECT_EQ(qv::services::storiesToSearch(*data, { true, false, true }), everything);
}

TEST_F(FindChangeTest, ChangeAllMakesOneStepPerDocumentAndCountsRealChangesOnly)
{
    Document& readOnly = openDocument();
    Document& third = openDocument();
    const Id mine = addStory(QStringLiteral("x x x"));
    const Id kept = addStory(QStringLiteral("x"), 0, &readOnly);
    const Id theirs = addStory(QStringLiteral("x and x"), 0, &third);
    // Set after the story is in place. Its "x" lies within the scope of the query but must be
    // neither changed nor counted.
    readOnly.setReadOnly(true);
    // Counted after the stories are made, so that the comparisons below measure only what
    // changeAll() records.
    const qsizetype steps = doc().undoLabels().size();

    FindChange::Query everywhere = query(QStringLiteral("x"), QStringLiteral("yy"));
    everywhere.scope = Scope::AllDocuments;
    FindChange find(context());
    ASSERT_TRUE(find.setQuery(everywhere));
    // Three changes in the first document and two in the third. Each of them gets one undo step
    // for all its changes, so a single undo takes back the whole command there.
    EXPECT_EQ(find.changeAll(), 5);
    EXPECT_EQ(textOf(mine), QStringLiteral("yy yy yy"));
    EXPECT_EQ(textOf(kept, 1), QStringLiteral("x"));
    EXPECT_EQ(textOf(theirs, 2), QStringLiteral("yy and yy"));
    EXPECT_EQ(doc().undoLabels().size(), steps + 1);
    EXPECT_EQ(doc().undoText(), QStringLiteral("Change All"));
    EXPECT_EQ(third.undoText(), QStringLiteral("Change All"));

    // Replacing a text by itself changes nothing, counts nothing and records nothing.
    everywhere.findText = QStringLiteral("yy");
    ASSERT_TRUE(find.setQuery(everywhere));
    EXPECT_EQ(find.changeAll(), 0);
    EXPECT_EQ(doc().undoLabels().size(), steps + 1);

    // A format applied where it already is changes nothing either.
    everywhere.changeText.clear();
    everywhere.changeFormat.size = 30;
    ASSERT_TRUE(find.setQuery(everywhere));
    EXPECT_EQ(find.changeAll(), 5);
    EXPECT_EQ(find.changeAll(), 0);
    EXPECT_EQ(doc().data()->charFormatAt(mine, 0).size, 30);

    ASSERT_TRUE(find.setQuery(grep(QStringLiteral("(\\w+) (\\w+)"), QStringLiteral("$2-$1"))));
    // Added after setQuery(), and still found, since the stories are read when the change runs.
    const Id words = addStory(QStringLiteral("alpha beta"));
    // One change is "alpha beta" and the other is in the first story, where "yy yy yy" becomes
    // "yy-yy yy". The third document isn't touched, as this query has the default scope.
    EXPECT_EQ(find.changeAll(), 2);
    EXPECT_EQ(textOf(words), QStringLiteral("beta-alpha"));
}

TEST_F(FindChangeTest, ChangeReplacesTheCurrentMatchWhileItStillMatches)
{
    const Id story = addStory(QStringLiteral("cat cat cat"));
    FindChange find(context());
    // The pair "\r\n" must become a single paragraph end, U+2029. The replacement is then three
    // characters long, as "cat" is, so the later matches stay at 4 and 8.
    ASSERT_TRUE(find.setQuery(query(QStringLiteral("cat"), QStringLiteral("a\r\nb"))));
    EXPECT_FALSE(find.change()); // nothing found yet
    ASSERT_EQ(find.findNext(true).start, 0);
    EXPECT_TRUE(find.change());
    EXPECT_EQ(textOf(story), QStringLiteral("a\u2029b cat cat"));
    EXPECT_EQ(selectionOf().text(), (qv::model::Selection::TextRange { story, 3, 3 })); // after what was inserted
    EXPECT_EQ(doc().undoText(), QStringLiteral("Change"));
    EXPECT_TRUE(find.currentMatch().isEmpty());

    EXPECT_EQ(find.findNext(true).start, 4);
    // The match at 4 is replaced first, and the search goes on behind the inserted text, so it
    // returns the "cat" at 8 and not anything within the replacement.
    EXPECT_EQ(find.changeAndFindNext().start, 8);
    EXPECT_EQ(textOf(story), QStringLiteral("a\u2029b a\u2029b cat"));
    ASSERT_TRUE(doc().insertText(story, 8, QStringLiteral("x"), false, std::nullopt)); // "xcat" no longer "cat"
    const qsizetype steps = doc().undoLabels().size();
    // The current match still covers 8 to 11, which now reads "xca". change() compares before it
    // writes, and on a mismatch it drops the match and records no step.
    EXPECT_FALSE(find.change());
    EXPECT_TRUE(find.currentMatch().isEmpty());
    EXPECT_EQ(doc().undoLabels().size(), steps);

    // The same text in place of the match changes nothing and leaves no step.
    ASSERT_TRUE(find.setQuery(query(QStringLiteral("cat"), QStringLiteral("cat"))));
    ASSERT_FALSE(find.findNext(true).isEmpty());
    // True although the document is unchanged: the match was valid and now reads as asked.
    // changeAll() differs here, since it counts real changes only.
    EXPECT_TRUE(find.change());
    EXPECT_EQ(doc().undoLabels().size(), steps);
}

TEST_F(FindChangeTest, NeverChangesLockedStoriesOrReadOnlyDocuments)
{
    const Id story = addStory(QStringLiteral("lock me"));
    ASSERT_TRUE(doc().setObjectFlags({ frameOf(story) }, { true, std::nullopt, std::nullopt }));
    FindChange::Query lockedToo = query(QStringLiteral("me"), QStringLiteral("you"));
    FindChange find(context());
    ASSERT_TRUE(find.setQuery(lockedToo));
    // Locked stories are outside the search by default, so the match isn't even found.
    EXPECT_TRUE(find.findNext(true).isEmpty());

    // The option widens the search, not the right to edit: the match can now be found and
    // selected, but both ways of changing it must fail and leave no undo step.
    lockedToo.includeLocked = true;
    ASSERT_TRUE(find.setQuery(lockedToo));
    ASSERT_FALSE(find.findNext(true).isEmpty());
    const qsizetype steps = doc().undoLabels().size();
    EXPECT_FALSE(find.change());
    EXPECT_EQ(find.changeAll(), 0);
    EXPECT_EQ(textOf(story), QStringLiteral("lock me"));
    EXPECT_EQ(doc().undoLabels().size(), steps);

    // Unlocking comes first, so the refusals that follow can only be due to the read-only
    // document. A format change and a text change are tried one after the other, as neither may
    // get through.
    ASSERT_TRUE(doc().setObjectFlags({ frameOf(story) }, { false, std::nullopt, std::nullopt }));
    doc().setReadOnly(true);
    FindChange::Query formatOnly = query(QStringLiteral("me"));
    formatOnly.changeFormat.size = 30;
    ASSERT_TRUE(find.setQuery(formatOnly));
    ASSERT_FALSE(find.findNext(true).isEmpty());
    EXPECT_FALSE(find.change());
    ASSERT_TRUE(find.setQuery(query(QStringLiteral("me"), QStringLiteral("you"))));
    ASSERT_FALSE(find.findNext(true).isEmpty());
    EXPECT_FALSE(find.change());
    EXPECT_EQ(doc().lastError(), QStringLiteral("The document is read-only."));
    EXPECT_EQ(textOf(story), QStringLiteral("lock me"));
}

// Formats name their styles, and the document's own style ids are expected in the result. A
// paragraph style reaches the whole paragraph around the match, while character formats stay on
// the matched text.
TEST_F(FindChangeTest, AppliesChangeFormatsByStyleName)
{
    const Id strong = characterStyle(QStringLiteral("Strong"));
    const Id heading = paragraphStyle(QStringLiteral("Heading"));
    const Id story = addStory(QStringLiteral("one two\nthree"));
    qv::model::ParaProps indented;
    indented.leftIndent = 12;
    ASSERT_TRUE(doc().applyParaProps(story, 0, 0, indented));
    ASSERT_TRUE(doc().applyCharacterStyle(story, 8, 5, strong, false));

    FindChange find(context());
    FindChange::Query restyle = query(QStringLiteral("two"));
    restyle.changeFormat.paragraphStyle = QStringLiteral("Heading");
    restyle.changeFormat.characterStyle = QStringLiteral("Strong");
    restyle.changeFormat.fontStyle = QStringLiteral("Bold");
    ASSERT_TRUE(find.setQuery(restyle));
    EXPECT_EQ(find.changeAll(), 1);
    auto data = doc().data();
    const qv::model::Story* text = data->story(story);
    const qv::model::ParaAttrPtr first = text->paragraph(0).attr;
    // Stops the test before the pointer is used, as a paragraph without formatting of its own may
    // have no attributes.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->style, heading);
    EXPECT_FALSE(first->props.leftIndent); // the paragraph's own overrides go with the new style
    EXPECT_EQ(text->charAttrAt(4)->style, strong);
    EXPECT_EQ(text->charAttrAt(4)->props.fontStyle, QStringLiteral("Bold"));
    EXPECT_FALSE(text->charAttrAt(0)); // only the match

    // A name no style bears changes nothing; an empty name takes the style away.
    const qv::model::ParaAttrPtr lastBefore = text->paragraph(1).attr;
    FindChange::Query unstyle = query(QStringLiteral("three"));
    unstyle.changeFormat.paragraphStyle = QStringLiteral("No such style");
    // An empty name that has been assigned is a request to remove the style. It is also what makes
    // the count 1 below, because the unknown paragraph style contributes no change.
    unstyle.changeFormat.characterStyle = QString();
    ASSERT_TRUE(find.setQuery(unstyle));
    EXPECT_EQ(find.changeAll(), 1);
    // Read again, because the check concerns the document after the change; `lastBefore` keeps the
    // paragraph's earlier attributes for the comparison.
    data = doc().data();
    EXPECT_TRUE(qv::model::sameParaAttr(data->story(story)->paragraph(1).attr, lastBefore));
    const qv::model::CharAttrPtr unstyled = data->story(story)->charAttrAt(8);
    // Text without a style may have no attributes at all or attributes with no style id, and
    // either is accepted.
    EXPECT_TRUE(!unstyled || unstyled->style == qv::core::kNoId);
}

TEST_F(FindChangeTest, RefusesQueriesItCannotRun)
{
    const Id story = addStory(QStringLiteral("cat dog cat"));
    FindChange find(context());
    // The message is read last on purpose: the search and the change that follow a refusal must do
    // nothing and must also leave its reason in place.
    const auto refusal = [&](const FindChange::Query& q) {
        EXPECT_FALSE(find.setQuery(q));
        EXPECT_TRUE(find.findNext(true).isEmpty());
        EXPECT_EQ(find.changeAll(), 0);
        return find.lastError();
    };
    EXPECT_EQ(refusal(query(QString())), QStringLiteral("Enter text or choose a format to find."));
    EXPECT_TRUE(refusal(grep(QStringLiteral("(cat"))).startsWith(QStringLiteral("The search pattern is not valid: ")));
    // One character over the limit, so an off-by-one in the length check would show.
    EXPECT_EQ(refusal(query(QString(FindChange::kMaxQueryTextLength + 1, u'a'))),
        QStringLiteral("The find and change texts may have at most 10000 characters each."));
    FindChange::Query inStory = query(QStringLiteral("cat"));
    inStory.scope = Scope::Story;
    // Nothing is selected at this point, so there is no story to search; the selection is made
    // only for the case after it.
    EXPECT_EQ(refusal(inStory), QStringLiteral("Select text or a text frame first."));
    inStory.scope = Scope::Selection;
    // A bare caret would be enough to name a story, but it encloses no text, so the selection
    // scope refuses it.
    selectionOf().setText(story, 4, 4);
    EXPECT_EQ(refusal(inStory), QStringLiteral("Select some text to search in."));
    EXPECT_EQ(textOf(story), QStringLiteral("cat dog cat"));
}

TEST_F(FindChangeTest, ScopesFollowTheSelection)
{
    const Id story = addStory(QStringLiteral("cat dog cat"));
    FindChange find(context());
    FindChange::Query scoped = query(QStringLiteral("cat"));
    scoped.scope = Scope::Selection;
    // Anchor 7 and caret 0 make a selection dragged backwards. It has to be read as 0 to 7, "cat
    // dog", which holds one match.
    selectionOf().setText(story, 7, 0);
    ASSERT_TRUE(find.setQuery(scoped));
    EXPECT_EQ(allMatches(find).size(), 1);
    scoped.scope = Scope::ToEndOfStory;
    // The first "cat" starts at 0, before either end of this selection, so only the one at 8 is
    // left between here and the end of the story.
    selectionOf().setText(story, 2, 5);
    ASSERT_TRUE(find.setQuery(scoped));
    EXPECT_EQ(allMatches(find).size(), 1);
    scoped.scope = Scope::Selection;
    selectionOf().setObjects({ frameOf(story) }); // a frame without a text selection: its whole story
    ASSERT_TRUE(find.setQuery(scoped));
    EXPECT_EQ(allMatches(find).size(), 2);
}

TEST_F(FindChangeTest, StopsAHostilePatternAndChangesNothing)
{
    // Forty letters can be split among the nested repeats of the pattern in a vast number of ways,
    // and the "!" makes each attempt fail at "$", so the engine has to try them until a limit ends
    // it. The "a" closing the second paragraph would match, which lets the test show that a
    // stopped run doesn't change the rest either.
    const Id hostile = addStory(QString(40, u'a') + QStringLiteral("!\nplain a"));
    const QString text = textOf(hostile);
    const QString stopped = QStringLiteral("The search pattern needs too much work on this text, so the search was "
                                           "stopped. Make the pattern simpler or more specific.");
    FindChange find(context());
    qv::services::FindLimits tight;
    tight.matchLimit = 1000;
    find.setLimits(tight);
    ASSERT_TRUE(find.setQuery(grep(QStringLiteral("(a+)+$"), QStringLiteral("b"))));
    EXPECT_EQ(find.changeAll(), 0);
    EXPECT_EQ(find.lastError(), stopped);
    EXPECT_EQ(textOf(hostile), text);
    // Stepping has to meet the limit and report it by itself, just as changeAll() did.
    ASSERT_TRUE(find.setQuery(grep(QStringLiteral("(a+)+$"), QStringLiteral("b"))));
    EXPECT_TRUE(find.findNext(true).isEmpty());
    EXPECT_EQ(find.lastError(), stopped);

    // Out of time: nothing is changed, though every match was a simple one.
    const Id later = addStory(QStringLiteral("a"), 1);
    // A limit of 0 ms is used up at once, which tests the time limit without a slow or
    // machine-dependent run.
    tight.timeLimitMs = 0;
    find.setLimits(tight);
    ASSERT_TRUE(find.setQuery(query(QStringLiteral("a"), QStringLiteral("b"))));
    const qsizetype steps = doc().undoLabels().size();
    EXPECT_EQ(find.changeAll(), 0);
    EXPECT_EQ(find.lastError(), stopped);
    EXPECT_EQ(textOf(hostile), text);
    EXPECT_EQ(textOf(later), QStringLiteral("a"));
    EXPECT_EQ(doc().undoLabels().size(), steps);
}

} // namespace
