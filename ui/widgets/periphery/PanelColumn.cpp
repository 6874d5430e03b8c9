#include "ui/widgets/periphery/PanelColumn.h"

#include "ui/widgets/containers/PanelSection.h"
#include "ui/widgets/theme/Theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

namespace qv::ui {

namespace {
/// The column's body: only its background, in the panel colour.
class ColumnBody : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::color(ColorRole::Panel)); }
};
} // namespace

PanelColumn::PanelColumn(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumWidth(kMinimumWidth);
    setMaximumWidth(kMaximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_body = new ColumnBody;
    Theme::updateOnChange(m_body);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_bodyLayout->addStretch(1);
    setWidget(m_body);
    m_body->installEventFilter(this);
}

PanelColumn::~PanelColumn()
{
    for (QObject* section : std::as_const(m_sections))
        disconnect(section, nullptr, this, nullptr);
    m_sections.clear();
}

void PanelColumn::addSection(PanelSection* section)
{
    if (!section || m_sections.contains(section))
        return;
    m_bodyLayout->insertWidget(m_bodyLayout->count() - 1, section);
    m_sections.append(section);
    connect(section, &PanelSection::toggled, this, [this, section](bool expanded) {
        if (m_soloMode && expanded && !m_applyingSolo)
            foldOthers(section);
        Q_EMIT stateChanged();
    });
    connect(section, &PanelSection::enabledChanged, this, &PanelColumn::stateChanged);
    connect(section, &PanelSection::soloRequested, this, [this, section] {
        m_soloMode = !m_soloMode;
        if (m_soloMode) {
            m_applyingSolo = true;
            section->setCollapsed(false);
            m_applyingSolo = false;
            foldOthers(section);
        }
        Q_EMIT soloModeChanged(m_soloMode);
        Q_EMIT stateChanged();
    });
    connect(section, &QObject::destroyed, this, [this](QObject* gone) { m_sections.removeAll(gone); });
}

void PanelColumn::removeSection(PanelSection* section)
{
    if (!m_sections.removeAll(section))
        return;
    disconnect(section, nullptr, this, nullptr);
    m_bodyLayout->removeWidget(section);
    section->setParent(nullptr);
}

QList<PanelSection*> PanelColumn::sections() const
{
    QList<PanelSection*> list;
    for (QObject* section : m_sections)
        list.append(static_cast<PanelSection*>(section));
    return list;
}

void PanelColumn::setSoloMode(bool on)
{
    m_soloMode = on;
    if (!on)
        return;
    for (PanelSection* section : sections())
        if (!section->isCollapsed()) {
            foldOthers(section);
            return;
        }
}

void PanelColumn::foldOthers(PanelSection* open)
{
    m_applyingSolo = true;
    for (PanelSection* section : sections())
        if (section != open)
            section->setCollapsed(true);
    m_applyingSolo = false;
}

bool PanelColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::LayoutRequest) {
        const QScrollBar* bar = verticalScrollBar();
        const int wanted = std::clamp(m_body->minimumSizeHint().width() + 2 * frameWidth() +
                                          (bar ? bar->sizeHint().width() : 0),
                                      kMinimumWidth, kMaximumWidth);
        if (wanted != minimumWidth())
            setMinimumWidth(wanted);
    }
    return QScrollArea::eventFilter(watched, event);
}

QSize PanelColumn::sizeHint() const
{
    return {280, 600};
}

QSize PanelColumn::minimumSizeHint() const
{
    return {kMinimumWidth, 120};
}

} // namespace qv::ui
