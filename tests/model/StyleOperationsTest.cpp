/*
 * Tests the style operations of Document: adding, changing options, moving, deleting, redefining
 * from text or an object, and loading from another document. A fixture builds the starting state
 * through drafts, which lets a test store lists that the operations themselves would refuse, such
 * as a based-on loop. Each test then calls the operation on the document and reads the result from
 * its current snapshot, often with the undo text or the number of undo steps. Refused calls are
 * run through isRefused, together with the message they must give.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "ModelFixtures.h"
#include "DocumentBuilder.h"
#include "RefusalCheck.h"
#include "StoryCharacters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::model;
using qv::core::Id;

namespace {

/// A new document with one main story; styles and text are added by hand through drafts.
class StyleOperationsTest : public ::testing::Test
{
protected:
    // The main story is the one the text helpers write to, so storyId has to be set before a test
    // body runs.
    void SetUp() override
    {
        edit([&](Draft& draft) { storyId = draft.addStory(StoryKind::main, 0)->id; });
    }

    // Makes one change through the builder under the label Setup; the fixture's own writes to
    // styles, objects and text go through here or through the builder's style methods.
    void edit(const std::function<void(Draft&)>& change)
    {
        builder.build(
            [&](Draft& draft) {
                change(draft);
                // The callbacks write straight into the style lists, so whatever was cached from
                // them has to be dropped after the change, not before it.
                draft.data.invalidateStyleCache();
            },
            QStringLiteral("Setup"));
    }

    // The parent comes before the properties here, but after them in the builder's method.
    Id addCharStyle(const QString& name, Id basedOn = 0, CharProps props = {})
    {
        return builder.addCharacterStyle(name, props, basedOn);
    }

    // Without a second argument the style is based on [Basic Paragraph]; pass 0 for a style with
    // no parent.
    Id addParaStyle(const QString& name, Id basedOn = kBasicParagraphStyle)
    {
        return builder.addParagraphStyle(name, {}, basedOn);
    }

    // Appends the record directly, so name and parent are stored as given. The id leaves the
    // callback through the captured variable, because edit returns nothing.
    Id addObjStyle(const QString& name, Id basedOn, ObjectProps props)
    {
        Id id = 0;
        edit([&](Draft& draft) {
            ObjectStyle style;
            style.id = id = draft.newId();
            style.name = name;
            style.basedOn = basedOn;
            style.props = props;
            draft.data.objectStyles.append(style);
        });
        return id;
    }

    // Places a 10 by 10 object on the first page and layer. The document needs at least one of
    // each, since constFirst must not be called on an empty list.
    Id addRectangle(Id style, ObjectProps props = {})
    {
        Id id = 0;
        edit([&](Draft& draft) {
            PageObject object;
            object.id = id = draft.newId();
            object.page = draft.data.pages.constFirst().id;
            object.layer = draft.data.layers.constFirst().id;
            object.rect = QRectF(0, 0, 10, 10);
            object.style = style;
            object.props = props;
            draft.addObject(object);
        });
        return id;
    }

    /// Replaces the story's text by `text`, styled as one run of `attr` in paragraphs of `paragraphStyle`.
    void setText(const QString& text, const CharAttr& attr, Id paragraphStyle = kBasicParagraphStyle)
    {
        edit([&](Draft& draft) {
            Story* story = draft.story(storyId);
            story->clear();
            story->insert(0, makeStoryText(text, makeCharAttr(attr)));
            // The paragraph count is read after the insert, so the range covers the new text; each
            // paragraph gets the given style and no overrides.
            story->mapParaAttrs(0, story->paragraphCount(), [&](const ParaAttrPtr&) {
                return makeParaAttr(paragraphStyle, ParaProps());
            });
        });
    }

    // Looks the story up in the current snapshot on each call, as an edit or undo puts another
    // snapshot in place. Fetch it again after a change instead of keeping the reference.
    const Story& story() const { return *doc.data()->story(storyId); }
    // A position without an attribute object reads as a default CharAttr, so tests can compare
    // values without a null check.
    CharAttr attrAt(int position) const
    {
        const CharAttrPtr attr = story().charAttrAt(position);
        return attr ? *attr : CharAttr();
    }

    // Must stay declared before builder, which is initialised from it: members are set up in the
    // order of their declaration.
    Document doc;
    DocumentBuilder builder { doc };
    Id storyId = 0;
};

TEST_F(StyleOperationsTest, RefusalsSetTheirMessageAndChangeNothing)
{
    const Id a = addCharStyle(QStringLiteral("A"));
    // B is based on A, so basing A on B in a case below closes a loop.
    const Id b = addCharStyle(QStringLiteral("B"), a);
    const Id body = addParaStyle(QStringLiteral("Body"));
    // Stands for an id that no record has; the cases use it as a style, a story and an object.
    const Id unknown = 9999;
    // Returns a copy of the stored record, so a case can alter one field and leave the others
    // valid.
    auto charStyle = [&](Id id) { return *doc.data()->characterStyle(id); };

    // The cases run in turn on the same document, so each one relies on the calls before it having
    // changed nothing.
    const QList<Refusal> refusals {
        { "unknown style options",
            [&](Document& d) {
                CharacterStyle s;
                s.id = unknown;
                s.name = QStringLiteral("X");
                return d.setCharacterStyleOptions(s);
            },
            QStringLiteral("No such character style.") },
        { "empty paragraph name",
            [&](Document& d) {
                auto s = *d.data()->paragraphStyle(body);
                // An empty name gets the same message as a taken one.
                s.name.clear();
                return d.setParagraphStyleOptions(s);
            },
            QStringLiteral("Another paragraph style has that name.") },
        { "taken name",
            [&](Document& d) {
                auto s = charStyle(b);
                s.name = QStringLiteral("A");
                return d.setCharacterStyleOptions(s);
            },
            QStringLiteral("Another character style has that name.") },
        { "loop through child",
            [&](Document& d) {
                auto s = charStyle(a);
                s.basedOn = b;
                return d.setCharacterStyleOptions(s);
            },
            QStringLiteral("A style cannot be based on itself.") },
        { "based on itself",
            [&](Document& d) {
                auto s = charStyle(a);
                s.basedOn = a;
                return d.setCharacterStyleOptions(s);
            },
            QStringLiteral("A style cannot be based on itself.") },
        { "based on missing",
            [&](Document& d) {
                auto s = charStyle(a);
                // A missing parent is refused with the message for loops. Adding a style treats it
                // differently: there the parent becomes 0 and the style is accepted.
                s.basedOn = unknown;
                return d.setCharacterStyleOptions(s);
            },
            QStringLiteral("A style cannot be based on itself.") },
        { "move pinned", [&](Document& d) { return d.moveParagraphStyle(kBasicParagraphStyle, 0); },
            QStringLiteral("That style cannot be moved there.") },
        { "move before missing", [&](Document& d) { return d.moveCharacterStyle(a, unknown); },
            QStringLiteral("That style cannot be moved there.") },
        { "redefine from missing story", [&](Document& d) { return d.redefineCharacterStyle(a, unknown, 0); },
            QStringLiteral("No such style or story.") },
        { "redefine missing paragraph style",
            [&](Document& d) {
                return d.redefineParagraphStyle(unknown, storyId, 0);
            },
            QStringLiteral("No such style or story.") },
        { "redefine from missing object",
            [&](Document& d) {
                return d.redefineObjectStyle(kBasicTextFrameStyle, unknown);
            },
            QStringLiteral("No such style or object.") },
        { "delete basic paragraph",
            [&](Document& d) {
                // The flag and the replacement play no part here: the style itself is protected.
                return d.deleteParagraphStyle(kBasicParagraphStyle, 0, false);
            },
            QStringLiteral("[Basic Paragraph] cannot be deleted.") },
        { "delete basic frame",
            [&](Document& d) {
                return d.deleteObjectStyle(kBasicGraphicsFrameStyle, 0, false);
            },
            QStringLiteral("The basic frame styles cannot be deleted.") },
        { "delete missing", [&](Document& d) { return d.deleteObjectStyle(unknown, 0, false); },
            QStringLiteral("No such object style.") },
        { "replace by itself", [&](Document& d) { return d.deleteCharacterStyle(a, a, false); },
            QStringLiteral("Choose another style as the replacement.") },
        { "replace by missing", [&](Document& d) { return d.deleteParagraphStyle(body, unknown, false); },
            QStringLiteral("Choose another style as the replacement.") },
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_TRUE(isRefused(doc, refusal.call, refusal.message));
    }

    // Set after the table, since from here on changes are refused. Both calls below would be valid
    // otherwise: an unnamed style gets a default name, and B is an ordinary style.
    doc.setReadOnly(true);
    const QString readOnly = QStringLiteral("The document is read-only.");
    EXPECT_TRUE(isRefused(doc, [](Document& d) { return d.addCharacterStyle(CharacterStyle()); }, readOnly));
    EXPECT_TRUE(isRefused(doc, [&](Document& d) { return d.deleteCharacterStyle(b, 0, false); }, readOnly));
}

TEST_F(StyleOperationsTest, AddedStylesAreNumberedUntilTheirNameIsFree)
{
    // Goes through the document's own method and checks on each call that the given id is replaced
    // and the unknown parent becomes 0; the stored name is returned for comparison.
    auto add = [&](const QString& name) {
        CharacterStyle style;
        style.id = 5; // ignored: a new id is always given
        style.name = name;
        style.basedOn = 9999; // names no style
        const Id id = doc.addCharacterStyle(style);
        EXPECT_GE(id, qv::core::kFirstFreeId);
        EXPECT_EQ(doc.data()->characterStyle(id)->basedOn, Id(0));
        return doc.data()->characterStyle(id)->name;
    };
    EXPECT_EQ(add(QString()), QStringLiteral("Character Style 1"));
    EXPECT_EQ(add(QString()), QStringLiteral("Character Style 2"));
    EXPECT_EQ(add(QStringLiteral("Heading")), QStringLiteral("Heading"));
    EXPECT_EQ(add(QStringLiteral("Heading")), QStringLiteral("Heading 2"));
    // With Heading and Heading 2 both taken, the count goes on to 3.
    EXPECT_EQ(add(QStringLiteral("Heading")), QStringLiteral("Heading 3"));
    EXPECT_EQ(add(QStringLiteral("heading")), QStringLiteral("heading"));
    // Adding keeps the leading space, whereas a name proposed by uniqueStyleName comes back
    // trimmed.
    EXPECT_EQ(add(QStringLiteral(" Lead")), QStringLiteral(" Lead"));
    EXPECT_EQ(doc.undoText(), QStringLiteral("New Character Style"));

    ParagraphStyle paragraph;
    // A following style that does not exist is stored as 0, just like an unknown parent.
    paragraph.nextStyle = 9999;
    const Id p = doc.addParagraphStyle(paragraph);
    EXPECT_EQ(doc.data()->paragraphStyle(p)->name, QStringLiteral("Paragraph Style 1"));
    EXPECT_EQ(doc.data()->paragraphStyle(p)->nextStyle, Id(0));
    const Id o = doc.addObjectStyle(ObjectStyle());
    EXPECT_EQ(doc.data()->objectStyle(o)->name, QStringLiteral("Object Style 1"));
}

TEST_F(StyleOperationsTest, BasedOnWalkRefusesALoopElsewhereInTheListAfterItsStepLimit)
{
    // A loop between two other styles, as a damaged list could hold it: the walk never ends.
    const Id x = addCharStyle(QStringLiteral("X"));
    const Id y = addCharStyle(QStringLiteral("Y"), x);
    // Closes the loop X to Y to X. It is written through a draft because setCharacterStyleOptions
    // refuses loops; index 0 is X as long as a new document starts without character styles.
    edit([&](Draft& draft) { draft.data.characterStyles[0].basedOn = y; });
    const Id c = addCharStyle(QStringLiteral("C"));
    CharacterStyle changed = *doc.data()->characterStyle(c);
    // The walk from C goes X, Y, X, Y and meets neither C nor 0, so comparing with the starting
    // style would never end it; the step limit does.
    changed.basedOn = x;
    EXPECT_TRUE(isRefused(doc, [&](Document& d) { return d.setCharacterStyleOptions(changed); },
        QStringLiteral("A style cannot be based on itself.")));

    // A parent whose own parent is missing ends the walk without fault.
    const Id orphan = addCharStyle(QStringLiteral("Orphan"), 8888);
    // The chain is now C, Orphan, 8888. The direct parent exists, and that is enough for the
    // change to be accepted.
    changed.basedOn = orphan;
    changed.name = QStringLiteral("C renamed");
    EXPECT_TRUE(doc.setCharacterStyleOptions(changed));
    // Compares the whole record, so the new name and the new parent must both have been stored.
    EXPECT_EQ(*doc.data()->characterStyle(c), changed);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Character Style Options"));
}

TEST_F(StyleOperationsTest, BuiltInStylesKeepTheirNameAndHaveNoParent)
{
    // Body has no parent, so basing the built-in style on it would make no loop; the parent is
    // dropped because the style is built in.
    const Id body = addParaStyle(QStringLiteral("Body"), 0);
    ParagraphStyle basic = *doc.data()->paragraphStyle(kBasicParagraphStyle);
    basic.name = QStringLiteral("Renamed");
    basic.basedOn = body;
    basic.nextStyle = 9999;
    basic.chars.size = 14;
    // The call succeeds although some fields may not change: the name and parent are put back, the
    // unknown following style becomes 0 and the size of 14 is taken over.
    ASSERT_TRUE(doc.setParagraphStyleOptions(basic));
    const ParagraphStyle* stored = doc.data()->paragraphStyle(kBasicParagraphStyle);
    EXPECT_EQ(stored->name, QStringLiteral("[Basic Paragraph]"));
    EXPECT_EQ(stored->basedOn, Id(0));
    EXPECT_EQ(stored->nextStyle, Id(0));
    EXPECT_EQ(stored->chars.size, 14.0);
}

TEST_F(StyleOperationsTest, MovingKeepsPinnedStylesFirst)
{
    const Id one = addParaStyle(QStringLiteral("One"));
    const Id two = addParaStyle(QStringLiteral("Two"));
    // The list is [Basic Paragraph], One, Two. A target that is pinned means the first place after
    // the pinned styles, so Two lands at index 1.
    ASSERT_TRUE(doc.moveParagraphStyle(two, kBasicParagraphStyle));
    EXPECT_EQ(doc.data()->paragraphStyles.at(1).id, two);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Move Paragraph Style"));
    // A target of 0 sends Two to the end, which brings One back to index 1.
    ASSERT_TRUE(doc.moveParagraphStyle(two, 0));
    EXPECT_EQ(doc.data()->paragraphStyles.constLast().id, two);
    EXPECT_EQ(doc.data()->paragraphStyles.at(1).id, one);

    const Id a = addCharStyle(QStringLiteral("A"));
    const int steps = doc.undoLabels().size();
    // Moving a style before itself succeeds but adds no undo step.
    EXPECT_TRUE(doc.moveCharacterStyle(a, a));
    EXPECT_EQ(doc.undoLabels().size(), steps);
}

TEST_F(StyleOperationsTest, DeletingAParagraphStyleRewritesEveryReference)
{
    const Id parent = addParaStyle(QStringLiteral("Parent"));
    const Id doomed = addParaStyle(QStringLiteral("Doomed"), parent);
    const Id replacement = addParaStyle(QStringLiteral("Replacement"));
    // The chain is Parent, Doomed, Child, while Replacement stands outside it. This tells apart a
    // reference that goes to the replacement from one that goes to the deleted style's parent.
    const Id child = addParaStyle(QStringLiteral("Child"), doomed);
    ObjectProps framing;
    // The same properties are used in an object style and as overrides on a frame, so the
    // reference is planted in both places.
    framing.paragraphStyle = doomed;
    const Id objectStyle = addObjStyle(QStringLiteral("Framing"), 0, framing);
    edit([&](Draft& draft) {
        for (ParagraphStyle& style : draft.data.paragraphStyles) {
            // Replacement is included so that the new style itself holds a reference to the
            // deleted one.
            if (style.id == replacement || style.id == child)
                style.nextStyle = doomed;
        }
        TocSpec toc;
        toc.id = draft.newId();
        toc.titleStyle = doomed;
        TocLevel level;
        level.paragraphStyle = doomed;
        level.entryStyle = doomed;
        toc.levels.append(level);
        draft.data.settings.tocs.append(toc);
        draft.data.settings.footnotes.paragraphStyle = doomed;
    });
    const Id frame = addRectangle(kBasicTextFrameStyle, framing);
    setText(QStringLiteral("one") + kBreak + QStringLiteral("two"), CharAttr(), doomed);
    // Holds on to the snapshot for the comparison after undo.
    const auto before = doc.data();

    ASSERT_TRUE(doc.deleteParagraphStyle(doomed, replacement, false));
    const auto data = doc.data();
    EXPECT_EQ(data->paragraphStyle(doomed), nullptr);
    EXPECT_EQ(story().paraAttr(0)->style, replacement);
    EXPECT_EQ(story().paraAttr(1)->style, replacement);
    // Child moves up to the parent of the deleted style, not to the replacement, and references to
    // a following style are cleared to 0. Text, frames, contents lists and footnotes get the
    // replacement.
    EXPECT_EQ(data->paragraphStyle(child)->basedOn, parent);
    EXPECT_EQ(data->paragraphStyle(child)->nextStyle, Id(0));
    EXPECT_EQ(data->paragraphStyle(replacement)->nextStyle, Id(0));
    const TocSpec& toc = data->settings.tocs.constFirst();
    EXPECT_EQ(toc.titleStyle, replacement);
    EXPECT_EQ(toc.levels.constFirst().paragraphStyle, replacement);
    EXPECT_EQ(toc.levels.constFirst().entryStyle, replacement);
    EXPECT_EQ(data->objectStyle(objectStyle)->props.paragraphStyle, replacement);
    EXPECT_EQ(data->object(frame)->props.paragraphStyle, replacement);
    EXPECT_EQ(data->settings.footnotes.paragraphStyle, replacement);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Delete Paragraph Style"));

    ASSERT_TRUE(doc.undo());
    // Compares the shared pointers, so undo must bring back the very same snapshot and not an
    // equal one.
    EXPECT_EQ(doc.data(), before);
}

TEST_F(StyleOperationsTest, DeletingAParagraphStyleCanKeepItsLookAsOverrides)
{
    const Id doomed = addParaStyle(QStringLiteral("Doomed"));
    edit([&](Draft& draft) {
        for (ParagraphStyle& style : draft.data.paragraphStyles) {
            if (style.id == doomed) {
                // One paragraph property and one character property, because the two are kept in
                // different places: on the paragraph attributes and on the runs.
                style.para.spaceBefore = 6;
                style.chars.size = 20;
            }
        }
    });
    CharAttr run;
    run.props.tracking = 10;
    setText(QStringLiteral("one") + kBreak + QStringLiteral("two"), run, doomed);
    // With replacement 0 the paragraphs end up without a style, so the look can survive only as
    // overrides.
    ASSERT_TRUE(doc.deleteParagraphStyle(doomed, 0, true));
    // Stops here on a null attribute, which the next lines would dereference.
    ASSERT_TRUE(story().paraAttr(1));
    EXPECT_EQ(story().paraAttr(1)->style, Id(0));
    EXPECT_EQ(story().paraAttr(1)->props.spaceBefore, 6.0);
    // In one, break, two these positions fall in the first paragraph, on the separator and in the
    // second paragraph. Each must have the style's size of 20 next to its own tracking of 10.
    for (int position : { 0, 3, 5 }) {
        SCOPED_TRACE(::testing::Message() << "position " << position);
        EXPECT_EQ(attrAt(position).props.size, 20.0) << position;
        EXPECT_EQ(attrAt(position).props.tracking, 10.0) << position;
    }
}

TEST_F(StyleOperationsTest, DeletingACharacterStyleKeepsTheLookOnlyWhenAsked)
{
    const Id parent = addCharStyle(QStringLiteral("Parent"), 0, sized(18));
    CharProps italic;
    italic.fontStyle = QStringLiteral("Italic");
    // The look of the text comes from three levels: size 18 from Parent, italic from Doomed and,
    // below, tracking 5 from the run itself.
    const Id doomed = addCharStyle(QStringLiteral("Doomed"), parent, italic);
    const Id child = addCharStyle(QStringLiteral("Child"), doomed);
    CharAttr attr { doomed, {} };
    attr.props.tracking = 5;
    setText(QStringLiteral("abc"), attr);

    ASSERT_TRUE(doc.deleteCharacterStyle(doomed, 0, false));
    EXPECT_EQ(attrAt(1).style, Id(0));
    // Without keeping the look, the run retains what was its own, the tracking, and loses size and
    // italic.
    EXPECT_EQ(attrAt(1).props, CharProps { .tracking = 5 });
    EXPECT_EQ(doc.data()->characterStyle(child)->basedOn, parent);
    // Brings the style back so that the second deletion starts from the same state.
    ASSERT_TRUE(doc.undo());

    ASSERT_TRUE(doc.deleteCharacterStyle(doomed, parent, true));
    // Size 18 is expected on the run although the replacement gives it too. Deleting an object
    // style differs: there a value the replacement already gives is left out.
    CharProps kept = sized(18);
    kept.fontStyle = QStringLiteral("Italic");
    kept.tracking = 5;
    EXPECT_EQ(attrAt(1).style, parent);
    EXPECT_EQ(attrAt(1).props, kept);
}

TEST_F(StyleOperationsTest, DeletingAnObjectStyleMovesUsersToTheReplacement)
{
    ObjectProps heavy;
    heavy.strokeWeight = 4;
    const Id parent = addObjStyle(QStringLiteral("Parent"), 0, heavy);
    ObjectProps faded;
    faded.opacity = 50;
    // Doomed adds opacity 50 to the stroke weight of 4 it has from Parent, so replacing it by
    // Parent loses the opacity alone.
    const Id doomed = addObjStyle(QStringLiteral("Doomed"), parent, faded);
    const Id child = addObjStyle(QStringLiteral("Child"), doomed, {});
    const Id rectangle = addRectangle(doomed);
    const Id untouched = addRectangle(parent);
    // Kept to show that an object already using the replacement has the same record after the
    // deletion.
    const auto untouchedRecord = doc.data()->objects.value(untouched);

    ASSERT_TRUE(doc.deleteObjectStyle(doomed, parent, true));
    EXPECT_EQ(doc.data()->objectStyle(child)->basedOn, parent);
    const PageObject* object = doc.data()->object(rectangle);
    EXPECT_EQ(object->style, parent);
    // Parent sets no opacity, so the 50 has to move onto the object to keep its look.
    EXPECT_EQ(object->props.opacity, 50.0);
    EXPECT_FALSE(object->props.strokeWeight.has_value()); // the replacement gives it already
    EXPECT_EQ(doc.data()->objects.value(untouched), untouchedRecord);
}

TEST_F(StyleOperationsTest, RedefiningACharacterStyleTakesTheLookOfTheText)
{
    const Id source = addCharStyle(QStringLiteral("Source"), 0, sized(30));
    const Id target = addCharStyle(QStringLiteral("Target"));
    CharAttr attr { source, {} };
    attr.props.tracking = 7;
    setText(QStringLiteral("abc"), attr);
    edit([&](Draft& draft) {
        // Gives the story end a size of its own, 9, which differs from the 30 of the text before
        // it. A redefinition that read the end attribute would show up as 9.
        draft.story(storyId)->setEndCharAttr(makeCharAttr(CharAttr { 0, sized(9) }));
    });

    // At the story end only the style changes, from what typing there would take.
    ASSERT_TRUE(doc.redefineCharacterStyle(target, storyId, 3));
    // Position 3 is the end of abc; the style takes the 30 of the preceding text.
    EXPECT_EQ(doc.data()->characterStyle(target)->props.size, 30.0);
    EXPECT_EQ(attrAt(0), attr);

    ASSERT_TRUE(doc.redefineCharacterStyle(target, storyId, 1));
    EXPECT_EQ(doc.data()->characterStyle(target)->props.tracking, 7.0);
    // Inside the text the run takes the new style as well. Its tracking of 7 now comes from the
    // style, so no override is left, and positions 0 and 2 show that the change reaches beyond
    // position 1.
    EXPECT_EQ(attrAt(0), (CharAttr { target, {} }));
    EXPECT_EQ(attrAt(2), (CharAttr { target, {} }));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Redefine Character Style"));
}

TEST_F(StyleOperationsTest, RedefiningAParagraphStyleMovesOverridesIntoIt)
{
    // Based on nothing, so the size and tracking of the text cannot come from a parent.
    const Id target = addParaStyle(QStringLiteral("Target"), 0);
    CharAttr attr;
    attr.props.size = 12;
    attr.props.tracking = 3;
    setText(QStringLiteral("ab") + kBreak + QStringLiteral("cd"), attr);
    // Position 0 picks the first paragraph of ab, break, cd; the second one must keep both its
    // style and its overrides.
    ASSERT_TRUE(doc.redefineParagraphStyle(target, storyId, 0));
    const ParagraphStyle* style = doc.data()->paragraphStyle(target);
    EXPECT_EQ(style->chars.size, 12.0);
    EXPECT_EQ(story().paraAttr(0)->style, target);
    EXPECT_EQ(story().paraAttr(1)->style, kBasicParagraphStyle);
    EXPECT_EQ(attrAt(2), CharAttr()); // the separator lost the overrides too
    EXPECT_EQ(attrAt(3), attr); // the next paragraph keeps them
}

TEST_F(StyleOperationsTest, RedefiningAnObjectStyleFromAnObjectOfAnotherStyle)
{
    ObjectProps heavy;
    heavy.strokeWeight = 4;
    const Id parent = addObjStyle(QStringLiteral("Parent"), 0, heavy);
    ObjectProps old;
    // A value the rectangle does not share: redefining replaces the style's properties instead of
    // adding to them, so the 9 has to go.
    old.miterLimit = 9;
    const Id target = addObjStyle(QStringLiteral("Target"), parent, old);
    ObjectProps own;
    own.opacity = 40;
    own.strokeWeight = 4; // equal to the parent's: not a difference
    const Id rectangle = addRectangle(kBasicGraphicsFrameStyle, own);

    ASSERT_TRUE(doc.redefineObjectStyle(target, rectangle));
    // The object is read after the call, when its look already comes from the target style. The
    // fixed values checked next tie the result to the object's own opacity of 40 and to the
    // parent's stroke weight of 4.
    const ObjectProps expected = appearanceDiff(
        doc.data()->appearance(*doc.data()->object(rectangle)), doc.data()->objectStyleAppearance(parent));
    EXPECT_EQ(doc.data()->objectStyle(target)->props, expected);
    EXPECT_EQ(expected.opacity, 40.0);
    EXPECT_FALSE(expected.strokeWeight.has_value());
    EXPECT_FALSE(expected.miterLimit.has_value());
    EXPECT_EQ(doc.data()->object(rectangle)->style, target);
    // What the object overrode is now in its style, so nothing remains on the object.
    EXPECT_TRUE(doc.data()->object(rectangle)->props.isEmpty());
}

// ---- loading styles from another document ----

TEST_F(StyleOperationsTest, LoadingStylesMergesByNameAndBringsWhatTheyUse)
{
    Document source;
    Id red = 0;
    DocumentBuilder(source).build(
        [&](Draft& draft) {
            Swatch swatch;
            swatch.id = red = draft.newId();
            swatch.name = QStringLiteral("Red");
            draft.data.swatches.append(swatch);
            CharacterStyle emphasis;
            emphasis.id = draft.newId();
            emphasis.name = QStringLiteral("Emphasis");
            // Emphasis uses one swatch made here and one built-in swatch, which take different
            // paths on loading: Red has to be brought along, while black keeps its id.
            emphasis.props.fillSwatch = red;
            emphasis.props.strokeSwatch = kBlackSwatch;
            draft.data.characterStyles.append(emphasis);
            ParagraphStyle body;
            body.id = draft.newId();
            body.name = QStringLiteral("Body");
            body.chars.size = 11;
            draft.data.paragraphStyles.append(body);
            ParagraphStyle note;
            note.id = draft.newId();
            note.name = QStringLiteral("Note");
            // Note depends on Body, a name that the receiving document will have too.
            note.basedOn = body.id;
            draft.data.paragraphStyles.append(note);
        },
        QStringLiteral("Setup"));
    // Has the same name as the source's Body but no size, so it is easy to see whose definition is
    // in force.
    const Id ownBody = addParaStyle(QStringLiteral("Body"));

    LoadStylesOptions characters;
    characters.characterStyles = true;
    ASSERT_TRUE(doc.loadStyles(*source.data(), characters));
    EXPECT_EQ(doc.undoText(), QStringLiteral("Load Styles"));
    const CharacterStyle* emphasis = doc.data()->characterStyleByName(QStringLiteral("Emphasis"));
    const Swatch* loadedRed = doc.data()->swatchByName(QStringLiteral("Red"));
    ASSERT_TRUE(emphasis && loadedRed);
    // Ids belong to one document, so the reference must name the swatch as loaded here and not the
    // id it had in the source.
    EXPECT_EQ(emphasis->props.fillSwatch, loadedRed->id);
    EXPECT_EQ(emphasis->props.strokeSwatch, kBlackSwatch);
    // Paragraph styles were not asked for, so none came along.
    EXPECT_EQ(doc.data()->paragraphStyleByName(QStringLiteral("Note")), nullptr);

    // Without replacing, the document's Body keeps its definition and Note is based on it.
    LoadStylesOptions paragraphs;
    paragraphs.paragraphStyles = true;
    ASSERT_TRUE(doc.loadStyles(*source.data(), paragraphs));
    EXPECT_FALSE(doc.data()->paragraphStyle(ownBody)->chars.size.has_value());
    // The source's Body is matched by name to the one here, and Note's parent is changed to that
    // id.
    EXPECT_EQ(doc.data()->paragraphStyleByName(QStringLiteral("Note"))->basedOn, ownBody);

    // Loading again changes nothing and records no step.
    const int steps = doc.undoLabels().size();
    ASSERT_TRUE(doc.loadStyles(*source.data(), paragraphs));
    EXPECT_EQ(doc.undoLabels().size(), steps);

    // Replacing takes over the definition, size 11, but keeps the id, so references to ownBody
    // such as Note's parent stay valid.
    paragraphs.overwriteExisting = true;
    ASSERT_TRUE(doc.loadStyles(*source.data(), paragraphs));
    EXPECT_EQ(doc.data()->paragraphStyle(ownBody)->chars.size, 11.0);
    EXPECT_EQ(doc.data()->paragraphStyleByName(QStringLiteral("Body"))->id, ownBody);

    doc.setReadOnly(true);
    EXPECT_TRUE(isRefused(doc, [&](Document& d) { return d.loadStyles(*source.data(), paragraphs); },
        QStringLiteral("The document is read-only.")));
}

} // namespace
