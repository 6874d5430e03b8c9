#pragma once

// The widgets that give the object panels one look: glyph tool buttons, exclusive rows of them,
// value and percent fields, hot-text rows and bold captions.

#include "core/Units.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QSizeF>

#include <functional>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QPainter;
class QToolButton;
class QWidget;

namespace qv::ui {

class ValueField;

/// Draws a glyph in design coordinates in the colour it is given.
using GlyphPainter = std::function<void(QPainter& painter, const QColor& color)>;

/// An auto-raise tool button with `icon` at 16 x 16, `toolTip` also as accessible name, focus by
/// Tab only, checkable when asked.
QToolButton* makeObjectToolButton(
    const QIcon& icon, const QString& toolTip, const QString& objectName, bool checkable, QWidget* parent);
/// An icon that `paint` draws, its `designSize` scaled uniformly into the icon's square and
/// centred; in textDisabled when disabled, accent when on or selected, textBright when active,
/// text otherwise.
QIcon objectGlyphIcon(GlyphPainter paint, const QSizeF& designSize);
/// `color` with its alpha multiplied by `factor`.
QColor fadedColor(const QColor& color, double factor);
/// A length field in `unit` (values in points) with that name and range; no parent.
ValueField* makeObjectValueField(const QString& objectName, core::Unit unit, double minimum, double maximum);
/// A percent field with that name and range: one decimal and the suffix "%".
ValueField* makePercentField(const QString& objectName, double minimum, double maximum);
/// A row whose number fields Tab moves between ("hotTextRow"): the widgets in order, spacing 4,
/// then a stretch when asked.
QWidget* makeHotTextRow(const QList<QWidget*>& widgets, bool trailingStretch, QWidget* parent);
/// A caption in the bold UI font.
QLabel* makeBoldLabel(const QString& text, QWidget* parent);
/// The caption-and-field grid of an object panel on `root`: margins 8, spacings 8 across and 4
/// down, the field column stretching.
QGridLayout* makeObjectPanelGrid(QWidget* root);
/// Puts a dim caption of the panels' caption width in column 0 of grid row `row` and `widget` in
/// column 1, and moves `row` on; the caption.
QLabel* addCaptionedRow(QGridLayout* grid, int& row, const QString& caption, QWidget* widget, QWidget* parent,
    Qt::Alignment captionAlignment = {});

/// An exclusive row of checkable buttons (the row does not own them): a click checks the clicked
/// one alone, even when it was checked, and reports its index.
class ObjectChoiceRow : public QObject
{
    Q_OBJECT

public:
    explicit ObjectChoiceRow(QObject* parent = nullptr);

    /// Makes the button checkable and appends it; its index is the number of buttons before it.
    void addButton(QAbstractButton* button);
    /// Checks the button of `index` alone (none for -1 or past the end); emits nothing.
    void setCurrentIndex(int index);
    /// Enables or disables every button.
    void setEnabled(bool enabled);
    /// The buttons in order.
    const QList<QAbstractButton*>& buttons() const { return m_buttons; }

Q_SIGNALS:
    /// A button was clicked.
    void choiceClicked(int index);

private:
    QList<QAbstractButton*> m_buttons;
};

} // namespace qv::ui
