/*
 * Reads the selection as object ids and appearances for a panel's controls, and turns a panel's
 * edit callback into property overrides on the document. Reading goes through the document
 * snapshot: a target list first, then appearancesOf over its ids. Writing ends in applyProps,
 * called directly for a live step or through editProps, which wraps it in a transaction. The
 * setters bring values back into the controls, and setFieldValue depends on m_editingField, which
 * bindLiveField sets at the start of a live edit and clears at its end.
 */
#include "ui/panels/object/ObjectPanelBase.h"

#include "color/ColorEngine.h"
#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/MixedCheckBox.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/SwatchCombo.h"
#include "ui/panels/base/ValueField.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace qv::ui {

namespace {
constexpr int kRightDockArea = 2;

/// What tells two colour engines apart: their profiles and conversion options.
QString engineKey(const color::ColorEngine& engine)
{
    // The key is built from settings and not from the engine's address, so a new engine with equal
    // settings gives the same key and causes no refill.
    const color::ColorEngine::Settings& settings = engine.settings();
    return QStringList { settings.rgb.id(), settings.cmyk.id(), settings.gray.id(), settings.display.id(),
        QString::number(int(settings.intent)), QString::number(int(settings.blackPointCompensation)) }
        .join(u'/');
}
} // namespace

ObjectPanelBase::ObjectPanelBase(const QString& id, const QString& title, const QKeySequence& shortcut, QObject* parent)
    : PanelBase(id, title, shortcut, parent, kRightDockArea)
{
}

QList<core::Id> ObjectPanelBase::targetObjects() const
{
    const auto data = documentData();
    return data ? selectedObjects(selection(), *data) : QList<core::Id>();
}

QList<core::Id> ObjectPanelBase::targetLeafObjects() const
{
    const auto data = documentData();
    return data ? selectedLeafObjects(selection(), *data) : QList<core::Id>();
}

QList<model::ObjectAppearance> ObjectPanelBase::appearancesOf(const QList<core::Id>& ids) const
{
    QList<model::ObjectAppearance> appearances;
    const auto data = documentData();
    if (!data)
        return appearances;
    appearances.reserve(ids.size());
    for (const core::Id id : ids)
        appearances.append(data->appearanceOf(id));
    return appearances;
}

void ObjectPanelBase::applyProps(const QList<core::Id>& ids, const ObjectEdit& edit)
{
    model::Document* doc = document();
    if (!doc || !edit)
        return;
    // Nothing is written until the loop has ended, so each callback reads the state from before
    // this call, whatever the order of the ids.
    const auto data = doc->data();
    QList<model::ObjectPropsEdit> changes;
    for (const core::Id id : ids) {
        if (!data->object(id))
            continue;
        const model::ObjectAppearance appearance = data->appearanceOf(id);
        model::ObjectProps props;
        edit(appearance, props);
        if (props.isEmpty())
            continue;
        // The overrides are tried on a copy first. Setting weight 2 on an object that already
        // resolves to 2 leaves the copy equal, so the object is skipped; when no object is left,
        // the document is not touched.
        model::ObjectAppearance changed = appearance;
        props.applyTo(changed);
        if (changed == appearance)
            continue;
        changes.append({ id, props });
    }
    // One document edit for all the objects: a drag over many objects announces one change a
    // step, not one per object.
    if (!changes.isEmpty())
        doc->applyEachObjectProps(changes);
}

bool ObjectPanelBase::editProps(const QString& label, const QList<core::Id>& ids, const ObjectEdit& edit)
{
    if (ids.isEmpty())
        return false;
    return editInTransaction(label, [&](model::Document&) { applyProps(ids, edit); });
}

void ObjectPanelBase::setFieldUnit(ValueField* field, core::Unit unit)
{
    if (field && (!field->hasUnitKind() || field->unitKind() != unit))
        field->setUnitKind(unit);
}

void ObjectPanelBase::setFieldValue(ValueField* field, std::optional<double> value)
{
    // A refresh can run in the middle of a drag, and writing here would then overwrite the value
    // the user is entering.
    if (field && field != m_editingField)
        field->setOptionalValue(value);
}

void ObjectPanelBase::setCheckValue(QCheckBox* box, std::optional<bool> value)
{
    setTriState(box, value);
}

void ObjectPanelBase::setComboValue(QComboBox* combo, std::optional<int> index)
{
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index.value_or(-1));
}

void ObjectPanelBase::fillSwatchCombo(SwatchCombo* combo, bool withGradients, bool withNone)
{
    const auto data = documentData();
    if (!combo || !data)
        return;
    const auto engine = colorEngine();
    // The two flags are not part of this record: a call that differs from the last one only in
    // withGradients or withNone returns without refilling.
    const SwatchFill fill { boundDocument(), engineKey(*engine), data->swatchRevision };
    const auto last = m_swatchFills.constFind(combo);
    if (last != m_swatchFills.constEnd() && *last == fill)
        return;
    m_swatchFills.insert(combo, fill);
    combo->setSwatches(data, engine, withGradients, withNone);
}

void ObjectPanelBase::fieldEditingStarted(QObject*)
{
}

} // namespace qv::ui
