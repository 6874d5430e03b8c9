#pragma once

// The property form: fields of a character, paragraph or object property set bound to widgets,
// for a style definition (style mode) or the formatting of a selection (direct mode).

#include "core/Id.h"
#include "core/Units.h"
#include "ui/styleopts/IdCombo.h"
#include "ui/widgets/controls/LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QList>
#include <QSpinBox>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace qv::ui::styleopts {

namespace detail {

/// The "set." check box of a style-mode row: `label` as its text, named "set." + `key`.
QCheckBox* makeSetBox(const QString& key, const QString& label);
/// Gives the "set." box the height of a one-line `editor` (a field, spin box or combo box) in
/// `layout`, so that the form centres its text on the editor's as it centres a label's.
void alignSetBox(QFormLayout* layout, QCheckBox* setBox, QWidget* editor);
/// The check box of a check row: "On" in style mode (its label sits on the set box), no text in
/// direct mode.
QCheckBox* makeCheckEditor(bool styleMode);
/// The spin box of a line-measure row: 2 decimals, steps of 0.25, " pt", and "Auto" at the
/// minimum, a quarter point below `min`.
QDoubleSpinBox* makeLineMeasureEditor(double min, double max);
/// Shows a line measure: every value below -999 as "Auto".
void writeLineMeasure(QDoubleSpinBox* box, double points);
/// Reads a line measure: "Auto" as -1000.
double readLineMeasure(const QDoubleSpinBox* box);

} // namespace detail

/// The mode of a form that edits a style definition.
inline constexpr int kStyleMode = 0;
/// The mode of a form that edits the formatting of a selection.
inline constexpr int kDirectMode = 1;

/// A line measure's value for "Auto": the font's own weight or offset.
inline constexpr double kAutoLineMeasure = -1000;

/// Binds fields of the property set T (CharProps, ParaProps or ObjectProps) to widgets in form
/// layouts. Style mode (0): each row has a "set." check box saying whether the style defines the
/// field, and `result` is the loaded set with every bound field defined or unset as its box says.
/// Direct mode (1): `result` holds only the fields whose widgets differ from what they showed
/// right after `load`. Loading never counts as a change; rounding or clamping by a widget never
/// does either. The form owns no widget (the layouts' widgets do) and is neither copied nor moved
/// once rows exist, since the widgets' connections point at it. GUI thread only.
template<typename T>
class PropsForm
{
public:
    /// One bound field: its key, the style-mode check box (null in direct mode), the editor and
    /// the two functions that show a set's field and write the widgets' state into a set.
    struct Row
    {
        QString key;
        QCheckBox* set = nullptr;
        QWidget* editor = nullptr;
        std::function<void(const T&)> load;
        std::function<void(T&)> store;
    };

    /// The form of a style definition.
    static constexpr int kStyleMode = styleopts::kStyleMode;
    /// The form of a selection's formatting.
    static constexpr int kDirectMode = styleopts::kDirectMode;

    /// A form in `mode` (kStyleMode or kDirectMode) calling `handler` on every user edit.
    PropsForm(int formMode, std::function<void()> handler)
        : mode(formMode)
        , changed(std::move(handler))
    {
    }
    PropsForm(const PropsForm&) = delete;
    PropsForm& operator=(const PropsForm&) = delete;

    /// A check box row.
    void addCheck(QFormLayout* layout, const char* key, const QString& label, std::optional<bool> T::* member,
        bool fallback)
    {
        auto* box = detail::makeCheckEditor(mode == kStyleMode);
        QObject::connect(box, &QCheckBox::toggled, box, [this] { notifyChanged(); });
        bind<bool>(layout, key, label, member, box, [box](bool on) { box->setChecked(on); },
            [box] { return box->isChecked(); }, fallback);
    }

    /// A whole-number row within `min` to `max`.
    void addSpin(QFormLayout* layout, const char* key, const QString& label, std::optional<int> T::* member, int min,
        int max, int fallback)
    {
        auto* box = new QSpinBox;
        box->setRange(min, max);
        QObject::connect(box, &QSpinBox::valueChanged, box, [this] { notifyChanged(); });
        bind<int>(layout, key, label, member, box, [box](int value) { box->setValue(value); },
            [box] { return box->value(); }, fallback);
    }

    /// A number row with `decimals` and `suffix`; the spin box, for a page to adjust.
    QDoubleSpinBox* addDouble(QFormLayout* layout, const char* key, const QString& label,
        std::optional<double> T::* member, double min, double max, int decimals, const QString& suffix,
        double fallback)
    {
        auto* box = new QDoubleSpinBox;
        box->setDecimals(decimals);
        box->setRange(min, max);
        box->setSuffix(suffix);
        QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [this] { notifyChanged(); });
        bind<double>(layout, key, label, member, box, [box](double value) { box->setValue(value); },
            [box] { return box->value(); }, fallback);
        return box;
    }

    /// A length row in points, shown in `unit`.
    void addLength(QFormLayout* layout, const char* key, const QString& label, std::optional<double> T::* member,
        core::Unit unit, double min, double max, double fallback)
    {
        auto* field = new LengthEdit(unit);
        field->setRange(min, max);
        QObject::connect(field, &LengthEdit::valueChanged, field, [this] { notifyChanged(); });
        bind<double>(layout, key, label, member, field, [field](double value) { field->setValue(value); },
            [field] { return field->value(); }, fallback);
    }

    /// An underline or strikethrough weight or offset within `min` to `max`, or "Auto"
    /// (kAutoLineMeasure), which is also what an unset field shows.
    void addLineMeasure(QFormLayout* layout, const char* key, const QString& label,
        std::optional<double> T::* member, double min, double max)
    {
        auto* box = detail::makeLineMeasureEditor(min, max);
        QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [this] { notifyChanged(); });
        bind<double>(layout, key, label, member, box, [box](double value) { detail::writeLineMeasure(box, value); },
            [box] { return detail::readLineMeasure(box); }, kAutoLineMeasure);
    }

    /// A choice of an enumeration: one item per option, its value as the item's data.
    template<typename E>
    void addEnum(QFormLayout* layout, const char* key, const QString& label, std::optional<E> T::* member,
        const QList<std::pair<QString, E>>& options, E fallback)
    {
        auto* box = new QComboBox;
        for (const auto& [text, value] : options)
            box->addItem(text, QVariant(qlonglong(value)));
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [this] { notifyChanged(); });
        const auto write = [box](E value) {
            const int index = box->findData(QVariant(qlonglong(value)));
            if (index >= 0)
                box->setCurrentIndex(index);
        };
        const auto read = [box, fallback] {
            const QVariant data = box->currentData();
            return data.isValid() ? E(data.toLongLong()) : fallback;
        };
        bind<E>(layout, key, label, member, box, write, read, fallback);
    }

    /// An editable text with `choices` offered; any text may be typed. The combo box, for a page
    /// to wire further.
    QComboBox* addChoice(QFormLayout* layout, const char* key, const QString& label,
        std::optional<QString> T::* member, const QList<QString>& choices, const QString& fallback)
    {
        auto* box = new QComboBox;
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(choices);
        QObject::connect(box, &QComboBox::currentTextChanged, box, [this] { notifyChanged(); });
        bind<QString>(layout, key, label, member, box, [box](const QString& text) { box->setCurrentText(text); },
            [box] { return box->currentText(); }, fallback);
        return box;
    }

    /// A one-line text.
    void addText(QFormLayout* layout, const char* key, const QString& label, std::optional<QString> T::* member,
        const QString& fallback)
    {
        auto* edit = new QLineEdit;
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { notifyChanged(); });
        bind<QString>(layout, key, label, member, edit, [edit](const QString& text) { edit->setText(text); },
            [edit] { return edit->text(); }, fallback);
    }

    /// A swatch or style id out of `options`; an id they lack shows as "(missing)".
    void addId(QFormLayout* layout, const char* key, const QString& label, std::optional<core::Id> T::* member,
        const IdItems& options, core::Id fallback)
    {
        addEditor<core::Id>(layout, key, label, member, new IdCombo(options), fallback);
    }

    /// A compound value edited whole by `editor` (made by the page, adopted by the layout), which
    /// offers `value()`, `setValue(const V&)` and `onChanged`.
    template<typename V, typename Editor>
    void addEditor(QFormLayout* layout, const char* key, const QString& label, std::optional<V> T::* member,
        Editor* editor, V fallback)
    {
        editor->onChanged = [this] { notifyChanged(); };
        bind<V>(layout, key, label, member, editor, [editor](const V& value) { editor->setValue(value); },
            [editor] { return editor->value(); }, std::move(fallback));
    }

    /// The tail of every adder: names the editor "field." + key, places the row (with its "set."
    /// box in style mode) and appends it. `write` shows a V in the editor, `read` reads one back.
    template<typename V, typename Writer, typename Reader>
    void bind(QFormLayout* layout, const char* key, const QString& label, std::optional<V> T::* member,
        QWidget* editor, Writer write, Reader read, V fallback)
    {
        const QString name = QLatin1String(key);
        editor->setObjectName(QStringLiteral("field.") + name);
        QCheckBox* setBox = nullptr;
        if (mode == kStyleMode) {
            setBox = detail::makeSetBox(name, label);
            detail::alignSetBox(layout, setBox, editor);
            layout->addRow(setBox, editor);
            QObject::connect(setBox, &QCheckBox::toggled, editor, [this, editor](bool on) {
                editor->setEnabled(on);
                notifyChanged();
            });
        } else {
            layout->addRow(label, editor);
        }
        // What the row last loaded and what its widget showed right after: `store` tells an edit
        // from the widget's own rounding by the second, and gives the first back untouched.
        struct Cells
        {
            std::optional<V> loaded;
            V shown;
        };
        auto cells = std::make_shared<Cells>(Cells { std::nullopt, fallback });
        const bool styleMode = mode == kStyleMode;
        Row row;
        row.key = name;
        row.set = setBox;
        row.editor = editor;
        row.load = [cells, member, write, read, fallback, setBox, editor](const T& set) {
            cells->loaded = set.*member;
            write(cells->loaded ? *cells->loaded : fallback);
            cells->shown = read();
            if (setBox) {
                // Both explicitly: a check box announces only a change of its state.
                setBox->setChecked(cells->loaded.has_value());
                editor->setEnabled(cells->loaded.has_value());
            }
        };
        row.store = [cells, member, read, styleMode, setBox](T& into) {
            const V value = read();
            if (!styleMode) {
                if (!(value == cells->shown))
                    into.*member = value;
                return;
            }
            if (!setBox->isChecked())
                into.*member = std::nullopt;
            else if (cells->loaded && value == cells->shown)
                into.*member = cells->loaded;
            else
                into.*member = value;
        };
        rows.append(std::move(row));
    }

    /// Shows `set` in every row; calls no change handler.
    void load(const T& set)
    {
        loading = true;
        props = set;
        for (const Row& row : rows)
            row.load(set);
        loading = false;
    }

    /// The edited set: in style mode the loaded set with every bound field defined or unset as its
    /// box says; in direct mode only what the user changed (empty: nothing changed).
    T result() const
    {
        T edited = mode == kStyleMode ? props : T();
        for (const Row& row : rows)
            row.store(edited);
        return edited;
    }

    /// The change handler of every widget: calls `changed` unless the form is loading.
    void notifyChanged()
    {
        if (!loading && changed)
            changed();
    }

    /// Whether a row with this key exists.
    bool hasRow(const QString& key) const
    {
        for (const Row& row : rows) {
            if (row.key == key)
                return true;
        }
        return false;
    }

    const int mode; ///< kStyleMode or kDirectMode, fixed at construction
    std::function<void()> changed; ///< the host's change handler; may be empty
    QList<Row> rows; ///< the bound rows in the order they were added
    T props; ///< the set given to the last `load`
    bool loading = false; ///< true while `load` runs
};

} // namespace qv::ui::styleopts
