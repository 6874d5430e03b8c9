/*
 * Builds the page size rows and the intent combo for the page dialogs, and converts between a size
 * and its orientation. Each combo item carries an int beside its translated text, and readers go
 * by that int: the value stored for Landscape here is the one showsLandscape tests for.
 */
#include "ui/dialogs/document/PageFields.h"

#include "model/DocumentSettings.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>

namespace qv::ui {

namespace {

QString trPage(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

LengthEdit* makeSideField(QWidget* parent, const QString& name, core::Unit unit, double minimumSide)
{
    // The parent owns the field, so callers keep plain pointers and must not delete them.
    auto* field = new LengthEdit(unit, parent);
    field->setObjectName(name);
    field->setRange(minimumSide, services::NewDocumentSpec::kMaxPageSide);
    return field;
}

} // namespace

QComboBox* makeIntentCombo(QWidget* parent, const QString& objectName)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    addComboItem(combo, trPage("Print"), int(model::DocumentIntent::print));
    addComboItem(combo, trPage("Digital"), int(model::DocumentIntent::digital));
    return combo;
}

PageSizeFields addPageSizeRows(QFormLayout* form, QWidget* parent, const QString& prefix, core::Unit horizontalUnit,
    core::Unit verticalUnit, double minimumSide)
{
    PageSizeFields fields;
    fields.width = makeSideField(parent, prefix + QStringLiteral("Width"), horizontalUnit, minimumSide);
    form->addRow(trPage("Width:"), fields.width);
    fields.height = makeSideField(parent, prefix + QStringLiteral("Height"), verticalUnit, minimumSide);
    form->addRow(trPage("Height:"), fields.height);
    fields.orientation = new QComboBox(parent);
    fields.orientation->setObjectName(prefix + QStringLiteral("Orientation"));
    addComboItem(fields.orientation, trPage("Portrait"), 0);
    addComboItem(fields.orientation, trPage("Landscape"), services::NewDocumentSpec::kLandscape);
    form->addRow(trPage("Orientation:"), fields.orientation);
    return fields;
}

bool showsLandscape(const QComboBox* orientation)
{
    // Compares the stored value and not the shown text, so the answer holds in any interface
    // language.
    return comboValue(orientation, 0) == services::NewDocumentSpec::kLandscape;
}

QSizeF turnedTo(const QSizeF& size, bool landscape)
{
    // For landscape, 600 x 800 fails the first test and is transposed to 800 x 600, while 800 x
    // 600 is returned as it is. Nearly equal sides count as square, so rounding noise never swaps
    // them.
    if ((size.width() > size.height()) == landscape || qFuzzyCompare(size.width(), size.height()))
        return size;
    return size.transposed();
}

} // namespace qv::ui
