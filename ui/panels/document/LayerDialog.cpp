/*
 * Runs a modal dialog over one layer record. The controls are filled from the record before the
 * dialog opens, and the record is written only after it was accepted, so a cancelled dialog needs
 * no undo. The colour has two controls, a combo of labels and a free colour button, wired to
 * follow one another; the button holds the value that is stored. The five flags come from one
 * table that drives creating, filling and reading their check boxes.
 */
#include "ui/panels/document/LayerDialog.h"

#include "model/PageRecords.h"
#include "ui/panels/base/PanelDialogs.h"
#include "ui/panels/base/PanelHooks.h"
#include "ui/panels/document/PagesDialogParts.h"
#include "ui/widgets/controls/ColorButton.h"
#include "ui/widgets/controls/ColorPicker.h"
#include "ui/widgets/theme/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>

#include <array>

namespace qv::ui {

namespace {

/// The sixteen label colours, then "Custom".
constexpr int kLabelColorCount = 16;
// Labels 1 to 16 take the items 0 to 15, so "Custom" is item 16 and must be added to the combo
// last.
constexpr int kCustomColorItem = kLabelColorCount;
constexpr int kColorIconSize = 12;
constexpr int kLayerNameMinimumWidth = 220;
constexpr int kColorRowSpacing = 4;

QString layerText(const char* text)
{
    return QCoreApplication::translate("qv::ui::LayersPanel", text);
}

/// The combo item showing `color`: the label colour of the same RGB value, else "Custom".
int colorItemOf(const QColor& color)
{
    // Labels count from 1 and combo items from 0, so a match with label 5 answers 4. Comparing
    // rgb() leaves the alpha out.
    for (int label = 1; label <= kLabelColorCount; ++label) {
        if (Theme::labelColor(label).rgb() == color.rgb())
            return label - 1;
    }
    return kCustomColorItem;
}

/// One check box of the dialog and the layer flag it edits.
struct LayerFlagBox
{
    const char* objectName;
    const char* text;
    // A pointer to member lets the same loop body read and write a different flag for each entry.
    bool model::Layer::*flag;
};

// The macro only marks the texts for translation; layerText() looks them up later, so both must
// name the same context.
constexpr std::array<LayerFlagBox, 5> kLayerFlagBoxes { {
    { "layerShow", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Show layer"), &model::Layer::visible },
    { "layerLock", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Lock layer"), &model::Layer::locked },
    { "layerPrint", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Print layer"), &model::Layer::printable },
    { "layerShowGuides", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Show guides"), &model::Layer::showGuides },
    { "layerLockGuides", QT_TRANSLATE_NOOP("qv::ui::LayersPanel", "Lock guides"), &model::Layer::lockGuides },
} };

/// The combo of label colours, each with a square of its colour at the dialog's pixel ratio.
QComboBox* makeColorPresetCombo(QDialog* dialog)
{
    auto* combo = new QComboBox(dialog);
    combo->setObjectName(QStringLiteral("layerColorPreset"));
    const qreal ratio = dialog->devicePixelRatioF();
    for (int label = 1; label <= kLabelColorCount; ++label) {
        // At a pixel ratio of 2 the pixmap has 24 x 24 device pixels and still draws as 12 x 12,
        // which keeps it sharp.
        QPixmap swatch(QSize(kColorIconSize, kColorIconSize) * ratio);
        swatch.setDevicePixelRatio(ratio);
        swatch.fill(Theme::labelColor(label));
        combo->addItem(QIcon(swatch), Theme::labelName(label));
    }
    combo->addItem(layerText("Custom"));
    return combo;
}

} // namespace

bool execLayerDialog(model::Layer& layer, bool isNew, QWidget* parent)
{
    QDialog dialog(parent);
    QVBoxLayout* layout = initPanelDialog(
        &dialog, QStringLiteral("layerOptionsDialog"), isNew ? layerText("New Layer") : layerText("Layer Options"));
    QFormLayout* form = addPanelFormLayout(layout);

    auto* name = new QLineEdit(layer.name, &dialog);
    name->setObjectName(QStringLiteral("layerName"));
    name->setMinimumWidth(kLayerNameMinimumWidth);
    name->selectAll();
    form->addRow(layerText("Name:"), name);

    auto* colorRow = new QHBoxLayout;
    colorRow->setSpacing(kColorRowSpacing);
    QComboBox* preset = makeColorPresetCombo(&dialog);
    preset->setCurrentIndex(colorItemOf(layer.color));
    auto* custom = new ColorButton(layer.color, &dialog);
    custom->setObjectName(QStringLiteral("layerColorCustom"));
    custom->setToolTip(layerText("Custom layer color"));
    colorRow->addWidget(preset, 1);
    colorRow->addWidget(custom, 0);
    form->addRow(layerText("Color:"), colorRow);
    // The two stay in step: a label picked sets the button; a colour picked finds its label.
    QObject::connect(preset, &QComboBox::activated, custom, [custom](int item) {
        // Item 0 sets label 1. "Custom" stands for no colour of its own, so it leaves the button
        // as it is.
        if (item < kCustomColorItem)
            custom->setColor(Theme::labelColor(item + 1));
    });
    // activated comes from a user's choice and not from setCurrentIndex, so this does not echo
    // back to the button.
    QObject::connect(custom, &ColorButton::colorChanged, preset,
        [preset](const QColor& color) { preset->setCurrentIndex(colorItemOf(color)); });

    // Box i belongs to entry i of the table; the loop after OK relies on that order.
    std::array<QCheckBox*, kLayerFlagBoxes.size()> boxes {};
    for (size_t i = 0; i < kLayerFlagBoxes.size(); ++i) {
        const LayerFlagBox& spec = kLayerFlagBoxes.at(i);
        boxes.at(i) = new QCheckBox(layerText(spec.text), &dialog);
        boxes.at(i)->setObjectName(QLatin1StringView(spec.objectName));
        boxes.at(i)->setChecked(layer.*spec.flag);
        form->addRow(QString(), boxes.at(i));
    }
    addDialogButtons(&dialog, layout);

    if (execPanelDialog(&dialog) != QDialog::Accepted)
        return false;
    // "  Art  " is stored as "Art".
    const QString typed = name->text().trimmed();
    if (!typed.isEmpty())
        layer.name = typed;
    // An invalid colour keeps the layer's old one.
    if (custom->color().isValid())
        layer.color = custom->color();
    for (size_t i = 0; i < kLayerFlagBoxes.size(); ++i)
        layer.*kLayerFlagBoxes.at(i).flag = boxes.at(i)->isChecked();
    return true;
}

} // namespace qv::ui
