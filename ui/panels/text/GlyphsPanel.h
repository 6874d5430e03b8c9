#pragma once

// The Glyphs panel: every character a font can set, filtered by kind, inserted at the caret in
// that font, with the glyphs used last kept across runs.

#include "ui/panels/base/PanelBase.h"
#include "ui/panels/text/GlyphsGrid.h"

#include <QList>
#include <QMap>
#include <QRawFont>
#include <QString>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QSlider;

namespace qv::ui {

class TextFontCombo;

/// The docked panel "glyphs" (Alt+Shift+F11). It shows the font of the text the user works in
/// until the user browses to another; the glyph scan runs in slices on the GUI thread.
class GlyphsPanel : public PanelBase
{
    Q_OBJECT

public:
    /// Recent glyphs kept.
    static constexpr int recentLimit = 20;

    explicit GlyphsPanel(QObject* parent = nullptr);

    /// Inserts `codePoint` at the text selection in the font, as one step "Insert Glyph"; the
    /// caret goes after it and typing goes on in the text's own format. False when nothing
    /// could be inserted.
    bool insertGlyph(char32_t codePoint, const QString& family, const QString& style);

    /// The font shown.
    QString family() const { return m_family; }
    QString style() const { return m_style; }
    /// The glyph count of the font's "maxp" table.
    int glyphCount() const { return m_glyphCount; }
    /// Whether a glyph scan is still running.
    bool isScanning() const { return m_scanNext < m_scanEnd; }
    /// The recent glyphs, most recent first.
    const QList<RecentGlyph>& recent() const { return m_recent; }
    /// The timer of the scan: each timeout runs one slice.
    QTimer* scanTimer() { return &m_scanTimer; }

protected:
    void documentBound() override;
    void refresh() override;

private:
    QWidget* build();
    void connectControls();
    void selectFont(const QString& family, const QString& style);
    void syncFontControls();
    void loadFont();
    void scanSlice();
    void rebuildGlyphList();
    void loadRecent();
    void saveRecent();
    void remember(const RecentGlyph& glyph);

    TextFontCombo* m_familyCombo = nullptr;
    QComboBox* m_styleCombo = nullptr;
    QComboBox* m_filterCombo = nullptr;
    QCheckBox* m_unencodedBox = nullptr;
    QSlider* m_sizeSlider = nullptr;
    GlyphsGridView* m_grid = nullptr;
    GlyphsRecentRow* m_recentRow = nullptr;
    QString m_family;
    QString m_style;
    QString m_textFamily;
    QString m_textStyle;
    QMap<quint32, char32_t> m_glyphMap;
    int m_glyphCount = 0;
    QRawFont m_rawFont;
    char32_t m_scanNext = 0;
    char32_t m_scanEnd = 0;
    QTimer m_scanTimer;
    QList<RecentGlyph> m_recent;
    bool m_fontListHooked = false;
    bool m_preferencesLoaded = false;
};

} // namespace qv::ui
