#pragma once

// The user-interface state that belongs to no document: tool, colours, tint, edited text, screen mode.

#include "core/Id.h"

#include <QColor>
#include <QObject>
#include <QString>

namespace qv::ui {

/// Shared by the canvas, the tools, the panels and the dialogs through the shell context; the
/// main window owns it. Every setter stores and signals a real change only. Further state
/// travels as dynamic properties named "qv.…" ("qv.zoom", "qv.referencePoint", "qv.openUrl" …):
/// writers set a value only when it differs, so each dynamic-property-change event that an event
/// filter on this object sees is a change. The object neither knows nor checks them. GUI thread only.
class UiState : public QObject
{
    Q_OBJECT

public:
    /// Tool "selection", no fill, black stroke, tint 1, stroke weight 1 pt, no text edited, screen mode 0.
    explicit UiState(QObject* parent = nullptr);

    /// The current canvas tool's id.
    QString toolId() const { return tool; }
    /// The current fill colour; invalid for none.
    QColor fillColor() const { return fill; }
    /// The current stroke colour; invalid for none.
    QColor strokeColor() const { return stroke; }
    /// The current tint.
    double tint() const { return currentTint; }
    /// The stroke weight new objects receive, points.
    double strokeWeight() const { return weight; }
    /// The story whose text the text editor has open; 0 when no text is being edited.
    core::Id editedStory() const { return story; }
    /// The lower end of the text selection in the edited story.
    int selectionStart() const { return start; }
    /// The upper end of the text selection in the edited story.
    int selectionEnd() const { return end; }
    /// The canvas screen mode as the canvas stored it (the canvas owns the meaning of the values).
    int screenMode() const { return mode; }

    /// Makes `toolId` current; an empty id or the current one (compared exactly) changes nothing.
    void setTool(const QString& toolId);
    /// Sets the fill colour (invalid for none).
    void setFillColor(const QColor& colour);
    /// Sets the stroke colour (invalid for none).
    void setStrokeColor(const QColor& colour);
    /// Sets the tint; a value equal in Qt's fuzzy sense, or one that is not finite, changes nothing.
    void setTint(double tint);
    /// Sets the stroke weight for new objects; a value equal within a relative 10^-12, or one that is
    /// not finite, changes nothing.
    void setStrokeWeight(double points);
    /// Sets the edited story (0: none) and the selection's lower and upper end in it.
    void setTextEditing(core::Id story, int start, int end);
    /// Stores the canvas screen mode as given.
    void setScreenMode(int mode);

Q_SIGNALS:
    /// The current tool changed to `toolId`.
    void toolChanged(const QString& toolId);
    /// The fill colour, the stroke colour, the tint or the stroke weight changed.
    void colorsChanged();
    /// The edited story or its selection changed.
    void textEditingChanged();
    /// The screen mode changed.
    void screenModeChanged();

private:
    QString tool = QStringLiteral("selection");
    QColor fill;
    QColor stroke = QColor(Qt::black);
    double currentTint = 1.0;
    double weight = 1.0;
    core::Id story = core::kNoId;
    int start = 0;
    int end = 0;
    int mode = 0;
};

} // namespace qv::ui
