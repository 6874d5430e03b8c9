#pragma once

// What the canvas view asks of the parts built above it (text editor, command table, place gun),
// as hooks CanvasParts installs. Every hook may be empty: the view then does without.

#include "model/fragments/Fragments.h"
#include "ui/canvas/tool/ToolEvent.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace qv::ui {

/// One thing the place gun is loaded with: a file, or styled text with a name to show.
struct PlaceItem
{
    QString path; ///< a file to place; empty for text
    model::StoryFragment text; ///< styled text to place; empty for a file
    QString label; ///< the name shown for the text; empty for a file
};

/// The view's hooks into the canvas parts above it.
struct CanvasHooks
{
    /// The text editor holds a caret, a text range or a cell range.
    std::function<bool()> isEditingText;
    /// The caret in view pixels; null without one.
    std::function<QRectF()> caretRect;
    /// Adds the canvas commands to the context menu, after the tool's entries.
    std::function<void(QMenu* menu, const ToolEvent& event)> populateContextMenu;
    /// Places dropped files at a view point; false when nothing was placed.
    std::function<bool(const QStringList& files, QPointF viewPos)> dropFiles;
    /// Loads the place gun and makes it the temporary tool.
    std::function<void(const QList<PlaceItem>& items)> beginPlaceGun;
    /// Re-evaluates the command table's enabled and checked states.
    std::function<void()> refreshCommands;
};

} // namespace qv::ui
