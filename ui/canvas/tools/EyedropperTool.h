#pragma once

// The eyedropper: its first click picks up the fill, stroke and effects of the object under the
// pointer (and, from a text frame, the formatting of the character under it) and applies them to
// the selection; later clicks apply them to the object clicked, Alt-click picks up again.

#include "ui/canvas/tool/Tool.h"

#include "core/Id.h"
#include "model/ObjectProps.h"
#include "model/story/TextAttributes.h"

namespace qv::ui {

/// Tool "eyedropper". Each application is one undo step "Apply Eyedropper"; arrowheads, miter
/// limit, gap colour, overprint, wrap and frame options of the targets never change.
class EyedropperTool : public Tool
{
public:
    /// The loaded dot beside the pointer: radius and offset, pixels.
    static constexpr double kDotRadiusPx = 3.5;
    static constexpr double kDotOffsetXPx = 12;
    static constexpr double kDotOffsetYPx = 4;

    explicit EyedropperTool(CanvasView* view);

    void deactivate() override;
    bool keepsTextSelection() const override;
    void reset() override;
    void mousePress(const ToolEvent& event) override;
    bool cancel() override;
    void paint(QPainter* painter) override;
    QCursor cursor(const ToolEvent& event) override;

    /// Whether object attributes are loaded.
    bool isLoaded() const { return m_picked; }
    /// Whether text attributes are loaded as well.
    bool hasText() const { return m_textPicked; }
    /// The loaded object attributes: exactly the twelve fields a pick sets.
    const model::ObjectProps& pickedProps() const { return m_pickedProps; }

private:
    void unload();
    void pick(core::Id hit, const ToolEvent& event);
    void pickText(core::Id frame, const ToolEvent& event);
    void applyToObjects(const QList<core::Id>& ids);
    void applyToText(core::Id story, int start, int length);

    bool m_picked = false;
    bool m_textPicked = false;
    model::ObjectProps m_pickedProps;
    model::CharProps m_pickedCharProps;
    core::Id m_pickedParagraphStyle = core::kNoId;
    model::ParaProps m_pickedParaProps;
};

} // namespace qv::ui
