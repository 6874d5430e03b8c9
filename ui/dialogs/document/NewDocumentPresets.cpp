/*
 * Turns new-document settings into a flat JSON object and back, and keeps them as text in the
 * preferences under two keys, one for the last accepted settings and one for the list of user
 * presets. Saving goes from specToJson to storeText; loading goes from storedText through the JSON
 * parser to specFromJson. Reading is lenient, with a bad value replaced by a default, while a save
 * that breaks a limit is refused as a whole. Nothing is cached here, so each load reads the
 * preferences again.
 */
#include "ui/dialogs/document/NewDocumentPresets.h"

#include "services/settings/Preferences.h"
#include "ui/contracts/ShellStrings.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

// These words are the stored format, shared by specToJson and specFromJson. After changing one,
// settings already stored under the old word read as if the key were missing.
const QString kWidthKey = QStringLiteral("width");
const QString kHeightKey = QStringLiteral("height");
const QString kPagesKey = QStringLiteral("pages");
const QString kFacingKey = QStringLiteral("facing");
const QString kStartPageKey = QStringLiteral("startPage");
const QString kColumnsKey = QStringLiteral("columns");
const QString kGutterKey = QStringLiteral("gutter");
const QString kMarginsKey = QStringLiteral("margins");
const QString kBleedKey = QStringLiteral("bleed");
const QString kSlugKey = QStringLiteral("slug");
const QString kIntentKey = QStringLiteral("intent");
const QString kPrimaryTextFrameKey = QStringLiteral("primaryTextFrame");
const QString kNameKey = QStringLiteral("name");
const QString kDigitalWord = QStringLiteral("digital");
const QString kPrintWord = QStringLiteral("print");

/// A whole number held to [minimum, maximum]; `fallback` when the value is not a whole number.
int readCount(const QJsonValue& value, int fallback, int minimum, int maximum)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number)
        return fallback;
    // Clamped while still a double, because converting a number beyond the int range is undefined.
    // With a range starting at 1, a stored 0 or -5 gives 1, and 1e12 gives the maximum.
    return int(std::clamp(number, double(minimum), double(maximum)));
}

/// The stored text of `key` as UTF-8, when it is a text within the size limit.
std::optional<QByteArray> storedText(const services::Preferences* prefs, const QString& key)
{
    if (!prefs)
        return std::nullopt;
    const QVariant value = prefs->value(key, QVariant());
    if (!value.isValid())
        return std::nullopt;
    // A value that has no text form becomes an empty string here, which the loaders parse to
    // nothing.
    const QString text = value.toString();
    // Checked before and after encoding: the UTF-8 form is never shorter than the character count.
    if (text.size() > kMaxPresetTextBytes)
        return std::nullopt;
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > kMaxPresetTextBytes)
        return std::nullopt;
    return bytes;
}

/// Stores compact JSON under `key` when it fits the size limit.
bool storeText(services::Preferences* prefs, const QString& key, const QJsonDocument& document)
{
    const QByteArray bytes = document.toJson(QJsonDocument::Compact);
    // Measured in the same UTF-8 bytes that storedText checks, so a text accepted here is not
    // turned away for its size when read back.
    if (!prefs || bytes.size() > kMaxPresetTextBytes)
        return false;
    prefs->setValue(key, QString::fromUtf8(bytes));
    return true;
}

} // namespace

QJsonArray sidesToJson(const core::Sides& sides)
{
    return { sides.top, sides.bottom, sides.left, sides.right };
}

core::Sides sidesFromJson(const QJsonValue& value, const core::Sides& fallback)
{
    if (!value.isArray())
        return fallback;
    const QJsonArray array = value.toArray();
    if (array.size() != 4)
        return fallback;
    // Read by position, so the order must stay that of sidesToJson: [36, 40, 20, 25] means top 36,
    // bottom 40, left 20, right 25.
    return { array.at(0).toDouble(0), array.at(1).toDouble(0), array.at(2).toDouble(0), array.at(3).toDouble(0) };
}

QJsonObject specToJson(const services::NewDocumentSpec& spec)
{
    const QSizeF page = spec.pageSize();
    return {
        { kWidthKey, page.width() },
        { kHeightKey, page.height() },
        { kPagesKey, spec.pages },
        { kFacingKey, spec.facingPages },
        { kStartPageKey, spec.startPageNumber },
        { kColumnsKey, spec.columns },
        { kGutterKey, spec.gutter },
        { kMarginsKey, sidesToJson(spec.margins) },
        { kBleedKey, sidesToJson(spec.bleed) },
        { kSlugKey, sidesToJson(spec.slug) },
        { kIntentKey, spec.intent == model::DocumentIntent::digital ? kDigitalWord : kPrintWord },
        { kPrimaryTextFrameKey, spec.primaryTextFrame },
    };
}

services::NewDocumentSpec specFromJson(const QJsonObject& object)
{
    // A default-constructed spec supplies the fallback size and sides for keys that are missing or
    // of the wrong type.
    services::NewDocumentSpec spec;
    const QSizeF defaults = spec.size;
    const double width = object.value(kWidthKey).toDouble(defaults.width());
    const double height = object.value(kHeightKey).toDouble(defaults.height());
    // Starts at 0 so that the orientation has a defined value whatever presetForSize does with it.
    int landscape = 0;
    spec.presetId = services::NewDocumentSpec::presetForSize(QSizeF(width, height), &landscape);
    spec.orientation = landscape;
    spec.size = QSizeF(width, height);
    // Counts are repaired one by one: pages of 2.5 or "4" become 1, since neither is a whole JSON
    // number, while a number that is too large becomes the maximum.
    spec.pages = readCount(object.value(kPagesKey), 1, 1, kMaxPresetPages);
    spec.startPageNumber = readCount(object.value(kStartPageKey), 1, 1, kMaxPresetStartPage);
    spec.columns = readCount(object.value(kColumnsKey), 1, 1, kMaxPresetColumns);
    spec.facingPages = object.value(kFacingKey).toBool(true);
    spec.gutter = object.value(kGutterKey).toDouble(12);
    spec.margins = sidesFromJson(object.value(kMarginsKey), spec.margins);
    spec.bleed = sidesFromJson(object.value(kBleedKey), spec.bleed);
    spec.slug = sidesFromJson(object.value(kSlugKey), spec.slug);
    // Every other word, and a missing key, reads as print.
    spec.intent = object.value(kIntentKey).toString() == kDigitalWord ? model::DocumentIntent::digital
                                                                      : model::DocumentIntent::print;
    spec.primaryTextFrame = object.value(kPrimaryTextFrameKey).toBool(false);
    return spec;
}

std::optional<services::NewDocumentSpec> loadLastSpec(const services::Preferences* prefs)
{
    const std::optional<QByteArray> text = storedText(prefs, kLastNewDocumentKey);
    if (!text)
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(*text).object();
    // Text that does not parse, an array and "{}" all end up as an empty object, so one test
    // covers them. An object holding even one unknown key passes and yields the defaults.
    if (object.isEmpty())
        return std::nullopt;
    return specFromJson(object);
}

bool saveLastSpec(services::Preferences* prefs, const services::NewDocumentSpec& spec)
{
    return storeText(prefs, kLastNewDocumentKey, QJsonDocument(specToJson(spec)));
}

QList<UserDocumentPreset> loadUserPresets(const services::Preferences* prefs)
{
    QList<UserDocumentPreset> presets;
    const std::optional<QByteArray> text = storedText(prefs, kNewDocumentPresetsKey);
    if (!text)
        return presets;
    const QJsonArray array = QJsonDocument::fromJson(*text).array();
    for (const QJsonValue& element : array) {
        // Counts the presets kept, not the elements visited, so skipped elements take no place.
        if (presets.size() >= kMaxUserPresets)
            break;
        // An element that is not an object becomes an empty one, has no name and is skipped below;
        // its neighbours still load. Duplicate names are kept.
        const QJsonObject object = element.toObject();
        const QString name = object.value(kNameKey).toString();
        if (!name.isEmpty())
            presets.append({ name, specFromJson(object) });
    }
    return presets;
}

bool saveUserPresets(services::Preferences* prefs, const QList<UserDocumentPreset>& presets)
{
    if (presets.size() > kMaxUserPresets)
        return false;
    QJsonArray array;
    for (const UserDocumentPreset& preset : presets) {
        QJsonObject object = specToJson(preset.spec);
        // The name sits beside the settings in the same object. specToJson must therefore never
        // write a key "name" of its own, as this insert would replace it.
        object.insert(kNameKey, preset.name);
        array.append(object);
    }
    // Replaces the whole stored list. An empty list is written as "[]", which loads as no presets.
    return storeText(prefs, kNewDocumentPresetsKey, QJsonDocument(array));
}

} // namespace qv::ui
