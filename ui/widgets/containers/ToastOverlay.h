#pragma once

// A short message shown as a fading pill near the bottom of a widget.

#include <QString>
#include <QWidget>

class QTimer;
class QVariantAnimation;

namespace qv::ui {

/// At most one per parent, reused for every message on it. It fades in over 160 ms, holds for the
/// given time and fades out; it takes no input, so clicks reach the widgets below it.
class ToastOverlay : public QWidget
{
    Q_OBJECT

public:
    /// The kinds of message: plain, and two that show the warning icon in their colour.
    enum Kind { Plain = 0, Warning = 1, Error = 2 };

    /// Shows `message` over `parent` for `duration` ms (0 or less: until the next message with a
    /// positive duration) and returns the parent's toast; null and nothing for a null parent.
    /// `kind` 0 is plain, 1 a warning, any other value an error.
    static ToastOverlay* show(QWidget* parent, const QString& message, int duration, int kind);

    /// A hidden toast over `parent`; `show` makes it.
    explicit ToastOverlay(QWidget* parent);

    /// The message shown last.
    QString message() const { return text; }
    /// The kind shown last.
    int kind() const { return messageKind; }
    /// True from `show` until the toast has faded out.
    bool isShown() const { return shown; }
    /// The opacity it paints with now, 0 to 1.
    double opacity() const { return currentOpacity; }

Q_SIGNALS:
    /// The toast faded out and hid itself.
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reposition();
    void fadeTo(double target);
    void fadeFinished();

    QString text;
    int messageKind = Plain;
    bool shown = false;
    double currentOpacity = 0.0;
    QTimer* holdTimer;
    QVariantAnimation* fade;
};

} // namespace qv::ui
