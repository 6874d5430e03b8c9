#pragma once

// Stand-ins of the 21 document panels for the dock and workspace tests: each with a widget (a
// list for the panels whose lists scroll themselves, a few labelled fields for the rest), so that
// docks, tabs and workspaces are tested and shot as they will be with the real panels.

#include "StandInPanels.h"

#include "UiTestSupport.h"

#include <QDockWidget>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace qv::test {

/// A document panel stand-in with a widget of its own.
class DockStandIn : public StandInPanel
{
public:
    DockStandIn(QObject* parent, const QString& id, const QString& title, int area, bool list)
        : StandInPanel(parent, id)
        , m_title(title)
        , m_area(area)
    {
        if (list) {
            auto* items = new QListWidget;
            for (int i = 1; i <= 6; ++i)
                items->addItem(QStringLiteral("%1 %2").arg(title).arg(i));
            m_widget = items;
        } else {
            m_widget = new QWidget;
            auto* form = new QFormLayout(m_widget);
            for (const char* label : { "Width:", "Height:", "Offset:" })
                form->addRow(QLatin1String(label), new QLineEdit(QStringLiteral("12 pt")));
        }
        m_widget->setObjectName(QStringLiteral("panel.") + id);
    }
    ~DockStandIn() override { delete m_widget.data(); }

    QString title() const override { return m_title; }
    QWidget* widget() const override { return m_widget; }
    int defaultArea() const override { return m_area; }

private:
    QString m_title;
    int m_area;
    QPointer<QWidget> m_widget;
};

/// The ids, titles, default areas and kinds of the stand-ins, in the registry's order.
struct DockStandInRow
{
    const char* id;
    const char* title;
    int area;
    bool list;
};
inline const QList<DockStandInRow>& dockStandInRows()
{
    static const QList<DockStandInRow> rows = {
        { "pages", "Pages", 2, true }, { "layers", "Layers", 2, true }, { "links", "Links", 2, true },
        { "stroke", "Stroke", 2, false }, { "swatches", "Swatches", 2, true }, { "color", "Color", 2, false },
        { "paragraphStyles", "Paragraph Styles", 2, true }, { "characterStyles", "Character Styles", 2, true },
        { "character", "Character", 2, false }, { "paragraph", "Paragraph", 2, false }, { "glyphs", "Glyphs", 2, true },
        { "separations", "Separations Preview", 2, true }, { "preflight", "Preflight", 2, true },
        { "info", "Info", 8, false }, { "align", "Align", 1, false }, { "transform", "Transform", 0, false },
        { "textWrap", "Text Wrap", 4, false }, { "gradient", "Gradient", 3, false }, { "effects", "Effects", 2, false },
        { "table", "Table", 2, false }, { "hyperlinks", "Hyperlinks & Bookmarks", 2, true },
    };
    return rows;
}

/// The window's panel families: the canvas panels and the 21 stand-ins.
inline QList<qv::ui::MainWindow::PanelFamily> dockStandInFamilies()
{
    const auto documentPanels = [](QObject* parent) {
        QList<qv::ui::IPanel*> panels;
        for (const DockStandInRow& row : dockStandInRows())
            panels.append(new DockStandIn(parent, QLatin1String(row.id), QLatin1String(row.title), row.area, row.list));
        return panels;
    };
    return { { qv::ui::createCanvasPanels, QStringLiteral("sv_ui_canvas") }, { documentPanels, QStringLiteral("sv_ui_panels") } };
}

/// A shell test whose window holds the canvas panels and the 21 stand-ins.
class DockTest : public ShellTest
{
protected:
    DockTest() { rebuildWindow(dockStandInFamilies()); }

    QDockWidget* dock(const char* id) const { return window->dockFor(QLatin1String(id)); }
    /// The ids of the docks shown, in panel order.
    QStringList shownDocks() const
    {
        QStringList ids;
        for (const qv::ui::MainWindow::PanelEntry& entry : window->panelEntries()) {
            if (entry.dock && !entry.dock->isHidden())
                ids.append(entry.panel->id());
        }
        return ids;
    }
    /// The ids of `id`'s tab group, itself first.
    QStringList tabGroup(const char* id) const
    {
        QStringList ids { QLatin1String(id) };
        for (const QDockWidget* other : window->tabifiedDockWidgets(dock(id)))
            ids.append(other->objectName());
        return ids;
    }
    QAction* toggle(const char* id) const { return window->findAction(QStringLiteral("app.panel.") + QLatin1String(id)); }
};

} // namespace qv::test
