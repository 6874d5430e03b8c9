/*
 * Builds the labelled controls of the preference pages and ties the value controls to their
 * preferences through closures the dialog keeps. A page builder calls a PageForm method, which
 * creates the widget, names it from the key, adds a form row and registers load, apply and reset
 * with addBinding. No current value is read or written while a control is built; values move when
 * the dialog runs the closures. Combo boxes from addCombo come unbound, so addUnit fills and binds
 * its own.
 */
#include "ui/dialogs/settings/PreferenceControls_p.h"

#include "ui/widgets/containers/NoteLabel.h"
#include "ui/widgets/controls/ColorButton.h"
#include "ui/widgets/controls/ColorPicker.h"
#include "ui/widgets/controls/ComboItems.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>
#include <array>

namespace qv::ui::preferences {

namespace {

/// The unit names in the order of `core::Unit`, translated where every unit list is.
constexpr std::array<const char*, 6> kPreferenceUnitNames { QT_TRANSLATE_NOOP("QObject", "Points"),
    QT_TRANSLATE_NOOP("QObject", "Picas"), QT_TRANSLATE_NOOP("QObject", "Inches"),
    QT_TRANSLATE_NOOP("QObject", "Millimeters"), QT_TRANSLATE_NOOP("QObject", "Centimeters"),
    QT_TRANSLATE_NOOP("QObject", "Pixels") };

} // namespace

QString text(const char* source)
{
    return QCoreApplication::translate(kContext, source);
}

QString controlName(const char* key)
{
    return QStringLiteral("pref.") + QLatin1String(key);
}

void selectEntry(QComboBox* combo, const QString& data)
{
    // findData gives -1 for unknown data, which max turns into 0. With the entries "stable" and
    // "beta", the data "beta" selects index 1 and an unlisted name selects index 0.
    combo->setCurrentIndex(std::max(0, combo->findData(data)));
}

QComboBox* PageForm::addCombo(const char* label, const char* key) const
{
    // The form must already sit in its page's layout, since parentWidget() is the page that
    // becomes the combo's owner.
    auto* combo = new QComboBox(form->parentWidget());
    combo->setObjectName(controlName(key));
    form->addRow(text(label), combo);
    return combo;
}

void PageForm::addCheck(const CheckRow& row) const
{
    auto* box = new QCheckBox(text(row.text), form->parentWidget());
    box->setObjectName(controlName(row.key));
    form->addRow(QString(), box);
    Prefs* p = prefs;
    // The closures outlive this call, so they copy row, which may be a temporary of the caller.
    // The preferences go through a local pointer because naming the member would capture this, a
    // PageForm that lives only while its page is built.
    dialog->addBinding([box, p, row] { box->setChecked((p->*row.get)()); },
        [box, p, row] { (p->*row.set)(box->isChecked()); }, [box, row] { box->setChecked(defaultOf<bool>(row.key)); });
}

void PageForm::addColor(const ColorRow& row) const
{
    auto* button = new ColorButton(form->parentWidget());
    button->setObjectName(controlName(row.key));
    form->addRow(text(row.label), button);
    Prefs* p = prefs;
    dialog->addBinding([button, p, row] { button->setColor((p->*row.get)()); },
        [button, p, row] { (p->*row.set)(button->color()); }, [button, row] { button->setColor(defaultOf<QColor>(row.key)); });
}

void PageForm::addLength(const LengthRow& row, double minimum, double maximum) const
{
    auto* field = new LengthEdit(core::Unit::pt, form->parentWidget());
    field->setObjectName(controlName(row.key));
    field->setRange(minimum, maximum);
    form->addRow(text(row.label), field);
    Prefs* p = prefs;
    dialog->addBinding([field, p, row] { field->setValue((p->*row.get)()); },
        [field, p, row] { (p->*row.set)(field->value()); }, [field, row] { field->setValue(defaultOf<double>(row.key)); });
}

void PageForm::addUnit(const UnitRow& row) const
{
    QComboBox* combo = addCombo(row.label, row.key);
    // The data of an entry is its position, so the cast back to core::Unit needs the names in the
    // enum's order: Inches, at position 2, is read and stored as core::Unit(2).
    for (std::size_t unit = 0; unit < kPreferenceUnitNames.size(); ++unit)
        addComboItem(combo, QCoreApplication::translate("QObject", kPreferenceUnitNames[unit]), int(unit));
    Prefs* p = prefs;
    dialog->addBinding([combo, p, row] { setComboValue(combo, int((p->*row.get)())); },
        [combo, p, row] { (p->*row.set)(core::Unit(comboValue(combo, 0))); },
        [combo, row] { setComboValue(combo, int(defaultOf<core::Unit>(row.key))); });
}

QSpinBox* PageForm::addSpin(const char* label, const char* key, SpinRange range, std::function<int()> get,
    std::function<void(int)> set, int fallback) const
{
    auto* spin = new QSpinBox(form->parentWidget());
    spin->setObjectName(controlName(key));
    spin->setRange(range.minimum, range.maximum);
    if (range.suffix)
        spin->setSuffix(text(range.suffix));
    form->addRow(text(label), spin);
    // The spin box clamps to its range: under a maximum of 120, a getter that returns 500 shows
    // 120, and apply then hands 120 to set.
    dialog->addBinding([spin, get = std::move(get)] { spin->setValue(get()); },
        [spin, set = std::move(set)] { set(spin->value()); }, [spin, fallback] { spin->setValue(fallback); });
    return spin;
}

void PageForm::addNote(const char* note) const
{
    form->addRow(QString(), makeNoteLabel(text(note), form->parentWidget()));
}

} // namespace qv::ui::preferences
