#pragma once

// The bound controls the preference pages are made of: each adds its control to a page's form
// with the object name "pref." + key and enters its load, apply and reset with the dialog.

#include "services/settings/Preferences.h"
#include "ui/dialogs/settings/PreferencesDialog.h"

#include <QColor>
#include <QString>

#include <functional>

class QComboBox;
class QFormLayout;
class QSpinBox;

namespace qv::ui::preferences {

using Prefs = services::Preferences;

/// The translation context of every page text.
inline constexpr char kContext[] = "qv::ui::PreferencesDialog";

/// A page text translated in the dialog's context.
QString text(const char* source);
/// The object name of the control bound to `key`.
QString controlName(const char* key);

/// The built-in default of the preference `key`, as the preferences read a missing entry.
template<typename T> T defaultOf(const char* key)
{
    return Prefs::defaultValue(QLatin1String(key)).value<T>();
}

/// Selects the entry of `combo` whose user data is `data`; the first entry when none has it.
void selectEntry(QComboBox* combo, const QString& data);

/// A check box bound to a boolean preference.
struct CheckRow
{
    const char* key;
    const char* text;
    bool (Prefs::*get)() const;
    void (Prefs::*set)(bool);
};

/// A colour button bound to a colour preference.
struct ColorRow
{
    const char* label;
    const char* key;
    QColor (Prefs::*get)() const;
    void (Prefs::*set)(const QColor&);
};

/// A length field in points bound to a length preference.
struct LengthRow
{
    const char* label;
    const char* key;
    double (Prefs::*get)() const;
    void (Prefs::*set)(double);
};

/// A combo box of the six length units bound to a unit preference.
struct UnitRow
{
    const char* label;
    const char* key;
    core::Unit (Prefs::*get)() const;
    void (Prefs::*set)(core::Unit);
};

/// The limits and look of a spin box.
struct SpinRange
{
    int minimum;
    int maximum;
    const char* suffix = nullptr;
};

/// Where the controls of one page go: the dialog that binds them, its preferences and the form.
struct PageForm
{
    PreferencesDialog* dialog;
    Prefs* prefs;
    QFormLayout* form;

    void addCheck(const CheckRow& row) const;
    void addColor(const ColorRow& row) const;
    void addLength(const LengthRow& row, double minimum, double maximum) const;
    void addUnit(const UnitRow& row) const;
    /// A spin box labelled `label`, read and written through `get` and `set`, reset to `fallback`.
    QSpinBox* addSpin(const char* label, const char* key, SpinRange range, std::function<int()> get,
        std::function<void(int)> set, int fallback) const;
    /// An empty combo box labelled `label`, named for `key`; its builder fills and binds it.
    QComboBox* addCombo(const char* label, const char* key) const;
    /// A dim note under the controls.
    void addNote(const char* note) const;
};

} // namespace qv::ui::preferences
