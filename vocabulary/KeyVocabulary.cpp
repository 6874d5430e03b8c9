#include "vocabulary/KeyVocabulary.h"

#include "vocabulary/KeyEntries_p.h"
#include "vocabulary/ToolDefinitions.h"

namespace qv::vocabulary {

namespace {

/// Longest line of a wrapped key list, indent included.
constexpr qsizetype kWrapWidth = 118;

KeyEntry toolEntry(const ToolDefinition& definition)
{
    KeyList keys;
    keys.reserve(definition.arguments.size());
    for (const ToolArgument& argument : definition.arguments)
        keys.append({ argument.name, argument.description });
    return { QStringLiteral("tool:") + definition.name, definition.description, {}, keys };
}

// Own keys first, then each include's keys depth-first. `visiting` holds the entries on the way
// down, so that an include that led back to one of them would add nothing instead of recursing
// without end (the fixed table has no such cycle).
void collectKeys(const QString& entryName, QStringList& keys, QStringList& visiting)
{
    const KeyEntry* entry = findKeyEntry(entryName);
    if (!entry || visiting.contains(entryName))
        return;
    for (const KeyPair& pair : entry->keys) {
        if (!keys.contains(pair.key))
            keys.append(pair.key);
    }
    visiting.append(entryName);
    for (const QString& include : entry->includes)
        collectKeys(include, keys, visiting);
    visiting.removeLast();
}

} // namespace

const QList<KeyEntry>& toolKeyTable()
{
    static const QList<KeyEntry> table = [] {
        QList<KeyEntry> entries;
        for (const ToolDefinition& definition : toolDefinitions())
            entries.append(toolEntry(definition));
        keyentries::appendObjectEntries(entries);
        keyentries::appendTextAndSettingsEntries(entries);
        return entries;
    }();
    return table;
}

const KeyEntry* findKeyEntry(const QString& name)
{
    for (const KeyEntry& entry : toolKeyTable()) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

QStringList acceptedKeys(const QString& entryName)
{
    QStringList keys;
    QStringList visiting;
    collectKeys(entryName, keys, visiting);
    return keys;
}

QString unknownKeyErrorFor(const QJsonObject& object, const QString& entryName, const QString& context)
{
    return unknownKeyError(object, acceptedKeys(entryName), context);
}

QString joinWithCommas(const QStringList& items)
{
    return items.join(QLatin1String(", "));
}

QString wrapList(const QStringList& items, const QString& indent)
{
    QString result;
    QString line = indent;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString piece = i + 1 < items.size() ? items[i] + QLatin1String(", ") : items[i];
        if (line.size() > indent.size() && line.size() + piece.size() > kWrapWidth) {
            if (!line.trimmed().isEmpty())
                result += line + u'\n';
            line = indent;
        }
        line += piece;
    }
    if (line.size() > indent.size())
        result += line + u'\n';
    return result;
}

} // namespace qv::vocabulary
