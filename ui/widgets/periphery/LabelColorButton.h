#pragma once

// A small square showing one of the sixteen label colours (or none), with a menu of all labels.

#include <QAbstractButton>
#include <QPointer>

class QMenu;

namespace qv::ui {

/// A 16-pixel swatch of label 1 to 16 (0: none) that opens a menu of every label on a click,
/// Return, Enter, Down or Space; picking another label emits `labelChanged`.
class LabelColorButton : public QAbstractButton
{
    Q_OBJECT

public:
    /// A button showing no label.
    explicit LabelColorButton(QWidget* parent = nullptr);

    int label() const { return m_label; }
    /// The owner's silent setter: 0 to 16 (anything else is none); updates the tool tip.
    void setLabel(int label);
    /// The label menu while it is open, else null.
    QMenu* menu() const { return m_menu; }
    /// Opens the label menu, unless one is open or the button is disabled.
    void openMenu();

    /// Paints the swatch of `label` in `rect`: its colour (faded when not enabled), or the input
    /// colour crossed by a diagonal for none, inside a border.
    static void paintSwatch(QPainter* painter, const QRectF& rect, int label, bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The user picked a label other than the current one.
    void labelChanged(int label);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setLabelFromMenu(int label);

    int m_label = 0;
    QPointer<QMenu> m_menu;
};

} // namespace qv::ui
