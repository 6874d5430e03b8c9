#pragma once

// The two painted widgets of the Glyphs panel: the grid of a font's glyphs and the row of the
// glyphs used last. Neither touches the document.

#include <QAbstractScrollArea>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QWidget>

namespace qv::ui {

/// One cell of the grid: a glyph index and the first code point that reaches it (0: none).
struct GlyphEntry
{
    quint32 glyph = 0;
    char32_t codePoint = 0;

    friend bool operator==(const GlyphEntry&, const GlyphEntry&) = default;
};

/// A glyph inserted lately, with the font it was inserted in.
struct RecentGlyph
{
    char32_t codePoint = 0;
    QString family;
    QString style;

    friend bool operator==(const RecentGlyph&, const RecentGlyph&) = default;
};

/// "U+00E9  Lowercase letter (Latin)": the code point and its name or kind.
QString glyphDescription(char32_t codePoint);

/// The glyphs of one font as a scrolling grid of square cells, columns sharing the width.
/// Double click or Return activates the current cell; the arrow keys move it.
class GlyphsGridView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    /// Cell sizes the grid accepts, in pixels.
    static constexpr int minimumCellSize = 20;
    static constexpr int maximumCellSize = 96;

    explicit GlyphsGridView(QWidget* parent = nullptr);

    /// Shows `entries`; an equal list changes nothing. The scroll position stays.
    void setGlyphs(const QList<GlyphEntry>& entries);
    /// The entries shown.
    const QList<GlyphEntry>& glyphs() const { return m_entries; }
    /// Draws with `font`; no current cell, scrolled to the top.
    void setRawFont(const QRawFont& font);
    int cellSize() const { return m_cellSize; }
    /// Sets the cell size, clamped to minimumCellSize .. maximumCellSize.
    void setCellSize(int size);
    /// The current cell; -1 when none.
    int currentIndex() const { return m_current; }

    /// The rectangle of cell `index` in viewport coordinates; empty outside the entries.
    QRect cellRect(int index) const;
    /// The cell under a viewport point; -1 when none.
    int indexAt(const QPoint& pos) const;
    /// The number of columns the viewport holds.
    int columnCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// A cell with a code point was activated.
    void glyphActivated(char32_t code);
    /// A cell without a code point was activated.
    void unencodedActivated(uint glyph);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void updateScrollRange();
    void activate(int index);
    void moveCurrent(int step);
    void paintCell(QPainter& painter, const QRawFont& font, int index) const;

    QList<GlyphEntry> m_entries;
    QRawFont m_font;
    int m_cellSize = 36;
    int m_current = -1;
};

/// The glyphs inserted lately, each drawn in its own font, in one row of 26-pixel cells; only
/// cells that fit whole are shown and hit.
class GlyphsRecentRow : public QWidget
{
    Q_OBJECT

public:
    /// The side of a cell, in pixels.
    static constexpr int cellSide = 26;

    explicit GlyphsRecentRow(QWidget* parent = nullptr);

    /// Shows `entries`, most recent first.
    void setEntries(const QList<RecentGlyph>& entries);
    const QList<RecentGlyph>& entries() const { return m_entries; }
    /// The entry whose shown cell holds `pos`; -1 when none.
    int entryAt(const QPoint& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The shown entry `index` was clicked.
    void entryClicked(int index);

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Whether cell `index` fits whole in the width.
    bool isShown(int index) const;

    QList<RecentGlyph> m_entries;
};

} // namespace qv::ui
