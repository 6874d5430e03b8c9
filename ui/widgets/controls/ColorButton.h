#pragma once

// A swatch button that opens a colour picker in a pop-up below itself.

#include "ui/widgets/controls/InteractionSpan.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

namespace qv::ui {

class ColorPicker;

/// The swatch button of a colour setting. A click opens a ColorPicker in a pop-up; every change
/// there applies at once, the whole visit is one interaction (`editingStarted` ...
/// `editingFinished`), Return or a click outside keeps the colour and Escape puts back the
/// colour at opening.
class ColorButton : public QAbstractButton
{
    Q_OBJECT

public:
    /// A button showing `color`.
    explicit ColorButton(const QColor& color, QWidget* parent = nullptr);
    /// A button showing white.
    explicit ColorButton(QWidget* parent = nullptr);
    /// Closes an open pop-up.
    ~ColorButton() override;

    /// The owner's silent setter; an invalid colour is ignored.
    void setColor(const QColor& color);
    /// The colour shown.
    QColor color() const { return m_color; }

    /// The open pop-up, or null.
    QWidget* popup() const { return m_popup; }
    /// The picker in the open pop-up, or null.
    ColorPicker* picker() const { return m_picker; }
    /// Closes the pop-up: keeps the colour when `accept`, else puts back the colour at opening.
    void closePopup(bool accept);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void editingStarted();
    /// The picker produced `color`, or Escape put the colour at opening back.
    void colorChanged(const QColor& color);
    void editingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initialise();
    void openPopup();
    /// The pop-up's place: below the button, above it when there is no room below, kept inside
    /// the screen's available area.
    QPoint popupPosition(const QSize& popupSize) const;
    void popupHidden();

    QColor m_color;
    QColor m_colorAtOpen;
    InteractionSpan m_span{this, &ColorButton::editingStarted, &ColorButton::editingFinished};
    QPointer<QWidget> m_popup;
    QPointer<ColorPicker> m_picker;
};

} // namespace qv::ui
