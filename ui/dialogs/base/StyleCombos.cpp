/*
 * Fills combo boxes with a document's styles or with number styles, and converts between tab
 * characters and their visible mark. Style rows carry the style's id as item data, so callers can
 * identify a choice without relying on its name. The functions keep no state.
 */
#include "ui/dialogs/base/StyleCombos.h"

#include "core/TextEnums.h"
#include "model/snapshot/DocumentData.h"
#include "ui/widgets/controls/ComboItems.h"

#include <QComboBox>
#include <QCoreApplication>

namespace qv::ui {

namespace {

/// The two characters that stand for a tab in separator fields.
constexpr QLatin1StringView kTabMark("^t");

void addIdItem(QComboBox* box, const QString& text, core::Id id)
{
    box->addItem(text, QVariant::fromValue<quint64>(id));
}

} // namespace

void fillCharacterStyleCombo(QComboBox* box, const model::DocumentData& data)
{
    // Signals are not blocked: clearing and adding the first row move the current index, so a box
    // already connected reports changes while it fills.
    box->clear();
    addIdItem(box, QCoreApplication::translate("QObject", "[None]"), core::kNoId);
    for (const model::CharacterStyle& style : data.characterStyles)
        addIdItem(box, style.name, style.id);
}

void fillParagraphStyleCombo(QComboBox* box, const model::DocumentData& data, const QString& automaticLabel)
{
    box->clear();
    // An empty label leaves out the row with no style, and the list then starts with the first
    // style.
    if (!automaticLabel.isEmpty())
        addIdItem(box, automaticLabel, core::kNoId);
    for (const model::ParagraphStyle& style : data.paragraphStyles)
        addIdItem(box, style.name, style.id);
}

void addNumberStyleItems(QComboBox* box)
{
    using core::NumberStyle;
    // Appends without clearing, so rows already in the box stay above these.
    addComboItem(box, QCoreApplication::translate("QObject", "1, 2, 3, 4..."), int(NumberStyle::arabic));
    addComboItem(box, QCoreApplication::translate("QObject", "01, 02, 03..."), int(NumberStyle::arabicZeroPadded));
    addComboItem(box, QCoreApplication::translate("QObject", "a, b, c, d..."), int(NumberStyle::lowerAlpha));
    addComboItem(box, QCoreApplication::translate("QObject", "A, B, C, D..."), int(NumberStyle::upperAlpha));
    addComboItem(box, QCoreApplication::translate("QObject", "i, ii, iii, iv..."), int(NumberStyle::lowerRoman));
    addComboItem(box, QCoreApplication::translate("QObject", "I, II, III, IV..."), int(NumberStyle::upperRoman));
}

QString decodeTabMarks(const QString& text)
{
    // There is no escape for the mark: a literal "^t" in the text also becomes a tab.
    QString decoded = text;
    return decoded.replace(kTabMark, QStringLiteral("\t"));
}

QString encodeTabMarks(const QString& text)
{
    QString encoded = text;
    return encoded.replace(QLatin1Char('\t'), kTabMark);
}

} // namespace qv::ui
