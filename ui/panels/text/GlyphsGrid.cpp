/*
 * Paints a font's glyphs as a scrolling grid of cells, and recent glyphs as a one-line strip, and
 * turns clicks and keys into signals that leave the insertion to the receiver. The grid keeps a
 * list of entries, a raw font and one selected index, -1 for none. Its layout is not stored:
 * columnCount, cellRect and indexAt derive it from the viewport width, the cell size and the
 * scroll value, for painting, hit testing and tooltips alike. Entries carry glyph indexes that are
 * drawn with the raw font, so the list and the font have to belong together.
 */
#include "ui/panels/text/GlyphsGrid.h"

#include "ui/widgets/theme/Theme.h"

#include <QGlyphRun>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>

namespace qv::ui {

namespace {

// A glyph fills this share of its cell, and is never drawn smaller than the minimum.
constexpr double kGlyphShareOfCell = 0.55;
constexpr double kMinimumGlyphPixels = 6;
// The recent row draws its glyphs at this pixel size and its hint this far from the sides.
constexpr int kRecentGlyphPixels = 14;
constexpr int kRecentHintInset = 6;

/// The names of the characters a typesetter looks for by name.
struct NamedCharacter
{
    char32_t codePoint;
    const char* name;
};
// The table is searched from front to back by code point, so its order carries no meaning.
// QT_TRANSLATE_NOOP only marks the names for extraction; its context has to match the class whose
// tr() translates them in glyphDescription, or the lookup finds no translation.
constexpr NamedCharacter kNamedCharacters[] = {
    { 0x0020, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Space") },
    { 0x00A0, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Non-breaking space") },
    { 0x00A9, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Copyright sign") },
    { 0x00AE, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Registered sign") },
    { 0x00B0, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Degree sign") },
    { 0x00B6, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Pilcrow") },
    { 0x00A7, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Section sign") },
    { 0x2013, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "En dash") },
    { 0x2014, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Em dash") },
    { 0x2018, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Left single quotation mark") },
    { 0x2019, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Right single quotation mark") },
    { 0x201C, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Left double quotation mark") },
    { 0x201D, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Right double quotation mark") },
    { 0x2022, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Bullet") },
    { 0x2026, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Ellipsis") },
    { 0x20AC, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Euro sign") },
    { 0x2122, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Trade mark sign") },
    { 0x2002, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "En space") },
    { 0x2003, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Em space") },
    { 0x2009, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Thin space") },
    { 0x200A, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Hair space") },
    { 0x2007, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Figure space") },
    { 0x00AD, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Discretionary hyphen") },
    { 0x2011, QT_TRANSLATE_NOOP("qv::ui::GlyphsGridView", "Non-breaking hyphen") },
};

/// The name of a code point's general category.
QString categoryName(char32_t codePoint)
{
    // Related categories share one name, and those not listed, such as line separators and
    // unassigned code points, fall to the generic "Character".
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return GlyphsGridView::tr("Combining mark");
    case QChar::Number_DecimalDigit:
        return GlyphsGridView::tr("Digit");
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return GlyphsGridView::tr("Number");
    case QChar::Separator_Space:
        return GlyphsGridView::tr("Space");
    case QChar::Other_Format:
        return GlyphsGridView::tr("Format character");
    case QChar::Other_PrivateUse:
        return GlyphsGridView::tr("Private use");
    case QChar::Letter_Uppercase:
        return GlyphsGridView::tr("Uppercase letter");
    case QChar::Letter_Lowercase:
        return GlyphsGridView::tr("Lowercase letter");
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
        return GlyphsGridView::tr("Letter");
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Other:
        return GlyphsGridView::tr("Punctuation");
    case QChar::Punctuation_Dash:
        return GlyphsGridView::tr("Dash");
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
        return GlyphsGridView::tr("Bracket");
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
        return GlyphsGridView::tr("Quotation mark");
    case QChar::Symbol_Math:
        return GlyphsGridView::tr("Mathematical symbol");
    case QChar::Symbol_Currency:
        return GlyphsGridView::tr("Currency symbol");
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return GlyphsGridView::tr("Symbol");
    default:
        return GlyphsGridView::tr("Character");
    }
}

/// " (Latin)", " (Greek)", " (Cyrillic)" or nothing.
QString scriptSuffix(char32_t codePoint)
{
    // The leading space is part of the translated text, so the caller can append the result
    // directly and an empty suffix leaves no trailing blank.
    switch (QChar::script(codePoint)) {
    case QChar::Script_Latin:
        return GlyphsGridView::tr(" (Latin)");
    case QChar::Script_Greek:
        return GlyphsGridView::tr(" (Greek)");
    case QChar::Script_Cyrillic:
        return GlyphsGridView::tr(" (Cyrillic)");
    default:
        return QString();
    }
}

/// The one-character text of a code point (two UTF-16 units above U+FFFF).
QString codePointText(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

// Builds the code and a name, where a name from the table wins over the category: U+2013 reads "En
// dash", not "Dash". A letter outside the table gets category and script, so 0x61 becomes "U+0061
// Lowercase letter (Latin)".
QString glyphDescription(char32_t codePoint)
{
    // The number is padded to at least four hexadecimal digits; longer values keep all of theirs,
    // as in U+1F600.
    const QString code = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
    for (const NamedCharacter& named : kNamedCharacters) {
        if (named.codePoint == codePoint)
            return QStringLiteral("%1  %2").arg(code, GlyphsGridView::tr(named.name));
    }
    return QStringLiteral("%1  %2").arg(code, categoryName(codePoint) + scriptSuffix(codePoint));
}

// ---- the grid ----

GlyphsGridView::GlyphsGridView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Columns are stretched to fill the viewport width exactly, so there is never anything to
    // scroll to sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Focus by click and by Tab is what lets keyPressEvent receive the arrow and Enter keys.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(false);
    Theme::updateOnChange(viewport());
    // Cell positions are computed from the bar's value at paint time, so a scroll has to repaint
    // the viewport.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

// Replaces the entries but keeps the scroll position as far as the new range allows. The selection
// is an index, not a glyph: it stays at the same position while that exists and is cleared
// otherwise, which keeps m_current valid for activate.
void GlyphsGridView::setGlyphs(const QList<GlyphEntry>& entries)
{
    // An identical list costs a comparison but no repaint.
    if (entries == m_entries)
        return;
    m_entries = entries;
    if (m_current >= m_entries.size())
        m_current = -1;
    updateScrollRange();
    viewport()->update();
}

// A new font starts at the top with nothing selected. The entries stay as they are, and their
// glyph indexes are read against the new font from the next paint on.
void GlyphsGridView::setRawFont(const QRawFont& font)
{
    m_font = font;
    m_current = -1;
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void GlyphsGridView::setCellSize(int size)
{
    const int clamped = std::clamp(size, minimumCellSize, maximumCellSize);
    if (clamped == m_cellSize)
        return;
    m_cellSize = clamped;
    updateScrollRange();
    viewport()->update();
}

// At least one column, even when the viewport is narrower than a cell; the other layout methods
// divide by this result.
int GlyphsGridView::columnCount() const
{
    return std::max(1, viewport()->width() / m_cellSize);
}

// The rectangle is in viewport coordinates with the scroll offset already subtracted, so a cell
// above the view has a negative top. An index outside the list gives an empty rectangle.
QRect GlyphsGridView::cellRect(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return {};
    const int columns = columnCount();
    const double width = double(viewport()->width()) / columns;
    const int column = index % columns;
    const int row = index / columns;
    // Both edges are rounded from the fractional column width, so neighbours meet without gap or
    // overlap. A viewport of 250 with cells of 40 has 6 columns of 41.67: the first cells span 0
    // to 42, 42 to 83 and 83 to 125.
    const int x0 = int(std::lround(column * width));
    const int x1 = int(std::lround((column + 1) * width));
    return QRect(x0, row * m_cellSize - verticalScrollBar()->value(), x1 - x0, m_cellSize);
}

int GlyphsGridView::indexAt(const QPoint& pos) const
{
    // Negative positions have to go first, because integer division rounds towards zero and would
    // place a point just above the grid in row 0. This also returns early for a viewport of zero
    // width, before the division by the column width.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= viewport()->width())
        return -1;
    const int columns = columnCount();
    const double width = double(viewport()->width()) / columns;
    // The cap keeps a quotient rounded up at the right edge from spilling into the next row.
    const int column = std::min(columns - 1, int(pos.x() / width));
    const int index = columns * ((pos.y() + verticalScrollBar()->value()) / m_cellSize) + column;
    // The last row may be partly filled, and positions past its final entry or below it count as
    // no cell.
    return index < m_entries.size() ? index : -1;
}

// Has to run whenever the entries, the cell size or the viewport size change, since each alters
// the row count or the visible height. The bar itself pulls its value back into a range that has
// shrunk.
void GlyphsGridView::updateScrollRange()
{
    // Rounds up to whole rows: 50 entries in 8 columns make 7. With cells of 40 and a viewport 200
    // high, the bar then runs from 0 to 80. An empty list gives no rows and no scrolling.
    const int rows = int((m_entries.size() + columnCount() - 1) / columnCount());
    const int height = viewport()->height();
    verticalScrollBar()->setRange(0, std::max(0, rows * m_cellSize - height));
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setSingleStep(m_cellSize);
}

QSize GlyphsGridView::sizeHint() const
{
    return { 240, 200 };
}

QSize GlyphsGridView::minimumSizeHint() const
{
    return { 120, 64 };
}

// A press with any button selects the cell under it, and a press on empty space clears the
// selection.
void GlyphsGridView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const int index = indexAt(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))));
    if (index != m_current) {
        m_current = index;
        viewport()->update();
    }
    setFocus(Qt::MouseFocusReason);
}

void GlyphsGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    const int index = indexAt(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))));
    if (index < 0)
        return;
    m_current = index;
    viewport()->update();
    activate(index);
}

// Expects a valid index; callers check for -1 first. Code point 0 marks a glyph that no character
// maps to, which is reported by its glyph index through a separate signal.
void GlyphsGridView::activate(int index)
{
    const GlyphEntry& entry = m_entries.at(index);
    if (entry.codePoint != 0)
        Q_EMIT glyphActivated(entry.codePoint);
    else
        Q_EMIT unencodedActivated(entry.glyph);
}

// The selection moves by index, so Left and Right run on across row ends while Up and Down jump by
// a whole row. Other keys go to the scroll area.
void GlyphsGridView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_current >= 0)
            activate(m_current);
        return;
    case Qt::Key_Left:
        moveCurrent(-1);
        return;
    case Qt::Key_Right:
        moveCurrent(1);
        return;
    case Qt::Key_Up:
        moveCurrent(-columnCount());
        return;
    case Qt::Key_Down:
        if (m_current < 0)
            moveCurrent(1); // from no cell to the first
        else
            moveCurrent(columnCount());
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// A step that would leave the list is ignored rather than clamped, so Up in the first row keeps
// the cell. With nothing selected, m_current is -1 and a step of 1 lands on the first entry.
void GlyphsGridView::moveCurrent(int step)
{
    const int target = m_current + step;
    if (target < 0 || target >= m_entries.size())
        return;
    m_current = target;
    const QRect rect = cellRect(target);
    QScrollBar* bar = verticalScrollBar();
    // Scrolls just far enough to show the whole cell. QRect::bottom() is the last pixel inside,
    // hence the + 1: a cell of 40 with its top at 180 in a viewport 200 high moves the bar by 20.
    if (rect.top() < 0)
        bar->setValue(bar->value() + rect.top());
    else if (rect.bottom() + 1 > viewport()->height())
        bar->setValue(bar->value() + rect.bottom() + 1 - viewport()->height());
    viewport()->update();
}

void GlyphsGridView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Theme::color(ColorRole::GridBackground));
    if (m_entries.isEmpty() || !m_font.isValid())
        return;
    // The size is set on a copy, which leaves the font given to setRawFont unchanged. paintCell
    // takes its metrics from this scaled copy; cells of 40 give glyphs of 22 pixels.
    QRawFont font = m_font;
    font.setPixelSize(std::max(kMinimumGlyphPixels, m_cellSize * kGlyphShareOfCell));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int scroll = verticalScrollBar()->value();
    const int columns = columnCount();
    // Only rows that touch the viewport are painted. With height 200, scroll 50 and cells of 40,
    // these are rows 1 to 6, the first and last partly visible.
    const int lastRow = (viewport()->height() + scroll - 1) / m_cellSize;
    for (int row = scroll / m_cellSize; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            // Indexes grow along the loops, so the first one past the list ends the painting
            // altogether.
            if (index >= m_entries.size())
                return;
            paintCell(painter, font, index);
        }
    }
}

void GlyphsGridView::paintCell(QPainter& painter, const QRawFont& font, int index) const
{
    // Leaving out the last pixel column and row lets the grid background show through as separator
    // lines.
    const QRect cell = cellRect(index).adjusted(0, 0, -1, -1);
    const bool current = index == m_current;
    painter.fillRect(cell, Theme::color(current ? ColorRole::GridCellSelected : ColorRole::GridCell));
    const GlyphEntry& entry = m_entries.at(index);
    // Glyphs without a code point keep the disabled colour even when selected, which sets them
    // apart from those that can be inserted.
    ColorRole pen = ColorRole::TextDisabled;
    if (entry.codePoint != 0 && isEnabled())
        pen = current ? ColorRole::TextBright : ColorRole::Text;
    painter.setPen(Theme::color(pen));
    const QList<QPointF> advances = font.advancesForGlyphIndexes(QList<quint32> { entry.glyph });
    const double advance = advances.isEmpty() ? 0 : advances.constFirst().x();
    const QPoint centre = cell.center();
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({ entry.glyph });
    run.setPositions({ QPointF(0, 0) });
    painter.save();
    painter.setClipRect(cell);
    // Centres the glyph by its advance and the font's ascent and descent, not by its outline, so
    // glyphs in a row share a baseline. With ascent 18 and descent 6 the baseline lies 6 below the
    // middle, leaving 12 on either side. The clip keeps oversized glyphs out of neighbouring
    // cells.
    painter.drawGlyphRun(QPointF(centre.x() + 0.5 - advance / 2, centre.y() + 0.5 + (font.ascent() - font.descent()) / 2), run);
    painter.restore();
}

void GlyphsGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

// Tooltips arrive here with positions in viewport coordinates, as indexAt expects. Over empty
// space an open tip is hidden, and the event still counts as handled.
bool GlyphsGridView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int index = indexAt(help->pos());
    if (index < 0) {
        QToolTip::hideText();
        return true;
    }
    const GlyphEntry& entry = m_entries.at(index);
    const QString text = entry.codePoint != 0
        ? tr("%1\nGlyph %2").arg(glyphDescription(entry.codePoint)).arg(entry.glyph)
        : tr("Glyph %1: has no Unicode value and cannot be inserted").arg(entry.glyph);
    // Passing the cell's rectangle makes the tip disappear once the pointer leaves that cell.
    QToolTip::showText(help->globalPos(), text, viewport(), cellRect(index));
    return true;
}

// ---- the recent row ----

GlyphsRecentRow::GlyphsRecentRow(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(cellSide);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::updateOnChange(this);
}

void GlyphsRecentRow::setEntries(const QList<RecentGlyph>& entries)
{
    m_entries = entries;
    update();
}

// Only cells that fit completely count, so the row never shows a cut-off glyph. If cellSide were
// 20, a width of 70 would show indexes 0 to 2. Painting and hit testing both stop here, so a
// hidden entry cannot be clicked.
bool GlyphsRecentRow::isShown(int index) const
{
    return cellSide * index + cellSide <= width();
}

int GlyphsRecentRow::entryAt(const QPoint& pos) const
{
    for (int i = 0; i < m_entries.size() && isShown(i); ++i) {
        if (QRect(cellSide * i, 0, cellSide, cellSide).contains(pos))
            return i;
    }
    return -1;
}

QSize GlyphsRecentRow::sizeHint() const
{
    return { 200, cellSide };
}

QSize GlyphsRecentRow::minimumSizeHint() const
{
    return { 60, cellSide };
}

bool GlyphsRecentRow::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int index = entryAt(help->pos());
    if (index < 0) {
        QToolTip::hideText();
        return true;
    }
    const RecentGlyph& entry = m_entries.at(index);
    // The three texts are filled in by one arg() call, so a percent sequence inside a font name is
    // not taken for a placeholder.
    const QString text = QStringLiteral("%1\n%2 %3").arg(glyphDescription(entry.codePoint), entry.family, entry.style);
    QToolTip::showText(help->globalPos(), text, this, QRect(cellSide * index, 0, cellSide, cellSide));
    return true;
}

void GlyphsRecentRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    const int index = entryAt(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))));
    if (index >= 0)
        Q_EMIT entryClicked(index);
}

void GlyphsRecentRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ColorRole::GridBackground));
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_entries.isEmpty()) {
        painter.setFont(Theme::smallFont());
        painter.setPen(Theme::color(ColorRole::TextDim));
        painter.drawText(rect().adjusted(kRecentHintInset, 0, -kRecentHintInset, 0), Qt::AlignLeft | Qt::AlignVCenter,
            tr("Recently used glyphs appear here"));
        return;
    }
    painter.setPen(Theme::color(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled));
    for (int i = 0; i < m_entries.size() && isShown(i); ++i) {
        const RecentGlyph& entry = m_entries.at(i);
        const QRect cell = QRect(cellSide * i, 0, cellSide, cellSide).adjusted(0, 0, -1, -1);
        painter.fillRect(cell, Theme::color(ColorRole::GridCell));
        QFont font(entry.family);
        // With no stored style the family's default is used.
        if (!entry.style.isEmpty())
            font.setStyleName(entry.style);
        font.setPixelSize(kRecentGlyphPixels);
        // Without merging, a character the family lacks is not borrowed from another font, which
        // would show a glyph of the wrong design.
        font.setStyleStrategy(QFont::NoFontMerging);
        painter.setFont(font);
        painter.drawText(cell, Qt::AlignCenter, codePointText(entry.codePoint));
    }
}

} // namespace qv::ui
