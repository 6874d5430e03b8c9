// Formatting applied to the whole text target as one undo step, or to the typing format at a
// caret inside text.

#include "ui/panels/targets/TextTarget.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

namespace qv::ui {

namespace {

// Deferred: the whole step announces one change at its end.
constexpr int kDeferredMacro = 1;

/// Runs `perRange` on every range inside one undo step named `label` (joining a macro already
/// open, such as a scrub); true when any range succeeded.
template<typename PerRange>
bool applyToRanges(model::Document* document, const TextTarget& target, const QString& label, PerRange&& perRange)
{
    if (document->isReadOnly())
        return false;
    const bool opened = !document->isInMacro();
    if (opened)
        document->beginMacro(label, kDeferredMacro);
    bool any = false;
    for (const TextTarget::Range& range : target.ranges)
        any = perRange(range) || any;
    if (opened)
        document->endMacro();
    return any;
}

/// The caret's story when the target is a caret inside a paragraph that holds text: the change
/// then goes to the typing format. Null otherwise (an empty paragraph is formatted itself).
const model::Story* caretInText(const model::DocumentData& data, const TextTarget& target, bool* storyGone)
{
    *storyGone = false;
    if (target.kind != TextTarget::caret)
        return nullptr;
    const model::Story* story = data.story(target.ranges.constFirst().story);
    if (!story) {
        *storyGone = true;
        return nullptr;
    }
    return isEmptyParagraphAt(*story, target.ranges.constFirst().start) ? nullptr : story;
}

/// Changes the typing format at the caret with `change`; false without a selection.
template<typename Change>
bool changeTypingFormat(const model::Story& story, model::Selection* selection, int caret, Change&& change)
{
    if (!selection)
        return false;
    model::CharAttr attr = typingCharAttr(story, *selection, caret);
    change(attr);
    selection->setTypingFormat(attr);
    return true;
}

} // namespace

model::CharAttr typingCharAttr(const model::Story& story, const model::Selection& selection, int position)
{
    if (const std::optional<model::CharAttr> typing = selection.typingFormat())
        return *typing;
    const model::CharAttrPtr attr = story.insertionCharAttr(position);
    return attr ? *attr : model::CharAttr();
}

bool isEmptyParagraphAt(const model::Story& story, int position)
{
    return story.paragraph(story.paragraphAt(position)).length == 0;
}

bool applyCharProps(model::Document* document, model::Selection* selection, const TextTarget& target,
    const model::CharProps& props, const QString& label)
{
    if (!document || !target.isUsable() || props.isEmpty())
        return false;
    bool storyGone = false;
    // The snapshot keeps the story alive while it is read.
    const auto data = document->data();
    if (const model::Story* story = caretInText(*data, target, &storyGone))
        return changeTypingFormat(*story, selection, target.ranges.constFirst().start,
            [&](model::CharAttr& attr) { attr.props.overlay(props); });
    if (storyGone)
        return false;
    return applyToRanges(document, target, label, [&](const TextTarget::Range& range) {
        return document->applyCharProps(range.story, range.start, range.length, props);
    });
}

bool applyCharacterStyle(model::Document* document, model::Selection* selection, const TextTarget& target,
    quint64 style, bool clearOverrides, const QString& label)
{
    if (!document || !target.isUsable())
        return false;
    bool storyGone = false;
    const auto data = document->data();
    if (const model::Story* story = caretInText(*data, target, &storyGone))
        return changeTypingFormat(*story, selection, target.ranges.constFirst().start, [&](model::CharAttr& attr) {
            attr.style = style;
            if (clearOverrides)
                attr.props = model::CharProps();
        });
    if (storyGone)
        return false;
    return applyToRanges(document, target, label, [&](const TextTarget::Range& range) {
        return document->applyCharacterStyle(range.story, range.start, range.length, style, clearOverrides);
    });
}

bool applyParaProps(
    model::Document* document, const TextTarget& target, const model::ParaProps& props, const QString& label)
{
    if (!document || !target.isUsable() || props.isEmpty())
        return false;
    return applyToRanges(document, target, label, [&](const TextTarget::Range& range) {
        return document->applyParaProps(range.story, range.start, range.length, props);
    });
}

bool applyParagraphStyle(model::Document* document, const TextTarget& target, quint64 style,
    model::ClearOverrides mode, const QString& label)
{
    if (!document || !target.isUsable())
        return false;
    return applyToRanges(document, target, label, [&](const TextTarget::Range& range) {
        return document->applyParagraphStyle(range.story, range.start, range.length, style, mode);
    });
}

bool clearTextOverrides(model::Document* document, model::Selection* selection, const TextTarget& target,
    model::ClearOverrides mode, const QString& label)
{
    if (!document || !target.isUsable() || mode == model::ClearOverrides::none)
        return false;
    if (target.kind == TextTarget::caret && selection && mode != model::ClearOverrides::paragraph) {
        if (const std::optional<model::CharAttr> typing = selection->typingFormat())
            selection->setTypingFormat(model::CharAttr { typing->style, model::CharProps() });
    }
    const auto data = document->data();
    return applyToRanges(document, target, label, [&](const TextTarget::Range& range) {
        int start = range.start;
        int length = range.length;
        if (length <= 0) {
            const model::Story* story = data->story(range.story);
            if (!story)
                return false;
            const model::StoryParagraph paragraph = story->paragraph(story->paragraphAt(range.start));
            start = paragraph.start;
            length = paragraph.length;
        }
        return document->clearOverrides(range.story, start, length, mode);
    });
}

} // namespace qv::ui
