#pragma once

// A checkable tool button painting a small vector glyph: paragraph alignments and the baseline
// grid.

#include <QToolButton>

namespace qv::ui {

/// A tool button drawing glyph 0 to 8 (the paragraph alignments, in the order of
/// core::Alignment), 9 (baseline grid off) or 10 (on), in text, accent when checked, textDisabled
/// when disabled; any other value draws the button alone.
class TextGlyphButton : public QToolButton
{
    Q_OBJECT

public:
    /// The glyphs beyond the alignments.
    enum ExtraGlyph { baselineGridOff = 9, baselineGridOn = 10 };

    TextGlyphButton(int glyph, const QString& tooltip, const QString& objectName, QWidget* parent = nullptr);

    int glyph() const { return m_glyph; }
    /// 22 x 24 pixels.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_glyph = 0;
};

} // namespace qv::ui
