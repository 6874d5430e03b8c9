// Text editing and typing operations of Document: replace, insert and delete text, paragraph breaks.

#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

#include <algorithm>

namespace qv::model {

using qv::core::Id;

QString normalizeInsertedText(const QString& text)
{
    return cleanPlainText(text);
}

const Story* Document::Private::storyForEdit(Id story, int& start, int& length)
{
    const Story* record = current->story(story);
    if (!record) {
        lastError = QStringLiteral("No such story.");
        return nullptr;
    }
    const int storyLength = record->length();
    start = std::clamp(start, 0, storyLength);
    if (length < 0 || length > storyLength - start)
        length = storyLength - start;
    return record;
}

bool Document::replaceText(Id story, int position, int length, const QString& text, bool typing,
    const std::optional<CharAttr>& attributes)
{
    if (!d->checkWritable())
        return false;
    if (!d->storyForEdit(story, position, length))
        return false;
    const QString inserted = normalizeInsertedText(text);
    if (length == 0 && inserted.isEmpty())
        return true;

    Draft draft(*d);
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
        draft.deleteAnchored(removed);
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
        return d->commit(label, draft, nullptr);
    const bool finishes = inserted.contains(kParagraphSeparator);
    const TypingKey key { story, position, int(inserted.size()), length, finishes };
    return d->commit(label, draft, &key);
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
    if (!d->checkWritable())
        return false;
    int length = 0;
    if (!d->storyForEdit(story, position, length))
        return false;

    Draft draft(*d);
    Story* edited = draft.story(story);
    const StoryParagraph split = edited->paragraph(edited->paragraphAt(position));
    const CharAttrPtr attr = edited->insertionCharAttr(position);
    edited->insert(position, makeStoryText(QString(QChar(kParagraphSeparator)), attr));

    // At the end of a paragraph the new one follows the style's next style, without the overrides.
    if (position == split.start + split.length && split.attr) {
        const ParagraphStyle* style = draft.data.paragraphStyle(split.attr->style);
        if (style && style->nextStyle != qv::core::kNoId && style->nextStyle != style->id
            && draft.data.paragraphStyle(style->nextStyle))
            edited->setParaAttr(split.index + 1, makeParaAttr(style->nextStyle, ParaProps {}));
    }

    if (!typing)
        return d->commit(QStringLiteral("Insert Paragraph"), draft, nullptr);
    const TypingKey key { story, position, 1, 0, true };
    return d->commit(QStringLiteral("Typing"), draft, &key);
}

} // namespace qv::model
