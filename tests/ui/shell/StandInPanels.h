#pragma once

// Stand-ins of the panels and of the canvas's command table: panels that place actions in the
// main menus as the real ones will, so that the menus' merging is tested before they exist.

#include "ShellFixture.h"

#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/frame/CanvasFrame.h"
#include "ui/canvas/frame/CanvasPanels.h"
#include "ui/contracts/IPanel.h"

#include <QAction>

namespace qv::test {

/// A panel without a widget whose menu entries the test lists.
class StandInPanel : public QObject, public qv::ui::IPanel
{
public:
    StandInPanel(QObject* parent, const QString& id)
        : QObject(parent)
        , m_id(id)
    { }

    /// Places a new action named `objectName` in `menu` (and `section`), with a shortcut.
    QAction* place(const QString& menu, const QString& objectName, const QString& text,
        const QKeySequence& shortcut = {}, const QString& section = {})
    {
        auto* action = new QAction(text, this);
        action->setObjectName(objectName);
        action->setShortcut(shortcut);
        m_placements.append({ menu, section, action });
        return action;
    }
    /// Places a separator.
    void separator(const QString& menu, const QString& section = {}) { m_placements.append({ menu, section, nullptr }); }

    QString id() const override { return m_id; }
    QString title() const override { return m_id; }
    QWidget* widget() const override { return nullptr; }
    int defaultArea() const override { return 2; }
    void attach(const qv::ui::ShellContext&) override { ++attached; }
    QList<qv::ui::MenuPlacement> menuActions() const override { return m_placements; }
    QObject* object() override { return this; }

    int attached = 0;

private:
    QString m_id;
    QList<qv::ui::MenuPlacement> m_placements;
};

/// The canvas panels with a stand-in of the canvas command table among them, in place of the
/// view's own table, which then places nothing.
inline QList<qv::ui::IPanel*> canvasWithStandInCommands(QObject* parent)
{
    QList<qv::ui::IPanel*> panels = qv::ui::createCanvasPanels(parent);
    if (auto* frame = qobject_cast<qv::ui::CanvasFrame*>(panels.constFirst()->widget()))
        delete qv::ui::CanvasActions::of(frame->view());
    auto* commands = new StandInPanel(parent, QStringLiteral("canvasCommands"));
    commands->place(QStringLiteral("Edit"), QStringLiteral("canvas.cut"), QStringLiteral("Cu&t"), QKeySequence::Cut);
    commands->place(QStringLiteral("Type"), QStringLiteral("canvas.textFrameOptions"),
        QStringLiteral("Text Frame &Options..."), QKeySequence(QStringLiteral("Ctrl+B")));
    commands->place(QStringLiteral("File"), QStringLiteral("canvas.documentSetup"), QStringLiteral("Document &Setup..."));
    commands->place(QStringLiteral("Table"), QStringLiteral("canvas.table.splitHorizontally"),
        QStringLiteral("Split Cell &Horizontally"), QKeySequence(QStringLiteral("Ctrl+Alt+H")));
    commands->place(QStringLiteral("Table"), QStringLiteral("canvas.table.splitVertically"),
        QStringLiteral("Split Cell &Vertically"));
    commands->separator(QStringLiteral("Table"));
    commands->separator(QStringLiteral("Table"));
    commands->place(QStringLiteral("&View"), QStringLiteral("canvas.showRulers"), QStringLiteral("Show &Rulers"),
        QKeySequence(QStringLiteral("Ctrl+R")));
    commands->separator(QStringLiteral("&View"));
    panels.append(commands);
    return panels;
}

/// Stand-ins of three document panels: the Table panel with its split commands, the Pages panel
/// with its section command, a menu of its own and one in "&Layout", and a panel with another menu.
inline QList<qv::ui::IPanel*> standInDocumentPanels(QObject* parent)
{
    auto* table = new StandInPanel(parent, QStringLiteral("table"));
    table->place(QStringLiteral("Window"), QStringLiteral("panels.show.table"), QStringLiteral("T&able"));
    table->place(QStringLiteral("Table"), QStringLiteral("panels.table.splitCellHorizontally"),
        QStringLiteral("Split Horizontally"), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+H")));
    table->place(QStringLiteral("Table"), QStringLiteral("panels.table.splitCellVertically"),
        QStringLiteral("Split Vertically"));
    table->place(QStringLiteral("Table"), QStringLiteral("panels.table.insertRow"), QStringLiteral("Insert &Row"),
        QKeySequence(QStringLiteral("Ctrl+9")));
    auto* pages = new StandInPanel(parent, QStringLiteral("pages"));
    pages->place(QStringLiteral("Window"), QStringLiteral("panels.show.pages"), QStringLiteral("&Pages"));
    pages->place(QStringLiteral("&Layout"), QStringLiteral("panels.pages.insertPages"), QStringLiteral("&Insert Pages..."));
    pages->place(QStringLiteral("Layout"), QStringLiteral("panels.pages.section"), QStringLiteral("&Section..."));
    pages->place(QStringLiteral("Extras"), QStringLiteral("panels.pages.spreadView"), QStringLiteral("Spread View"),
        {}, QStringLiteral("&Views"));
    pages->separator(QStringLiteral("Extras"), QStringLiteral("&Views"));
    auto* scripts = new StandInPanel(parent, QStringLiteral("scripts"));
    scripts->place(QStringLiteral("Scripts"), QStringLiteral("panels.scripts.run"), QStringLiteral("&Run Script"));
    scripts->place(QStringLiteral("Extras"), QStringLiteral("panels.scripts.more"), QStringLiteral("More"));
    return { table, pages, scripts };
}

/// The window's panel families with the stand-ins.
inline QList<qv::ui::MainWindow::PanelFamily> standInFamilies()
{
    return { { canvasWithStandInCommands, QStringLiteral("sv_ui_canvas") },
        { standInDocumentPanels, QStringLiteral("sv_ui_panels") } };
}

} // namespace qv::test
