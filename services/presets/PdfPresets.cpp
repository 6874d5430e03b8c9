/*
 * Joins the built-in PDF presets with the user's own, finds one by a loosely typed name, and turns
 * the bytes of a preset file into a preset with an acceptable name. Each lookup builds the list
 * anew, so no state is shared between calls. Lookup falls back on keys without case or
 * punctuation, whereas the reserved-name test compares whole names, so a user preset may share a
 * built-in's key but not its name.
 */
#include "services/presets/PdfPresets.h"

#include "io/pdf/options/PdfPresetFiles.h"
#include "services/settings/AppPaths.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>

namespace qv::services {

namespace {

/// The suffixes a preset file's name loses to name the preset it holds, in this order.
constexpr std::array<const char*, 2> kPresetFileSuffixes = { ".pdfpreset.json", ".json" };

/// The preset name a file's name gives: without its preset suffix, trimmed.
QString presetNameOfFile(const QString& fileName)
{
    QString name = QFileInfo(fileName).fileName();
    // The longer suffix has to be tried first, since ".pdfpreset.json" also ends in ".json". The
    // break allows one cut only: "Web.pdfpreset.json" gives "Web", and "Web.json.json" gives
    // "Web.json".
    for (const char* suffix : kPresetFileSuffixes) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            name.chop(qsizetype(qstrlen(suffix)));
            break;
        }
    }
    return name.trimmed();
}

} // namespace

QString pdfPresetFolder()
{
    return AppPaths::pdfPresetsDir();
}

QString presetNameKey(const QString& name)
{
    QString key;
    for (const QChar c : name) {
        // A name of punctuation alone, such as "[--]", gives an empty key. Callers must treat that
        // as no match, because every key starts with the empty string.
        if (c.isLetterOrNumber())
            key.append(c.toLower());
    }
    return key;
}

QList<qv::io::PdfPreset> pdfPresetList()
{
    QList<qv::io::PdfPreset> list = qv::io::builtinPdfPresets();
    list.append(qv::io::loadPdfPresets(pdfPresetFolder(), nullptr));
    return list;
}

bool findPdfPreset(const QString& name, qv::io::PdfPreset* out, QStringList* names)
{
    const QList<qv::io::PdfPreset> list = pdfPresetList();
    const QString key = presetNameKey(name);
    // Names are appended to whatever the caller's list holds, and before the search, so a failed
    // lookup still delivers them.
    if (names) {
        for (const qv::io::PdfPreset& preset : list)
            names->append(preset.name);
    }
    // Exact names first over the whole list, then keys: a user preset saved as "High Quality Print"
    // is found by that name although the built-in "[High Quality Print]" has the same key.
    const qv::io::PdfPreset* found = nullptr;
    for (const qv::io::PdfPreset& preset : list) {
        if (preset.name == name) {
            found = &preset;
            break;
        }
    }
    // Where several presets share a key the first in list order wins, so a built-in comes before a
    // user preset.
    for (qsizetype i = 0; !found && !key.isEmpty() && i < list.size(); ++i) {
        if (presetNameKey(list.at(i).name) == key)
            found = &list.at(i);
    }
    // `found` holds the last prefix match and counts only when it is the sole one. With the keys
    // "pdfx4" and "pdfxmine" in the list, "PDF/X" gives "pdfx", two candidates and no result.
    if (!found && !key.isEmpty()) {
        int candidates = 0;
        for (const qv::io::PdfPreset& preset : list) {
            if (presetNameKey(preset.name).startsWith(key)) {
                ++candidates;
                found = &preset;
            }
        }
        if (candidates != 1)
            found = nullptr;
    }
    // `found` points into the local list, so the preset is copied before the list is freed.
    // Without a match `out` keeps its old value.
    if (found && out)
        *out = *found;
    return found != nullptr;
}

bool isReservedPdfPresetName(const QString& name)
{
    // A leading bracket is refused even if no built-in has that name. Only the first character is
    // looked at, so pass a trimmed name, as readPdfPresetFile does.
    if (name.startsWith(QLatin1Char('[')))
        return true;
    const QList<qv::io::PdfPreset> builtIns = qv::io::builtinPdfPresets();
    return std::any_of(builtIns.cbegin(), builtIns.cend(),
        [&name](const qv::io::PdfPreset& preset) { return preset.name.compare(name, Qt::CaseInsensitive) == 0; });
}

bool readPdfPresetFile(const QByteArray& bytes, const QString& fileName, qv::io::PdfPreset* preset)
{
    if (bytes.size() > qv::io::kMaxPdfPresetFileSize)
        return false;
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (!json.isObject())
        return false;
    const QJsonObject root = json.object();
    // An "options" member that is not an object becomes an empty one and is refused below; it does
    // not fall back to the flat form.
    const QJsonObject settings
        = root.contains(QLatin1String("options")) ? root.value(QLatin1String("options")).toObject() : root;
    if (settings.isEmpty())
        return false;
    // Filled in a local first, so `*preset` is unchanged on each failing return.
    qv::io::PdfPreset read;
    read.options = qv::io::readPdfPreset(settings);
    read.name = root.value(QLatin1String("name")).toString().trimmed();
    if (read.name.isEmpty())
        read.name = read.options.name.trimmed();
    // A file that calls its preset "[PDF/X-4]" but is named "Mine.json" yields "Mine". The file
    // name gets no second fallback: if it is bracketed or a built-in's name, the next test refuses
    // the file.
    if (read.name.isEmpty() || read.name.startsWith(QLatin1Char('[')))
        read.name = presetNameOfFile(fileName);
    if (read.name.isEmpty() || isReservedPdfPresetName(read.name))
        return false;
    read.description = root.value(QLatin1String("description")).toString();
    // The options carry a name of their own, which must follow the one finally chosen.
    read.options.name = read.name;
    read.options.pageRange.clear();
    if (preset)
        *preset = std::move(read);
    return true;
}

} // namespace qv::services
