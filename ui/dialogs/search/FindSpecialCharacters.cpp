// The codes the special-character menus of the Find/Change window type into its two fields.

#include "ui/dialogs/search/FindChangeDialog.h"

#include <QCoreApplication>

namespace qv::ui {

namespace {

/// One named code and its spelling in each of the four menus; null where a menu lacks it.
struct SpecialCode
{
    const char* label;
    const char* textFind;
    const char* textChange;
    const char* grepFind;
    const char* grepChange;
};

/// Every named code in menu order. The codes are what the find service reads: caret codes in
/// Text mode and in every replacement, escapes and tilde codes in GREP patterns.
constexpr SpecialCode kSpecialCodes[] = {
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "End of Paragraph"), "^p", "^p", "\\r", "\\r" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Forced Line Break"), "^n", "^n", "\\n", "\\n" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Tab"), "^t", "^t", "\\t", "\\t" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Any Character"), "^?", nullptr, ".", nullptr },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Any Digit"), "^9", nullptr, "\\d", nullptr },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Any Letter"), "^$", nullptr, "\\p{L}", nullptr },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Any White Space"), "^w", nullptr, "\\s", nullptr },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Any Word Character"), nullptr, nullptr, "\\w", nullptr },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Beginning of Paragraph"), nullptr, nullptr, "^", nullptr },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "End of Paragraph (position)"), nullptr, nullptr, "$", nullptr },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Word Boundary"), nullptr, nullptr, "\\b", nullptr },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Em Dash"), "^_", "^_", "~_", "^_" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "En Dash"), "^=", "^=", "~=", "^=" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Em Space"), nullptr, nullptr, "~m", nullptr },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "En Space"), "^>", "^>", "~>", "^>" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Nonbreaking Space"), "^s", "^s", "~S", "^s" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Discretionary Hyphen"), "^-", "^-", "~-", "^-" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Nonbreaking Hyphen"), "^~", "^~", "~~", "^~" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Current Page Number"), "^#", "^#", "~#", "^#" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Section Marker"), "^x", "^x", nullptr, "^x" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Anchored Object / Table / Footnote"), "^a", nullptr, "~a", nullptr },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Caret Character"), "^^", "^^", nullptr, "^^" },
    { QT_TRANSLATE_NOOP("qv::ui::FindChangeDialog", "Found Text"), nullptr, nullptr, nullptr, "$0" },
};

/// Captured groups a GREP replacement can name after "$0".
constexpr int kNamedGroups = 9;

} // namespace

QList<FindChangeDialog::SpecialEntry> FindChangeDialog::specialCharacterEntries(bool grep, bool forReplace)
{
    QList<SpecialEntry> entries;
    for (const SpecialCode& code : kSpecialCodes) {
        const char* spelled = grep ? (forReplace ? code.grepChange : code.grepFind)
                                   : (forReplace ? code.textChange : code.textFind);
        if (spelled)
            entries.append({ tr(code.label), QString::fromLatin1(spelled) });
    }
    if (grep && forReplace) {
        for (int group = 1; group <= kNamedGroups; ++group)
            entries.append({ tr("Found %1").arg(group), QStringLiteral("$%1").arg(group) });
    }
    return entries;
}

} // namespace qv::ui
