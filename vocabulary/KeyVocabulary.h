#pragma once

// The keys every JSON object of a tool call may hold: one ordered table of entries, each naming a
// kind of object with its keys and descriptions and the entries whose keys it also accepts. The
// same table is enforced by the checks and printed for agents, so the two never differ.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::vocabulary {

/// One key of an entry with the line agents read about it.
struct KeyPair
{
    /// The key (snake case, or the camel case of a file format the key mirrors).
    QString key;
    /// A short description; may be empty.
    QString description;
};

/// An ordered list of keys with their descriptions.
using KeyList = QList<KeyPair>;

/// One entry of the key table.
struct KeyEntry
{
    /// The identifier: "tool:<tool>", "object.common", "text.run" ...; unique in the table.
    QString name;
    /// The heading it is printed under (a tool entry's is the tool's description).
    QString title;
    /// Entries whose keys this one also accepts, in the order they are consulted.
    QStringList includes;
    /// The entry's own keys in order.
    KeyList keys;
};

/// The table: one entry per tool in tool-table order, then the fixed entries. Built once on first
/// use (thread-safe), never changed afterwards.
const QList<KeyEntry>& toolKeyTable();

/// The entry of exactly that name, or null.
const KeyEntry* findKeyEntry(const QString& name);

/// Every key an object of the entry may hold, without repeats: its own keys first, then those of
/// its includes depth-first. Empty for an unknown name.
QStringList acceptedKeys(const QString& entryName);

/// `unknownKeyError` of the object against the accepted keys of the entry.
QString unknownKeyErrorFor(const QJsonObject& object, const QString& entryName, const QString& context);

/// The items joined with ", ".
QString joinWithCommas(const QStringList& items);

/// The items as comma-separated lines of at most 118 characters, each beginning with `indent`
/// and ending with a line feed; a single longer item stands alone on its line.
QString wrapList(const QStringList& items, const QString& indent);

} // namespace qv::vocabulary
