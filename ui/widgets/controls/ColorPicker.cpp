/*
 * Keeps one HSV state and shows it in a square, a hue strip, a preview, number fields and a hex
 * entry. User changes enter through setHsv, which stores HSV values directly, or applyUserColor,
 * which takes a whole colour; both mark the interaction as started, change the state, refresh the
 * children and then emit colorChanged. setColor refreshes the same way but emits nothing. The
 * eyedropper is a mode on top: it samples through the desktop portal or with grabbed input, and
 * must leave through stopSampling before its colour is applied as an interaction of its own.
 */
#include "ui/widgets/controls/ColorPicker.h"

#include "ui/widgets/controls/ColorPickerParts_p.h"
#include "ui/widgets/controls/ScrubValue.h"
#include "ui/widgets/desktop/ColorPortal.h"
#include "ui/widgets/desktop/ScreenColor.h"
#include "ui/widgets/theme/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace qv::ui {

namespace {

constexpr int kPickerMargin = 8;
constexpr int kPickerSpacing = 6;
constexpr int kActionRowSpacing = 4;
constexpr int kEyedropperIconSide = 16;
constexpr int kHexEditWidth = 84;
// "#RRGGBBAA" at most.
constexpr int kHexEditMaxLength = 9;
constexpr int kGridColumnSpacing = 4;
constexpr int kGridRowSpacing = 2;
// The four label and field pairs fill columns 0 to 7, so this is the first free one; it takes the
// spare width and keeps the fields together at the left.
constexpr int kGridStretchColumn = 8;
constexpr int kFieldMinimumWidth = 34;

/// One number field of the picker: where it sits, what it is called and what it holds.
struct PickerFieldSpec
{
    ColorPicker::Field field;
    int row;
    int column;
    // Stored untranslated, since the table is a compile-time constant; buildNumberGrid passes it
    // through tr().
    const char* label;
    const char* accessibleName;
    // In the unit shown, degrees or percent, while the state holds saturation and brightness as 0
    // to 1; syncChildren and fieldChanged convert.
    double minimum;
    double maximum;
    const char16_t* suffix;
    bool wrapping;
};

// The number grid of the picker, in the order of ColorPicker::Field.
constexpr PickerFieldSpec kPickerFields[] = {
    {ColorPicker::Red, 0, 0, QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "R"), QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "Red"), 0, 255, u"", false},
    {ColorPicker::Green, 0, 1, QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "G"), QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "Green"), 0, 255, u"", false},
    {ColorPicker::Blue, 0, 2, QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "B"), QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "Blue"), 0, 255, u"", false},
    {ColorPicker::Hue, 1, 0, QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "H"), QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "Hue"), 0, 360, u"\u00B0", true},
    {ColorPicker::Saturation, 1, 1, QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "S"), QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "Saturation"), 0, 100, u"%", false},
    {ColorPicker::Brightness, 1, 2, QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "B"), QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "Brightness"), 0, 100, u"%", false},
    {ColorPicker::Alpha, 0, 3, QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "A"), QT_TRANSLATE_NOOP("qv::ui::ColorPicker", "Opacity"), 0, 100, u"%", false},
};

/// `color` with full opacity.
QColor opaque(QColor color)
{
    color.setAlpha(255);
    return color;
}

} // namespace

ColorPicker::ColorPicker(QWidget* parent)
    : QWidget(parent)
    , m_recentColors(sharedRecentColors())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPickerMargin, kPickerMargin, kPickerMargin, kPickerMargin);
    layout->setSpacing(kPickerSpacing);
    m_square = new Square(this);
    m_hueStrip = new Strip(this);
    layout->addWidget(m_square);
    layout->addWidget(m_hueStrip);
    buildActionRow(layout);
    buildNumberGrid(layout);
    m_recentRow = new RecentRow(this);
    layout->addWidget(m_recentRow);

    setTabOrder(m_square, m_hueStrip);
    setFocusProxy(m_square);
    Theme::updateOnChange(this);
    // Comes last because it writes to the fields, the hex entry and the preview, which must exist
    // by then.
    syncChildren();
}

void ColorPicker::buildActionRow(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(kActionRowSpacing);
    m_preview = new Preview(this);
    row->addWidget(m_preview);

    m_eyedropperButton = new QToolButton(this);
    m_eyedropperButton->setIcon(Theme::icon(QStringLiteral("eyedropper")));
    m_eyedropperButton->setIconSize(QSize(kEyedropperIconSide, kEyedropperIconSide));
    m_eyedropperButton->setCheckable(true);
    m_eyedropperButton->setToolTip(tr("Pick a color from anywhere on the screen (Esc cancels)"));
    m_eyedropperButton->setAccessibleName(tr("Eyedropper"));
    // Qt emits clicked for the user's clicks but not for setChecked, so start and stop can set the
    // button's state without coming back here.
    connect(m_eyedropperButton, &QToolButton::clicked, this, &ColorPicker::eyedropperClicked);
    row->addWidget(m_eyedropperButton);

    row->addStretch(1);

    m_hexEdit = new QLineEdit(this);
    m_hexEdit->setFixedWidth(kHexEditWidth);
    m_hexEdit->setMaxLength(kHexEditMaxLength);
    m_hexEdit->setAccessibleName(tr("Hex color"));
    m_hexEdit->setToolTip(tr("Hex color, for example #1FB8A6"));
    connect(m_hexEdit, &QLineEdit::editingFinished, this, &ColorPicker::applyHex);
    row->addWidget(m_hexEdit);
    layout->addLayout(row);
}

void ColorPicker::buildNumberGrid(QBoxLayout* layout)
{
    auto* grid = new QWidget(this);
    // Tab moves between the fields of the grid.
    grid->setProperty("hotTextRow", true);
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(kGridColumnSpacing);
    gridLayout->setVerticalSpacing(kGridRowSpacing);
    gridLayout->setColumnStretch(kGridStretchColumn, 1);
    for (const PickerFieldSpec& spec : kPickerFields) {
        auto* label = new QLabel(tr(spec.label), grid);
        label->setProperty("dim", true);
        auto* value = new ScrubValue(grid);
        value->setDecimals(0);
        value->setMinimumWidth(kFieldMinimumWidth);
        value->setAccessibleName(tr(spec.accessibleName));
        value->setRange(spec.minimum, spec.maximum);
        value->setSuffix(QString::fromUtf16(spec.suffix));
        value->setWrapping(spec.wrapping);
        // Each table column takes two grid columns: Blue, in column 2, has its label in 4 and its
        // field in 5.
        gridLayout->addWidget(label, spec.row, 2 * spec.column);
        gridLayout->addWidget(value, spec.row, 2 * spec.column + 1);
        // field() uses the enum value as an index into this list, so the table must stay in enum
        // order.
        m_fields.append(value);
        const Field field = spec.field;
        connect(value, &HotText::editingFinished, this, &ColorPicker::finishInteraction);
        connect(value, &ScrubValue::valueChanged, this, [this, field](double x) { fieldChanged(field, x); });
        // Every colour of this system is opaque: the opacity field is never shown.
        if (field == Alpha) {
            // Hidden but still created, because syncChildren writes to field(Alpha) and the list
            // needs its entry.
            label->hide();
            value->hide();
        }
    }
    layout->addWidget(grid);
}

ColorPicker::~ColorPicker()
{
    stopSampling();
}

QList<QColor>& ColorPicker::sharedRecentColors()
{
    // Created at the first call and shared by reference. A picker copies it when constructed, so
    // later additions do not reach pickers that are already open.
    static QList<QColor> colors;
    return colors;
}

void ColorPicker::addRecentColor(const QColor& color)
{
    insertRecentColor(sharedRecentColors(), color);
}

void ColorPicker::setRecentColors(const QList<QColor>& colors)
{
    m_recentColors = colors.mid(0, kRecentColorCount);
    // The new list may be shorter than the old one, so the keyboard index is brought back inside
    // it before the repaint.
    m_recentRow->clampFocusIndex();
    m_recentRow->update();
}

void ColorPicker::setBeforeColor(const QColor& color)
{
    m_beforeColor = color;
    m_preview->update();
}

void ColorPicker::setColor(const QColor& color)
{
    if (!color.isValid()) {
        // Hue, saturation and brightness stay stored, so a later change of one HSV field starts
        // from them.
        m_state.none = true;
    } else if (m_state.none || color.rgb() != currentColor().rgb()) {
        m_state.take(color);
    }
    syncChildren();
}

void ColorPicker::applyUserColor(const QColor& color)
{
    // Choosing the colour already shown starts no interaction and emits nothing, unless the state
    // was none.
    if (!color.isValid() || (!m_state.none && color.rgb() == currentColor().rgb()))
        return;
    // Marked before the change, so that editingStarted precedes colorChanged.
    markEditing();
    m_state.take(color);
    syncChildren();
    Q_EMIT colorChanged(currentColor());
}

void ColorPicker::setHsv(double h, double s, double v, double)
{
    PickerColor next = m_state;
    next.hue = std::clamp(h, 0.0, 360.0);
    next.saturation = std::clamp(s, 0.0, 1.0);
    next.brightness = std::clamp(v, 0.0, 1.0);
    next.none = false;
    // The NaN tests are needed because clamp passes NaN through and NaN never compares equal, so
    // the first test alone would let it into the state. The comparison is of HSV, not RGB: turning
    // the hue of a grey counts as a change although the resulting colour is the same.
    if (next == m_state || std::isnan(h) || std::isnan(s) || std::isnan(v))
        return;
    markEditing();
    m_state = next;
    syncChildren();
    Q_EMIT colorChanged(currentColor());
}

void ColorPicker::syncChildren()
{
    if (!m_square)
        return;
    // fieldChanged and applyHex return at once while this is set, so values written here are not
    // taken for user input and fed back, rounded, into the state.
    m_syncing = true;
    const QColor color = currentColor();
    if (color.isValid()) {
        field(Red)->setValue(color.red());
        field(Green)->setValue(color.green());
        field(Blue)->setValue(color.blue());
        // A hue of 360, the end of the strip's range, is shown as 0.
        field(Hue)->setValue(std::fmod(m_state.hue, 360.0));
        field(Saturation)->setValue(m_state.saturation * 100);
        field(Brightness)->setValue(m_state.brightness * 100);
        field(Alpha)->setValue(100);
    }
    m_hexEdit->setText(color.isValid() ? color.name().toUpper() : QString());
    // applyHex acts on modified text alone, so text written here must not count as typed.
    m_hexEdit->setModified(false);
    m_hexEdit->setPlaceholderText(m_state.none ? tr("None") : QString());
    m_syncing = false;
    m_square->update();
    m_hueStrip->update();
    m_preview->update();
}

void ColorPicker::fieldChanged(Field which, double x)
{
    if (m_syncing)
        return;
    switch (which) {
    // The HSV fields pass the other two values on unrounded, so editing one does not shift the
    // others through an 8-bit colour.
    case Hue: setHsv(x, m_state.saturation, m_state.brightness, 1); return;
    case Saturation: setHsv(m_state.hue, x / 100, m_state.brightness, 1); return;
    case Brightness: setHsv(m_state.hue, m_state.saturation, x / 100, 1); return;
    case Red:
    case Green:
    case Blue: {
        // With no colour the missing components count as 0: Red set to 200 gives (200, 0, 0).
        QColor color = m_state.none ? QColor(Qt::black) : currentColor();
        const int component = int(std::lround(x));
        if (which == Red)
            color.setRed(component);
        else if (which == Green)
            color.setGreen(component);
        else
            color.setBlue(component);
        applyUserColor(color);
        return;
    }
    case Alpha: return;
    }
}

void ColorPicker::applyHex()
{
    if (m_syncing)
        return;
    const QColor parsed = parseHexColor(m_hexEdit->text());
    // editingFinished also comes when the entry merely loses focus; without the modified test that
    // would end an interaction still open elsewhere.
    if (parsed.isValid() && m_hexEdit->isModified())
        choosePicked(parsed);
    syncChildren(); // an entry that reads as no colour shows the current colour again
}

void ColorPicker::choosePicked(const QColor& sample)
{
    // Closes whatever interaction is open, so that the picked colour gets a start and finish of
    // its own. If the colour is unchanged none is started, and the second call has nothing to end.
    finishInteraction();
    applyUserColor(opaque(sample));
    finishInteraction();
}

void ColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(ColorRole::Panel));
}

// The eyedropper.

void ColorPicker::eyedropperClicked(bool checked)
{
    if (checked && !m_sampling)
        startSampling();
    else if (!checked)
        stopSampling();
}

void ColorPicker::startSampling()
{
    finishInteraction();
    // Set before the request starts because its handlers test it, and tested again below in case
    // sampling has already ended by then.
    m_sampling = true;
    m_sampledColor = QColor();
    m_eyedropperButton->setChecked(true);
    if (screenSampling() == ScreenSampling::Portal)
        askPortal();
    else
        startPointerSampling();
    if (m_sampling)
        Q_EMIT samplingChanged(true);
}

void ColorPicker::startPointerSampling()
{
    m_pointerSampling = true;
    // Without tracking, moves arrive only while a button is held; the grab brings in those outside
    // this widget too.
    setMouseTracking(true);
    grabMouse(Qt::CrossCursor);
    grabKeyboard();
}

void ColorPicker::askPortal()
{
    auto* request = new ColorPortalRequest(colorPortalConnection(), this);
    m_portalRequest = request;
    connect(request, &ColorPortalRequest::picked, this, [this](const QColor& color) {
        // Sampling ends first, so the grabs and the button are back to normal before colorChanged
        // reaches the listeners.
        stopSampling();
        choosePicked(color);
    });
    connect(request, &ColorPortalRequest::cancelled, this, &ColorPicker::stopSampling);
    // Without a portal only the program's own windows can be read.
    connect(request, &ColorPortalRequest::unavailable, this, [this] {
        // Skipped when sampling was stopped meanwhile or the pointer already samples.
        if (m_sampling && !m_pointerSampling)
            startPointerSampling();
    });
    request->start();
}

void ColorPicker::stopSampling()
{
    if (!m_sampling)
        return;
    // Cleared before anything else, so a cancelled signal arriving during cancel() finds sampling
    // over and returns at once.
    m_sampling = false;
    m_sampledColor = QColor();
    if (m_portalRequest) {
        m_portalRequest->cancel();
        // Deferred, since this may be running inside one of the request's own signals.
        m_portalRequest->deleteLater();
    }
    if (m_pointerSampling) {
        m_pointerSampling = false;
        releaseMouse();
        releaseKeyboard();
        setMouseTracking(false);
    }
    m_eyedropperButton->setChecked(false);
    // A pop-up gets back the grab that closes it on a click outside.
    QWidget* top = window();
    // Qt::Popup contains the Qt::Window bit, so the whole mask is compared; a nonzero test would
    // match ordinary windows too. This must follow releaseMouse and releaseKeyboard, which would
    // otherwise undo the new grabs.
    if (top->isVisible() && (top->windowFlags() & Qt::Popup) == Qt::Popup && top->windowHandle()) {
        top->windowHandle()->setMouseGrabEnabled(true);
        top->windowHandle()->setKeyboardGrabEnabled(true);
    }
    m_preview->update();
    Q_EMIT samplingChanged(false);
}

void ColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pointerSampling) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Goes to the preview alone; the state changes on the click.
    m_sampledColor = sampleScreenColor(event->globalPosition().toPoint());
    m_preview->update();
    event->accept();
}

void ColorPicker::mousePressEvent(QMouseEvent* event)
{
    if (!m_pointerSampling) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Read before stopSampling lets go of the pointer. Another button leaves the sample invalid,
    // which ends sampling without a change.
    const QColor sample = event->button() == Qt::LeftButton ? sampleScreenColor(event->globalPosition().toPoint()) : QColor();
    stopSampling();
    if (sample.isValid())
        choosePicked(sample);
    event->accept();
}

void ColorPicker::keyPressEvent(QKeyEvent* event)
{
    // Tests m_sampling rather than m_pointerSampling, so Escape also cancels a pending portal
    // request.
    if (!m_sampling) {
        QWidget::keyPressEvent(event);
        return;
    }
    // While sampling every key is ours; Escape ends the sampling alone.
    if (event->key() == Qt::Key_Escape)
        stopSampling();
    // An accepted key does not travel on to the parent, so Escape here does not reach the pop-up
    // around the picker.
    event->accept();
}

} // namespace qv::ui
