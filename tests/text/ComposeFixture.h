#pragma once

// A small document with text frames threaded into a story, and the composer set up for it the
// way the layout driver does: one frame placement per frame with the items stacked above it.

#include "../support/DocumentBuilder.h"

#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "model/story/TextAttributes.h"
#include "text/compose/ComposerRecords.h"

#include <QRectF>
#include <QStringList>

#include <memory>
#include <optional>

namespace qv::test {

/// Frame options with `columns` columns and `gutter` between them, no insets.
inline model::TextFrameOptions columnOptions(int columns, double gutter = 12)
{
    model::TextFrameOptions options;
    options.columns = columns;
    options.gutter = gutter;
    return options;
}

/// `count` one-word paragraphs `prefix`0, `prefix`1, ...
inline QString numberedParagraphs(int count, const QString& prefix = QStringLiteral("p"))
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(prefix + QString::number(i));
    return words.join(QChar::ParagraphSeparator);
}

/// A wrap area of `polygon` wrapped as `mode` says on `side`, inverted when `invert` is set.
inline text::detail::WrapArea wrapArea(const QPolygonF& polygon, model::WrapMode mode = model::WrapMode::boundingBox,
    model::WrapSide side = model::WrapSide::both, bool invert = false)
{
    text::detail::WrapArea area;
    area.mode = mode;
    area.side = side;
    area.invert = invert;
    area.polygons = { polygon };
    area.bounds = polygon.boundingRect();
    return area;
}

/// A document of single pages (400 x 600 points) and the composer records of one story in it.
class ComposeFixture
{
public:
    /// `pages` single pages, or facing pages when `facing` is set.
    explicit ComposeFixture(int pages = 1, bool facing = false)
        : document(makePagedDocument(pages, facing))
        , builder(*document)
    { }

    /// A new main story of `text`.
    core::Id addStory(const QString& text = {}) { return builder.addStory(text); }

    /// A new main story of `text` set in DejaVu Serif 10 on `leading`.
    core::Id addBodyStory(const QString& text, double leading)
    {
        model::CharProps body;
        body.fontFamily = QStringLiteral("DejaVu Serif");
        body.size = 10;
        body.leading = leading;
        const core::Id story = addStory(text);
        styleRange(story, 0, document->data()->story(story)->length(), body);
        return story;
    }

    /// Gives [start, start + length) of `story` the character properties `props`, as one committed step.
    void styleRange(core::Id story, int start, int length, const model::CharProps& props)
    {
        builder.build([&](model::Draft& draft) {
            draft.story(story)->mapCharAttrs(start, length,
                [&](const model::CharAttrPtr&) { return model::makeCharAttr(model::CharAttr { core::kNoId, props }); });
        });
    }

    /// Gives paragraph `index` of `story` the paragraph properties `props`, as one committed step.
    void setParagraph(core::Id story, int index, const model::ParaProps& props)
    {
        builder.build([&](model::Draft& draft) {
            draft.story(story)->setParaAttr(index, model::makeParaAttr(core::kNoId, props));
        });
    }

    /// Anchors `id` of `kind` by a U+FFFC put at `position` of `story`, as one committed step.
    void anchor(core::Id story, int position, model::AnchorKind kind, core::Id id)
    {
        builder.build([&](model::Draft& draft) {
            model::StoryText text = model::makeStoryText(QString(QChar(model::kObjectReplacement)), {});
            text.anchors.append(model::TextAnchor { 0, kind, id });
            draft.story(story)->insert(position, text);
        });
    }

    /// A text frame of `object`'s shape on the page at `pageIndex`, threaded last into `story`.
    core::Id addFrame(core::Id story, model::PageObject object, int pageIndex = 0)
    {
        object.kind = model::ObjectKind::textFrame;
        const core::Id frame = builder.addObject(object, pageIndex);
        builder.build([&](model::Draft& draft) {
            draft.story(story)->frames.append(frame);
            draft.object(frame)->story = story;
        });
        return frame;
    }

    /// A rectangular text frame of `rect` with `options` on the page at `pageIndex`, threaded into `story`.
    core::Id addFrame(core::Id story, const QRectF& rect, int pageIndex = 0,
        const std::optional<model::TextFrameOptions>& options = {})
    {
        model::PageObject object = model::makeRectObject(model::ObjectKind::textFrame, rect);
        if (options)
            object.props.textFrame = *options;
        return addFrame(story, object, pageIndex);
    }

    /// A shape of `rect` on the page at `pageIndex` wrapping text as `wrap` says, stacked on top.
    core::Id addWrapObject(const QRectF& rect, const model::TextWrap& wrap, int pageIndex = 0)
    {
        model::PageObject object = model::makeRectObject(model::ObjectKind::shape, rect);
        object.props.textWrap = wrap;
        return builder.addObject(object, pageIndex);
    }

    /// Changes the object `id` through `edit`, as one committed step.
    template<typename Edit> void editObject(core::Id id, Edit&& edit)
    {
        builder.build([&](model::Draft& draft) { edit(*draft.object(id)); });
    }

    /// The current snapshot.
    std::shared_ptr<const model::DocumentData> data() const { return document->data(); }

    /// A composer for `story` over the current snapshot, its placements built as the driver
    /// does: each frame with the spread items drawn after it.
    text::detail::Composer composer(core::Id story)
    {
        snapshot = document->data();
        context.document = snapshot.get();
        job = {};
        job.key.story = story;
        if (const model::Story* record = snapshot->story(story)) {
            for (const core::Id frame : record->frames)
                job.frames.append(placement(frame));
        }
        return text::detail::Composer(context, job);
    }

    /// The placement of frame `frame` on its own page's spread.
    text::detail::FramePlacement placement(core::Id frame) const
    {
        text::detail::FramePlacement result;
        result.frame = frame;
        const model::PageObject* object = snapshot->object(frame);
        if (!object)
            return result;
        result.page = object->page;
        result.spread = snapshot->spreadIndexOf(object->page);
        const QList<model::DrawItem> items = snapshot->spreadItems(result.spread);
        const core::Id top = snapshot->topLevelObject(frame);
        QList<model::DrawItem> above;
        bool past = false;
        for (const model::DrawItem& item : items) {
            if (past)
                above.append(item);
            past = past || item.object == top;
        }
        result.itemsAbove = text::detail::ItemsAbove(above);
        return result;
    }

    std::unique_ptr<model::Document> document;
    DocumentBuilder builder;
    std::shared_ptr<const model::DocumentData> snapshot;
    text::detail::ComposerContext context;
    text::detail::StoryJob job;
};

} // namespace qv::test
