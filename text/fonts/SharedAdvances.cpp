#include "text/fonts/SharedAdvances.h"

#include "text/fonts/FaceSource_p.h"
#include "text/fonts/HarfBuzz_p.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <QtGui/private/qfont_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <atomic>
#include <limits>
#include <memory>

namespace qv::text {

namespace {

/// A table entry not read yet: no advance is this far left.
constexpr hb_position_t kUnread = std::numeric_limits<hb_position_t>::min();

/// The metrics switch values Qt shapes with, each a column of a table: plain and design metrics.
constexpr unsigned int kMetricsSwitches[] = {0, QFontEngine::DesignMetrics};
constexpr int kColumns = int(std::size(kMetricsSwitches));

/// The advances of one face at one size (in Qt's 26.6 fixed point, as HarfBuzz takes them), a
/// column for each metrics switch. Every thread reads and fills it without a lock: each entry is
/// written whole, and any thread writes the value every other would.
class AdvanceTable
{
public:
    explicit AdvanceTable(int glyphCount)
        : m_glyphCount(std::max(0, glyphCount)),
          m_values(std::make_unique<std::atomic<hb_position_t>[]>(std::size_t(m_glyphCount) * kColumns))
    {
        for (std::size_t i = 0; i < std::size_t(m_glyphCount) * kColumns; ++i)
            m_values[i].store(kUnread, std::memory_order_relaxed);
    }

    /// The entry of a glyph under a metrics switch; null outside the table.
    std::atomic<hb_position_t>* entry(hb_codepoint_t glyph, unsigned int metricsSwitch) const
    {
        if (glyph >= hb_codepoint_t(m_glyphCount))
            return nullptr;
        for (int column = 0; column < kColumns; ++column) {
            if (kMetricsSwitches[column] == metricsSwitch)
                return &m_values[std::size_t(column) * std::size_t(m_glyphCount) + glyph];
        }
        return nullptr;
    }

private:
    int m_glyphCount;
    std::unique_ptr<std::atomic<hb_position_t>[]> m_values;
};

/// Every face's table, made on a face's first use by any thread and kept for the process.
std::shared_ptr<const AdvanceTable> tableFor(const FaceSource& source, int glyphCount)
{
    static QMutex mutex;
    static QHash<FaceSource, std::shared_ptr<const AdvanceTable>> tables;
    const QMutexLocker locker(&mutex);
    std::shared_ptr<const AdvanceTable>& table = tables[source];
    if (!table)
        table = std::make_shared<const AdvanceTable>(glyphCount);
    return table;
}

/// What a changed HarfBuzz font answers with: its engine, the face's table, and a font of Qt's
/// own for the questions Qt answers (a second engine of the same face, whose font is the changed
/// font's parent).
struct SharedFont
{
    QFontEngine* engine = nullptr;   ///< the engine Qt made the font for; owns the font
    QFontEngine* delegate = nullptr; ///< owned, held by one reference
    hb_font_t* delegateFont = nullptr;
    std::shared_ptr<const AdvanceTable> table;

    ~SharedFont()
    {
        if (delegate && !delegate->ref.deref())
            delete delegate;
    }
};

/// Marks a HarfBuzz font as changed, so that it is changed once.
hb_user_data_key_t g_sharedKey;
thread_local bool t_shortcuts = true;

/// Qt's answer for an advance: its engine measures the glyph under the switch Qt set on the font.
hb_position_t engineAdvance(const QFontEngine* engine, hb_codepoint_t glyph, unsigned int metricsSwitch)
{
    glyph_t glyphs[1] = {glyph};
    QFixed advances[1];
    QGlyphLayout layout;
    layout.numGlyphs = 1;
    layout.glyphs = glyphs;
    layout.advances = advances;
    engine->recalcAdvances(&layout, QFontEngine::ShaperFlags(int(metricsSwitch)));
    return advances[0].value();
}

/// Qt's answer for an advance, from the table when it holds it, kept there when it does not.
hb_position_t tableAdvance(const SharedFont* shared, hb_codepoint_t glyph, unsigned int metricsSwitch)
{
    std::atomic<hb_position_t>* entry = shared->table->entry(glyph, metricsSwitch);
    if (entry) {
        const hb_position_t known = entry->load(std::memory_order_relaxed);
        if (known != kUnread)
            return known;
    }
    const hb_position_t advance = engineAdvance(shared->engine, glyph, metricsSwitch);
    if (entry)
        entry->store(advance, std::memory_order_relaxed);
    return advance;
}

hb_position_t sharedAdvance(hb_font_t* font, void* fontData, hb_codepoint_t glyph, void*)
{
    return tableAdvance(static_cast<const SharedFont*>(fontData), glyph, hb_qt_font_get_use_design_metrics(font));
}

/// Qt's kerning reads the metrics switch from the font it is asked through: hand it on.
hb_position_t delegatedKerning(hb_font_t* font, void* fontData, hb_codepoint_t left, hb_codepoint_t right, void*)
{
    const auto* shared = static_cast<const SharedFont*>(fontData);
    hb_qt_font_set_use_design_metrics(shared->delegateFont, hb_qt_font_get_use_design_metrics(font));
    return hb_font_get_glyph_h_kerning(shared->delegateFont, left, right);
}

void destroySharedFont(void* fontData)
{
    delete static_cast<SharedFont*>(fontData);
}

/// Advances and kerning set; every other question a font of these functions is asked goes to its
/// parent, as HarfBuzz does for functions left unset.
hb_font_funcs_t* sharedFunctions()
{
    static hb_font_funcs_t* const functions = [] {
        hb_font_funcs_t* made = hb_font_funcs_create();
        hb_font_funcs_set_glyph_h_advance_func(made, sharedAdvance, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_kerning_func(made, delegatedKerning, nullptr, nullptr);
        hb_font_funcs_make_immutable(made);
        return made;
    }();
    return functions;
}

/// The FreeType engine a font shapes common and Latin text with: the first of its fallbacks.
QFontEngine* primaryEngine(const QFont& font)
{
    QFontEngine* engine = QFontPrivate::get(font)->engineForScript(QChar::Script_Common);
    if (engine && engine->type() == QFontEngine::Multi) {
        auto* multi = static_cast<QFontEngineMulti*>(engine);
        multi->ensureEngineAt(0);
        engine = multi->engine(0);
    }
    return engine;
}

} // namespace

void setShapingShortcuts(bool on)
{
    t_shortcuts = on;
}

bool shapingShortcuts()
{
    return t_shortcuts;
}

double plainGlyphAdvance(const QFontEngine& engine, quint32 glyph)
{
    const auto* hbFont = t_shortcuts ? static_cast<const hb_font_t*>(engine.harfbuzzFont()) : nullptr;
    const auto* shared = hbFont ? static_cast<const SharedFont*>(hb_font_get_user_data(hbFont, &g_sharedKey)) : nullptr;
    const hb_position_t advance
        = shared && shared->engine == &engine ? tableAdvance(shared, glyph, 0) : engineAdvance(&engine, glyph, 0);
    return QFixed::fromFixed(advance).toReal();
}

bool sharesGlyphAdvances(const QFont& font)
{
    QFontEngine* engine = primaryEngine(font);
    const auto* hbFont = engine ? static_cast<const hb_font_t*>(engine->harfbuzzFont()) : nullptr;
    return hbFont && hb_font_get_user_data(hbFont, &g_sharedKey);
}

void shareGlyphAdvances(const QFont& font)
{
    if (!t_shortcuts)
        return;
    QFontEngine* engine = primaryEngine(font);
    FaceSource source;
    if (!faceSource(engine, source))
        return;
    auto* hbFont = static_cast<hb_font_t*>(engine->harfbuzzFont());
    if (!hbFont || hb_font_get_user_data(hbFont, &g_sharedKey))
        return;

    auto shared = std::make_unique<SharedFont>();
    shared->engine = engine;
    shared->delegate = engine->cloneWithSize(engine->fontDef.pixelSize);
    if (!shared->delegate)
        return;
    shared->delegate->ref.ref();
    shared->delegateFont = static_cast<hb_font_t*>(shared->delegate->harfbuzzFont());
    if (!shared->delegateFont)
        return;
    shared->table = tableFor(source, engine->glyphCount());

    // The font owns what it answers with; the mark names it for plainGlyphAdvance.
    SharedFont* data = shared.release();
    hb_font_set_user_data(hbFont, &g_sharedKey, data, nullptr, true);
    hb_font_set_parent(hbFont, data->delegateFont);
    hb_font_set_funcs(hbFont, sharedFunctions(), data, destroySharedFont);
}

} // namespace qv::text
