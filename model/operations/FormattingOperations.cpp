// Character and paragraph formatting operations of Document: overrides, styles and hyperlinks.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/story/Story.h"

#include <functional>
#include <utility>

namespace qv::model {

using qv::core::Id;

namespace {

const QString kCharacterFormatting = QStringLiteral("Character Formatting");
const QString kParagraphFormatting = QStringLiteral("Paragraph Formatting");

/// The run attribute with its overrides changed by `edit`; plain text when nothing is left.
CharAttrPtr editedCharAttr(const CharAttrPtr& attr, const std::function<void(CharAttr&)>& edit)
{
    CharAttr changed = attr ? *attr : CharAttr {};
    edit(changed);
    return makeCharAttr(changed);
}

/// The paragraph attribute changed by `edit`; none when nothing is left.
ParaAttrPtr editedParaAttr(const ParaAttrPtr& attr, const std::function<void(ParaAttr&)>& edit)
{
    ParaAttr changed = attr ? *attr : ParaAttr {};
    edit(changed);
    return makeParaAttr(changed.style, changed.props);
}

/// Drops every character override, the style kept.
CharAttrPtr withoutCharOverrides(const CharAttrPtr& attr)
{
    if (!attr)
        return attr;
    return editedCharAttr(attr, [](CharAttr& a) { a.props = CharProps {}; });
}

/// Drops every paragraph override, the style kept.
ParaAttrPtr withoutParaOverrides(const ParaAttrPtr& attr)
{
    if (!attr)
        return attr;
    return editedParaAttr(attr, [](ParaAttr& a) { a.props = ParaProps {}; });
}

/// The run function of removing links: a link the character style gives is masked by an
/// empty override, since unsetting the override alone would let it show again.
CharAttrMap linkRemover(const DocumentData& data)
{
    return [&data](const CharAttrPtr& attr) -> CharAttrPtr {
        if (!attr)
            return attr;
        return editedCharAttr(attr, [&data](CharAttr& a) {
            a.props.hyperlink.reset();
            const std::optional<QString> styleLink = data.characterStyleProps(a.style).hyperlink;
            if (styleLink && !styleLink->isEmpty())
                a.props.hyperlink = QString();
        });
    };
}

/// Maps the runs of a clamped range in a draft and commits the result under `label`.
bool commitCharMap(Document::Edit& edit, Id story, int start, int length, const QString& label,
    const CharAttrMap& map)
{
    Draft& draft = edit.draft();
    draft.story(story)->mapCharAttrs(start, length, map);
    return edit.commit(label);
}

/// Maps the attributes of the paragraphs a clamped range touches in a draft and commits the result.
bool commitParaMap(Document::Edit& edit, Id story, int start, int length, const ParaAttrMap& map)
{
    Draft& draft = edit.draft();
    Story* edited = draft.story(story);
    const auto [first, last] = edited->paragraphSpan(start, length);
    edited->mapParaAttrs(first, last, map);
    return edit.commit(kParagraphFormatting);
}

/// Whether a clear of overrides takes those of `part`.
bool clears(ClearOverrides clear, ClearOverrides part)
{
    return clear == part || clear == ClearOverrides::all;
}

/// The range from the start of the first touched paragraph to the end of the last one,
/// its separator included, so that the separators' formats change with the text.
std::pair<int, int> wholeParagraphs(const Story& story, int first, int last)
{
    const StoryParagraph from = story.paragraph(first);
    const StoryParagraph to = story.paragraph(last);
    const int end = to.start + to.length + (to.endsWithSeparator ? 1 : 0);
    return { from.start, end - from.start };
}

} // namespace

bool Document::applyCharProps(Id story, int start, int length, const CharProps& props)
{
    Edit edit(*d);
    if (!edit || !edit.clampedStory(story, start, length))
        return false;
    if (props.isEmpty())
        return true;
    return commitCharMap(edit, story, start, length, kCharacterFormatting, [&props](const CharAttrPtr& attr) {
        return editedCharAttr(attr, [&props](CharAttr& a) { a.props.overlay(props); });
    });
}

bool Document::clearCharProps(Id story, int start, int length, const CharProps& which)
{
    Edit edit(*d);
    if (!edit || !edit.clampedStory(story, start, length))
        return false;
    if (which.isEmpty())
        return true;
    return commitCharMap(edit, story, start, length, kCharacterFormatting, [&which](const CharAttrPtr& attr) {
        if (!attr)
            return attr;
        return editedCharAttr(attr, [&which](CharAttr& a) { a.props.unset(which); });
    });
}

bool Document::applyParaProps(Id story, int start, int length, const ParaProps& props)
{
    Edit edit(*d);
    if (!edit || !edit.clampedStory(story, start, length))
        return false;
    if (props.isEmpty())
        return true;
    return commitParaMap(edit, story, start, length, [&props](const ParaAttrPtr& attr) {
        return editedParaAttr(attr, [&props](ParaAttr& a) { a.props.overlay(props); });
    });
}

bool Document::clearParaProps(Id story, int start, int length, const ParaProps& which)
{
    Edit edit(*d);
    if (!edit || !edit.clampedStory(story, start, length))
        return false;
    if (which.isEmpty())
        return true;
    return commitParaMap(edit, story, start, length, [&which](const ParaAttrPtr& attr) {
        if (!attr)
            return attr;
        return editedParaAttr(attr, [&which](ParaAttr& a) { a.props.unset(which); });
    });
}

bool Document::applyCharacterStyle(Id story, int start, int length, Id style, bool clearOverrides)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (style != qv::core::kNoId && !d->current->characterStyle(style))
        return edit.refuse(QStringLiteral("No such character style."));
    if (!edit.clampedStory(story, start, length))
        return false;
    return commitCharMap(edit, story, start, length, QStringLiteral("Apply Character Style"),
        [=](const CharAttrPtr& attr) {
            return editedCharAttr(attr, [=](CharAttr& a) {
                a.style = style;
                if (clearOverrides)
                    a.props = CharProps {};
            });
        });
}

bool Document::applyParagraphStyle(Id story, int start, int length, Id style, ClearOverrides clear)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (style != qv::core::kNoId && !d->current->paragraphStyle(style))
        return edit.refuse(QStringLiteral("No such paragraph style."));
    if (!edit.clampedStory(story, start, length))
        return false;
    const bool clearPara = clears(clear, ClearOverrides::paragraph);
    const bool clearChars = clears(clear, ClearOverrides::character);

    Draft& draft = edit.draft();
    Story* edited = draft.story(story);
    const auto [first, last] = edited->paragraphSpan(start, length);
    edited->mapParaAttrs(first, last, [=](const ParaAttrPtr& attr) {
        return editedParaAttr(attr, [=](ParaAttr& a) {
            a.style = style;
            if (clearPara)
                a.props = ParaProps {};
        });
    });
    if (clearChars) {
        const auto [from, count] = wholeParagraphs(*edited, first, last);
        edited->mapCharAttrs(from, count, &withoutCharOverrides);
    }
    return edit.commit(QStringLiteral("Apply Paragraph Style"));
}

bool Document::clearOverrides(Id story, int start, int length, ClearOverrides clear)
{
    Edit edit(*d);
    if (!edit || !edit.clampedStory(story, start, length))
        return false;
    if (clear == ClearOverrides::none)
        return true;
    const bool clearPara = clears(clear, ClearOverrides::paragraph);
    const bool clearChars = clears(clear, ClearOverrides::character);

    Draft& draft = edit.draft();
    Story* edited = draft.story(story);
    const auto [first, last] = edited->paragraphSpan(start, length);
    if (clearPara)
        edited->mapParaAttrs(first, last, &withoutParaOverrides);
    if (clearChars) {
        // A caret clears its whole paragraphs; a selection exactly its own text.
        const auto [from, count]
            = length == 0 ? wholeParagraphs(*edited, first, last) : std::pair { start, length };
        edited->mapCharAttrs(from, count, &withoutCharOverrides);
    }
    return edit.commit(QStringLiteral("Clear Overrides"));
}

bool Document::setHyperlink(Id story, int start, int length, const QString& url)
{
    const QString link = url.trimmed();
    if (link.isEmpty())
        return removeHyperlink(story, start, length);
    Edit edit(*d);
    if (!edit || !edit.clampedStory(story, start, length))
        return false;
    if (length == 0)
        return edit.refuse(QStringLiteral("Select the text of the link."));
    return commitCharMap(
        edit, story, start, length, QStringLiteral("Hyperlink"), [&link](const CharAttrPtr& attr) {
            return editedCharAttr(attr, [&link](CharAttr& a) { a.props.hyperlink = link; });
        });
}

bool Document::removeHyperlink(Id story, int start, int length)
{
    Edit edit(*d);
    if (!edit || !edit.clampedStory(story, start, length))
        return false;
    Draft& draft = edit.draft();
    draft.story(story)->mapCharAttrs(start, length, linkRemover(draft.data));
    return edit.commit(QStringLiteral("Remove Hyperlink"));
}

} // namespace qv::model
