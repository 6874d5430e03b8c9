/*
 * Copies the look of a clicked object, and the text formatting under the pointer, onto other
 * objects or text. The first press, or one with Alt, loads the tool and at once applies the pick
 * to the selected text range or objects; later presses apply it to the object clicked. `m_picked`
 * says whether the tool is loaded, and `m_textPicked` whether the text attributes belong to that
 * pick. Each application runs inside one gesture macro, as it can take several document edits.
 */
#include "ui/canvas/tools/EyedropperTool.h"

#include "model/ObjectAppearance.h"
#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "render/canvas/HitTesting.h"
#include "services/UndoMacro.h"
#include "text/query/CaretGeometry.h"
#include "text/results/LayoutSnapshot.h"
#include "ui/canvas/objtools/GestureMacro.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Icons.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace qv::ui {

namespace {

using core::Id;

/// The cursor icon's side and hot spot, pixels.
constexpr int kCursorPx = 20;
// Counted from the icon's top left corner, which puts the hot spot near the lower left.
constexpr int kCursorHotX = 2;
constexpr int kCursorHotY = 18;

QString applyLabel()
{
    return QCoreApplication::translate("qv::ui::EyedropperTool", "Apply Eyedropper");
}

/// The twelve attributes a pick copies, resolved; everything else stays unset.
model::ObjectProps pickedAttributes(const model::ObjectAppearance& source)
{
    model::ObjectProps props;
    props.fill = source.fill;
    props.stroke = source.stroke;
    props.strokeWeight = source.strokeWeight;
    props.strokeAlign = source.strokeAlign;
    props.join = source.join;
    props.cap = source.cap;
    props.strokeType = source.strokeType;
    props.dash = source.dash;
    props.corners = source.corners;
    props.opacity = source.opacity;
    props.blendMode = source.blendMode;
    props.shadow = source.shadow;
    return props;
}

} // namespace

EyedropperTool::EyedropperTool(CanvasView* view)
    : Tool(view, QStringLiteral("eyedropper"))
{ }

void EyedropperTool::deactivate()
{
    unload();
    // The text range the type tool handed over ends as the type tool ends it, unless the next
    // tool works on it too.
    const Tool* next = view()->incomingTool();
    // With no incoming tool the editing ends as well; only a next tool that keeps the selection
    // prevents it.
    if (TextEditor* text = TextEditor::of(view());
        text && text->isActive() && !(next && next->keepsTextSelection()))
        text->endEditing(true);
}

bool EyedropperTool::keepsTextSelection() const
{
    // `mousePress` reads the selected range as the target of a text pick, so the range has to
    // survive the switch to this tool.
    return true;
}

void EyedropperTool::reset()
{
    // Only the pick is dropped here; unlike `deactivate`, this doesn't touch the text editor.
    unload();
}

void EyedropperTool::unload()
{
    // The picked values themselves stay behind, but nothing reads them until a new pick sets the
    // flags again.
    m_picked = m_textPicked = false;
    view()->update();
}

bool EyedropperTool::cancel()
{
    if (!m_picked)
        return false;
    // Takes the full path of `deactivate`, so cancelling a loaded tool can also end the text
    // editing. An empty tool returns false above and leaves the text range alone.
    deactivate();
    return true;
}

void EyedropperTool::mousePress(const ToolEvent& event)
{
    if (!view()->document() || event.viewSpread < 0)
        return;
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    render::HitOptions options;
    options.tolerance = objtools::hitTolerance(view());
    // A locked object may be picked from. Applying to one is refused further down.
    options.includeLocked = true;
    options.selectLeaf = true;
    const render::ItemHit hit = render::itemAt(*doc, event.spread, event.point, options);
    const Id source = hit.object;
    if (source == core::kNoId)
        return;
    const bool editable = objtools::canEditDocument(view());
    if (!m_picked || event.modifiers.testFlag(Qt::AltModifier)) {
        pick(source, event);
        // Without edit rights the tool still ends up loaded, but the pick is applied to nothing.
        if (!editable)
            return;
        const model::Selection* selection = view()->selection();
        const model::Selection::TextRange range = selection->text();
        // A text range takes the pick only when text was picked too, and then the selected objects
        // are left alone. If the pick has no text attributes, it goes to the selected objects
        // instead.
        if (range.story != core::kNoId && range.anchor != range.cursor && m_textPicked) {
            objtools::GestureMacro macro;
            macro.begin(view()->document(), applyLabel(), services::UndoMacro::kDeferred);
            // The cursor may lie before the anchor: anchor 9 and cursor 4 give start 4 and length
            // 5.
            applyToText(range.story, std::min(range.anchor, range.cursor), std::abs(range.anchor - range.cursor));
            macro.end();
            return;
        }
        QList<Id> targets = objtools::editableObjects(*doc, selection->objects());
        // The source already has these attributes. If it was the only target, the list becomes
        // empty and `applyToObjects` returns without opening a macro.
        targets.removeAll(source);
        applyToObjects(targets);
        return;
    }
    // The tool was loaded by an earlier press, so `source` is now the object that receives the
    // attributes.
    if (editable && !doc->isLocked(source))
        applyToObjects({ source });
}

void EyedropperTool::pick(Id hit, const ToolEvent& event)
{
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const model::ObjectAppearance appearance = doc->appearanceOf(hit);
    m_pickedProps = pickedAttributes(appearance);
    m_picked = true;
    // Cleared first because `pickText` sets it only on success; otherwise text attributes of the
    // previous pick would be applied with the new object attributes.
    m_textPicked = false;
    pickText(hit, event);
    // The interface state takes over the picked swatches and stroke weight even when no object
    // receives the pick.
    if (UiState* state = view()->uiState()) {
        state->setProperty(objtools::kFillSwatchProperty, QVariant::fromValue<quint64>(appearance.fill.swatch));
        state->setProperty(objtools::kStrokeSwatchProperty, QVariant::fromValue<quint64>(appearance.stroke.swatch));
        state->setStrokeWeight(appearance.strokeWeight);
    }
    view()->update();
}

// Leaves `m_textPicked` false unless the press falls on a line of a non-empty story in a text
// frame. Master spreads are left out, so there only the frame's object attributes are picked.
void EyedropperTool::pickText(Id frame, const ToolEvent& event)
{
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const model::PageObject* object = doc->object(frame);
    const text::LayoutSnapshot layout = view()->layoutSnapshot();
    if (!object || object->kind != model::ObjectKind::textFrame || layout.isNull() || event.spread.master != core::kNoId)
        return;
    const text::HitResult hit = text::hitTest(layout, event.spread.spread, event.point, text::FrameKey { frame, object->page });
    const model::Story* story = hit.found && hit.onLine ? doc->story(hit.story) : nullptr;
    if (!story || story->length() < 1)
        return;
    // A trailing hit means the character before the index. In a story of length 5, a trailing hit
    // at 5 reads character 4, and one at 0 would give -1, which the clamp raises to 0.
    const int position = std::clamp(hit.trailing ? hit.index - 1 : hit.index, 0, story->length() - 1);
    const model::ParaAttrPtr para = story->paraAttr(story->paragraphAt(position));
    // Character attributes are taken as effective values, while the paragraph is taken as a style
    // plus its own overrides. A paragraph without attributes gives no style and empty overrides.
    m_pickedCharProps = doc->effectiveCharProps(para, story->charAttrAt(position));
    m_pickedParagraphStyle = para ? para->style : core::kNoId;
    m_pickedParaProps = para ? para->props : model::ParaProps();
    m_textPicked = true;
}

void EyedropperTool::applyToObjects(const QList<Id>& ids)
{
    if (ids.isEmpty() || !m_picked)
        return;
    model::Document* document = view()->document();
    objtools::GestureMacro macro;
    macro.begin(document, applyLabel(), services::UndoMacro::kDeferred);
    document->applyObjectProps(ids, m_pickedProps);
    if (m_textPicked) {
        // Fetched after the object attributes went in, so the stories are looked up in the edited
        // document. The text attributes go to the frame's entire story, not just to the characters
        // near the frame.
        const std::shared_ptr<const model::DocumentData> doc = document->data();
        for (const Id id : ids) {
            const model::PageObject* object = doc->object(id);
            const model::Story* story = object && object->kind == model::ObjectKind::textFrame ? doc->story(object->story) : nullptr;
            if (story)
                applyToText(object->story, 0, story->length());
        }
    }
    macro.end();
}

// Makes up to three edits and opens no macro itself; both callers do, which keeps the edits
// together.
void EyedropperTool::applyToText(Id story, int start, int length)
{
    model::Document* document = view()->document();
    // The style comes first because it is applied with paragraph overrides cleared; the picked
    // overrides would be lost if they were set before it.
    document->applyParagraphStyle(story, start, length, m_pickedParagraphStyle, model::ClearOverrides::paragraph);
    if (!m_pickedParaProps.isEmpty())
        document->applyParaProps(story, start, length, m_pickedParaProps);
    // An empty story still takes the paragraph formatting above, but it has no characters to
    // format.
    if (length > 0)
        document->applyCharProps(story, start, length, m_pickedCharProps);
}

void EyedropperTool::paint(QPainter* painter)
{
    // The dot beside the pointer shows that the tool is loaded.
    if (!m_picked)
        return;
    const QColor accent = Theme::color(ColorRole::Accent);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(accent, 1));
    painter->setBrush(accent);
    painter->drawEllipse(view()->mousePosition() + QPointF(kDotOffsetXPx, kDotOffsetYPx), kDotRadiusPx, kDotRadiusPx);
    painter->restore();
}

QCursor EyedropperTool::cursor(const ToolEvent&)
{
    // Built on the first call and then shared by all calls. A cross stands in when the icon gives
    // no pixmap.
    static const QCursor cursor = [] {
        const QPixmap pixmap
            = Theme::iconPixmap(QStringLiteral("eyedropper"), kCursorPx, 1.0, Theme::color(ColorRole::TextBright));
        return pixmap.isNull() ? QCursor(Qt::CrossCursor) : QCursor(pixmap, kCursorHotX, kCursorHotY);
    }();
    return cursor;
}

} // namespace qv::ui
