#include "ui/canvas/text/TextOverlays.h"

#include "core/SpecialCharacters.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "services/spelling/StorySpelling.h"
#include "text/query/TextNavigation.h"
#include "text/results/FrameLayout.h"
#include "text/shaping/ShapedParagraph.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

/// The marks are drawn at this pixel size and scaled to their text's size.
constexpr double kMarkFontPixels = 100;
/// A frame's marks are painted when its text reaches this close to the visible part, points.
constexpr double kOverlayFrameReach = 24;
/// Size of the text marks are made for before a run says otherwise, points.
constexpr double kDefaultMarkSize = 12;
/// The spelling zigzag: its period's half in pixels, its depth as a part of that, its pen width.
constexpr double kZigzagStepPx = 2.5;
constexpr double kZigzagDepth = 0.6;
constexpr double kSpellingPenPx = 1.2;

constexpr char16_t kMiddleDot = u'\u00B7';
constexpr char16_t kDegree = u'\u00B0';
constexpr char16_t kGuillemet = u'\u00BB';
constexpr char16_t kDagger = u'\u2020';
constexpr char16_t kNotSign = u'\u00AC';
constexpr char16_t kDownArrow = u'\u2193';
constexpr char16_t kPilcrow = u'\u00B6';
constexpr char16_t kStoryEnd = u'#';

/// The mark of a laid-out character of that kind; null for characters without one.
QChar markOf(quint8 kind)
{
    switch (text::ItemKind(kind)) {
    case text::ItemKind::space:
    case text::ItemKind::fixedSpace:
        return kMiddleDot;
    case text::ItemKind::noBreakSpace:
        return kDegree;
    case text::ItemKind::tab:
    case text::ItemKind::rightIndentTab:
        return kGuillemet;
    case text::ItemKind::indentHere:
        return kDagger;
    case text::ItemKind::lineBreak:
        return kNotSign;
    case text::ItemKind::flowBreak:
        return kDownArrow;
    default:
        return {};
    }
}

/// Width of a mark's glyph at kMarkFontPixels.
double markWidth(QChar glyph)
{
    static QHash<QChar, double> widths;
    const auto found = widths.constFind(glyph);
    if (found != widths.cend())
        return *found;
    const double width = QFontMetricsF(hiddenCharacterFont()).horizontalAdvance(glyph);
    widths.insert(glyph, width);
    return width;
}

/// The marks of one block: its characters' marks, and a paragraph-end mark after each paragraph's last line.
MarkBlock buildMarkBlock(const text::FrameLayout& frame, const text::TextBlock& block, const model::Story* story)
{
    MarkBlock out;
    out.transform = block.transform * frame.toPage;
    out.clip = block.clip;
    for (const text::BlockLine& blockLine : block.lines) {
        if (!blockLine.paragraph || blockLine.line < 0 || blockLine.line >= blockLine.paragraph->lines.size())
            continue;
        const text::ComposedLine& line = blockLine.paragraph->lines.at(blockLine.line);
        const int paragraphStart = block.paragraphStart(blockLine);
        // The line's baseline in the block: a line of a paragraph moved along its column stands
        // by its shift.
        const double baseline = line.baseline + blockLine.shift;
        double xEnd = line.x + line.width;
        double size = kDefaultMarkSize;
        for (auto it = line.items.begin(); it != line.items.end(); ++it) {
            const text::PlacedItem item = *it;
            const int run = line.runOf(it.index());
            if (run >= 0)
                size = line.runs.at(run).face->size;
            xEnd = std::max(xEnd, item.x + item.width);
            const QChar glyph = markOf(item.kind);
            if (glyph.isNull() || item.length < 1)
                continue;
            // A paragraph's own separator gets the paragraph-end mark below instead.
            if (story && story->charAt(paragraphStart + item.start) == QChar(core::kParagraphSeparator))
                continue;
            out.marks.append({ item.x, baseline, item.width, size, glyph });
        }
        if (story && (line.flags & text::LineFlag::paragraphEnd)) {
            const int paragraph = std::clamp(block.paragraphIndex(blockLine), 0, story->paragraphCount() - 1);
            const QChar glyph = story->paragraph(paragraph).endsWithSeparator ? QChar(kPilcrow) : QChar(kStoryEnd);
            out.marks.append({ xEnd, baseline, 0, size, glyph });
        }
    }
    return out;
}

/// The zigzag under the bottom edge of a misspelling's box, from its bottom-left to its bottom-right.
QPainterPath zigzagUnder(const QPolygonF& box, double step)
{
    QPainterPath path;
    const QPointF from = box.at(3);
    const QPointF to = box.at(2);
    const QPointF delta = to - from;
    const double length = std::hypot(delta.x(), delta.y());
    if (length <= 0)
        return path;
    const QPointF d = delta / length;
    const QPointF down(-d.y(), d.x());
    path.moveTo(from);
    for (int k = 1; k * step < length; ++k)
        path.lineTo(from + d * (k * step) + down * (k % 2 ? kZigzagDepth * step : 0));
    path.lineTo(to);
    return path;
}

} // namespace

QList<MarkBlock> frameMarks(const text::FrameLayout& frame, const model::DocumentData& doc)
{
    QList<MarkBlock> out;
    for (const text::TextBlock& stored : frame.blocks) {
        if (stored.kind == text::TextBlockKind::pathText)
            continue;
        const text::TextBlock block = frame.shifts(stored.story) ? frame.blockAsRead(stored) : stored;
        MarkBlock marks = buildMarkBlock(frame, block, doc.story(block.story));
        if (!marks.marks.isEmpty())
            out.append(std::move(marks));
    }
    return out;
}

QString hiddenCharacterGlyphs()
{
    const QChar glyphs[] = { QChar(kMiddleDot), QChar(kDegree), QChar(kGuillemet), QChar(kDagger), QChar(kNotSign),
        QChar(kDownArrow), QChar(kPilcrow), QChar(kStoryEnd) };
    return QString(glyphs, std::size(glyphs));
}

const QFont& hiddenCharacterFont()
{
    static const QFont font = [] {
        // A family every Linux system of ours has, with a glyph for every mark (checked): a
        // family without them would leave the marks to whatever font happens to fall in.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(int(kMarkFontPixels));
        const QRawFont raw = QRawFont::fromFont(f);
        const QString glyphs = hiddenCharacterGlyphs();
        const bool complete = raw.isValid()
            && std::all_of(glyphs.cbegin(), glyphs.cend(), [&raw](QChar c) { return raw.supportsCharacter(c); });
        if (!complete)
            f.setStyleHint(QFont::SansSerif, QFont::PreferMatch);
        return f;
    }();
    return font;
}

TextOverlays::TextOverlays(CanvasView* view)
    : QObject(view)
    , m_view(view)
{
    setObjectName(QStringLiteral("canvasTextOverlays"));
    connect(view, &CanvasView::documentBound, this, &TextOverlays::onDocumentBound);
    onDocumentBound(view->openDocument());
}

TextOverlays::~TextOverlays() = default;

void TextOverlays::onDocumentBound(services::OpenDocument* document)
{
    m_markCache.clear();
    m_prunedLayout = nullptr;
    disconnect(m_spellingWatch);
    if (services::StorySpelling* spelling = document ? document->storySpelling() : nullptr)
        m_spellingWatch = connect(spelling, &services::StorySpelling::storyChecked, m_view, [this] { m_view->update(); });
    if (!m_watchingPreferences && m_view->preferences()) {
        connect(m_view->preferences(), &services::Preferences::spellingChanged, m_view, [this] { m_view->update(); });
        m_watchingPreferences = true;
    }
}

void TextOverlays::pruneCache(const text::LayoutSnapshot& layout)
{
    if (layout.data().get() == m_prunedLayout)
        return;
    m_prunedLayout = layout.data().get();
    for (auto it = m_markCache.begin(); it != m_markCache.end();) {
        if (layout.frame(it.key()))
            ++it;
        else
            it = m_markCache.erase(it);
    }
}

bool TextOverlays::paint(QPainter* painter, int viewSpread)
{
    services::OpenDocument* document = m_view->openDocument();
    const text::LayoutSnapshot layout = m_view->layoutSnapshot();
    if (!document || layout.isNull())
        return false;
    const bool special = m_view->screenMode() != int(CanvasScreenMode::normal) || !m_view->plates().isEmpty();
    const bool hidden = m_view->flags().hiddenCharacters && !special;
    const services::Preferences* prefs = m_view->preferences();
    const bool spelling = prefs && prefs->dynamicSpelling() && !special && document->storySpelling();
    if (!hidden && !spelling)
        return false;
    pruneCache(layout);
    const render::SpreadRef ref = m_view->spreadRef(viewSpread);
    const QRectF visible = m_view->pageRectInView(viewSpread);
    const QList<text::FrameKey> keys
        = ref.master != core::kNoId ? layout.framesOnMaster(ref.master) : layout.framesOnSpread(ref.spread);
    const std::shared_ptr<const model::DocumentData> doc = m_view->snapshot();
    QList<text::FrameKey> shown;
    bool drew = false;
    for (const text::FrameKey& key : keys) {
        const text::FrameLayout* frame = layout.frame(key);
        if (!frame || frame->onPath)
            continue;
        if (!frame->contentBounds.isNull()
            && !frame->toPage.mapRect(frame->contentBounds)
                    .adjusted(-kOverlayFrameReach, -kOverlayFrameReach, kOverlayFrameReach, kOverlayFrameReach)
                    .intersects(visible))
            continue;
        if (hidden)
            drew |= paintHiddenCharacters(painter, layout, *doc, key, *frame);
        if (spelling)
            shown.append(key);
    }
    if (spelling)
        drew |= paintSpellingMarks(painter, layout, shown);
    return drew;
}

bool TextOverlays::paintHiddenCharacters(QPainter* painter, const text::LayoutSnapshot& layout,
    const model::DocumentData& doc, text::FrameKey key, const text::FrameLayout& frame)
{
    FrameMarks& entry = m_markCache[key];
    const qint64 sequence = layout.frameSequence(key);
    if (!entry.valid || entry.sequence != sequence) {
        entry.sequence = sequence;
        entry.valid = true;
        entry.blocks = frameMarks(frame, doc);
    }
    if (entry.blocks.isEmpty())
        return false;
    painter->save();
    painter->setFont(hiddenCharacterFont());
    painter->setPen(Theme::color(ColorRole::Accent));
    const QTransform spread = painter->transform();
    for (const MarkBlock& block : std::as_const(entry.blocks)) {
        painter->setTransform(block.transform * spread);
        // A block's clip narrows the caller's (the spread's band) for that block alone.
        const bool clipped = !block.clip.isNull();
        if (clipped) {
            painter->save();
            painter->setClipRect(block.clip, Qt::IntersectClip);
        }
        for (const HiddenMark& mark : block.marks) {
            const double scale = mark.size / kMarkFontPixels;
            const double x = mark.advance > 0 ? mark.x + (mark.advance - markWidth(mark.glyph) * scale) * 0.5 : mark.x;
            painter->save();
            painter->translate(x, mark.baseline);
            painter->scale(scale, scale);
            painter->drawText(QPointF(0, 0), QString(mark.glyph));
            painter->restore();
        }
        if (clipped)
            painter->restore();
    }
    painter->restore();
    return true;
}

bool TextOverlays::paintSpellingMarks(
    QPainter* painter, const text::LayoutSnapshot& layout, const QList<text::FrameKey>& frames)
{
    services::StorySpelling* spelling = m_view->openDocument()->storySpelling();
    QPen pen(Theme::color(ColorRole::Error), kSpellingPenPx);
    pen.setCosmetic(true);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const double step = kZigzagStepPx / (m_view->zoom() * 4.0 / 3.0);
    QHash<core::Id, QList<services::Misspelling>> misspellings;
    bool drew = false;
    for (const text::FrameKey& key : frames) {
        const text::FrameLayout* frame = layout.frame(key);
        // The stretch of each story the frame shows: only the misspellings there are drawn, each once.
        QHash<core::Id, std::pair<int, int>> spans;
        for (const text::TextBlock& block : frame->blocks) {
            if (block.repeated || block.kind == text::TextBlockKind::pathText)
                continue;
            const int shift = frame->shifts(block.story) ? frame->positionShift : 0;
            const auto known = spans.constFind(block.story);
            const std::pair<int, int> span { block.textStart + shift, block.textEnd + shift };
            spans.insert(block.story, known == spans.cend()
                    ? span
                    : std::pair<int, int> { std::min(known->first, span.first), std::max(known->second, span.second) });
        }
        for (auto span = spans.cbegin(); span != spans.cend(); ++span) {
            auto found = misspellings.find(span.key());
            if (found == misspellings.end())
                found = misspellings.insert(span.key(), spelling->misspellingsOf(span.key()));
            const QList<services::Misspelling>& words = *found;
            auto word = std::lower_bound(words.cbegin(), words.cend(), span->first,
                [](const services::Misspelling& m, int at) { return m.start + m.length <= at; });
            for (; word != words.cend() && word->start < span->second; ++word) {
                for (const text::TextRegion& region :
                    text::frameRangeRegions(layout, key, span.key(), word->start, word->start + word->length)) {
                    if (region.polygon.size() >= 4) {
                        painter->drawPath(zigzagUnder(region.polygon, step));
                        drew = true;
                    }
                }
            }
        }
    }
    painter->restore();
    return drew;
}

} // namespace qv::ui
