#pragma once

// What differs between the three style dialogs, as data, and the steps they share: finding a style
// of the kind, proposing a free name, listing the names a style may not take, storing the record.

#include "model/PropertyValues.h"
#include "model/Styles.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/IdItems.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::ui::stylekinds {

template<typename Style> struct Kind;

template<> struct Kind<model::CharacterStyle>
{
    static constexpr char kContext[] = "qv::ui::CharacterStyleDialog";
    static constexpr char kObjectName[] = "characterStyleOptionsDialog";
    static constexpr const char* kEditTitle = QT_TRANSLATE_NOOP("qv::ui::CharacterStyleDialog", "Character Style Options");
    static constexpr const char* kNewTitle = QT_TRANSLATE_NOOP("qv::ui::CharacterStyleDialog", "New Character Style");
    static constexpr const char* kNameBase = QT_TRANSLATE_NOOP("qv::ui::CharacterStyleDialog", "Character Style");
    static constexpr const char* kNameTaken
        = QT_TRANSLATE_NOOP("qv::ui::CharacterStyleDialog", "Another character style has that name.");
    static const QList<model::CharacterStyle>& list(const model::DocumentData& data) { return data.characterStyles; }
    static core::Id defaultBasedOn() { return core::kNoId; }
    static bool nameReadOnly(core::Id) { return false; }
    static styleopts::IdItems choices(const styleopts::FormContext& forms, core::Id self)
    {
        styleopts::IdItems items = styleopts::characterStyleItems(forms);
        items.removeIf([self](const auto& item) { return self != core::kNoId && item.second == self; });
        return items;
    }
    static core::Id add(model::Document& document, const model::CharacterStyle& style)
    {
        return document.addCharacterStyle(style);
    }
    static bool change(model::Document& document, const model::CharacterStyle& style)
    {
        return document.setCharacterStyleOptions(style);
    }
};

template<> struct Kind<model::ParagraphStyle>
{
    static constexpr char kContext[] = "qv::ui::ParagraphStyleDialog";
    static constexpr char kObjectName[] = "paragraphStyleOptionsDialog";
    static constexpr const char* kEditTitle = QT_TRANSLATE_NOOP("qv::ui::ParagraphStyleDialog", "Paragraph Style Options");
    static constexpr const char* kNewTitle = QT_TRANSLATE_NOOP("qv::ui::ParagraphStyleDialog", "New Paragraph Style");
    static constexpr const char* kNameBase = QT_TRANSLATE_NOOP("qv::ui::ParagraphStyleDialog", "Paragraph Style");
    static constexpr const char* kNameTaken
        = QT_TRANSLATE_NOOP("qv::ui::ParagraphStyleDialog", "Another paragraph style has that name.");
    static const QList<model::ParagraphStyle>& list(const model::DocumentData& data) { return data.paragraphStyles; }
    static core::Id defaultBasedOn() { return model::kBasicParagraphStyle; }
    static bool nameReadOnly(core::Id id) { return id == model::kBasicParagraphStyle; }
    static styleopts::IdItems choices(const styleopts::FormContext& forms, core::Id self)
    {
        return styleopts::paragraphStyleItems(forms, self);
    }
    static core::Id add(model::Document& document, const model::ParagraphStyle& style)
    {
        return document.addParagraphStyle(style);
    }
    static bool change(model::Document& document, const model::ParagraphStyle& style)
    {
        return document.setParagraphStyleOptions(style);
    }
};

template<> struct Kind<model::ObjectStyle>
{
    static constexpr char kContext[] = "qv::ui::ObjectStyleDialog";
    static constexpr char kObjectName[] = "objectStyleOptionsDialog";
    static constexpr const char* kEditTitle = QT_TRANSLATE_NOOP("qv::ui::ObjectStyleDialog", "Object Style Options");
    static constexpr const char* kNewTitle = QT_TRANSLATE_NOOP("qv::ui::ObjectStyleDialog", "New Object Style");
    static constexpr const char* kNameBase = QT_TRANSLATE_NOOP("qv::ui::ObjectStyleDialog", "Object Style");
    static constexpr const char* kNameTaken
        = QT_TRANSLATE_NOOP("qv::ui::ObjectStyleDialog", "Another object style has that name.");
    static const QList<model::ObjectStyle>& list(const model::DocumentData& data) { return data.objectStyles; }
    static core::Id defaultBasedOn() { return core::kNoId; }
    static bool nameReadOnly(core::Id id)
    {
        return id == model::kBasicGraphicsFrameStyle || id == model::kBasicTextFrameStyle;
    }
    static styleopts::IdItems choices(const styleopts::FormContext& forms, core::Id self)
    {
        return styleopts::objectStyleItems(forms, self);
    }
    static core::Id add(model::Document& document, const model::ObjectStyle& style)
    {
        return document.addObjectStyle(style);
    }
    static bool change(model::Document& document, const model::ObjectStyle& style)
    {
        return document.setObjectStyleOptions(style);
    }
};

/// `text` translated in the kind's dialog context.
template<typename Style> QString tr(const char* text)
{
    return QCoreApplication::translate(Kind<Style>::kContext, text);
}

/// The style of the kind with `id` in `data`; null when there is none.
template<typename Style> const Style* find(const model::DocumentData* data, core::Id id)
{
    if (!data || id == core::kNoId)
        return nullptr;
    for (const Style& style : Kind<Style>::list(*data)) {
        if (style.id == id)
            return &style;
    }
    return nullptr;
}

/// True when the shell's active document holds a style of the kind with `id`: the dialog edits it.
template<typename Style> bool existsInActive(const ShellContext& shell, core::Id id)
{
    services::OpenDocument* open = shell.session ? shell.session->activeDocument() : nullptr;
    return open && find<Style>(open->document()->data().get(), id);
}

/// The first "<base> <n>" no style of the kind has, letter case ignored; "<base> 1" without any.
template<typename Style> QString proposedName(const model::DocumentData* data)
{
    const QString base = tr<Style>(Kind<Style>::kNameBase);
    QStringList taken;
    if (data) {
        for (const Style& style : Kind<Style>::list(*data))
            taken.append(style.name.toCaseFolded());
    }
    // One more number than styles always finds a free name.
    for (qsizetype n = 1;; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!taken.contains(name.toCaseFolded()))
            return name;
    }
}

/// The names of the kind's styles other than `self`.
template<typename Style> QStringList otherNames(const model::DocumentData* data, core::Id self)
{
    QStringList names;
    if (data) {
        for (const Style& style : Kind<Style>::list(*data)) {
            if (style.id != self)
                names.append(style.name);
        }
    }
    return names;
}

/// `candidate` when the snapshot has a style of the kind with that id, else `fallback`.
template<typename Style> core::Id existingOr(const model::DocumentData* data, core::Id candidate, core::Id fallback)
{
    return find<Style>(data, candidate) ? candidate : fallback;
}

/// Changes the style `*id` names when the document still has it, else adds the record and sets
/// `*id` to the new style's.
template<typename Style> bool store(model::Document& document, Style record, core::Id* id)
{
    if (*id != core::kNoId && find<Style>(document.data().get(), *id)) {
        record.id = *id;
        return Kind<Style>::change(document, record);
    }
    record.id = core::kNoId;
    const core::Id added = Kind<Style>::add(document, record);
    if (added != core::kNoId)
        *id = added;
    return added != core::kNoId;
}

} // namespace qv::ui::stylekinds
