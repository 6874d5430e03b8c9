// Text editing and typing operations of Document: replace, insert and delete text, paragraph breaks.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/fragments/Fragments.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

#include <algorithm>

namespace qv::model {

using qv::core::Id;

QString normalizeInsertedText(const QString& text)
{
    return cleanPlainText(text);
}

// Insertion, deletion and replacement all come through here: the old range is removed first, then
// the new text goes in at the same position.
bool Document::replaceText(Id story, int position, int length, const QString& text, bool typing,
    const std::optional<CharAttr>& attributes)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!edit.clampedStory(story, position, length))
        return false;
    const QString inserted = normalizeInsertedText(text);
    // Nothing to remove and nothing to insert counts as success, without a commit.
    if (length == 0 && inserted.isEmpty())
        return true;

    Draft& draft = edit.draft();
    Story* edited = draft.story(story);

    // Chosen before the removal, which would lose the attribute of the replaced text.
    CharAttrPtr attr;
    if (attributes)
        attr = makeCharAttr(*attributes);
    else if (length == 0)
        attr = edited->insertionCharAttr(position);
    else
        attr = edited->charAttrAt(position);

    if (length > 0) {
        QList<TextAnchor> removed;
        edited->remove(position, length, &removed);
        // Objects anchored in the removed text go with it. That can take the edited story along,
        // so `edited` must not be used before the check below.
        draft.deleteAnchored(removed);
        // A frame anchored in the removed text may have been the story's last frame.
        if (!draft.data.stories.contains(story))
            return edit.refuse(kEditDeletesItsOwnFrame);
    }
    if (!inserted.isEmpty())
        edited->insert(position, makeStoryText(inserted, attr));

    QString label;
    if (typing)
        label = QStringLiteral("Typing");
    else if (inserted.isEmpty())
        label = QStringLiteral("Delete Text");
    else if (length == 0)
        label = QStringLiteral("Insert Text");
    else
        label = QStringLiteral("Replace Text");

    if (!typing)
        return edit.commit(label);
    const bool finishes = inserted.contains(kParagraphSeparator);
    // The key describes the keystroke by place and size. Typing one letter over 3 selected
    // characters at 10 gives position 10, 1 inserted, 3 removed, and `finishes` false.
    const TypingKey key { story, position, int(inserted.size()), length, finishes };
    return edit.commit(label, key);
}

bool Document::insertText(
    Id story, int position, const QString& text, bool typing, const std::optional<CharAttr>& attributes)
{
    return replaceText(story, position, 0, text, typing, attributes);
}

bool Document::deleteText(Id story, int position, int length, bool typing)
{
    return replaceText(story, position, length, QString(), typing, std::nullopt);
}

bool Document::insertParagraph(Id story, int position, bool typing)
{
    Edit edit(*d);
    if (!edit)
        return false;
    // A paragraph break replaces nothing, so the range is empty.
    int length = 0;
    if (!edit.clampedStory(story, position, length))
        return false;

    Draft& draft = edit.draft();
    Story* edited = draft.story(story);
    // Read before the insertion, while start and length still describe the undivided paragraph.
    // With start 10 and length 5, a break at 15 is at its end; a break at 12 leaves both halves
    // with their attributes.
    const StoryParagraph split = edited->paragraph(edited->paragraphAt(position));
    const CharAttrPtr attr = edited->insertionCharAttr(position);
    edited->insert(position, makeStoryText(QString(QChar(kParagraphSeparator)), attr));

    // At the end of a paragraph the new one follows the style's next style, without the overrides.
    if (position == split.start + split.length && split.attr) {
        const ParagraphStyle* style = draft.data.paragraphStyle(split.attr->style);
        // A next style that is unset, the same style or absent from the document changes nothing.
        if (style && style->nextStyle != qv::core::kNoId && style->nextStyle != style->id
            && draft.data.paragraphStyle(style->nextStyle))
            edited->setParaAttr(split.index + 1, makeParaAttr(style->nextStyle, ParaProps {}));
    }

    if (!typing)
        return edit.commit(QStringLiteral("Insert Paragraph"));
    // Matches the key `replaceText` builds for a typed separator: one character inserted, none
    // removed, finishing.
    const TypingKey key { story, position, 1, 0, true };
    return edit.commit(QStringLiteral("Typing"), key);
}

} // namespace qv::model
