/*
 * Converts a paragraph's tab stops between a JSON list and the stored list. Reading checks that
 * each element is an object with a position, lets readTabStop fill one stop from it, and sorts the
 * stops once all have been read. The first bad element ends the reading with its message. Writing
 * keeps the list's order and leaves out members that don't apply.
 */
#include "headless/codec/TabStopsJson.h"

#include "headless/codec/Enums.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/Readers.h"
#include "model/PropertyRanges.h"
#include "vocabulary/KeyVocabulary.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace qv::headless {

using qv::core::TabAlignment;
using qv::core::TabStop;

namespace {

/// Reads one stop object whose "position" is known to be present.
bool readTabStop(const QJsonObject& object, const QString& key, TabStop& stop, QString& error)
{
    // Looked up on the first call and kept, since the accepted keys are the same for each stop.
    static const QStringList accepted = vocabulary::acceptedKeys(QStringLiteral("para.tab"));
    if (!checkKnownKeys(object, accepted, QStringLiteral("a tab stop"), error))
        return false;
    using qv::model::kTabPositionRange;
    if (!readLengthWithin(object.value(u"position"), stop.position, subKeyPath(key, QStringLiteral("position")),
            error, kTabPositionRange.min, kTabPositionRange.max))
        return false;
    // An absent member passes this test without being read, so the stop keeps the alignment it was
    // constructed with. The leader below works the same way.
    if (const auto align = object.constFind(u"align"); align != object.constEnd()
        && !readEnumValue(*align, stop.align, subKeyPath(key, QStringLiteral("align")), error))
        return false;
    if (const auto alignOn = object.constFind(u"align_on"); alignOn != object.constEnd()) {
        // A value that is not a text becomes an empty string, so one size test refuses it along
        // with "" and "ab". The size counts UTF-16 units: a character outside the Basic
        // Multilingual Plane takes two and is refused, as alignOn is set from a single QChar.
        const QString character = alignOn->isString() ? alignOn->toString() : QString();
        if (character.size() != 1) {
            error = QStringLiteral("\"%1\" must be one character.")
                        .arg(subKeyPath(key, QStringLiteral("align_on")));
            return false;
        }
        stop.alignOn = character.at(0);
    }
    if (const auto leader = object.constFind(u"leader"); leader != object.constEnd()
        && !readText(*leader, stop.leader, subKeyPath(key, QStringLiteral("leader")), error))
        return false;
    return true;
}

} // namespace

bool readTabStops(const QJsonValue& value, const QString& key, qv::core::TabStops& stops, QString& error)
{
    if (!value.isArray()) {
        error = QStringLiteral("\"%1\" must be a list of { position , align , align_on , leader }.").arg(key);
        return false;
    }
    const QJsonArray list = value.toArray();
    // The list is replaced and not merged, so an empty JSON array clears the tab stops. This
    // happens before the elements are checked, so a later failure leaves only the stops read so
    // far, still unsorted.
    stops.clear();
    stops.reserve(list.size());
    for (const QJsonValue element : list) {
        if (!element.isObject() || !element.toObject().contains(u"position")) {
            error = QStringLiteral(
                "\"%1\": every tab is { position , align , align_on , leader } with a position.")
                        .arg(key);
            return false;
        }
        TabStop stop;
        if (!readTabStop(element.toObject(), key, stop, error))
            return false;
        stops.append(stop);
    }
    // Given positions 72, 36 and 72, the result is 36, the first 72, then the second 72. A plain
    // std::sort could swap the equal ones.
    std::stable_sort(stops.begin(), stops.end(),
        [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
    return true;
}

QJsonValue tabStopsToJson(const qv::core::TabStops& stops)
{
    QJsonArray list;
    for (const TabStop& stop : stops) {
        QJsonObject object {
            { QStringLiteral("position"), roundForJson(stop.position) },
            { QStringLiteral("align"), enumValueName(stop.align) },
        };
        if (stop.align == TabAlignment::decimal)
            object.insert(QStringLiteral("align_on"), QString(stop.alignOn));
        if (!stop.leader.isEmpty())
            object.insert(QStringLiteral("leader"), stop.leader);
        list.append(object);
    }
    return list;
}

} // namespace qv::headless
