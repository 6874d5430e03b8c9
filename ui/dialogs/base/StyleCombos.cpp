#include "ui/dialogs/base/StyleCombos.h"

#include "model/snapshot/DocumentData.h"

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
    box->clear();
    addIdItem(box, QCoreApplication::translate("QObject", "[None]"), core::kNoId);
    for (const model::CharacterStyle& style : data.characterStyles)
        addIdItem(box, style.name, style.id);
}

void fillParagraphStyleCombo(QComboBox* box, const model::DocumentData& data, const QString& automaticLabel)
{
    box->clear();
    if (!automaticLabel.isEmpty())
        addIdItem(box, automaticLabel, core::kNoId);
    for (const model::ParagraphStyle& style : data.paragraphStyles)
        addIdItem(box, style.name, style.id);
}

QString decodeTabMarks(const QString& text)
{
    QString decoded = text;
    return decoded.replace(kTabMark, QStringLiteral("\t"));
}

QString encodeTabMarks(const QString& text)
{
    QString encoded = text;
    return encoded.replace(QLatin1Char('\t'), kTabMark);
}

} // namespace qv::ui
