// Character, paragraph and object style operations of Document: add, options, move, redefine, delete.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/DraftHelpers.h"
#include "model/snapshot/NewDocument.h"
#include "model/operations/StyleListHelpers.h"

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

/// A based-on walk longer than this is taken for a loop, whatever the list holds.
constexpr int kMaxBasedOnSteps = 1000;

const QString kNoStyleOrStory = QStringLiteral("No such style or story.");
const QString kNotBasedOnItself = QStringLiteral("A style cannot be based on itself.");
const QString kCannotMove = QStringLiteral("That style cannot be moved there.");
const QString kChooseReplacement = QStringLiteral("Choose another style as the replacement.");

/// What differs between the three kinds of style; the operations are written once over these.
template<typename Style>
struct StyleKindTraits;

// No character style is built in, so none is pinned to the front of the list, and each can be
// renamed, given a parent or deleted.
template<>
struct StyleKindTraits<CharacterStyle>
{
    static QList<CharacterStyle>& list(DocumentData& data) { return data.characterStyles; }
    static bool isBuiltIn(Id) { return false; }
    static void setRemap(IdRemap& remap, std::function<Id(Id)> fn) { remap.characterStyle = std::move(fn); }
    static QString defaultName() { return QStringLiteral("Character Style 1"); }
    static QString noSuchStyle() { return QStringLiteral("No such character style."); }
    static QString nameTaken() { return QStringLiteral("Another character style has that name."); }
    static QString addLabel() { return QStringLiteral("New Character Style"); }
    static QString optionsLabel() { return QStringLiteral("Character Style Options"); }
    static QString moveLabel() { return QStringLiteral("Move Character Style"); }
    static QString deleteLabel() { return QStringLiteral("Delete Character Style"); }
};

// One paragraph style is built in. isBuiltIn decides three things at once: the style is pinned at
// the front when styles move, its name and missing parent are fixed, and it cannot be deleted.
template<>
struct StyleKindTraits<ParagraphStyle>
{
    static QList<ParagraphStyle>& list(DocumentData& data) { return data.paragraphStyles; }
    static bool isBuiltIn(Id id) { return id == kBasicParagraphStyle; }
    static void setRemap(IdRemap& remap, std::function<Id(Id)> fn) { remap.paragraphStyle = std::move(fn); }
    static QString defaultName() { return QStringLiteral("Paragraph Style 1"); }
    static QString noSuchStyle() { return QStringLiteral("No such paragraph style."); }
    static QString nameTaken() { return QStringLiteral("Another paragraph style has that name."); }
    static QString addLabel() { return QStringLiteral("New Paragraph Style"); }
    static QString optionsLabel() { return QStringLiteral("Paragraph Style Options"); }
    static QString moveLabel() { return QStringLiteral("Move Paragraph Style"); }
    static QString deleteLabel() { return QStringLiteral("Delete Paragraph Style"); }
};

// Two object styles are built in, the basic graphics frame and the basic text frame. Both count as
// pinned entries, so another style can be placed after them but not between or before them while
// they stand at the front.
template<>
struct StyleKindTraits<ObjectStyle>
{
    static QList<ObjectStyle>& list(DocumentData& data) { return data.objectStyles; }
    static bool isBuiltIn(Id id) { return id == kBasicGraphicsFrameStyle || id == kBasicTextFrameStyle; }
    static void setRemap(IdRemap& remap, std::function<Id(Id)> fn) { remap.objectStyle = std::move(fn); }
    static QString defaultName() { return QStringLiteral("Object Style 1"); }
    static QString noSuchStyle() { return QStringLiteral("No such object style."); }
    static QString nameTaken() { return QStringLiteral("Another object style has that name."); }
    static QString addLabel() { return QStringLiteral("New Object Style"); }
    static QString optionsLabel() { return QStringLiteral("Object Style Options"); }
    static QString moveLabel() { return QStringLiteral("Move Object Style"); }
    static QString deleteLabel() { return QStringLiteral("Delete Object Style"); }
};

/// Drops a next style that names no paragraph style; other kinds have none.
template<typename Style>
void dropMissingNextStyle(const QList<Style>&, Style&)
{
}

template<>
void dropMissingNextStyle(const QList<ParagraphStyle>& list, ParagraphStyle& style)
{
    // kNoId is a valid "no next style" and passes untouched. A style that names itself passes in
    // setStyleOptions, because the list already holds it there.
    if (style.nextStyle != kNoId && indexOfId(list, style.nextStyle) < 0)
        style.nextStyle = kNoId;
}

/// Paragraph styles that went on to the deleted one go on to nothing; other kinds have no next style.
template<typename Style>
void clearNextStyle(QList<Style>&, Id)
{
}

template<>
void clearNextStyle(QList<ParagraphStyle>& list, Id deleted)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Read through at() first, so the list detaches only if some style really goes on to the
        // deleted one.
        if (list.at(i).nextStyle == deleted)
            list[i].nextStyle = kNoId;
    }
}

/// Whether following based-on links from `parent` through the list stays clear of `self`:
/// a link to a missing style ends the walk, a walk that does not end within the step limit fails.
template<typename Style>
bool basedOnChainAvoids(const QList<Style>& list, Id self, Id parent)
{
    // With 5 based on 4 and 4 based on 3, giving 3 the parent 5 walks 5, 4, 3, meets self and
    // fails. Giving 9 the parent 5 walks 5, 4, 3, reaches kNoId and passes. The step limit is for
    // a loop that does not contain self, such as 4 on 5 and 5 on 4, where the comparison with self
    // would never end the walk.
    Id current = parent;
    for (int steps = 0; current != kNoId; ++steps) {
        if (current == self || steps >= kMaxBasedOnSteps)
            return false;
        const int index = indexOfId(list, current);
        if (index < 0)
            return true;
        current = list.at(index).basedOn;
    }
    return true;
}

// Mends the given style instead of refusing it: missing references are dropped, and an empty or
// taken name is replaced. The caller therefore has to read the stored name back from the document,
// since only the id is returned.
template<typename Style>
Id addStyle(Document::Private& d, Style style)
{
    using Traits = StyleKindTraits<Style>;
    Document::Edit edit(d);
    if (!edit)
        return kNoId;
    Draft& draft = edit.draft();
    QList<Style>& list = Traits::list(draft.data);
    // A parent that is not in the list is dropped here, whereas setStyleOptions refuses it.
    if (style.basedOn != kNoId && indexOfId(list, style.basedOn) < 0)
        style.basedOn = kNoId;
    dropMissingNextStyle(list, style);
    if (style.name.isEmpty())
        style.name = Traits::defaultName();
    // The style is not in the list yet, so no entry is excepted from the name check.
    style.name = uniqueName(style.name, [&](const QString& name) { return nameTaken(list, name, kNoId); });
    // Replaces whatever id the caller's style carried, so a copy of an existing style can be
    // passed in without sharing its id.
    style.id = draft.newId();
    list.append(style);
    draft.data.invalidateStyleCache();
    // When the commit fails the new id must not get out, as it would name a style the document
    // does not hold.
    if (!edit.commit(Traits::addLabel()))
        return qv::core::kNoId;
    return style.id;
}

// Replaces the whole record that has the style's id, so the caller passes a complete style and not
// just the changed fields. The entry keeps its place in the list. Every check comes before the
// write, so a refusal leaves the list as it was.
template<typename Style>
bool setStyleOptions(Document::Private& d, Style style)
{
    using Traits = StyleKindTraits<Style>;
    Document::Edit edit(d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    QList<Style>& list = Traits::list(draft.data);
    const int index = indexOfId(list, style.id);
    if (index < 0)
        return edit.refuse(Traits::noSuchStyle());
    // Done before the checks below, so a new name or parent for a built-in style is ignored, not
    // refused, and its other options still go through.
    if (Traits::isBuiltIn(style.id)) {
        style.name = list.at(index).name;
        style.basedOn = kNoId;
    }
    // The style's own id is excepted, otherwise saving options without renaming would clash with
    // its own entry.
    if (style.name.isEmpty() || nameTaken(list, style.name, style.id))
        return edit.refuse(Traits::nameTaken());
    // The chain is checked against the stored list, where this style still has its old parent.
    // That does no harm: the walk stops as soon as it reaches the style, before its old parent is
    // read.
    if (style.basedOn != kNoId
        && (indexOfId(list, style.basedOn) < 0 || !basedOnChainAvoids(list, style.id, style.basedOn)))
        return edit.refuse(kNotBasedOnItself);
    dropMissingNextStyle(list, style);
    list[index] = style;
    draft.data.invalidateStyleCache();
    return edit.commit(Traits::optionsLabel());
}

template<typename Style>
bool moveStyle(Document::Private& d, Id style, Id before)
{
    using Traits = StyleKindTraits<Style>;
    Document::Edit edit(d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    // The move is made on a copy, so a refused move, or one that ends in the same order, leaves
    // the draft's list and style cache alone.
    QList<Style> reordered = Traits::list(draft.data);
    const auto pinned = [](const Style& entry) { return Traits::isBuiltIn(entry.id); };
    if (!moveBefore(reordered, style, before, pinned))
        return edit.refuse(kCannotMove);
    const QList<Style>& list = Traits::list(draft.data);
    bool changed = false;
    // Comparing ids is enough, because a move changes no record, and both lists have the same
    // length, because moveBefore puts back the entry it takes out. With 1 pinned in 1, 2, 3,
    // moving 2 before 1 takes 2 out, aims at place 0, is held to place 1 by the pinned entry and
    // gives 1, 2, 3 again, so nothing counts as changed.
    for (qsizetype i = 0; i < list.size() && !changed; ++i)
        changed = list.at(i).id != reordered.at(i).id;
    if (changed) {
        Traits::list(draft.data) = reordered;
        draft.data.invalidateStyleCache();
    }
    return edit.commit(Traits::moveLabel());
}

/// The character attribute at a position: the run's inside the text, else what typing there would take.
CharAttr charAttrAtPosition(const Story& story, int position)
{
    // In a story of length 5, positions 0 to 4 read the character's own attribute; 5, or a
    // negative position, asks for the insertion attribute instead.
    const CharAttrPtr attr = position >= 0 && position < story.length() ? story.charAttrAt(position)
                                                                         : story.insertionCharAttr(position);
    // A null attribute means no style and no overrides, which is what a default CharAttr stands
    // for here.
    return attr ? *attr : CharAttr();
}

/// Text and objects that use a style to be deleted keep its look as overrides (they still name it);
/// an object style's look is kept as its difference from the replacement's.
template<typename Style>
void keepStyleLook(Draft& draft, Id style, Id replacement);

template<>
void keepStyleLook<CharacterStyle>(Draft& draft, Id style, Id)
{
    // Resolved once, while the style is still in the list; deleteStyle must therefore call this
    // before it removes the entry. The replacement plays no part for text.
    const CharProps resolved = draft.data.characterStyleProps(style);
    const auto namesStyle = [style](const CharAttr& attr) { return attr.style == style; };
    const CharAttrMap keepLook = [&](const CharAttrPtr& attr) -> CharAttrPtr {
        if (!attr || attr->style != style)
            return attr;
        // The style's values go in first and the run's own overrides on top, so formatting set by
        // hand still wins. The style id stays, so that the later remap can find it and put the
        // replacement there.
        CharAttr kept { style, resolved };
        kept.props.overlay(attr->props);
        return makeCharAttr(kept);
    };
    for (const Id id : draft.data.storyIds()) {
        // Tested on the shared record so that stories without the style are never copied.
        if (draft.data.story(id)->anyCharAttr(namesStyle))
            draft.story(id)->rewriteAttrs(keepLook, ParaAttrMap());
    }
}

template<>
void keepStyleLook<ParagraphStyle>(Draft& draft, Id style, Id)
{
    // A paragraph style carries both paragraph and character properties. The first are kept on the
    // paragraph and the second on each of its runs, so both are resolved up front.
    const ParaProps resolvedPara = draft.data.paragraphStyleParaProps(style);
    const CharProps resolvedChars = draft.data.paragraphStyleCharProps(style);
    const CharAttrMap keepChars = [&](const CharAttrPtr& attr) -> CharAttrPtr {
        // Unlike the character style version, a null attribute is not passed through: text without
        // any attribute also got its look from the paragraph style and needs it written down. A
        // character style named by the run is kept.
        CharAttr kept { attr ? attr->style : kNoId, resolvedChars };
        if (attr)
            kept.props.overlay(attr->props);
        return makeCharAttr(kept);
    };
    for (const Id id : draft.data.storiesUsingParagraphStyle(style, false)) {
        Story* story = draft.story(id);
        for (int p = 0; p < story->paragraphCount(); ++p) {
            // A story that uses the style can also have paragraphs in other styles, and those must
            // not be touched.
            const ParaAttrPtr attr = story->paraAttr(p);
            if (!attr || attr->style != style)
                continue;
            ParaProps props = resolvedPara;
            props.overlay(attr->props);
            story->setParaAttr(p, makeParaAttr(style, props));
            const StoryParagraph paragraph = story->paragraph(p);
            // The separator that ends a paragraph has a character attribute too, so it is
            // included. A paragraph at 10 with length 5 and a separator maps 6 positions, 10 to
            // 15; a last paragraph without one maps 5.
            story->mapCharAttrs(
                paragraph.start, paragraph.length + (paragraph.endsWithSeparator ? 1 : 0), keepChars);
        }
    }
}

template<>
void keepStyleLook<ObjectStyle>(Draft& draft, Id style, Id replacement)
{
    // Only what the replacement does differently has to become an override. A property on which
    // both styles agree is left out, so the object goes on following the replacement for it.
    const ObjectProps diff = appearanceDiff(
        draft.data.objectStyleAppearance(style), draft.data.objectStyleAppearance(replacement));
    for (const Id id : draft.data.objectIds()) {
        // The style is tested on the shared record; draft.object() is asked for only when the
        // object has to be written.
        if (draft.data.object(id)->style != style)
            continue;
        PageObject* object = draft.object(id);
        ObjectProps props = diff;
        props.overlay(object->props);
        object->props = props;
    }
}

// The order of the steps matters. The look is kept while the style can still be resolved, children
// and next styles are detached while the list is still whole, then the entry goes, and last the
// remap moves the remaining references to the replacement. The refusals all come before the first
// change.
template<typename Style>
bool deleteStyle(Document::Private& d, Id style, Id replacement, bool keepFormatting)
{
    using Traits = StyleKindTraits<Style>;
    Document::Edit edit(d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    QList<Style>& list = Traits::list(draft.data);
    const int index = indexOfId(list, style);
    if (index < 0)
        return edit.refuse(Traits::noSuchStyle());
    if (Traits::isBuiltIn(style))
        return edit.refuse(style == kBasicParagraphStyle
                ? QStringLiteral("[Basic Paragraph] cannot be deleted.")
                : QStringLiteral("The basic frame styles cannot be deleted."));
    // kNoId is accepted as a replacement and leaves the users of the style without one. The style
    // itself is not, since the references would go on naming a deleted entry.
    if (replacement == style || (replacement != kNoId && indexOfId(list, replacement) < 0))
        return edit.refuse(kChooseReplacement);

    if (keepFormatting)
        keepStyleLook<Style>(draft, style, replacement);

    // Children move up to the deleted style's parent, not to the replacement: with 7 based on 5
    // and 5 based on 3, deleting 5 leaves 7 based on 3. Using the replacement could base a style
    // on itself, when 7 is the replacement. This runs before the remap, so that no basedOn link
    // still names the deleted style by then. The parent is read first because index is no longer
    // valid for it after the removal.
    const Id parent = list.at(index).basedOn;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).basedOn == style)
            list[i].basedOn = parent;
    }
    clearNextStyle(list, style);
    list.removeAt(index);

    IdRemap remap;
    // Only the member for this kind is set, because the id is looked up in the list of this kind
    // alone.
    Traits::setRemap(remap, replaceId(style, replacement));
    applyIdRemap(draft, remap);
    draft.data.invalidateStyleCache();
    return edit.commit(Traits::deleteLabel());
}

} // namespace

Id Document::addCharacterStyle(const CharacterStyle& style)
{
    return addStyle(*d, style);
}

Id Document::addParagraphStyle(const ParagraphStyle& style)
{
    return addStyle(*d, style);
}

Id Document::addObjectStyle(const ObjectStyle& style)
{
    return addStyle(*d, style);
}

bool Document::setCharacterStyleOptions(const CharacterStyle& style)
{
    return setStyleOptions(*d, style);
}

bool Document::setParagraphStyleOptions(const ParagraphStyle& style)
{
    return setStyleOptions(*d, style);
}

bool Document::setObjectStyleOptions(const ObjectStyle& style)
{
    return setStyleOptions(*d, style);
}

// Both arguments are plain ids, so the kind of style has to be named; the compiler cannot deduce
// it as it does for the add and options calls.
bool Document::moveCharacterStyle(Id style, Id before)
{
    return moveStyle<CharacterStyle>(*d, style, before);
}

bool Document::moveParagraphStyle(Id style, Id before)
{
    return moveStyle<ParagraphStyle>(*d, style, before);
}

bool Document::moveObjectStyle(Id style, Id before)
{
    return moveStyle<ObjectStyle>(*d, style, before);
}

// Gives the style the look found at the position, then puts the style on the run there. Properties
// that neither the run nor its character style sets keep the value the style had.
bool Document::redefineCharacterStyle(Id style, Id story, int position)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const int index = indexOfId(draft.data.characterStyles, style);
    const Story* source = draft.data.story(story);
    if (index < 0 || !source)
        return edit.refuse(kNoStyleOrStory);
    const CharAttr attr = charAttrAtPosition(*source, position);
    CharacterStyle redefined = draft.data.characterStyles.at(index);
    // Text in another character style brings that style's resolved values along, under the run's
    // own overrides. If it is already in this style, those values are in the redefined copy from
    // the start.
    if (attr.style != kNoId && attr.style != style)
        redefined.props.overlay(draft.data.characterStyleProps(attr.style));
    redefined.props.overlay(attr.props);

    // Runs with equal attributes count as one, so the whole stretch of that look takes the style.
    std::optional<StoryRun> holder;
    // The range is half open: a run at 4 with length 3 holds positions 4, 5 and 6. At the very end
    // of the story no run holds the position, so holder stays empty and the style is redefined
    // without changing text.
    source->forEachRun(0, -1, [&](const StoryRun& run) {
        if (position >= run.start && position < run.start + run.length)
            holder = run;
    });

    draft.data.characterStyles[index] = redefined;
    draft.data.invalidateStyleCache();
    if (holder) {
        // The overrides are now part of the style. The run gets the bare style, so later changes
        // to the style show in it.
        const CharAttrPtr styled = makeCharAttr(CharAttr { style, CharProps() });
        draft.story(story)->mapCharAttrs(
            holder->start, holder->length, [&](const CharAttrPtr&) { return styled; });
    }
    return edit.commit(QStringLiteral("Redefine Character Style"));
}

bool Document::redefineParagraphStyle(Id style, Id story, int position)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const int index = indexOfId(draft.data.paragraphStyles, style);
    const Story* source = draft.data.story(story);
    if (index < 0 || !source)
        return edit.refuse(kNoStyleOrStory);
    const int paragraphIndex = source->paragraphAt(position);
    const ParaAttrPtr paraAttrPtr = source->paraAttr(paragraphIndex);
    const ParaAttr paraAttr = paraAttrPtr ? *paraAttrPtr : ParaAttr();
    // Both attributes are copied by value before anything is written, so the changes to the style
    // and the story below do not affect them.
    const CharAttr charAttr = charAttrAtPosition(*source, position);

    ParagraphStyle redefined = draft.data.paragraphStyles.at(index);
    // The later overlay wins, so the layers go in from weakest to strongest. For characters that
    // is the other paragraph style, then the character style at the position, then the run's
    // overrides; for the paragraph it is the other style, then the paragraph's overrides.
    if (paraAttr.style != kNoId && paraAttr.style != style) {
        redefined.chars.overlay(draft.data.paragraphStyleCharProps(paraAttr.style));
        redefined.para.overlay(draft.data.paragraphStyleParaProps(paraAttr.style));
    }
    redefined.para.overlay(paraAttr.props);
    if (charAttr.style != kNoId)
        redefined.chars.overlay(draft.data.characterStyleProps(charAttr.style));
    redefined.chars.overlay(charAttr.props);
    draft.data.paragraphStyles[index] = redefined;
    draft.data.invalidateStyleCache();

    Story* target = draft.story(story);
    // The paragraph takes the redefined style with no overrides of its own, as the style now holds
    // them.
    target->setParaAttr(paragraphIndex, makeParaAttr(style, ParaProps()));
    // The overrides now held by the style would otherwise be applied twice.
    const StoryParagraph paragraph = target->paragraph(paragraphIndex);
    target->mapCharAttrs(paragraph.start, paragraph.length + (paragraph.endsWithSeparator ? 1 : 0),
        [&](const CharAttrPtr& attr) -> CharAttrPtr {
            if (!attr)
                return attr;
            // Only the overrides taken from the position are removed, across the whole paragraph.
            // The runs keep their character style and any other overrides they have.
            CharAttr trimmed = *attr;
            trimmed.props.unset(charAttr.props);
            return makeCharAttr(trimmed);
        });
    return edit.commit(QStringLiteral("Redefine Paragraph Style"));
}

bool Document::redefineObjectStyle(Id style, Id object)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const int index = indexOfId(draft.data.objectStyles, style);
    const PageObject* source = draft.data.object(object);
    if (index < 0 || !source)
        return edit.refuse(QStringLiteral("No such style or object."));
    ObjectStyle redefined = draft.data.objectStyles.at(index);
    // An object already in this style differs from it only by its overrides, so these are laid
    // over the style. For any other object the full appearance counts, and the style's properties
    // are replaced by its difference from the parent style, so values equal to the parent's stay
    // inherited.
    if (source->style == style)
        redefined.props.overlay(source->props);
    else
        redefined.props = appearanceDiff(
            draft.data.appearance(*source), draft.data.objectStyleAppearance(redefined.basedOn));
    draft.data.objectStyles[index] = redefined;
    draft.data.invalidateStyleCache();
    // Asked for only after the last use of source, whose appearance had to be read with the old
    // style and overrides still in place.
    PageObject* target = draft.object(object);
    target->style = style;
    target->props = ObjectProps();
    return edit.commit(QStringLiteral("Redefine Object Style"));
}

// Without keepFormatting, the text simply takes on the look of the replacement, or of no character
// style when the replacement is kNoId.
bool Document::deleteCharacterStyle(Id style, Id replacement, bool keepFormatting)
{
    return deleteStyle<CharacterStyle>(*d, style, replacement, keepFormatting);
}

bool Document::deleteParagraphStyle(Id style, Id replacement, bool keepFormatting)
{
    return deleteStyle<ParagraphStyle>(*d, style, replacement, keepFormatting);
}

bool Document::deleteObjectStyle(Id style, Id replacement, bool keepFormatting)
{
    return deleteStyle<ObjectStyle>(*d, style, replacement, keepFormatting);
}

} // namespace qv::model
