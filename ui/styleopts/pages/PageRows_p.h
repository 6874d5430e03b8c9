#pragma once

// The rows of an option page as data: each entry names its key and label and says how the form
// adds it; the page builders are tables of these.

#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/IdItems.h"
#include "ui/styleopts/PropsForm.h"
#include "ui/styleopts/StyleOptionsText.h"
#include "ui/widgets/containers/NoteLabel.h"

#include <QFormLayout>
#include <QLabel>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace qv::ui::styleopts::pages {

/// Adds one row to `form` in `layout` under `key` and the translated `label`.
template<typename T>
using RowAdder = std::function<void(PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label,
    const FormContext& context)>;

/// One row of a page: its key (null for a note, which binds nothing), its untranslated label (a
/// note's text) and how it is added.
template<typename T>
struct PageRow
{
    const char* key;
    const char* label;
    RowAdder<T> add;
};

/// The options of an enumeration row: untranslated text and value.
template<typename E>
using EnumOptions = QList<std::pair<const char*, E>>;

/// Adds `rows` in order.
template<typename T>
void addRows(PropsForm<T>& form, QFormLayout* layout, const FormContext& context, const QList<PageRow<T>>& rows)
{
    for (const PageRow<T>& row : rows) {
        if (row.key)
            row.add(form, layout, row.key, trOptions(row.label), context);
        else
            layout->addRow(QString(), makeNoteLabel(trOptions(row.label), layout->parentWidget()));
    }
}

/// The editor of the row `key`; null when the form has none.
template<typename T>
QWidget* rowEditor(const PropsForm<T>& form, const QString& key)
{
    for (const auto& row : form.rows) {
        if (row.key == key)
            return row.editor;
    }
    return nullptr;
}

/// A note under the rows before it.
template<typename T>
PageRow<T> noteRow(const char* text)
{
    return { nullptr, text, {} };
}

template<typename T>
RowAdder<T> checkRow(std::optional<bool> T::* member, bool fallback)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext&) {
        form.addCheck(layout, key, label, member, fallback);
    };
}

template<typename T>
RowAdder<T> spinRow(std::optional<int> T::* member, int min, int max, int fallback)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext&) {
        form.addSpin(layout, key, label, member, min, max, fallback);
    };
}

/// A number row; `special` (untranslated), when given, is shown at the minimum.
template<typename T>
RowAdder<T> doubleRow(std::optional<double> T::* member, double min, double max, int decimals, const char* suffix,
    double fallback, const char* special = nullptr)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext&) {
        QDoubleSpinBox* box = form.addDouble(layout, key, label, member, min, max, decimals, QString::fromUtf8(suffix), fallback);
        if (special)
            box->setSpecialValueText(trOptions(special));
    };
}

/// A length row in the context's unit.
template<typename T>
RowAdder<T> lengthRow(std::optional<double> T::* member, double min, double max, double fallback)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext& context) {
        form.addLength(layout, key, label, member, context.unit, min, max, fallback);
    };
}

/// A length row always in points (stroke weights).
template<typename T>
RowAdder<T> pointLengthRow(std::optional<double> T::* member, double min, double max, double fallback)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext&) {
        form.addLength(layout, key, label, member, core::Unit::pt, min, max, fallback);
    };
}

template<typename T>
RowAdder<T> lineMeasureRow(std::optional<double> T::* member, double min, double max)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext&) {
        form.addLineMeasure(layout, key, label, member, min, max);
    };
}

/// An enumeration row; the option texts are translated unless `translated` is false.
template<typename T, typename E>
RowAdder<T> enumRow(std::optional<E> T::* member, EnumOptions<E> options, E fallback, bool translated = true)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext&) {
        QList<std::pair<QString, E>> shown;
        shown.reserve(options.size());
        for (const auto& [text, value] : options)
            shown.append({ translated ? trOptions(text) : QString::fromUtf8(text), value });
        form.addEnum(layout, key, label, member, shown, fallback);
    };
}

/// An enumeration row whose options are already translated texts.
template<typename T, typename E>
RowAdder<T> translatedEnumRow(std::optional<E> T::* member, std::function<QList<std::pair<QString, E>>()> options, E fallback)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext&) {
        form.addEnum(layout, key, label, member, options(), fallback);
    };
}

/// An editable text row with choices and a fallback taken from the context.
template<typename T>
RowAdder<T> choiceRow(std::optional<QString> T::* member, std::function<QStringList(const FormContext&)> choices,
    std::function<QString(const FormContext&)> fallback)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext& context) {
        form.addChoice(layout, key, label, member, choices(context), fallback(context));
    };
}

template<typename T>
RowAdder<T> textRow(std::optional<QString> T::* member, QString fallback)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext&) {
        form.addText(layout, key, label, member, fallback);
    };
}

/// An id row over the choices the context gives.
template<typename T>
RowAdder<T> idRow(std::optional<core::Id> T::* member, std::function<IdItems(const FormContext&)> items, core::Id fallback)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext& context) {
        form.addId(layout, key, label, member, items(context), fallback);
    };
}

/// A compound row edited by a new `Editor`, made with the context when it takes one.
template<typename Editor, typename T, typename V>
RowAdder<T> editorRow(std::optional<V> T::* member, V fallback)
{
    return [=](PropsForm<T>& form, QFormLayout* layout, const char* key, const QString& label, const FormContext& context) {
        Editor* editor = nullptr;
        if constexpr (std::is_constructible_v<Editor, const FormContext&>)
            editor = new Editor(context);
        else
            editor = new Editor();
        form.template addEditor<V>(layout, key, label, member, editor, fallback);
    };
}

} // namespace qv::ui::styleopts::pages
