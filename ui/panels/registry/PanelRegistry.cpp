/*
 * Builds the document panels and returns them in display order. The id list alone decides that
 * order: the panels are made family by family, then sorted by where each one's id stands in the
 * list. The deferred variant runs the same construction while a marker object is alive, so both
 * ways give the same panels in the same order.
 */
#include "ui/panels/registry/PanelRegistry.h"

#include "ui/contracts/IPanel.h"
#include "ui/panels/base/PanelBase.h"
#include "ui/panels/colour/ColorPanel.h"
#include "ui/panels/colour/GradientPanel.h"
#include "ui/panels/colour/SeparationsPanel.h"
#include "ui/panels/colour/SwatchesPanel.h"
#include "ui/panels/document/InfoPanel.h"
#include "ui/panels/document/LayersPanel.h"
#include "ui/panels/document/LinksPanel.h"
#include "ui/panels/document/PagesPanel.h"
#include "ui/panels/document/PreflightPanel.h"
#include "ui/panels/object/AlignPanel.h"
#include "ui/panels/object/EffectsPanel.h"
#include "ui/panels/object/StrokePanel.h"
#include "ui/panels/object/TextWrapPanel.h"
#include "ui/panels/object/TransformPanel.h"
#include "ui/panels/styles/ObjectStylesPanel.h"
#include "ui/panels/styles/TextStylesPanels.h"
#include "ui/panels/table/TablePanel.h"
#include "ui/panels/text/CharacterPanel.h"
#include "ui/panels/text/GlyphsPanel.h"
#include "ui/panels/text/ParagraphPanel.h"

#include <algorithm>

namespace qv::ui {

QStringList panelOrder()
{
    // Built once, on the first call; later calls return a QStringList that shares its data, so
    // asking for the order again is cheap.
    static const QStringList order = { QStringLiteral("pages"), QStringLiteral("layers"), QStringLiteral("links"),
        QStringLiteral("swatches"), QStringLiteral("color"), QStringLiteral("gradient"), QStringLiteral("stroke"),
        QStringLiteral("character"), QStringLiteral("paragraph"), QStringLiteral("paragraphStyles"),
        QStringLiteral("characterStyles"), QStringLiteral("objectStyles"), QStringLiteral("textWrap"),
        QStringLiteral("align"), QStringLiteral("transform"), QStringLiteral("table"), QStringLiteral("glyphs"),
        QStringLiteral("preflight"), QStringLiteral("effects"), QStringLiteral("info"),
        QStringLiteral("separations") };
    return order;
}

QList<IPanel*> createPanels(QObject* parent)
{
    // Made family by family; each panel builds its whole interface in its constructor.
    QList<IPanel*> panels;
    panels << new PagesPanel(parent) << new LayersPanel(parent);
    panels << new SwatchesPanel(parent) << new ColorPanel(parent) << new GradientPanel(parent)
           << new SeparationsPanel(parent);
    panels << new StrokePanel(parent) << new TextWrapPanel(parent) << new AlignPanel(parent)
           << new TransformPanel(parent) << new EffectsPanel(parent);
    panels << new CharacterPanel(parent) << new ParagraphPanel(parent) << new TablePanel(parent)
           << new GlyphsPanel(parent);
    panels << new ParagraphStylesPanel(parent) << new CharacterStylesPanel(parent) << new ObjectStylesPanel(parent);
    panels << new LinksPanel(parent) << new PreflightPanel(parent) << new InfoPanel(parent);

    const QStringList order = panelOrder();
    // Maps a panel to its sort key: "pages" gives 0 and "swatches" gives 3, while an id that is
    // not in the list gives the list's size, 21, which is past the last listed key of 20.
    const auto position = [&order](const IPanel* panel) {
        const qsizetype index = order.indexOf(panel->id());
        return index < 0 ? order.size() : index;
    };
    // The sort has to be stable, because unlisted panels share the same key and would otherwise
    // lose the order they were made in.
    std::stable_sort(panels.begin(), panels.end(),
        [&position](const IPanel* a, const IPanel* b) { return position(a) < position(b); });
    return panels;
}

QList<IPanel*> createPanelsBuiltWhenShown(QObject* parent)
{
    // Has to be a named local: it lives until createPanels has returned, so it covers the
    // constructors of all the panels. An unnamed temporary would be destroyed at the end of its
    // own statement, before the first panel is made.
    const PanelBase::BuildsWhenShown waiting;
    return createPanels(parent);
}

} // namespace qv::ui
