/*
 * Keeps PDF export presets as JSON files in a folder and turns them back into options. Reading is
 * lenient: a field starts from a base value and changes only when the file holds a usable value
 * under its key, with numbers clamped into range. Listing a folder skips the files that fail,
 * notes each in the problems, and sorts the rest by name. Saving and deleting list the folder
 * again to find the file that already carries the name, so both settle on the same file. Nothing
 * is cached between calls.
 */
#include "io/pdf/options/PdfPresetFiles.h"

#include "io/files/AtomicWrite.h"
#include "io/files/FileNames.h"
#include "io/files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <array>

namespace qv::io {

namespace {

constexpr int kPresetFileVersion = 1;

// Enumeration names in the order of their numbers; the first is also what values outside the
// enumeration are written as, except for the PDF version, whose fallback name is "1.4" too.
constexpr std::array<const char*, 4> kStandardNames = { "none", "pdfx1a2001", "pdfx1a2003", "pdfx4" };
constexpr std::array<const char*, 4> kVersionNames = { "1.4", "1.5", "1.6", "1.7" };
// Files hold these names and not the numbers. A name changed here is no longer recognised in
// presets already saved, and their field then keeps its base value.
constexpr std::array<const char*, 6> kCompressionNames
    = { "zip", "jpegMinimum", "jpegLow", "jpegMedium", "jpegHigh", "jpegMaximum" };
constexpr std::array<const char*, 3> kConversionNames
    = { "none", "toDestination", "toDestinationPreserveNumbers" };
constexpr std::array<const char*, 2> kInclusionNames = { "none", "tagSource" };
constexpr std::array<const char*, 5> kLayoutNames
    = { "default", "singlePage", "oneColumn", "twoColumnLeft", "twoColumnRight" };
constexpr std::array<const char*, 4> kZoomNames = { "default", "fitPage", "fitWidth", "actualSize" };

// Ranges of the numbers a preset file holds beside those of the options' own header.
constexpr double kMaxSubsetPercent = 100;

/// Reads the fields of one JSON object by the preset rules: a value of the wrong type keeps the field.
class PresetReader
{
public:
    // Keeps an object of its own, so a reader made from a temporary, as member does, stays valid
    // after it.
    explicit PresetReader(const QJsonObject& object)
        : m_object(object)
    { }

    void text(const char* key, QString& field) const
    {
        const QJsonValue v = value(key);
        if (v.isString())
            field = v.toString();
    }
    void flag(const char* key, bool& field) const
    {
        const QJsonValue v = value(key);
        if (v.isBool())
            field = v.toBool();
    }
    // A number out of range is pulled to the nearer limit and not dropped: a target of 20000
    // becomes 9600. A number written as a string, "300", is the wrong type and changes nothing.
    // `low` must not exceed `high`, as std::clamp requires.
    void number(const char* key, double& field, double low, double high) const
    {
        const QJsonValue v = value(key);
        if (v.isDouble())
            field = std::clamp(v.toDouble(), low, high);
    }
    template<typename Enum, size_t N>
    void choice(const char* key, Enum& field, const std::array<const char*, N>& names) const
    {
        // A missing or non-string value turns into an empty string, which is in none of the
        // tables, so the field is kept. The match is exact, including case: "PDFX4" is not
        // "pdfx4".
        const QString name = value(key).toString();
        for (size_t i = 0; i < N; ++i) {
            if (name == QLatin1String(names[i])) {
                // The position in the table becomes the enumeration value, so "jpegLow" at index 2
                // gives JpegLow.
                field = Enum(i);
                return;
            }
        }
    }
    /// The member object, or an empty one with `present` false.
    PresetReader member(const char* key, bool& present) const
    {
        // toObject gives an empty object for any other type. `present` lets the caller tell a
        // missing group from one that is there but empty.
        const QJsonValue v = value(key);
        present = v.isObject();
        return PresetReader(v.toObject());
    }

private:
    // A missing key gives an undefined value, which fails the type tests above, so absence and a
    // wrong type are treated alike.
    QJsonValue value(const char* key) const { return m_object.value(QLatin1String(key)); }

    QJsonObject m_object;
};

template<typename Enum, size_t N>
QString enumName(Enum value, const std::array<const char*, N>& names, const char* fallback)
{
    // The value may come from a cast and lie outside the table, so the index is tested on both
    // sides before use.
    const int index = int(value);
    return QLatin1String(index >= 0 && index < int(N) ? names[size_t(index)] : fallback);
}

template<typename Enum, size_t N> QString enumName(Enum value, const std::array<const char*, N>& names)
{
    return enumName(value, names, names[0]);
}

void readImageSettings(const PresetReader& parent, const char* key, PdfImageSettings& settings)
{
    bool present = false;
    const PresetReader r = parent.member(key, present);
    // Without the group all its settings stay. With a partial one only the named settings change:
    // {"target": 150} on the defaults leaves `above` at 450.
    if (!present)
        return;
    r.flag("downsample", settings.downsample);
    r.number("target", settings.target, kMinImageResolution, kMaxImageResolution);
    r.number("above", settings.above, kMinImageResolution, kMaxImageResolution);
    r.choice("compression", settings.compression, kCompressionNames);
}

void readMarks(const PresetReader& parent, PdfMarks& marks)
{
    bool present = false;
    const PresetReader r = parent.member("marks", present);
    if (!present)
        return;
    r.flag("crop", marks.crop);
    r.flag("bleed", marks.bleed);
    r.flag("registration", marks.registration);
    r.flag("colorBars", marks.colorBars);
    r.flag("pageInformation", marks.pageInformation);
    // The limits are the shared ones from the options header, so a preset cannot ask for marks
    // outside them.
    r.number("weight", marks.weight, kMinMarkWeight, kMaxMarkWeight);
    r.number("offset", marks.offset, 0, kMaxMarkOffset);
}

void readBleed(const PresetReader& parent, core::Sides& bleed)
{
    bool present = false;
    const PresetReader r = parent.member("bleed", present);
    if (!present)
        return;
    r.number("top", bleed.top, 0, kMaxExportBleed);
    r.number("bottom", bleed.bottom, 0, kMaxExportBleed);
    // The file says inside and outside where the record has left and right, in line with its
    // meaning on facing pages. bleedObject must use the same pairing, or the two would swap on a
    // round trip.
    r.number("inside", bleed.left, 0, kMaxExportBleed);
    r.number("outside", bleed.right, 0, kMaxExportBleed);
}

void readView(const PresetReader& parent, PdfViewSettings& view)
{
    bool present = false;
    const PresetReader r = parent.member("view", present);
    if (!present)
        return;
    r.choice("layout", view.layout, kLayoutNames);
    r.choice("zoom", view.zoom, kZoomNames);
    r.flag("showBookmarksPanel", view.showBookmarksPanel);
    r.flag("displayDocumentTitle", view.displayDocumentTitle);
}

QJsonObject imageSettingsObject(const PdfImageSettings& s)
{
    // Written as they are, without clamping; a value out of range is only corrected when the file
    // is read again.
    return { { "downsample", s.downsample }, { "target", s.target }, { "above", s.above },
        { "compression", enumName(s.compression, kCompressionNames) } };
}

QJsonObject marksObject(const PdfMarks& m)
{
    return { { "crop", m.crop }, { "bleed", m.bleed }, { "registration", m.registration },
        { "colorBars", m.colorBars }, { "pageInformation", m.pageInformation }, { "weight", m.weight },
        { "offset", m.offset } };
}

QJsonObject bleedObject(const core::Sides& b)
{
    return { { "top", b.top }, { "bottom", b.bottom }, { "inside", b.left }, { "outside", b.right } };
}

QJsonObject viewObject(const PdfViewSettings& v)
{
    return { { "layout", enumName(v.layout, kLayoutNames) }, { "zoom", enumName(v.zoom, kZoomNames) },
        { "showBookmarksPanel", v.showBookmarksPanel }, { "displayDocumentTitle", v.displayDocumentTitle } };
}

void setMessage(QString* target, const QString& message)
{
    // Callers may pass null when they do not want the text.
    if (target)
        *target = message;
}

void addProblem(QStringList* problems, const QString& problem)
{
    if (problems)
        problems->append(problem);
}

/// The preset object of one file, or an empty object with a line in `problems`.
bool readPresetFile(const QDir& dir, const QString& fileName, QJsonObject* object, QStringList* problems)
{
    const QString path = dir.filePath(fileName);
    // A FIFO or a device under a preset's name (a link to one included) is refused, never waited on.
    QByteArray bytes;
    QString reason;
    // The reader is given the size limit and supplies the reason, which is listed after the file
    // name so that the user can tell which preset failed.
    if (readRegularFile(path, kMaxPdfPresetFileSize, &bytes, &reason) != FileReadStatus::ok) {
        addProblem(problems, QStringLiteral("%1: %2").arg(fileName, reason));
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    // Covers text that does not parse as well as valid JSON whose top level is not an object.
    if (!json.isObject()) {
        addProblem(problems, QStringLiteral("%1: %2").arg(fileName, parseError.errorString()));
        return false;
    }
    *object = json.object();
    // The suffix alone does not make a preset: the format entry must match too. `object` is
    // already filled at this point, so callers have to go by the return value.
    if (object->value(QLatin1String("format")).toString() != QLatin1String(kPdfPresetFormat)) {
        addProblem(problems, QStringLiteral("%1: not a PDF preset").arg(fileName));
        return false;
    }
    return true;
}

/// The file of the preset listed under the name: that preset's own file (the one the naming rule
/// gives when two presets share the name), else the file the rule gives.
QString presetFileOf(const QString& folder, const QString& name)
{
    // Names are compared without outer spaces on both sides, since savePdfPreset stores them
    // trimmed while a hand-made file may not.
    const QString trimmed = name.trimmed();
    const QString ruled = pdfPresetFileName(trimmed);
    QString found;
    // Problems are not collected here. A file that cannot be read is not in the list, so it is not
    // matched by the name inside it.
    for (const PdfPreset& preset : loadPdfPresets(folder, nullptr)) {
        if (preset.name.trimmed() != trimmed)
            continue;
        // The ruled file wins at once, even when another file with the same name was met earlier
        // in the list.
        if (preset.fileName == ruled)
            return ruled;
        // Otherwise the first match in list order counts. A preset named "Draft" in a file with
        // some other name is thus overwritten in place and does not gain a second file.
        if (found.isEmpty())
            found = preset.fileName;
    }
    return found.isEmpty() ? ruled : found;
}

} // namespace

QString pdfPresetFileName(const QString& name)
{
    // The second argument is the base name to fall back on; the suffix is the one loadPdfPresets
    // filters by, so a saved file is found again.
    return safeFileBaseName(name, QStringLiteral("preset")) + QLatin1String(kPdfPresetSuffix);
}

PdfExportOptions readPdfPreset(const QJsonObject& object)
{
    return readPdfPreset(object, PdfExportOptions());
}

PdfExportOptions readPdfPreset(const QJsonObject& object, const PdfExportOptions& base)
{
    // Starting from a copy of the base means that fields a preset does not hold pass through
    // unchanged, such as outputProfile, the extra bookmarks and links, documentName, creationTime
    // and the two ids.
    PdfExportOptions o = base;
    const PresetReader r(object);
    r.text("name", o.name);
    r.text("pageRange", o.pageRange);
    r.flag("spreads", o.spreads);
    r.choice("standard", o.standard, kStandardNames);
    r.choice("pdfVersion", o.pdfVersion, kVersionNames);
    // All three groups share one set of rules; only the values they fall back on differ, as
    // monochrome images default to 1200 ppi and Zip.
    readImageSettings(r, "colorImages", o.colorImages);
    readImageSettings(r, "grayImages", o.grayImages);
    readImageSettings(r, "monoImages", o.monoImages);
    r.flag("cropImagesToFrames", o.cropImagesToFrames);
    readMarks(r, o.marks);
    r.flag("useDocumentBleed", o.useDocumentBleed);
    readBleed(r, o.bleed);
    r.flag("includeSlug", o.includeSlug);
    r.choice("conversion", o.conversion, kConversionNames);
    r.text("destinationProfile", o.destinationProfile);
    r.choice("profiles", o.profiles, kInclusionNames);
    r.flag("spotsToProcess", o.spotsToProcess);
    r.text("outputConditionIdentifier", o.outputConditionIdentifier);
    r.text("outputCondition", o.outputCondition);
    r.text("registryName", o.registryName);
    r.number("flattenResolution", o.flattenResolution, kMinRasterResolution, kMaxFlattenResolution);
    r.number("shadowResolution", o.shadowResolution, kMinRasterResolution, kMaxShadowResolution);
    r.number("subsetFontsBelow", o.subsetFontsBelow, 0, kMaxSubsetPercent);
    r.flag("bookmarks", o.bookmarks);
    r.flag("hyperlinks", o.hyperlinks);
    readView(r, o.view);
    r.text("title", o.title);
    r.text("author", o.author);
    r.text("subject", o.subject);
    r.text("keywords", o.keywords);
    return o;
}

// The keys and name tables must match those of readPdfPreset. A key spelled differently there
// would be passed over without an error, and the setting would be lost on the next load.
QJsonObject writePdfPreset(const PdfExportOptions& o)
{
    return {
        { "format", QLatin1String(kPdfPresetFormat) },
        { "version", kPresetFileVersion },
        { "name", o.name },
        { "pageRange", o.pageRange },
        { "spreads", o.spreads },
        { "standard", enumName(o.standard, kStandardNames) },
        { "pdfVersion", enumName(o.pdfVersion, kVersionNames) },
        { "colorImages", imageSettingsObject(o.colorImages) },
        { "grayImages", imageSettingsObject(o.grayImages) },
        { "monoImages", imageSettingsObject(o.monoImages) },
        { "cropImagesToFrames", o.cropImagesToFrames },
        { "marks", marksObject(o.marks) },
        { "useDocumentBleed", o.useDocumentBleed },
        { "bleed", bleedObject(o.bleed) },
        { "includeSlug", o.includeSlug },
        { "conversion", enumName(o.conversion, kConversionNames) },
        { "destinationProfile", o.destinationProfile },
        { "profiles", enumName(o.profiles, kInclusionNames) },
        { "spotsToProcess", o.spotsToProcess },
        { "outputConditionIdentifier", o.outputConditionIdentifier },
        { "outputCondition", o.outputCondition },
        { "registryName", o.registryName },
        { "flattenResolution", o.flattenResolution },
        { "shadowResolution", o.shadowResolution },
        { "subsetFontsBelow", o.subsetFontsBelow },
        { "bookmarks", o.bookmarks },
        { "hyperlinks", o.hyperlinks },
        { "view", viewObject(o.view) },
        { "title", o.title },
        { "author", o.author },
        { "subject", o.subject },
        { "keywords", o.keywords },
    };
}

QList<PdfPreset> loadPdfPresets(const QString& folder, QStringList* problems)
{
    QList<PdfPreset> presets;
    const QDir dir(folder);
    // The empty name is tested on its own because QDir takes it as the current directory, which
    // does exist.
    if (folder.isEmpty() || !dir.exists())
        return presets;
    // Hidden files too: a hand-made ".name.pdfpreset.json" is a preset like any other.
    const QStringList files = dir.entryList(
        { QStringLiteral("*") + QLatin1String(kPdfPresetSuffix) }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& fileName : files) {
        QJsonObject object;
        // One bad file costs only itself; the others are still listed.
        if (!readPresetFile(dir, fileName, &object, problems))
            continue;
        PdfPreset preset;
        preset.fileName = fileName;
        preset.options = readPdfPreset(object);
        // A file without a name entry is listed under its file name less the suffix, so it can
        // still be chosen, saved over and deleted.
        if (preset.options.name.isEmpty())
            preset.options.name = fileName.chopped(qsizetype(qstrlen(kPdfPresetSuffix)));
        // Taken after the fallback, so that the preset and its options carry the same name.
        preset.name = preset.options.name;
        preset.description = object.value(QLatin1String("description")).toString();
        presets.append(preset);
    }
    // Files come in by file name, and the stable sort keeps that order between names that differ
    // only in case or not at all. This keeps the first match in presetFileOf the same from call to
    // call.
    std::stable_sort(presets.begin(), presets.end(), [](const PdfPreset& a, const PdfPreset& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return presets;
}

bool savePdfPreset(const QString& folder, const PdfPreset& preset, QString* error)
{
    // Trimmed before the tests, so a name of spaces only counts as empty and brackets are seen
    // behind outer spaces.
    const QString name = preset.name.trimmed();
    if (name.isEmpty()) {
        setMessage(error, QStringLiteral("The preset has no name."));
        return false;
    }
    // Both brackets are needed for a refusal: "[Draft]" is turned down, "[Draft" is accepted.
    if (name.startsWith(u'[') && name.endsWith(u']')) {
        setMessage(error, QStringLiteral("Names in square brackets are reserved for the built-in presets."));
        return false;
    }
    // Succeeds when the folder is already there, and makes missing parents too.
    if (!QDir().mkpath(folder)) {
        setMessage(error, QStringLiteral("The folder %1 could not be created.").arg(folder));
        return false;
    }
    // Works on a copy, so the caller's preset keeps its page range and title. Both are cleared in
    // the file, and the loaded preset then means all pages and the document's own title; author,
    // subject and keywords are stored.
    PdfExportOptions options = preset.options;
    options.name = name;
    options.pageRange.clear();
    options.title.clear();
    QJsonObject object = writePdfPreset(options);
    // The description belongs to the preset and not to its options, so writePdfPreset does not
    // write it; loadPdfPresets reads it back under this key.
    object.insert(QLatin1String("description"), preset.description);

    // Saving under a name already listed replaces that preset without asking; a caller that wants
    // a confirmation has to get it first.
    const QString path = QDir(folder).filePath(presetFileOf(folder, name));
    // A link at the preset's name is replaced, never written through to wherever it points.
    QString reason;
    if (!writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented), &reason,
            LinkAtName::replace)) {
        // The reason goes through a local string because `error` may be null.
        setMessage(error, reason);
        return false;
    }
    return true;
}

bool deletePdfPreset(const QString& folder, const QString& name)
{
    // Removes one file per call. When two files share the name, the ruled one goes first and the
    // other is found by the next call. The result is false when there is no such file or it cannot
    // be removed.
    return QFile::remove(QDir(folder).filePath(presetFileOf(folder, name)));
}

} // namespace qv::io
