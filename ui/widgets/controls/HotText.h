#pragma once

// A value drawn as underlined accent text that the user scrubs, steps, clicks or types into.

#include "ui/widgets/controls/InteractionSpan.h"

#include <QPointF>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>


namespace qv::ui {

/// The base of every hot text number: owns the interaction (pointer, keys, the temporary line
/// edit, Tab between neighbouring hot texts, the editing signals, painting and measuring) and
/// leaves formatting, parsing and arithmetic to subclasses. An ancestor whose dynamic property
/// "hotTextRow" is true bounds the area Tab moves in.
class HotText : public QWidget
{
    Q_OBJECT

public:
    /// A hot text with strong focus, a horizontal-resize cursor and a fixed size.
    explicit HotText(QWidget* parent = nullptr);
    /// Deletes an open editor.
    ~HotText() override;

    /// The text drawn and measured.
    virtual QString displayText() const = 0;
    /// The text an editor opens with and that an entry is compared with; `displayText` by default.
    virtual QString editText() const;

    /// Emits `editingStarted` unless the current interaction already did; subclasses call it just
    /// before a change the user makes.
    void markEditingStarted();
    /// Measures the display text again (a new width updates the geometry) and repaints.
    void refresh();
    /// Opens the temporary editor holding `initial` (cursor after it), or the edit text all
    /// selected when `initial` is empty; nothing when one is open or the widget is disabled.
    void openEditor(const QString& initial);
    /// Closes the editor, applying a changed entry when `commit` is true.
    void closeEditor(bool commit);
    /// The open editor, or null.
    QLineEdit* editor() const { return m_editor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The first change of an interaction is about to happen.
    void editingStarted();
    /// An interaction that emitted `editingStarted` has ended.
    void editingFinished();

protected:
    /// Applies an entry; true when it was accepted.
    virtual bool commitText(const QString& entered) = 0;
    /// A press has turned into a drag.
    virtual void beginScrub();
    /// One drag step of `dx` pixels, positive to the right.
    virtual void scrubBy(double dx, Qt::KeyboardModifiers modifiers) = 0;
    /// One arrow-key step; `steps` is +1 or -1.
    virtual void stepBy(int steps, Qt::KeyboardModifiers modifiers) = 0;
    /// A click the subclass consumes (no editor opens then); false by default.
    virtual bool handleClick(Qt::KeyboardModifiers modifiers);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void finishInteraction() { m_span.finish(); }
    /// The font the text is drawn and measured in: the UI font over the widget's own.
    QFont measuringFont() const;
    /// The hot text Tab moves to, or null.
    HotText* neighbour(bool forward) const;
    /// Places a new editor over the widget within its parent.
    void placeEditor(QLineEdit* editor) const;
    /// Handles a key of the open editor; true when it is consumed.
    bool handleEditorKey(QKeyEvent* event);
    void tabToNeighbour(bool forward);

    QPointer<QLineEdit> m_editor;
    InteractionSpan m_span{this, &HotText::editingStarted, &HotText::editingFinished};
    bool m_pressed = false;
    bool m_scrubbing = false;
    bool m_hovered = false;
    bool m_closingEditor = false;
    QPointF m_pressPos;
    double m_lastX = 0;
    int m_textWidth = -1;
};

} // namespace qv::ui
