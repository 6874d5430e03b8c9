#pragma once

// One builder for the records of model test documents: objects on pages, stories, text frames,
// styles and tables, each in a line.

#include "ModelFixtures.h"

#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/document/FragmentInsertion.h"
#include "model/fragments/Fragments.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"

#include <QRectF>
#include <QStringList>
#include <QTransform>

#include <memory>
#include <utility>

/// Builds the records of a test document in a few lines. Each add runs on a draft of its own and
/// is committed as one undo step, so that the operation under test is the only step after them.
class DocumentBuilder
{
public:
    /// Builds into `document`, which must outlive the builder.
    explicit DocumentBuilder(qv::model::Document& document) : m_document(&document) { }

    /// The document built into.
    qv::model::Document& document() const { return *m_document; }
    /// The id of the page at `index` in document order.
    qv::core::Id page(int index = 0) const { return pageAt(*m_document, index); }
    /// The id of the first layer.
    qv::core::Id layer() const { return m_document->data()->layers.constFirst().id; }

    /// Runs `edit` on a draft and commits it as one step under `label`.
    template<typename Edit> void build(Edit&& edit, const QString& label = QStringLiteral("Build"))
    {
        qv::model::Draft draft(*m_document->privateData());
        std::forward<Edit>(edit)(draft);
        m_document->privateData()->commit(label, draft, nullptr);
    }

    /// Adds `object` as it stands (its page may be a master's; its transform is in spread
    /// coordinates) under a fresh id, on the first layer unless it names one, and in front of
    /// everything unless it gives a z of its own. Its id.
    qv::core::Id addObjectAsIs(const qv::model::PageObject& object)
    {
        qv::core::Id id = qv::core::kNoId;
        build([&](qv::model::Draft& draft) { id = addObjectInDraft(draft, object); });
        return id;
    }

    /// Adds `object` on the page at `pageIndex` as `addObjectAsIs` does, its transform taken
    /// relative to the page's top-left corner.
    qv::core::Id addObject(const qv::model::PageObject& object, int pageIndex = 0)
    {
        return addObjectAsIs(onPage(object, pageIndex));
    }

    /// Adds `object` on the page at `pageIndex` as `addObject` does, but inside the draft of a build:
    /// many objects in one step. Its id.
    qv::core::Id addObjectTo(qv::model::Draft& draft, const qv::model::PageObject& object, int pageIndex) const
    {
        return addObjectInDraft(draft, onPage(object, pageIndex));
    }

    /// A rectangle object of `kind` at `rect` relative to the page at `pageIndex`.
    qv::core::Id addRect(
        const QRectF& rect, qv::model::ObjectKind kind = qv::model::ObjectKind::shape, int pageIndex = 0)
    {
        return addObject(qv::model::makeRectObject(kind, rect), pageIndex);
    }

    /// A story of `kind` (owned by `owner`) holding `text`, every paragraph in `paragraphStyle` when set.
    qv::core::Id addStory(const QString& text, qv::model::StoryKind kind = qv::model::StoryKind::main,
        qv::core::Id owner = qv::core::kNoId, qv::core::Id paragraphStyle = qv::core::kNoId)
    {
        qv::core::Id id = qv::core::kNoId;
        build([&](qv::model::Draft& draft) { id = addStoryInDraft(draft, text, kind, owner, paragraphStyle); });
        return id;
    }

    /// A text frame at `rect` threaded last into `story`, or showing a new main story holding `text`.
    qv::core::Id addTextFrame(
        const QString& text, const QRectF& rect = QRectF(0, 0, 100, 100), qv::core::Id story = qv::core::kNoId)
    {
        const qv::model::PageObject object
            = onPage(qv::model::makeRectObject(qv::model::ObjectKind::textFrame, rect), 0);
        qv::core::Id frame = qv::core::kNoId;
        build([&](qv::model::Draft& draft) {
            frame = addObjectInDraft(draft, object);
            qv::model::Story* shown
                = story ? draft.story(story) : draft.addStory(qv::model::StoryKind::main, qv::core::kNoId);
            if (!text.isEmpty())
                shown->insert(0, qv::model::makeStoryText(text, {}));
            shown->frames.append(frame);
            draft.object(frame)->story = shown->id;
        });
        return frame;
    }

    /// A character style named `name` with `props`, based on `basedOn` (0: none).
    qv::core::Id addCharacterStyle(
        const QString& name, const qv::model::CharProps& props = {}, qv::core::Id basedOn = qv::core::kNoId)
    {
        qv::model::CharacterStyle style;
        style.props = props;
        return addStyle(style, name, basedOn, &qv::model::DocumentData::characterStyles);
    }

    /// A paragraph style named `name` with `para`, based on `basedOn` (0: none).
    qv::core::Id addParagraphStyle(
        const QString& name, const qv::model::ParaProps& para = {}, qv::core::Id basedOn = qv::core::kNoId)
    {
        qv::model::ParagraphStyle style;
        style.para = para;
        return addStyle(style, name, basedOn, &qv::model::DocumentData::paragraphStyles);
    }

    /// A rows × columns table anchored by a U+FFFC put at `position` of `story`; cell i holds texts[i].
    qv::core::Id addTable(qv::core::Id story, int position, int rows, int columns, const QStringList& texts = {})
    {
        qv::core::Id table = qv::core::kNoId;
        build([&](qv::model::Draft& draft) { table = addTableInDraft(draft, story, position, rows, columns, texts); });
        return table;
    }

    /// What `addTable` does, on a draft that the caller commits.
    static qv::core::Id addTableInDraft(qv::model::Draft& draft, qv::core::Id story, int position, int rows,
        int columns, const QStringList& texts = {})
    {
        using namespace qv::model;
        TableFragment fragment = makeTable(rows, columns, kTableWidth);
        for (qsizetype i = 0; i < texts.size() && i < fragment.cells.size(); ++i)
            fragment.cells[i] = plainTextFragment(texts.at(i));
        StyleMapping same;
        same.identity = true;
        const qv::core::Id table = insertTableFragment(draft, fragment, same, story);
        StoryText anchor = makeStoryText(QString(QChar(0xFFFC)), {});
        anchor.anchors.append(TextAnchor { 0, AnchorKind::table, table });
        draft.story(story)->insert(position, anchor);
        return table;
    }

    /// What `addStory` does, on a draft that the caller commits.
    static qv::core::Id addStoryInDraft(qv::model::Draft& draft, const QString& text,
        qv::model::StoryKind kind = qv::model::StoryKind::main, qv::core::Id owner = qv::core::kNoId,
        qv::core::Id paragraphStyle = qv::core::kNoId)
    {
        qv::model::Story* story = draft.addStory(kind, owner);
        story->insert(0, qv::model::makeStoryText(text, {}));
        if (paragraphStyle != qv::core::kNoId) {
            for (int i = 0; i < story->paragraphCount(); ++i)
                story->setParaAttr(i, qv::model::makeParaAttr(paragraphStyle, {}));
        }
        return story->id;
    }

    /// What `addObjectAsIs` does, on a draft that the caller commits.
    static qv::core::Id addObjectInDraft(qv::model::Draft& draft, qv::model::PageObject object)
    {
        object.id = draft.newId();
        if (object.layer == qv::core::kNoId)
            object.layer = draft.data.layers.constFirst().id;
        if (object.z == 0)
            object.z = draft.nextZ();
        draft.addObject(object);
        return object.id;
    }

    /// Width of the tables built, in points: room for a few short cells.
    static constexpr double kTableWidth = 300;

private:
    /// `object` on the page at `pageIndex`, its transform moved from page to spread coordinates.
    qv::model::PageObject onPage(qv::model::PageObject object, int pageIndex) const
    {
        object.page = pageAt(*m_document, pageIndex);
        const QPointF corner = m_document->data()->pageRect(object.page).topLeft();
        object.transform = object.transform * QTransform::fromTranslate(corner.x(), corner.y());
        return object;
    }

    /// Appends `style`, named and based as given, to its list under a fresh id.
    template<typename Style>
    qv::core::Id addStyle(
        Style style, const QString& name, qv::core::Id basedOn, QList<Style> qv::model::DocumentData::*list)
    {
        style.name = name;
        style.basedOn = basedOn;
        build([&](qv::model::Draft& draft) {
            style.id = draft.newId();
            (draft.data.*list).append(style);
            draft.data.invalidateStyleCache();
        });
        return style.id;
    }

    qv::model::Document* m_document;
};
