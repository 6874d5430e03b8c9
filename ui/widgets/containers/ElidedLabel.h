#pragma once

// One line of text shortened with an ellipsis where it does not fit.

#include <QString>
#include <QWidget>

namespace qv::ui {

/// A painted one-line label: text that does not fit the width is elided (at the right unless
/// told otherwise) and then offered whole as the tooltip. The text is also the accessible name.
class ElidedLabel : public QWidget
{
    Q_OBJECT

public:
    /// A label showing `text`.
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    /// An empty label.
    explicit ElidedLabel(QWidget* parent = nullptr);

    /// The whole text.
    QString text() const { return fullText; }
    /// Where the ellipsis goes.
    Qt::TextElideMode elideMode() const { return mode; }
    /// True while the text is drawn dimmed.
    bool isDim() const { return dim; }

    /// Shows `text`; the same text changes nothing.
    void setText(const QString& text);
    /// Puts the ellipsis at the left, in the middle or at the right.
    void setElideMode(Qt::TextElideMode mode);
    /// Draws the text in the dimmed colour.
    void setDim(bool dim);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString elidedText() const;
    void refreshToolTip();

    QString fullText;
    Qt::TextElideMode mode = Qt::ElideRight;
    bool dim = false;
};

} // namespace qv::ui
