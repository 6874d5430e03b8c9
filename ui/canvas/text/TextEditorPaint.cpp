#include "ui/canvas/text/TextEditor_p.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "text/query/CaretGeometry.h"
#include "text/results/FrameLayout.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace qv::ui {

namespace {

/// Opacity of the selection highlight over the text.
constexpr int kHighlightAlpha = 110;
/// The caret line's width, pixels.
constexpr double kCaretWidthPx = 1.5;
/// Room the composition text's box is laid out in: wide, and 1.3 sizes tall for the descenders.
constexpr double kPreeditWidth = 10000;
constexpr double kPreeditHeightFactor = 1.3;
/// A frame is highlighted when its text reaches this close to the visible part, points.
constexpr double kHighlightFrameReach = 24;

/// The region lies on the shown spread `ref`.
bool onSpread(const render::SpreadRef& ref, int spread, core::Id master)
{
    if (ref.master != core::kNoId)
        return master == ref.master;
    return master == core::kNoId && spread == ref.spread;
}

void fillRegions(QPainter* painter, const QList<text::TextRegion>& regions, const render::SpreadRef& ref)
{
    for (const text::TextRegion& region : regions) {
        if (onSpread(ref, region.spread, region.master))
            painter->drawPolygon(region.polygon);
    }
}

} // namespace

void TextEditor::paint(QPainter* painter, int viewSpread)
{
    const text::LayoutSnapshot layout = d->layout();
    if (!isActive() || layout.isNull())
        return;
    const render::SpreadRef ref = d->view->spreadRef(viewSpread);
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    painter->save();
    QColor highlight = Theme::color(ColorRole::Selection);
    highlight.setAlpha(kHighlightAlpha);
    painter->setPen(Qt::NoPen);
    painter->setBrush(highlight);

    const model::Selection::CellRange cells = d->cellRange();
    if (const model::Table* table = doc->table(cells.table)) {
        const int columns = int(table->columnWidths.size());
        for (int row = cells.row0; row <= cells.row1; ++row) {
            for (int column = cells.col0; column <= cells.col1; ++column) {
                const model::TableCell& cell = table->cells.value(row * columns + column);
                if (cell.coveredByRow < 0)
                    fillRegions(painter, text::cellRegions(layout, { table->id, row, column, cell.story }, false), ref);
            }
        }
    }

    const model::Selection::TextRange range = d->textRange();
    if (hasTextRange()) {
        // Only the frames this spread shows are asked for the range: a range may run through a
        // thousand pages, and each shown spread is painted on its own.
        const auto [lower, upper] = d->ordered();
        const QRectF visible = d->view->pageRectInView(viewSpread).adjusted(-kHighlightFrameReach, -kHighlightFrameReach, kHighlightFrameReach, kHighlightFrameReach);
        const QList<text::FrameKey> frames
            = ref.master != core::kNoId ? layout.framesOnMaster(ref.master) : layout.framesOnSpread(ref.spread);
        for (const text::FrameKey& key : frames) {
            const text::FrameLayout* frame = layout.frame(key);
            const model::PageObject* object = doc->object(key.frame);
            if (!frame || !object)
                continue;
            if (!frame->contentBounds.isNull() && !frame->toPage.mapRect(frame->contentBounds).intersects(visible))
                continue;
            // A master frame shows its text on every page of its master: the one edited is highlighted.
            const core::Id instancePage = key.page != core::kNoId ? key.page : object->page;
            const core::Id editedPage = d->displayPage != core::kNoId ? d->displayPage : object->page;
            if (instancePage != editedPage)
                continue;
            fillRegions(painter, text::frameRangeRegions(layout, key, range.story, lower, upper), ref);
        }
    }

    const text::CaretGeometry caret = d->locateCaret(layout);
    if (caret.found && d->viewSpreadOf(caret) == viewSpread && d->view->hasFocus()) {
        painter->setCompositionMode(QPainter::CompositionMode_Difference);
        QPen pen(Qt::white, kCaretWidthPx, Qt::SolidLine, Qt::FlatCap);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->drawLine(caret.caretLine);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (!d->preeditText.isEmpty()) {
            const core::CharFormat format = d->charFormatAtCaret();
            const int size = std::max(1, int(std::lround(format.size)));
            QFont font(format.fontFamily);
            font.setPixelSize(size);
            font.setUnderline(true);
            painter->translate(caret.baselinePoint);
            painter->rotate(caret.angle);
            painter->setFont(font);
            const QRectF box = QFontMetricsF(font).boundingRect(
                QRectF(0, -size, kPreeditWidth, size * kPreeditHeightFactor), Qt::AlignLeft | Qt::AlignBottom,
                d->preeditText);
            painter->fillRect(box, Theme::color(ColorRole::Input));
            painter->setPen(Theme::color(ColorRole::Text));
            painter->drawText(QPointF(0, 0), d->preeditText);
        }
    }
    painter->restore();
}

} // namespace qv::ui
