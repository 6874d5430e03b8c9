/*
 * Builds the rows for a document's printing plates and keeps them in step with the shared UI
 * state, through which plates, ink limit and cursor coverage travel. The refresh step takes the
 * plate list from the document, drops hidden keys that no longer exist, rebuilds the rows when the
 * list changed and brings the controls up to date. User actions change the hidden list or the
 * on/off flag first, then publish the visible plates, then redraw the eyes. State notifications
 * come back through stateChanged, where a flag held during publishing keeps the panel from
 * reacting to its own write. Row widgets are found again by object name, so the names given at
 * creation must match those used for lookup.
 */
#include "ui/panels/colour/SeparationsPanel.h"

#include "color/ColorEngine.h"
#include "model/snapshot/DocumentData.h"
#include "render/separations/Separations.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/SwatchChips.h"
#include "ui/panels/base/ValueField.h"
#include "ui/widgets/controls/ColorChip.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Icons.h"
#include "ui/widgets/theme/Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace qv::ui {

namespace {

// The order matters: plateColor uses a plate's position in this list as the ink index it passes to
// the engine.
const QStringList kProcessPlates = { QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("Y"),
    QStringLiteral("K") };
const QString kSpotPrefix = QStringLiteral("spot:");
const QString kTotalKey = QStringLiteral("total");
constexpr double kDefaultInkLimit = 300;
constexpr double kMaxInkLimit = 400;
constexpr int kCaptionWidth62 = 62;
constexpr int kCoverageWidth = 44;
constexpr int kInkChipSize = 16;

} // namespace

// ---- Row widgets ----

SeparationsEyeButton::SeparationsEyeButton(QWidget* parent)
    : QToolButton(parent)
{
    setIconSize(QSize(16, 16));
    setAutoRaise(true);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(SeparationsPanel::tr("Show or hide this plate (Alt+click: this plate alone)"));
}

void SeparationsEyeButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class emits clicked() from inside its release handler, so the flag has to be set
    // before that call and cleared after it. A click made with the keyboard does not pass through
    // here and counts as a plain one.
    m_altClick = event->modifiers().testFlag(Qt::AltModifier);
    QToolButton::mouseReleaseEvent(event);
    m_altClick = false;
}

SeparationsInkChip::SeparationsInkChip(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(kInkChipSize, kInkChipSize);
    Theme::updateOnChange(this);
}

void SeparationsInkChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintColorChip(&painter, QRectF(rect()).adjusted(1, 1, -1, -1), m_color, isEnabled());
}

// ---- The panel ----

SeparationsPanel::SeparationsPanel(QObject* parent)
    : PanelBase(QStringLiteral("separations"), tr("Separations Preview"), QKeySequence(Qt::SHIFT | Qt::Key_F6),
          parent, 2)
{
    buildWhenShown([this] {
        setWidget(build());
        wrapInScrollArea();
    });
}

QString SeparationsPanel::spotPlateKey(const QString& ink)
{
    return kSpotPrefix + ink;
}

QStringList SeparationsPanel::platesOf(const model::DocumentData& data)
{
    // The process plates come first, so in every plate list indexes 0 to 3 are C, M, Y, K and spot
    // inks start at 4.
    QStringList plates = kProcessPlates;
    for (const QString& ink : render::Separations::spotInks(data))
        plates.append(spotPlateKey(ink));
    return plates;
}

QWidget* SeparationsPanel::build()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    auto* viewRow = new QHBoxLayout;
    viewRow->setSpacing(4);
    viewRow->addWidget(makeDimLabel(tr("View"), root, kCaptionWidth62));
    m_viewCombo = new QComboBox(root);
    m_viewCombo->setObjectName(QStringLiteral("separationsView"));
    m_viewCombo->addItems({ tr("Off"), tr("Separations") });
    viewRow->addWidget(m_viewCombo, 1);
    layout->addLayout(viewRow);
    layout->addWidget(makePanelSeparator(root));

    m_platesBox = new QWidget(root);
    m_platesLayout = new QVBoxLayout(m_platesBox);
    m_platesLayout->setContentsMargins(0, 0, 0, 0);
    m_platesLayout->setSpacing(0);
    layout->addWidget(m_platesBox);
    layout->addWidget(makePanelSeparator(root));

    auto* totalRow = new QHBoxLayout;
    totalRow->setSpacing(4);
    totalRow->addWidget(makeDimLabel(tr("Total ink under the cursor"), root), 1);
    m_totalLabel = new QLabel(emDashText(), root);
    m_totalLabel->setObjectName(QStringLiteral("separationsTotal"));
    m_totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalLabel->setMinimumWidth(kCoverageWidth);
    totalRow->addWidget(m_totalLabel);
    layout->addLayout(totalRow);

    auto* limitRow = new QHBoxLayout;
    limitRow->setSpacing(4);
    limitRow->addWidget(makeDimLabel(tr("Ink limit"), root, kCaptionWidth62));
    m_inkLimitField = new ValueField(root);
    m_inkLimitField->setObjectName(QStringLiteral("separationsInkLimit"));
    m_inkLimitField->setRange(0, kMaxInkLimit);
    m_inkLimitField->setDecimals(0);
    m_inkLimitField->setSuffix(QStringLiteral("%"));
    // Only the total's colour follows the limit: the canvas marks no areas.
    m_inkLimitField->setToolTip(tr("The total ink under the cursor turns red above this limit (0 = off)"));
    // Set before the signals are connected, so the default does not reach inkLimitChanged as if
    // the user had typed it.
    m_inkLimitField->setValue(kDefaultInkLimit);
    limitRow->addWidget(m_inkLimitField);
    limitRow->addStretch(1);
    layout->addLayout(limitRow);
    layout->addStretch(1);

    // activated fires only when the user picks an entry, so the setCurrentIndex call in refresh()
    // does not come back as a choice.
    connect(m_viewCombo, &QComboBox::activated, this, &SeparationsPanel::viewChosen);
    connect(m_inkLimitField, &ValueField::valueChanged, this, &SeparationsPanel::inkLimitChanged);
    return root;
}

void SeparationsPanel::documentBound()
{
    // A newly bound document starts with the view off and nothing hidden. Publishing right away
    // replaces the plate list left in the state by an empty one.
    m_previewOn = false;
    m_hiddenPlates.clear();
    publishPlates();
    // The default is written only when the state holds no limit yet, so a limit set earlier
    // survives binding another document.
    if (QObject* state = context().uiState; state && !stateProperty(state, "qv.inkLimit").isValid())
        setStateProperty(state, "qv.inkLimit", kDefaultInkLimit);
}

void SeparationsPanel::viewChosen(int index)
{
    // Index 1 is the "Separations" entry. Without a bound document the choice does not take, and
    // refresh() below puts the combo back to "Off".
    const bool on = index == 1 && boundDocument();
    // Switching from off to on starts with every plate shown. Picking "Separations" again while it
    // is on keeps the plates that are hidden.
    if (on && !m_previewOn)
        m_hiddenPlates.clear();
    m_previewOn = on;
    publishPlates();
    refresh();
}

QStringList SeparationsPanel::visiblePlates() const
{
    QStringList visible;
    for (const QString& plate : m_plates) {
        if (!m_hiddenPlates.contains(plate))
            visible.append(plate);
    }
    return visible;
}

void SeparationsPanel::publishPlates()
{
    // An empty list means that the view is off, and stateChanged reads it that way too.
    QObject* state = context().uiState;
    if (!state)
        return;
    // Writing the property can bring a "qv.plates" notification back to this panel. The flag marks
    // it as our own, so stateChanged does not take it for another writer's.
    m_publishing = true;
    setStateProperty(state, "qv.plates", m_previewOn ? visiblePlates() : QStringList());
    m_publishing = false;
}

void SeparationsPanel::eyeClicked(SeparationsEyeButton* button, const QString& plate)
{
    // A click counts only while the view is on and the plate still belongs to the document.
    if (!m_previewOn || !m_plates.contains(plate))
        return;
    const QStringList visible = visiblePlates();
    if (button->altClick()) {
        // Alt+click toggles between one plate and all. With all shown, Alt+click on M hides C, Y
        // and K; a second one finds M alone and clears the hidden list.
        if (visible == QStringList { plate }) {
            m_hiddenPlates.clear();
        } else {
            m_hiddenPlates = m_plates;
            m_hiddenPlates.removeAll(plate);
        }
    } else if (m_hiddenPlates.contains(plate)) {
        m_hiddenPlates.removeAll(plate);
    } else if (visible.size() >= 2) {
        // The last visible plate cannot be hidden by a plain click, because an empty published
        // list would read as the view being off.
        m_hiddenPlates.append(plate);
    }
    publishPlates();
    // The button has already flipped its own check mark by now. This sets it from the hidden list
    // again, which matters when the click was refused or changed other plates as well.
    updateEyeButtons();
}

void SeparationsPanel::inkLimitChanged(double value)
{
    setStateProperty(context().uiState, "qv.inkLimit", value);
    updateCoverage();
}

void SeparationsPanel::refresh()
{
    const auto data = documentData();
    const QStringList plates = data ? platesOf(*data) : QStringList();
    const bool changed = plates != m_plates;
    m_plates = plates;
    // Keys of inks that are gone are dropped, so an ink that is added again later starts out
    // visible. erase returns the next position, hence no increment in that branch.
    for (auto it = m_hiddenPlates.begin(); it != m_hiddenPlates.end();) {
        if (m_plates.contains(*it))
            ++it;
        else
            it = m_hiddenPlates.erase(it);
    }
    // This must come before publishing, so that losing the document sends out the empty list.
    if (!data)
        m_previewOn = false;
    if (changed) {
        rebuildRows();
        publishPlates();
    } else if (m_rowPlates != m_plates) {
        rebuildRows();
    }
    {
        const QSignalBlocker blocker(m_viewCombo);
        m_viewCombo->setCurrentIndex(m_previewOn ? 1 : 0);
    }
    m_viewCombo->setEnabled(data != nullptr);
    m_inkLimitField->setEnabled(m_previewOn);
    const QVariant limit = stateProperty(context().uiState, "qv.inkLimit");
    // While the field has an open editor its value is left alone, so a refresh does not overwrite
    // what the user is typing.
    if (limit.isValid() && !m_inkLimitField->editor())
        m_inkLimitField->setValue(limit.toDouble());
    updateEyeButtons();
    updateCoverage();
}

QString SeparationsPanel::plateName(const QString& plate) const
{
    if (plate == u"C")
        return tr("Cyan");
    if (plate == u"M")
        return tr("Magenta");
    if (plate == u"Y")
        return tr("Yellow");
    if (plate == u"K")
        return tr("Black");
    // Cuts the prefix off a spot key: "spot:Gold" gives "Gold".
    return plate.mid(kSpotPrefix.size());
}

QColor SeparationsPanel::plateColor(const QString& plate, int index) const
{
    // Here index is the plate's place in the plate list, which for the first four is also the
    // ink's number: K is 3.
    if (index < kProcessPlates.size())
        return colorEngine()->inkColor(index, 1.0, true);
    const auto data = documentData();
    if (!data)
        return QColor();
    // The spot swatch that prints this ink: its spot name, else its own name.
    const QString ink = plate.mid(kSpotPrefix.size());
    // The first spot swatch that matches gives the chip its colour. When none does, the result is
    // an invalid QColor.
    for (const model::Swatch& swatch : data->swatches) {
        if (swatch.kind != model::SwatchKind::spot)
            continue;
        if ((swatch.color.spot.isEmpty() ? swatch.name : swatch.color.spot) == ink)
            return swatchDisplayColor(*data, colorEngine(), swatch.id, 100);
    }
    return QColor();
}

void SeparationsPanel::rebuildRows()
{
    // A layout item does not own its widget, so both are deleted. takeAt returns null once the
    // layout is empty, which ends the loop.
    while (QLayoutItem* item = m_platesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rowPlates = m_plates;
    for (int i = 0; i < m_plates.size(); ++i) {
        const QString plate = m_plates.at(i);
        auto* row = new QWidget(m_platesBox);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 1, 0, 1);
        rowLayout->setSpacing(6);
        auto* eye = new SeparationsEyeButton(row);
        // updateEyeButtons finds the eye by this name, and updateCoverage finds the coverage label
        // by its own, so a change of prefix must be made in both places.
        eye->setObjectName(QStringLiteral("separationsEye.") + plate);
        rowLayout->addWidget(eye);
        rowLayout->addWidget(new SeparationsInkChip(plateColor(plate, i), row));
        auto* name = new QLabel(plateName(plate), row);
        name->setToolTip(plateName(plate));
        // With the Ignored policy a long ink name is cut off instead of widening the panel; the
        // tooltip shows it in full.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        rowLayout->addWidget(name, 1);
        auto* coverage = new QLabel(emDashText(), row);
        coverage->setObjectName(QStringLiteral("separationsCoverage.") + plate);
        coverage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        coverage->setMinimumWidth(kCoverageWidth);
        rowLayout->addWidget(coverage);
        connect(eye, &QToolButton::clicked, this, [this, eye, plate] { eyeClicked(eye, plate); });
        m_platesLayout->addWidget(row);
    }
}

void SeparationsPanel::updateEyeButtons()
{
    for (const QString& plate : std::as_const(m_rowPlates)) {
        auto* eye = m_platesBox->findChild<SeparationsEyeButton*>(QStringLiteral("separationsEye.") + plate);
        if (!eye)
            continue;
        // Setting the check mark from code must not send out the button's signals.
        const QSignalBlocker blocker(eye);
        const bool shown = m_previewOn && !m_hiddenPlates.contains(plate);
        eye->setChecked(shown);
        eye->setIcon(Theme::icon(shown ? QStringLiteral("eye") : QStringLiteral("eye-off")));
        eye->setEnabled(m_previewOn);
    }
}

QString SeparationsPanel::coverageText(const QVariant& value)
{
    // ok stays false for an invalid value and for one that is not a number, and both give the
    // dash. A value of 20.5 gives "21%".
    bool ok = false;
    const double number = value.isValid() ? value.toDouble(&ok) : 0;
    if (!ok)
        return emDashText();
    return QStringLiteral("%1%").arg(qint64(std::round(number)));
}

void SeparationsPanel::updateCoverage()
{
    // With the view off the map is empty, so every row and the total fall back to the dash.
    const QVariantMap coverage =
        m_previewOn ? stateProperty(context().uiState, "qv.cursorCoverage").toMap() : QVariantMap();
    for (const QString& plate : std::as_const(m_rowPlates)) {
        auto* label = m_platesBox->findChild<QLabel*>(QStringLiteral("separationsCoverage.") + plate);
        if (!label)
            continue;
        label->setText(coverageText(coverage.value(plate)));
        label->setEnabled(m_previewOn);
    }
    QVariant total = coverage.value(kTotalKey);
    // A total that was sent along is used as it is. Otherwise the plates are added up, a missing
    // one counting as 0: C 20 and K 100 give 120. An empty map has no total at all, rather than 0.
    if (!total.isValid() && !coverage.isEmpty()) {
        double sum = 0;
        for (const QString& plate : std::as_const(m_plates))
            sum += coverage.value(plate).toDouble();
        total = sum;
    }
    m_totalLabel->setText(coverageText(total));
    m_totalLabel->setEnabled(m_previewOn);
    const double limit = stateProperty(context().uiState, "qv.inkLimit").toDouble();
    bool isNumber = false;
    const double totalValue = total.isValid() ? total.toDouble(&isNumber) : 0;
    // The comparison is strict: with a limit of 300 a total of 300 keeps the normal colour and 301
    // turns red. A limit of 0, or none in the state, switches the check off.
    const bool over = isNumber && limit > 0 && totalValue > limit;
    QPalette palette = m_totalLabel->palette();
    const QColor colour = Theme::color(over ? ColorRole::Error : ColorRole::Text);
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::WindowText, colour);
    m_totalLabel->setPalette(palette);
    // The look's style sheet colours labels by their role; the palette serves without it.
    const QVariant role = over ? QVariant(QStringLiteral("error")) : QVariant();
    // Qt does not evaluate property selectors again when a property changes, so the label is
    // unpolished and polished by hand. Doing it only on a real change spares that work on most
    // cursor moves.
    if (m_totalLabel->property("role") != role) {
        m_totalLabel->setProperty("role", role);
        m_totalLabel->style()->unpolish(m_totalLabel);
        m_totalLabel->style()->polish(m_totalLabel);
    }
}

void SeparationsPanel::stateChanged(const QByteArray& key)
{
    if (key == "qv.cursorCoverage") {
        updateCoverage();
    } else if (key == "qv.plates") {
        // Another writer ended the separations view.
        if (!m_publishing && m_previewOn && stateProperty(context().uiState, "qv.plates").toStringList().isEmpty()) {
            // The flag is cleared first, so that refresh() moves the combo to "Off", disables the
            // eyes and blanks the coverage.
            m_previewOn = false;
            refresh();
        }
    } else if (key == "qv.inkLimit") {
        const QVariant limit = stateProperty(context().uiState, "qv.inkLimit");
        if (limit.isValid() && !m_inkLimitField->editor())
            m_inkLimitField->setValue(limit.toDouble());
        updateCoverage();
    }
}

} // namespace qv::ui
