#pragma once

// The Character panel: font, size, leading, kerning, tracking, scales, shifts, the on/off
// attributes and the language of the targeted text.

#include "model/CharProps.h"
#include "ui/panels/base/PanelBase.h"
#include "ui/panels/targets/TextTarget.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QToolButton;
class QWidget;

namespace qv::services {
class FontListService;
} // namespace qv::services

namespace qv::ui {

class TextFontCombo;
class ValueField;

/// The docked panel "character" (Ctrl+T): shows the character formatting the whole target shares
/// and writes each edit as a patch of the edited fields only; at a caret in text an edit becomes
/// the typing format, every other edit one undo step named after the property.
class CharacterPanel : public PanelBase
{
    Q_OBJECT

public:
    /// A panel child of `parent` (the main window).
    explicit CharacterPanel(QObject* parent = nullptr);

    /// Language codes the chooser offers besides the fixed three and the current one: a hostile
    /// file may hold any number of distinct codes.
    static constexpr int languageLimit = 300;

protected:
    void documentBound() override;
    void refresh() override;
    void stateChanged(const QByteArray& key) override;

private:
    /// One on/off attribute: its button, menu entry, reading and patch.
    struct ToggleOption
    {
        QAbstractButton* button = nullptr;
        QAction* action = nullptr;
        std::function<bool(const model::CharProps&)> isOn;
        std::function<model::CharProps(bool on)> patch;
        QString label;
    };
    using NumberMember = std::optional<double> model::CharProps::*;

    QWidget* build();
    void buildValueRows(QWidget* parent);
    void buildToggleRow(QBoxLayout* layout);
    void buildMenu();
    void addToggle(QBoxLayout* row, const QString& key, const QString& glyph, const QString& label,
        std::function<bool(const model::CharProps&)> isOn, std::function<model::CharProps(bool)> patch);
    void bindValueField(ValueField* field, const QString& label, NumberMember member);

    services::FontListService* fontList() const;
    TextTarget currentTarget() const;
    /// Writes `props` to the current target; a read-only document is told once per edit.
    void applyToTarget(const model::CharProps& props, const QString& label);
    void applyFontFamily(const QString& family);
    void applyKerning(core::KerningMode mode, double amount);
    void applyKerningText(const QString& text);
    void showSizePresets();
    void reloadFontFamilies();

    void refreshStyleList(const model::CharProps& common);
    void refreshLeading(const model::DocumentData* data, const TextTarget& target, const model::CharProps& common);
    void refreshKerning(const model::DocumentData* data, const TextTarget& target, bool hasTarget,
        const model::CharProps& common);

    void collectLanguages();
    void refreshLanguages(const std::optional<QString>& current);
    void runAutoLeadingDialog();
    /// Inserts a code while fewer than `languageLimit` are offered.
    void offerLanguage(const QString& code);

    TextFontCombo* familyCombo = nullptr;
    QComboBox* styleCombo = nullptr;
    QString styleListFamily;
    ValueField* sizeField = nullptr;
    QToolButton* sizePresetsButton = nullptr;
    ValueField* leadingField = nullptr;
    QComboBox* kerningCombo = nullptr;
    ValueField* trackingField = nullptr;
    ValueField* verticalScaleField = nullptr;
    ValueField* horizontalScaleField = nullptr;
    ValueField* baselineShiftField = nullptr;
    ValueField* skewField = nullptr;
    ValueField* strokeWeightField = nullptr;
    QComboBox* languageCombo = nullptr;
    QWidget* body = nullptr;
    QList<ToggleOption> toggles;
    QList<QAction*> toggleActions;
    QSet<QString> languages;
    model::CharProps lastCommon;
};

/// The display name of a language code: "[No Language]", "English: USA", "English: UK", else the
/// code itself, elided past 32 characters.
QString languageDisplayName(const QString& code);
/// The codes in the chooser's order: en-US, en-GB, the empty code, then the rest in code order.
QStringList orderedLanguages(const QSet<QString>& codes);

} // namespace qv::ui
