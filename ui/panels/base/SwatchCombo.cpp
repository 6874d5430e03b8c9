/*
 * Refills a combo box from a document snapshot, with a chip, a name and an id for each item, and
 * reports picks by id. The id in the user role ties the parts together: setSwatches stores it,
 * setCurrentSwatch looks it up and handleActivated sends it out. Signals are blocked during a
 * refill or a change made from code, so swatchChosen follows Qt's activated signal alone.
 */
#include "ui/panels/base/SwatchCombo.h"

#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/SwatchChips.h"

#include <QPainter>
#include <QSignalBlocker>

#include <cmath>

namespace qv::ui {

namespace {
constexpr int kChipSize = 16;
constexpr int kMinimumNameCharacters = 8;
} // namespace

SwatchCombo::SwatchCombo(QWidget* parent)
    : QComboBox(parent)
{
    setIconSize(QSize(kChipSize, kChipSize));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kMinimumNameCharacters);
    // Typing a name's first letters picks it: the window's one-key shortcuts must not take them.
    claimPrintableKeys(this);
    connect(this, &QComboBox::activated, this, &SwatchCombo::handleActivated);
}

void SwatchCombo::setSwatches(const std::shared_ptr<const model::DocumentData>& snapshot,
    const std::shared_ptr<color::ColorEngine>& engine, bool withGradients, bool withNone)
{
    // Read before clear(), which drops the current item; the id is looked up again once the new
    // items are in.
    const core::Id current = currentSwatch();
    m_refilling = true;
    {
        const QSignalBlocker blocker(this);
        clear();
        if (snapshot) {
            // The chips are drawn for this widget's pixel ratio: at ratio 2 a 16 pixel chip has 32
            // device pixels a side.
            const double ratio = devicePixelRatioF();
            for (const model::Swatch& swatch : snapshot->swatches) {
                if (swatch.kind == model::SwatchKind::gradient && !withGradients)
                    continue;
                if (swatch.id == model::kNoneSwatch && !withNone)
                    continue;
                const QPixmap chip = swatchChipPixmap(*snapshot, engine, swatch.id, iconSize(), ratio, 100);
                addItem(QIcon(chip), swatch.name, QVariant::fromValue<quint64>(swatch.id));
            }
        }
        m_refilling = false;
        setCurrentSwatch(current);
    }
}

void SwatchCombo::setCurrentSwatch(core::Id swatchId)
{
    const QSignalBlocker blocker(this);
    // The lookup needs the same quint64 variant that setSwatches stored; findData answers -1 for
    // an unknown id, which leaves no item current.
    setCurrentIndex(swatchId == core::kNoId ? -1 : findData(QVariant::fromValue<quint64>(swatchId)));
}

core::Id SwatchCombo::currentSwatch() const
{
    return currentIndex() < 0 ? core::kNoId : currentData().value<quint64>();
}

void SwatchCombo::handleActivated(int index)
{
    if (m_refilling || index < 0)
        return;
    Q_EMIT swatchChosen(itemData(index).value<quint64>());
}

} // namespace qv::ui
