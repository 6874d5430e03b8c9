#include "render/page/ItemPainter_p.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutSnapshot.h"
#include "text/paint/GlyphPainter.h"
#include "text/query/StoryQueries.h"

#include <QPainter>

namespace qv::render::detail {

namespace {

using text::TextPaintKind;

/// How a piece of text takes its colour: through the pen (glyphs, borders) or the brush (areas).
struct TextColorUse
{
    quint8 kind = ColorUse::textDecoration;
    bool pen = false;
};

TextColorUse textColorUse(TextPaintKind kind)
{
    switch (kind) {
    case TextPaintKind::GlyphFill:
        return { ColorUse::glyphFill, true };
    case TextPaintKind::GlyphStroke:
        return { ColorUse::glyphOutline, true };
    case TextPaintKind::Underline:
    case TextPaintKind::Strikethrough:
        return { ColorUse::textDecoration, false };
    case TextPaintKind::ParagraphRule:
    case TextPaintKind::FootnoteRule:
        return { ColorUse::shading, false };
    case TextPaintKind::CellFill:
        return { ColorUse::cellFill, false };
    case TextPaintKind::CellBorder:
        return { ColorUse::cellBorder, true };
    default:
        return {};
    }
}

/// Sets the pen or brush of one text piece through the resolver; false leaves the piece out.
bool setTextStyle(const Context& ctx, core::Id object, QPainter& painter, const text::TextPaintStyle& style)
{
    const TextColorUse use = textColorUse(style.kind);
    const QColor color
        = ctx.resolver->color(style.color, { use.kind, ctx.overprint(style.overprint, style.color), object });
    if (!color.isValid() || color.alpha() == 0)
        return false;
    if (use.pen) {
        QPen pen = painter.pen();
        pen.setColor(color);
        if (pen.style() == Qt::NoPen)
            pen.setStyle(Qt::SolidLine);
        painter.setPen(pen);
    } else {
        painter.setBrush(QBrush(color));
    }
    return true;
}

/// The story a text frame or text path shows.
core::Id storyOf(const model::PageObject& object)
{
    return object.kind == model::ObjectKind::textFrame ? object.story : object.textPath.story;
}

/// Counts a frame whose story is still being composed; a story that is composed and simply does not
/// reach the frame, and text anchored in other text, are not pending.
void notePendingText(const Context& ctx, const model::PageObject& object)
{
    const core::Id story = storyOf(object);
    if (story == core::kNoId || object.anchorStory != core::kNoId)
        return;
    if (text::isComposed(*ctx.layout, ctx.doc->rootStory(story)))
        return;
    ctx.result->textsPending += 1;
    ctx.result->markIncomplete(object.id);
}

} // namespace

void paintText(const Context& ctx, QPainter& painter, const model::PageObject& object,
    const QTransform& transform, core::Id masterPage, int depth)
{
    if (!ctx.layout || ctx.layout->isNull())
        return;
    const text::FrameKey key { object.id, masterPage == object.page ? core::kNoId : masterPage };
    const text::FrameLayout* frame = ctx.layout->frame(key);
    if (!frame) {
        notePendingText(ctx, object);
        return;
    }
    // The frame is drawn where the object is now, even when it moved after it was composed.
    bool invertible = false;
    const QTransform composedInverse = frame->toPage.inverted(&invertible);
    if (!invertible)
        return;
    const QTransform placement = composedInverse * object.transform * transform;

    const PainterSave saved(painter);
    painter.setTransform(placement, true);
    const QTransform world = painter.worldTransform();

    text::TextPaintOptions hooks;
    hooks.style = [&ctx, &object](QPainter& p, const text::TextPaintStyle& style) {
        return setTextStyle(ctx, object.id, p, style);
    };
    hooks.paintObject = [&](QPainter& p, quint64 id, const QTransform& at) {
        const model::PageObject* anchored = ctx.doc->object(core::Id(id));
        if (!anchored)
            return;
        QTransform itemTransform = at;
        if (anchored->kind != model::ObjectKind::group) {
            bool ok = false;
            itemTransform = anchored->transform.inverted(&ok) * at;
            if (!ok)
                return;
        }
        const PainterSave objectState(p);
        p.setWorldTransform(world);
        paintItem(ctx, p, anchored->id, itemTransform, masterPage, depth + 1);
    };
    hooks.lineFilter = ctx.options->textFilter;
    if (ctx.shownOn == &painter)
        hooks.shownArea = ctx.shownArea;
    if (const std::atomic<bool>* cancel = ctx.options->cancel) {
        // A page of a book is one frame of many lines: the cancel flag is polled per line, so a
        // cancelled paint ends within a line instead of finishing the whole frame first.
        hooks.lineFilter = [cancel, filter = hooks.lineFilter, &ctx](quint64 story, int start, int end) {
            if (cancel->load(std::memory_order_relaxed)) {
                ctx.result->complete = false;
                ctx.result->cancelled = true;
                return false;
            }
            return !filter || filter(story, start, end);
        };
    }
    if (ctx.options->clusterTexts) {
        hooks.clusterTexts = ctx.options->clusterTexts;
        hooks.storyText = [&ctx](quint64 id, int start, int length) {
            const model::Story* story = ctx.doc->story(core::Id(id));
            return story ? story->text(start, length) : QString();
        };
    }
    text::paintFrame(*ctx.layout, painter, key, hooks);
}

} // namespace qv::render::detail
