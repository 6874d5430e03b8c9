// Character and paragraph formatting operations of Document: overrides, styles and hyperlinks.

#include "model/document/Document.h"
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
bool commitCharMap(Document::Private& d, Id story, int start, int length, const QString& label,
    const CharAttrMap& map)
{
    Draft draft(d);
    draft.story(story)->mapCharAttrs(start, length, map);
    return d.commit(label, draft, nullptr);
}

/// Maps the attributes of the paragraphs a clamped range touches in a draft and commits the result.
bool commitParaMap(Document::Private& d, Id story, int start, int length, const ParaAttrMap& map)
{
    Draft draft(d);
    Story* edited = draft.story(story);
    const auto [first, last] = edited->paragraphSpan(start, length);
    edited->mapParaAttrs(first, last, map);
    return d.commit(kParagraphFormatting, draft, nullptr);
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
    if (!d->checkWritable() || !d->storyForEdit(story, start, length))
        return false;
    if (props.isEmpty())
        return true;
    return commitCharMap(*d, story, start, length, kCharacterFormatting, [&props](const CharAttrPtr& attr) {
        return editedCharAttr(attr, [&props](CharAttr& a) { a.props.overlay(props); });
    });
}

bool Document::clearCharProps(Id story, int start, int length, const CharProps& which)
{
    if (!d->checkWritable() || !d->storyForEdit(story, start, length))
        return false;
    if (which.isEmpty())
        return true;
    return commitCharMap(*d, story, start, length, kCharacterFormatting, [&which](const CharAttrPtr& attr) {
        if (!attr)
            return attr;
        return editedCharAttr(attr, [&which](CharAttr& a) { a.props.unset(which); });
    });
}

bool Document::applyParaProps(Id story, int start, int length, const ParaProps& props)
{
    if (!d->checkWritable() || !d->storyForEdit(story, start, length))
        return false;
    if (props.isEmpty())
        return true;
    return commitParaMap(*d, story, start, length, [&props](const ParaAttrPtr& attr) {
        return editedParaAttr(attr, [&props](ParaAttr& a) { a.props.overlay(props); });
    });
}

bool Document::clearParaProps(Id story, int start, int length, const ParaProps& which)
{
    if (!d->checkWritable() || !d->storyForEdit(story, start, length))
        return false;
    if (which.isEmpty())
        return true;
    return commitParaMap(*d, story, start, length, [&which](const ParaAttrPtr& attr) {
        if (!attr)
            return attr;
        return editedParaAttr(attr, [&which](ParaAttr& a) { a.props.unset(which); });
    });
}

bool Document::applyCharacterStyle(Id story, int start, int length, Id style, bool clearOverrides)
{
    if (!d->checkWritable())
        return false;
    if (style != qv::core::kNoId && !d->current->characterStyle(style)) {
        d->lastError = QStringLiteral("No such character style.");
        return false;
    }
    if (!d->storyForEdit(story, start, length))
        return false;
    return commitCharMap(*d, story, start, length, QStringLiteral("Apply Character Style"),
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
    if (!d->checkWritable())
        return false;
    if (style != qv::core::kNoId && !d->current->paragraphStyle(style)) {
        d->lastError = QStringLiteral("No such paragraph style.");
        return false;
    }
    if (!d->storyForEdit(story, start, length))
        return false;
    const bool clearPara = clears(clear, ClearOverrides::paragraph);
    const bool clearChars = clears(clear, ClearOverrides::character);

    Draft draft(*d);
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
    return d->commit(QStringLiteral("Apply Paragraph Style"), draft, nullptr);
}

bool Document::clearOverrides(Id story, int start, int length, ClearOverrides clear)
{
    if (!d->checkWritable() || !d->storyForEdit(story, start, length))
        return false;
    if (clear == ClearOverrides::none)
        return true;
    const bool clearPara = clears(clear, ClearOverrides::paragraph);
    const bool clearChars = clears(clear, ClearOverrides::character);

    Draft draft(*d);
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
    return d->commit(QStringLiteral("Clear Overrides"), draft, nullptr);
}

bool Document::setHyperlink(Id story, int start, int length, const QString& url)
{
    const QString link = url.trimmed();
    if (link.isEmpty())
        return removeHyperlink(story, start, length);
    if (!d->checkWritable() || !d->storyForEdit(story, start, length))
        return false;
    if (length == 0) {
        d->lastError = QStringLiteral("Select the text of the link.");
        return false;
    }
    return commitCharMap(
        *d, story, start, length, QStringLiteral("Hyperlink"), [&link](const CharAttrPtr& attr) {
            return editedCharAttr(attr, [&link](CharAttr& a) { a.props.hyperlink = link; });
        });
}

bool Document::removeHyperlink(Id story, int start, int length)
{
    if (!d->checkWritable() || !d->storyForEdit(story, start, length))
        return false;
    Draft draft(*d);
    draft.story(story)->mapCharAttrs(start, length, linkRemover(draft.data));
    return d->commit(QStringLiteral("Remove Hyperlink"), draft, nullptr);
}

} // namespace qv::model
