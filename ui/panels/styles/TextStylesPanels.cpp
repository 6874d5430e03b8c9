/*
 * Supplies the character and paragraph kinds of the style list: their rows, the style the text
 * target shows, and the document edits behind each command. A command reads a snapshot and the
 * target that fits it, then edits inside a transaction. Where the style under some text changes
 * but the text must look the same, the resolved look is captured from the snapshot first, and what
 * differs afterwards is put back as local formatting. A caret has no text to format, so creating,
 * redefining or unlinking a character style there can work through the selection's typing format.
 */
#include "ui/panels/styles/TextStylesPanels.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "ui/panels/styles/StyleCopies_p.h"

namespace qv::ui {

namespace {

/// The resolved look of the whole paragraphs a target touches, to put back as local formatting
/// once their style changed under them.
struct StylesTextLook
{
    /// One run piece of a touched paragraph, separator included.
    struct RunLook
    {
        core::Id story = core::kNoId;
        int start = 0;
        int length = 0;
        model::CharProps props;
    };
    /// One touched paragraph, by its start.
    struct ParagraphLook
    {
        core::Id story = core::kNoId;
        int position = 0;
        model::ParaProps props;
    };
    // Both lists hold positions in the text as captured, so between capture and restore formatting
    // may change but no characters may be inserted or removed.
    QList<RunLook> runs;
    QList<ParagraphLook> paragraphs;
};

/// The fields of `wanted` that `current` leaves unset or sets otherwise.
model::CharProps charPropsDiff(const model::CharProps& wanted, const model::CharProps& current)
{
    // Keeps the fields on which both agree, then takes them out of `wanted`. If `wanted` sets bold
    // and size 12 and `current` sets size 12, bold remains. A field that `current` alone sets does
    // not appear in the result.
    model::CharProps same = wanted;
    same.intersectWith(current);
    model::CharProps diff = wanted;
    diff.unset(same);
    return diff;
}

/// The paragraph counterpart of charPropsDiff.
model::ParaProps paraPropsDiff(const model::ParaProps& wanted, const model::ParaProps& current)
{
    model::ParaProps same = wanted;
    same.intersectWith(current);
    model::ParaProps diff = wanted;
    diff.unset(same);
    return diff;
}

/// The end of a paragraph's characters with its separator.
int paragraphEnd(const model::StoryParagraph& paragraph)
{
    // One past the last position: start 10 and length 5 give 16 with a separator, 15 without.
    return paragraph.start + paragraph.length + (paragraph.endsWithSeparator ? 1 : 0);
}

// Widens each range to whole paragraphs, because a paragraph style reaches all their text, not
// just the selected part. Two ranges in one paragraph record it twice with equal entries. Stories
// that are not in the snapshot are skipped.
StylesTextLook captureLook(const model::DocumentData& data, const TextTarget& target)
{
    StylesTextLook look;
    for (const TextTarget::Range& range : target.ranges) {
        const model::Story* story = data.story(range.story);
        if (!story)
            continue;
        const auto [first, last] = story->paragraphSpan(range.start, range.length);
        // `last` is inclusive, so a range of length 0 still captures the paragraph it stands in.
        for (int i = first; i <= last; ++i) {
            const model::StoryParagraph paragraph = story->paragraph(i);
            look.paragraphs.append({ range.story, paragraph.start, data.effectiveParaProps(paragraph.attr) });
            const int end = paragraphEnd(paragraph);
            // An empty paragraph without a separator has no characters; its paragraph entry is
            // kept, but there are no runs to record.
            if (paragraph.start >= end)
                continue;
            story->forEachRun(paragraph.start, end, [&](const model::StoryRun& run) {
                // Cuts the run to the paragraph: for a paragraph from 10 to 16, a run from 5 to 13
                // is recorded as 10 to 13, length 3.
                const int lo = std::max(paragraph.start, run.start);
                const int hi = std::min(run.start + run.length, end);
                if (lo < hi)
                    look.runs.append({ range.story, lo, hi - lo, data.effectiveCharProps(paragraph.attr, run.attr) });
            });
        }
    }
    return look;
}

// Compares the captured look with what the text resolves to now and writes the differences as
// local formatting. It must run in the same transaction as the style change, after it.
// `withParagraphs` is false where only a character style changed, since paragraph properties
// cannot differ then.
void restoreLook(model::Document& document, const StylesTextLook& look, bool withParagraphs)
{
    if (withParagraphs) {
        for (const StylesTextLook::ParagraphLook& entry : look.paragraphs) {
            // Read anew for each entry, so that a paragraph recorded twice is compared with what
            // the first pass already put back. The shared pointer also keeps the snapshot behind
            // `story` alive.
            const std::shared_ptr<const model::DocumentData> data = document.data();
            const model::Story* story = data->story(entry.story);
            if (!story)
                continue;
            const model::ParaProps current = data->effectiveParaProps(story->paraAttr(story->paragraphAt(entry.position)));
            const model::ParaProps diff = paraPropsDiff(entry.props, current);
            // Writing just the differing fields leaves a paragraph without local formatting when
            // its new style already gives the same look.
            if (!diff.isEmpty())
                document.applyParaProps(entry.story, entry.position, 0, diff);
        }
    }
    // Every character change is worked out from one snapshot before any is applied.
    const std::shared_ptr<const model::DocumentData> data = document.data();
    QList<StylesTextLook::RunLook> changes;
    for (const StylesTextLook::RunLook& entry : look.runs) {
        const model::Story* story = data->story(entry.story);
        if (!story)
            continue;
        // An entry never crosses a paragraph boundary, so the attribute at its start holds for all
        // of it.
        const model::ParaAttrPtr paragraph = story->paraAttr(story->paragraphAt(entry.start));
        const int end = entry.start + entry.length;
        // The runs are walked as they are now, since one captured piece may have been split by the
        // edits in between; each part gets its own difference.
        story->forEachRun(entry.start, end, [&](const model::StoryRun& run) {
            const int lo = std::max(entry.start, run.start);
            const int hi = std::min(run.start + run.length, end);
            if (lo >= hi)
                return;
            const model::CharProps diff = charPropsDiff(entry.props, data->effectiveCharProps(paragraph, run.attr));
            if (!diff.isEmpty())
                changes.append({ entry.story, lo, hi - lo, diff });
        });
    }
    for (const StylesTextLook::RunLook& change : std::as_const(changes))
        document.applyCharProps(change.story, change.start, change.length, change.props);
}

/// A row's tooltip: the name, then the based-on, next-style and shortcut lines that are given.
QString styleToolTip(const QString& name, const QString& basedOn, const QString& next, const QString& shortcut)
{
    QStringList lines { name };
    if (!basedOn.isEmpty())
        lines.append(StyleListPanel::tr("Based on: %1").arg(basedOn));
    if (!next.isEmpty())
        lines.append(StyleListPanel::tr("Next style: %1").arg(next));
    if (!shortcut.isEmpty())
        lines.append(StyleListPanel::tr("Shortcut: %1").arg(shortcut));
    return lines.join(QLatin1Char('\n'));
}

/// A style's name, or `fallback` for none or one that no longer exists.
template<typename Style>
QString styleNameOr(const Style* style, const QString& fallback)
{
    return style ? style->name : fallback;
}

} // namespace

// ---- shared ----

TextTarget TextStylesPanelBase::targetIn(const model::DocumentData& data) const
{
    return textTargetOf(data, selection());
}

// Reads the snapshot and the target together so that the ranges match the data. Without a document
// `data` is null and the target stays as default-constructed; callers that dereference `data` test
// isUsable() first.
TextStylesPanelBase::TargetRead TextStylesPanelBase::readTarget() const
{
    TargetRead read { documentData(), {} };
    if (read.data)
        read.target = targetIn(*read.data);
    return read;
}

// The character style and local formatting at the start of the first range, returned by value so
// that it does not depend on the snapshot. The target must have at least one range.
model::CharAttr TextStylesPanelBase::startAttribute(const model::DocumentData& data, const TextTarget& target) const
{
    const TextTarget::Range& range = target.ranges.constFirst();
    const model::Story* story = data.story(range.story);
    if (!story)
        return {};
    if (target.kind == TextTarget::caret && selection())
        return typingCharAttr(*story, *selection(), range.start);
    // No character stands at the end of the story: with length 20, position 19 has an attribute of
    // its own, while position 20 uses the one that inserted text would get.
    const model::CharAttrPtr attr = range.start < story->length() ? story->charAttrAt(range.start)
                                                                  : story->insertionCharAttr(range.start);
    return attr ? *attr : model::CharAttr();
}

// A caret stands for the character before it, except at the start of a paragraph. In a paragraph
// starting at 10, a caret at 14 gives 13, but one at 10 stays at 10, because 9 belongs to the
// paragraph before.
int TextStylesPanelBase::redefinePosition(const model::Story& story, const TextTarget& target)
{
    const int start = target.ranges.constFirst().start;
    if (target.kind != TextTarget::caret)
        return start;
    return story.paragraph(story.paragraphAt(start)).start < start ? start - 1 : start;
}

// ---- Character Styles ----

CharacterStylesPanel::CharacterStylesPanel(QObject* parent)
    : TextStylesPanelBase(QStringLiteral("characterStyles"), tr("Character Styles"), QKeySequence(Qt::SHIFT | Qt::Key_F11), parent)
{
    Texts texts;
    texts.newStyleText = tr("New Character Style");
    texts.loadStylesText = tr("Load Character Styles...");
    texts.loadStylesKind = QStringLiteral("character");
    texts.offerLoadAll = true;
    texts.optionsDialogId = QStringLiteral("characterStyleOptions");
    texts.menuName = QStringLiteral("Type");
    texts.menuSection = QStringLiteral("Character Styles");
    texts.noneText = tr("[None]");
    buildUi(texts);
}

QList<StyleListPanel::Row> CharacterStylesPanel::buildRows(const model::DocumentData& data) const
{
    // The no-style row comes first and counts as built in: it can be applied like a style but not
    // renamed, deleted or dragged.
    QList<Row> rows { { 0, tr("[None]"), true, tr("No character style") } };
    for (const model::CharacterStyle& style : data.characterStyles) {
        const QString basedOn = styleNameOr(data.characterStyle(style.basedOn), tr("[None]"));
        rows.append({ style.id, style.name, false, styleToolTip(style.name, basedOn, QString(), style.shortcut) });
    }
    return rows;
}

StyleListPanel::CurrentStyle CharacterStylesPanel::currentStyle(const model::DocumentData& data) const
{
    CurrentStyle current;
    const TextTarget target = targetIn(data);
    current.hasTarget = target.isUsable();
    if (current.hasTarget)
        current.style = commonCharacterStyle(data, selection(), target, &current.hasOverrides);
    return current;
}

bool CharacterStylesPanel::touchesStyles(const model::ChangeSet& change) const
{
    return !change.characterStyles.isEmpty();
}

bool CharacterStylesPanel::doMove(model::Document& document, quint64 id, quint64 before)
{
    return document.moveCharacterStyle(id, before);
}

bool CharacterStylesPanel::showsOverrideMark(const CurrentStyle& current) const
{
    // A mixed target and one without a character style both come out as 0 here, so local
    // formatting alone does not put "+" on the [None] row.
    return current.style.value_or(0) != 0 && current.hasOverrides;
}

bool CharacterStylesPanel::isStyleUsed(const model::DocumentData& data, quint64 id, bool withDerived) const
{
    return !data.storiesUsingCharacterStyle(id, withDerived).isEmpty();
}

void CharacterStylesPanel::doApply(quint64 id, Qt::KeyboardModifiers modifiers)
{
    const auto [data, target] = readTarget();
    if (!target.isUsable())
        return;
    const QString label = tr("Apply Character Style");
    editInTransaction(label, [&](model::Document& document) {
        // Alt is the one modifier that matters here; Shift makes no difference, unlike for
        // paragraph styles.
        applyCharacterStyle(&document, selection(), target, id, modifiers.testFlag(Qt::AltModifier), label);
    });
}

// The new style is based on the style at the start of the target and takes over the local
// formatting found there. Selected text then gets the style in the same step, while a caret gets
// it through the typing format. Without usable text an empty style is added.
quint64 CharacterStylesPanel::doNew()
{
    const std::shared_ptr<const model::DocumentData> data = documentData();
    if (!data)
        return 0;
    const TextTarget target = targetIn(*data);
    const bool fromText = target.isUsable() && data->story(target.ranges.constFirst().story);
    const bool atCaret = target.kind == TextTarget::caret;
    model::CharacterStyle style;
    if (fromText) {
        const model::CharAttr start = startAttribute(*data, target);
        // A style id that no longer resolves is not passed on as a parent.
        style.basedOn = data->characterStyle(start.style) ? start.style : core::kNoId;
        style.props = start.props;
    }
    quint64 id = 0;
    editInTransaction(tr("New Character Style"), [&](model::Document& document) {
        // Taken from the snapshot before anything is applied; a caret changes no text and needs no
        // look.
        const StylesTextLook look = fromText && !atCaret ? captureLook(*data, target) : StylesTextLook();
        id = document.addCharacterStyle(style);
        if (id == 0 || !fromText || atCaret)
            return;
        for (const TextTarget::Range& range : target.ranges) {
            if (range.length <= 0)
                continue;
            document.applyCharacterStyle(range.story, range.start, range.length, id, false);
            // Removes the overrides that the style now supplies. If the selection starts bold and
            // ends plain, the style is bold, the first part loses its local bold, and restoreLook
            // gives the plain part its difference back.
            document.clearCharProps(range.story, range.start, range.length, style.props);
        }
        restoreLook(document, look, false);
    });
    // The style holds all the formatting that was local, so the typing format names the style and
    // carries no overrides.
    if (id != 0 && fromText && atCaret && selection())
        selection()->setTypingFormat(model::CharAttr { id, {} });
    return id;
}

quint64 CharacterStylesPanel::doDuplicate(model::Document& document, quint64 id)
{
    return addStyleCopy(document, document.data()->characterStyle(id), &model::Document::addCharacterStyle);
}

bool CharacterStylesPanel::doDelete(model::Document& document, quint64 id, quint64 replacement, bool preserveFormatting)
{
    return document.deleteCharacterStyle(id, replacement, preserveFormatting);
}

void CharacterStylesPanel::doRedefine(quint64 id)
{
    const auto [data, target] = readTarget();
    if (!target.isUsable())
        return;
    const core::Id storyId = target.ranges.constFirst().story;
    const model::Story* story = data->story(storyId);
    const model::CharacterStyle* style = data->characterStyle(id);
    if (!story || !style)
        return;
    const QString label = tr("Redefine Character Style");
    const std::optional<model::CharAttr> typing = selection() ? selection()->typingFormat() : std::nullopt;
    // A pending typing format at the caret exists in no character of the text, so the style is
    // built from it directly instead of being read from a position.
    if (target.kind == TextTarget::caret && typing) {
        model::CharacterStyle redefined = *style;
        // The other style's resolved properties go on first and the local ones last, so that the
        // local ones win. If this style has size 10, the typing style size 12 and the local
        // formatting size 14, the result is 14. Fields that neither of them sets keep this style's
        // values.
        if (typing->style != id)
            redefined.props.overlay(data->characterStyleProps(typing->style));
        redefined.props.overlay(typing->props);
        editInTransaction(label, [&](model::Document& document) { document.setCharacterStyleOptions(redefined); });
        // What was local is now part of the style; keeping it would show as an override.
        selection()->setTypingFormat(model::CharAttr { id, {} });
        return;
    }
    const int position = redefinePosition(*story, target);
    editInTransaction(label, [&](model::Document& document) { document.redefineCharacterStyle(id, storyId, position); });
}

void CharacterStylesPanel::doClearOverrides()
{
    const auto [data, target] = readTarget();
    const QString label = tr("Clear Overrides");
    editInTransaction(label, [&](model::Document& document) {
        // Clears character overrides and leaves the paragraph's own; the paragraph panel clears
        // both.
        clearTextOverrides(&document, selection(), target, model::ClearOverrides::character, label);
    });
}

void CharacterStylesPanel::doBreakLink()
{
    const auto [data, target] = readTarget();
    if (!target.isUsable() || !data->story(target.ranges.constFirst().story))
        return;
    if (target.kind != TextTarget::caret) {
        editInTransaction(tr("Break Link to Style"), [&](model::Document& document) {
            // The look covers whole paragraphs although the style comes off the target alone. Text
            // outside it has not changed, so it yields no difference and gets no formatting.
            const StylesTextLook look = captureLook(*data, target);
            applyCharacterStyle(&document, selection(), target, 0, false, QString());
            restoreLook(document, look, false);
        });
        return;
    }
    if (!selection())
        return;
    // At a caret just the typing format changes and no transaction is opened. The style's resolved
    // properties are laid down first and the local ones over them, so what is typed next looks the
    // same without the style.
    const model::CharAttr start = startAttribute(*data, target);
    model::CharProps props = data->characterStyleProps(start.style);
    props.overlay(start.props);
    selection()->setTypingFormat(model::CharAttr { core::kNoId, props });
}

bool CharacterStylesPanel::doRename(model::Document& document, quint64 id, const QString& name)
{
    return renameStyleCopy(document, document.data()->characterStyle(id), name, &model::Document::setCharacterStyleOptions);
}

// ---- Paragraph Styles ----

namespace {
// "[Basic Paragraph]", the built-in paragraph style of every document.
constexpr quint64 kBasicParagraph = 5;
} // namespace

ParagraphStylesPanel::ParagraphStylesPanel(QObject* parent)
    : TextStylesPanelBase(QStringLiteral("paragraphStyles"), tr("Paragraph Styles"), QKeySequence(Qt::Key_F11), parent)
{
    Texts texts;
    texts.newStyleText = tr("New Paragraph Style");
    texts.loadStylesText = tr("Load Paragraph Styles...");
    texts.loadStylesKind = QStringLiteral("paragraph");
    texts.offerLoadAll = true;
    texts.optionsDialogId = QStringLiteral("paragraphStyleOptions");
    texts.menuName = QStringLiteral("Type");
    texts.menuSection = QStringLiteral("Paragraph Styles");
    texts.noneText = tr("[No Paragraph Style]");
    buildUi(texts);
}

QList<StyleListPanel::Row> ParagraphStylesPanel::buildRows(const model::DocumentData& data) const
{
    // There is no row for "no style" here; the built-in row is a real style of the document, and
    // text leaves its style through doBreakLink.
    QList<Row> rows;
    for (const model::ParagraphStyle& style : data.paragraphStyles) {
        const QString basedOn = styleNameOr(data.paragraphStyle(style.basedOn), tr("[No Paragraph Style]"));
        const QString next = styleNameOr(data.paragraphStyle(style.nextStyle), tr("[Same Style]"));
        rows.append({ style.id, style.name, style.id == kBasicParagraph, styleToolTip(style.name, basedOn, next, style.shortcut) });
    }
    return rows;
}

StyleListPanel::CurrentStyle ParagraphStylesPanel::currentStyle(const model::DocumentData& data) const
{
    CurrentStyle current;
    const TextTarget target = targetIn(data);
    current.hasTarget = target.isUsable();
    if (current.hasTarget)
        current.style = commonParagraphStyle(data, target, &current.hasOverrides);
    return current;
}

bool ParagraphStylesPanel::touchesStyles(const model::ChangeSet& change) const
{
    return !change.paragraphStyles.isEmpty();
}

bool ParagraphStylesPanel::doMove(model::Document& document, quint64 id, quint64 before)
{
    return document.moveParagraphStyle(id, before);
}

bool ParagraphStylesPanel::isStyleUsed(const model::DocumentData& data, quint64 id, bool withDerived) const
{
    return !data.storiesUsingParagraphStyle(id, withDerived).isEmpty();
}

quint64 ParagraphStylesPanel::defaultReplacement() const
{
    // Being built in, this style cannot be among those deleted, so it is still there to take over.
    return kBasicParagraph;
}

void ParagraphStylesPanel::doApply(quint64 id, Qt::KeyboardModifiers modifiers)
{
    const auto [data, target] = readTarget();
    if (!target.isUsable())
        return;
    // Alt clears all overrides, Alt with Shift the paragraph ones, and Shift without Alt none.
    model::ClearOverrides mode = model::ClearOverrides::none;
    if (modifiers.testFlag(Qt::AltModifier))
        mode = modifiers.testFlag(Qt::ShiftModifier) ? model::ClearOverrides::paragraph : model::ClearOverrides::all;
    const QString label = tr("Apply Paragraph Style");
    editInTransaction(label, [&](model::Document& document) { applyParagraphStyle(&document, target, id, mode, label); });
    // The typing format is kept in the selection, not in the text, so clearing everything at a
    // caret has to empty it separately. Its character style stays.
    if (mode != model::ClearOverrides::all || target.kind != TextTarget::caret || !selection())
        return;
    if (const std::optional<model::CharAttr> typing = selection()->typingFormat())
        selection()->setTypingFormat(model::CharAttr { typing->style, {} });
}

// Takes the first paragraph's style as parent, and its local paragraph formatting and the local
// character formatting at the start of the target as the style's own. All touched paragraphs then
// get the style and keep their look, in one step.
quint64 ParagraphStylesPanel::doNew()
{
    const std::shared_ptr<const model::DocumentData> data = documentData();
    if (!data)
        return 0;
    const TextTarget target = targetIn(*data);
    const model::Story* story = target.isUsable() ? data->story(target.ranges.constFirst().story) : nullptr;
    model::ParagraphStyle style;
    if (story) {
        const model::ParaAttrPtr attr = story->paraAttr(story->paragraphAt(target.ranges.constFirst().start));
        if (attr) {
            style.basedOn = data->paragraphStyle(attr->style) ? attr->style : core::kNoId;
            style.para = attr->props;
        }
        // Just the local properties are taken; a character style at that place does not become
        // part of the paragraph style.
        style.chars = startAttribute(*data, target).props;
    }
    quint64 id = 0;
    editInTransaction(tr("New Paragraph Style"), [&](model::Document& document) {
        // Captured before the style is applied, since restoreLook compares against this state.
        const StylesTextLook look = story ? captureLook(*data, target) : StylesTextLook();
        id = document.addParagraphStyle(style);
        if (id == 0 || !story)
            return;
        // Applied without clearing, so that the loop below can remove exactly the fields the style
        // holds and leave other overrides alone.
        applyParagraphStyle(&document, target, id, model::ClearOverrides::none, QString());
        // Every paragraph the style went to sheds the overrides the style now holds, so that
        // none of them shows "+" for formatting equal to its style; the look then puts back
        // only what differs.
        for (const TextTarget::Range& range : target.ranges) {
            // The ranges are measured in the old snapshot; they still fit because these edits
            // change formatting, not text.
            const model::Story* before = data->story(range.story);
            if (!before)
                continue;
            const auto [first, last] = before->paragraphSpan(range.start, range.length);
            const int from = before->paragraph(first).start;
            const int to = paragraphEnd(before->paragraph(last));
            // Stops one short so that the range ends inside the last paragraph: for paragraphs
            // filling 10 to 21 the length is 10 and the end 20, whereas 21 is where the next
            // paragraph starts. An empty paragraph without a separator would give -1, hence the
            // lower bound of 0.
            document.clearParaProps(range.story, from, std::max(0, to - from - 1), style.para);
            if (to > from)
                document.clearCharProps(range.story, from, to - from, style.chars);
        }
        restoreLook(document, look, true);
    });
    if (id != 0 && target.kind == TextTarget::caret && selection()) {
        // The typing format would otherwise still carry fields the new style now supplies. Its
        // character style and its other overrides stay.
        if (std::optional<model::CharAttr> typing = selection()->typingFormat()) {
            typing->props.unset(style.chars);
            selection()->setTypingFormat(typing);
        }
    }
    return id;
}

quint64 ParagraphStylesPanel::doDuplicate(model::Document& document, quint64 id)
{
    return addStyleCopy(document, document.data()->paragraphStyle(id), &model::Document::addParagraphStyle);
}

bool ParagraphStylesPanel::doDelete(model::Document& document, quint64 id, quint64 replacement, bool preserveFormatting)
{
    return document.deleteParagraphStyle(id, replacement, preserveFormatting);
}

void ParagraphStylesPanel::doRedefine(quint64 id)
{
    const auto [data, target] = readTarget();
    if (!target.isUsable())
        return;
    const core::Id storyId = target.ranges.constFirst().story;
    const model::Story* story = data->story(storyId);
    if (!story)
        return;
    const int position = redefinePosition(*story, target);
    // A target of one paragraph: the look is protected there, while other paragraphs of the style
    // are meant to follow the new definition.
    const TextTarget one { TextTarget::caret, { { storyId, position, 0 } } };
    editInTransaction(tr("Redefine Paragraph Style"), [&](model::Document& document) {
        const StylesTextLook look = captureLook(*data, one);
        // The style takes its look from one position, so other runs of the paragraph may come out
        // different and are put back. If the style was not redefined, there is nothing to restore.
        if (document.redefineParagraphStyle(id, storyId, position))
            restoreLook(document, look, true);
    });
}

void ParagraphStylesPanel::doClearOverrides()
{
    const auto [data, target] = readTarget();
    const QString label = tr("Clear Overrides");
    editInTransaction(label, [&](model::Document& document) {
        clearTextOverrides(&document, selection(), target, model::ClearOverrides::all, label);
    });
}

void ParagraphStylesPanel::doBreakLink()
{
    const auto [data, target] = readTarget();
    if (!target.isUsable())
        return;
    editInTransaction(tr("Break Link to Style"), [&](model::Document& document) {
        const StylesTextLook look = captureLook(*data, target);
        // Overrides are kept, and restoreLook then adds as local formatting what the style used to
        // supply. A caret needs no separate path here, because the paragraph around it is what
        // loses the style.
        applyParagraphStyle(&document, target, 0, model::ClearOverrides::none, QString());
        restoreLook(document, look, true);
    });
}

bool ParagraphStylesPanel::doRename(model::Document& document, quint64 id, const QString& name)
{
    return renameStyleCopy(document, document.data()->paragraphStyle(id), name, &model::Document::setParagraphStyleOptions);
}

} // namespace qv::ui
