#pragma once

// The base of the panels that edit the object properties of the selected page objects.

#include "core/Id.h"
#include "core/Units.h"
#include "model/ObjectAppearance.h"
#include "model/ObjectProps.h"
#include "ui/panels/base/PanelBase.h"

#include <QList>
#include <QPointer>

#include <QHash>

#include <functional>
#include <optional>
#include <type_traits>

class QCheckBox;
class QComboBox;

namespace qv::ui {

class SwatchCombo;
class ValueField;

/// The value `get` reads from every appearance when all agree (compared with ==, so a NaN
/// differs); none for an empty list or when two differ: the mixed state of a control.
template<typename Get>
auto commonValue(const QList<model::ObjectAppearance>& appearances, Get get)
    -> std::optional<std::decay_t<decltype(get(appearances.constFirst()))>>
{
    if (appearances.isEmpty())
        return std::nullopt;
    auto first = get(appearances.constFirst());
    for (qsizetype i = 1; i < appearances.size(); ++i) {
        if (!(get(appearances.at(i)) == first))
            return std::nullopt;
    }
    return first;
}

/// What an object edit does to one object: reads its resolved appearance and sets, in the empty
/// properties it is handed, only the fields it changes.
using ObjectEdit = std::function<void(const model::ObjectAppearance& appearance, model::ObjectProps& props)>;

/// A panel editing the selected objects: their targets and resolved appearances, edits turned
/// into per-object overrides written in one document edit (one change for all the objects), one
/// undo step per committed edit, and live field edits inside one scrub step.
class ObjectPanelBase : public PanelBase
{
    Q_OBJECT

protected:
    /// A panel docked on the right at first.
    ObjectPanelBase(const QString& id, const QString& title, const QKeySequence& shortcut, QObject* parent);

    /// The selected objects that exist, in selection order; empty without a document.
    QList<core::Id> targetObjects() const;
    /// `targetObjects` with groups replaced by their non-group members, each id once.
    QList<core::Id> targetLeafObjects() const;
    /// The resolved appearance of each id, in order; empty without a snapshot.
    QList<model::ObjectAppearance> appearancesOf(const QList<core::Id>& ids) const;
    /// Runs `edit` per existing object and writes the overrides that change an object, all in one
    /// document edit; opens no undo step (inside a scrub the change joins its step).
    void applyProps(const QList<core::Id>& ids, const ObjectEdit& edit);
    /// `applyProps` as one undo step named `label`; true when the document changed. False at once
    /// for no ids; the read-only toast on a read-only document.
    bool editProps(const QString& label, const QList<core::Id>& ids, const ObjectEdit& edit);

    /// Gives a length field `unit` unless it already shows that one.
    void setFieldUnit(ValueField* field, core::Unit unit);
    /// The field's value, or its mixed state; the field being edited live is left alone.
    void setFieldValue(ValueField* field, std::optional<double> value);
    /// Checked, unchecked or partially checked, with the box's signals blocked.
    static void setCheckValue(QCheckBox* box, std::optional<bool> value);
    /// The current index, or none (-1), with the combo's signals blocked.
    static void setComboValue(QComboBox* combo, std::optional<int> index);

    /// Refills `combo` from the bound document's swatches only when the swatch list or the colour
    /// engine changed since its last fill (not on every refresh, so a drag's refreshes leave it).
    void fillSwatchCombo(SwatchCombo* combo, bool withGradients, bool withNone);

    /// Wires a value field for live editing: its start names it the edited field and opens the
    /// scrub step `label` (closed also when the field hides or goes); each value runs `handler`;
    /// its finish closes the step, forgets the field and refreshes. A value that comes without a
    /// start is one undo step of its own.
    template<typename Field, typename Signal, typename Handler>
    void bindLiveField(Field* field, Signal valueSignal, const QString& label, Handler handler)
    {
        connect(field, &Field::editingStarted, this, [this, field] {
            m_editingField = field;
            fieldEditingStarted(field);
        });
        connect(field, &Field::editingStarted, this, [this, field, label] { beginScrub(label, field); });
        connect(field, valueSignal, this, [this, field, label, handler](double value) {
            if (!document())
                return;
            if (isScrubbing() && m_editingField == field)
                handler(value);
            else
                editInTransaction(label, [&](model::Document&) { handler(value); });
        });
        connect(field, &Field::editingFinished, this, [this] { endScrub(); });
        connect(field, &Field::editingFinished, this, [this] {
            m_editingField = nullptr;
            refresh();
        });
    }

    /// A wired field has begun a live edit; nothing by default.
    virtual void fieldEditingStarted(QObject* field);

    /// The field whose live edit runs; null when none.
    QObject* editingField() const { return m_editingField; }

private:
    /// What a swatch combo was last filled from.
    struct SwatchFill
    {
        const void* document = nullptr;
        QString engine; ///< the engine's profiles and options, as chips depend on them
        quint64 swatchRevision = 0;
        friend bool operator==(const SwatchFill&, const SwatchFill&) = default;
    };

    QPointer<QObject> m_editingField;
    QHash<const SwatchCombo*, SwatchFill> m_swatchFills;
};

} // namespace qv::ui
