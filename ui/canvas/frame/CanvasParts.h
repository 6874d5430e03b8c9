#pragma once

// What the canvas view is made with: the parts above it (text editor, snap engine, tools, command
// table) built in the view's order, and the hooks through which the view reaches them.

#include "ui/contracts/MenuPlacement.h"

#include <QList>
#include <QObject>

class QMenu;
class QWidget;

namespace qv::ui {

class CanvasView;

/// The canvas parts of one view, a child of it. Each canvas part adds itself here; the view works
/// with none of them.
class CanvasParts : public QObject
{
    Q_OBJECT

public:
    /// Builds the parts for `view` and installs their hooks.
    explicit CanvasParts(CanvasView* view);
    ~CanvasParts() override;

    /// The parts of a view made by `createCanvasView`; null for another view.
    static CanvasParts* of(const CanvasView* view);
    /// The view the parts belong to.
    CanvasView* view() const;
    /// The command table: the view's direct child "canvasActions", whose direct child actions
    /// carry the command ids as object names; null until the table is built.
    QObject* commandTable() const;
    /// Where the canvas commands go in the main menus; empty until the command table is built.
    QList<MenuPlacement> menuPlacements() const;
    /// Fills a ruler's context menu (orientation 1 horizontal, 2 vertical) with the units and the
    /// guide and ruler commands; nothing until the command table is built.
    void populateRulerMenu(QMenu* menu, int orientation) const;

private:
    void installHooks();

    CanvasView* m_view;
};

/// A canvas view with its parts.
CanvasView* createCanvasView(QWidget* parent);

} // namespace qv::ui
