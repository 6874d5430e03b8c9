#pragma once

// The colour button's pop-up content: hue, saturation and brightness, number fields, hex entry,
// an eyedropper and the recent colours.

#include "ui/widgets/controls/ColorModel.h"
#include "ui/widgets/controls/InteractionSpan.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qv::ui {

class ColorPortalRequest;
class ScrubValue;

/// A hue/saturation/brightness colour picker. Every user change emits `colorChanged` at once;
/// `editingStarted` and `editingFinished` bracket each interaction. Colours it produces are
/// opaque: the opacity field of the grid stays hidden, and there is no choice of no colour. The eyedropper reads any pixel of the desktop where the platform allows it (X11),
/// asks the desktop's colour portal under Wayland, and reads the program's own windows where
/// neither answers.
class ColorPicker : public QWidget
{
    Q_OBJECT

public:
    /// The number fields, in the order of their table.
    enum Field { Red, Green, Blue, Hue, Saturation, Brightness, Alpha };
    Q_ENUM(Field)

    /// The saturation (left to right) and brightness (bottom to top) square of the current hue.
    class Square;
    /// The horizontal strip of hue.
    class Strip;
    /// The new colour beside the colour before; a click on the right half goes back to it.
    class Preview;
    /// The row of recently picked colours.
    class RecentRow;

    /// A picker of opaque white, its recent colours copied from the process-wide list.
    explicit ColorPicker(QWidget* parent = nullptr);
    /// Ends an active sampling, releasing its grabs.
    ~ColorPicker() override;

    /// The colour shown; invalid when there is no colour.
    QColor currentColor() const { return m_state.toColor(); }
    /// The opener's silent setter: an invalid colour means none; a grey keeps the hue.
    void setColor(const QColor& color);
    /// The user's change path for whole colours (hex, recent, preview, eyedropper, RGB fields).
    void applyUserColor(const QColor& color);
    /// The user's change path of the square, the strip and the HSV fields, values clamped; the
    /// opacity `a` is ignored, as every colour is opaque.
    void setHsv(double h, double s, double v, double a);
    /// The colour shown on the right half of the preview.
    void setBeforeColor(const QColor& color);
    QColor beforeColor() const { return m_beforeColor; }
    /// The colours the recent row shows (at most 12); its keyboard index is kept inside them.
    void setRecentColors(const QList<QColor>& colors);
    QList<QColor> recentColors() const { return m_recentColors; }

    double hue() const { return m_state.hue; }
    double saturation() const { return m_state.saturation; }
    double brightness() const { return m_state.brightness; }

    /// True while the eyedropper samples.
    bool isSampling() const { return m_sampling; }
    /// Ends sampling without a change: grabs released, a pending portal request closed.
    void stopSampling();

    /// The number field of `field`.
    ScrubValue* field(Field field) const { return m_fields.at(int(field)); }
    QLineEdit* hexEdit() const { return m_hexEdit; }
    QToolButton* eyedropperButton() const { return m_eyedropperButton; }
    Square* square() const { return m_square; }
    Strip* hueStrip() const { return m_hueStrip; }
    Preview* preview() const { return m_preview; }
    RecentRow* recentRow() const { return m_recentRow; }

    /// Emits `editingStarted` unless the interaction already did.
    void markEditing() { m_span.start(); }
    /// Ends the interaction: `editingFinished` when one was started.
    void finishInteraction() { m_span.finish(); }

    /// The recent colours of the whole program, newest first; not kept in the settings.
    static QList<QColor>& sharedRecentColors();
    /// Puts `color` first among the shared recent colours (see insertRecentColor).
    static void addRecentColor(const QColor& color);

Q_SIGNALS:
    void editingStarted();
    void colorChanged(const QColor& color);
    void editingFinished();
    /// The eyedropper started or stopped sampling.
    void samplingChanged(bool sampling);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildActionRow(QBoxLayout* layout);
    void buildNumberGrid(QBoxLayout* layout);
    void syncChildren();
    void fieldChanged(Field field, double x);
    void applyHex();
    void choosePicked(const QColor& sample);
    void eyedropperClicked(bool checked);
    void startSampling();
    /// Samples with the pointer and keyboard grabbed.
    void startPointerSampling();
    /// Asks the desktop's colour portal, falling back to the pointer over the own windows.
    void askPortal();

    PickerColor m_state;
    QColor m_beforeColor = Qt::white;
    bool m_sampling = false;
    bool m_pointerSampling = false;
    bool m_syncing = false;
    QColor m_sampledColor;
    QList<QColor> m_recentColors;

    Square* m_square = nullptr;
    Strip* m_hueStrip = nullptr;
    Preview* m_preview = nullptr;
    RecentRow* m_recentRow = nullptr;
    QLineEdit* m_hexEdit = nullptr;
    QToolButton* m_eyedropperButton = nullptr;
    QList<ScrubValue*> m_fields;
    QPointer<ColorPortalRequest> m_portalRequest;
    InteractionSpan m_span{this, &ColorPicker::editingStarted, &ColorPicker::editingFinished};
};

} // namespace qv::ui
