/*
 * Edits the type and radius of four corners, with a link box that keeps them equal. `m_value` is
 * the state the widgets show: a user's edit goes through `cornerEdited` or `linkToggled` into it,
 * then out through `onChanged`. `syncWidgets` carries it the other way with the widgets' signals
 * blocked, so a value that a widget rounds or clamps while being shown is not written back.
 */
#include "ui/styleopts/editors/CornerEditor.h"

#include "ui/styleopts/ChangeHandlerAside.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/StyleOptionsText.h"
#include "ui/widgets/controls/ComboItems.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace qv::ui::styleopts {

namespace {

/// Object-name suffixes and row labels of the corners, in the order of `CornerOptions`.
constexpr std::array<const char*, 4> kCornerSuffixes { "", "TopRight", "BottomRight", "BottomLeft" };
constexpr std::array<const char*, 4> kCornerLabels {
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Top left:"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Top right:"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Bottom right:"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Bottom left:"),
};
/// The corner types' names, in the order of `model::CornerType`.
constexpr std::array<const char*, 5> kCornerTypeNames {
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "None"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Rounded"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Inverse Rounded"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Bevel"),
    QT_TRANSLATE_NOOP("qv::ui::StyleOptions", "Inset"),
};

/// True when the four corners have one type and one radius (exactly; a NaN radius differs).
bool cornersAlike(const model::CornerOptions& corners)
{
    // The first corner is also compared with itself, which is what makes four NaN radii count as
    // different.
    for (const model::CornerOptions::Corner& corner : corners.corners) {
        if (corner.type != corners.corners[0].type || !(corner.radius == corners.corners[0].radius))
            return false;
    }
    return true;
}

} // namespace

CornerEditor::CornerEditor(const FormContext& context, QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_link = new QCheckBox(trOptions("Make all corners the same"), this);
    m_link->setObjectName(QStringLiteral("cornerLink"));
    m_link->setChecked(true);
    grid->addWidget(m_link, 0, 0, 1, 3);
    for (int corner = 0; corner < 4; ++corner) {
        const auto at = std::size_t(corner);
        auto* type = new QComboBox(this);
        type->setObjectName(QStringLiteral("cornerType") + QLatin1String(kCornerSuffixes[at]));
        // The position in the name array becomes the item's data, and `cornerEdited` casts it back
        // to `CornerType`; a name inserted out of order would shift the types after it.
        for (std::size_t kind = 0; kind < kCornerTypeNames.size(); ++kind)
            addComboItem(type, trOptions(kCornerTypeNames[kind]), int(kind));
        auto* radius = new LengthEdit(context.unit, this);
        radius->setObjectName(QStringLiteral("cornerRadius") + QLatin1String(kCornerSuffixes[at]));
        radius->setRange(0, kMaxRadius);
        auto* label = new QLabel(trOptions(kCornerLabels[at]), this);
        label->setBuddy(type);
        grid->addWidget(label, corner + 1, 0);
        grid->addWidget(type, corner + 1, 1);
        grid->addWidget(radius, corner + 1, 2);
        m_types[at] = type;
        m_radii[at] = radius;
        connect(type, &QComboBox::currentIndexChanged, this, [this, corner] { cornerEdited(corner); });
        connect(radius, &LengthEdit::valueChanged, this, [this, corner] { cornerEdited(corner); });
    }
    grid->setColumnStretch(1, 1);
    connect(m_link, &QCheckBox::toggled, this, &CornerEditor::linkToggled);
    syncWidgets(m_value);
}

void CornerEditor::setValue(const model::CornerOptions& corners)
{
    const ChangeHandlerAside aside(onChanged);
    m_value = corners;
    {
        const QSignalBlocker blocker(m_link);
        m_link->setChecked(cornersAlike(corners));
    }
    syncWidgets(m_value);
}

void CornerEditor::cornerEdited(int corner)
{
    const auto at = std::size_t(corner);
    model::CornerOptions::Corner& edited = m_value.corners[at];
    edited.type = model::CornerType(comboValue(m_types[at], 0));
    edited.radius = m_radii[at]->value();
    if (m_link->isChecked()) {
        // `edited` lies inside the array being filled and `fill` takes a reference, so the source
        // is copied first. Any corner can be that source: radius 5 typed at the bottom right gives
        // 5 everywhere.
        const model::CornerOptions::Corner copy = edited;
        m_value.corners.fill(copy);
        syncWidgets(m_value);
    }
    announce(onChanged);
}

void CornerEditor::linkToggled(bool linked)
{
    // Unlinking alters no corner, so nothing is announced.
    if (!linked)
        return;
    // Linking takes the top left corner, not the last one edited: radii 3, 0, 5, 1 become 3, 3, 3,
    // 3.
    const model::CornerOptions::Corner topLeft = m_value.corners[model::CornerOptions::topLeft];
    m_value.corners.fill(topLeft);
    syncWidgets(m_value);
    announce(onChanged);
}

void CornerEditor::syncWidgets(const model::CornerOptions& corners)
{
    for (std::size_t corner = 0; corner < 4; ++corner) {
        // Callers pass `m_value` itself as `corners`. Unblocked, a type change would run
        // `cornerEdited` while the radius field is still old: with 5 to show and 2 in the field, 2
        // would overwrite the 5 before the radius line reads it.
        const QSignalBlocker typeBlocker(m_types[corner]);
        const QSignalBlocker radiusBlocker(m_radii[corner]);
        setComboValue(m_types[corner], int(corners.corners[corner].type));
        m_radii[corner]->setValue(corners.corners[corner].radius);
    }
}


} // namespace qv::ui::styleopts
