#include "text/fonts/FontRegistry.h"

#include "text/fonts/FontRegistry_p.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMutexLocker>
#include <QRawFont>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace qv::text {

namespace {

/// A word of a style name and the weight it spells.
struct StyleWeightWord
{
    QLatin1StringView word;
    int weight;
};

/// Searched in this order, the first word contained in the name deciding: compound
/// words stand before the words they contain ("semilight" before "light").
constexpr std::array<StyleWeightWord, 18> kStyleWeightWords{{
    {QLatin1StringView("extralight"), 200},
    {QLatin1StringView("ultralight"), 200},
    {QLatin1StringView("semilight"), 350},
    {QLatin1StringView("demilight"), 350},
    {QLatin1StringView("extrabold"), 800},
    {QLatin1StringView("ultrabold"), 800},
    {QLatin1StringView("semibold"), 600},
    {QLatin1StringView("demibold"), 600},
    {QLatin1StringView("extrablack"), 950},
    {QLatin1StringView("ultrablack"), 950},
    {QLatin1StringView("hairline"), 100},
    {QLatin1StringView("thin"), 100},
    {QLatin1StringView("light"), 300},
    {QLatin1StringView("medium"), 500},
    {QLatin1StringView("demi"), 600},
    {QLatin1StringView("bold"), 700},
    {QLatin1StringView("heavy"), 900},
    {QLatin1StringView("black"), 900},
}};

constexpr std::array<QLatin1StringView, 7> kRegularStyleNames{
    QLatin1StringView(""), QLatin1StringView("regular"), QLatin1StringView("normal"),
    QLatin1StringView("roman"), QLatin1StringView("book"), QLatin1StringView("plain"),
    QLatin1StringView("standard")};

/// Families that stand in for an unknown family, in order of preference: the
/// Windows sans face, then the metric-compatible and the common Linux sans faces.
constexpr std::array<QLatin1StringView, 3> kFallbackChain{
    QLatin1StringView("Arial"), QLatin1StringView("Liberation Sans"), QLatin1StringView("DejaVu Sans")};

/// Words in a family name that mark a face whose glyphs are not text.
constexpr std::array<QLatin1StringView, 4> kSymbolNameWords{
    QLatin1StringView("math"), QLatin1StringView("symbol"), QLatin1StringView("dingbat"),
    QLatin1StringView("emoji")};

/// Weight of a regular face on the 100-900 scale.
constexpr int kRegularWeight = 400;
/// Score added to a style whose slant differs from the request: slant beats weight.
constexpr int kSlantMismatchScore = 1000;
/// Pixel size a font file is test-loaded at; any size proves it is a font.
constexpr qreal kProbePixelSize = 12;

bool isSymbolFamilyName(const QString& family)
{
    const QString lower = family.toLower();
    for (QLatin1StringView word : kSymbolNameWords) {
        if (lower.contains(word))
            return true;
    }
    return false;
}

/// A regular file that Qt loads as a font.
bool isLoadableFontFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile() || !fontsAvailable())
        return false;
    return QRawFont(path, kProbePixelSize).isValid();
}

/// Every value of a fontconfig string property, in order.
QStringList fcStrings(FcPattern* pattern, const char* object)
{
    QStringList values;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        values.append(QString::fromUtf8(reinterpret_cast<const char*>(value)));
    return values;
}

/// True for a path under one of the user's own font folders (in the home folder).
bool isUserFontPath(const QString& path, const QStringList& userRoots)
{
    for (const QString& root : userRoots) {
        if (path.startsWith(root))
            return true;
    }
    return false;
}

/// Bits of a fontconfig index that number the face; those above name an instance
/// of a variable font, which lives in the same face.
constexpr int kFaceIndexMask = 0xFFFF;

class SystemFontSource final : public FontSource
{
public:
    QStringList families() const override { return QFontDatabase::families(); }
    bool isPrivateFamily(const QString& family) const override
    {
        return QFontDatabase::isPrivateFamily(family);
    }
    bool isSymbolFamily(const QString& family) const override
    {
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        return systems.contains(QFontDatabase::Symbol);
    }
    QStringList styles(const QString& family) const override { return QFontDatabase::styles(family); }
    int weight(const QString& family, const QString& style) const override
    {
        return QFontDatabase::weight(family, style);
    }
    bool italic(const QString& family, const QString& style) const override
    {
        return QFontDatabase::italic(family, style);
    }
    QList<FontFileRecord> fontFiles() const override;
    QString matchFamily(const QString& family) const override;
};

QString SystemFontSource::matchFamily(const QString& family) const
{
    if (!FcInit())
        return {};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return {};
    const QByteArray name = family.trimmed().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    const QString matched = match ? fcStrings(match, FC_FAMILY).value(0) : QString();
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return matched;
}

QList<FontFileRecord> SystemFontSource::fontFiles() const
{
    if (!FcInit())
        return {};
    QStringList userRoots{QDir::homePath() + u'/'};
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.isEmpty())
        userRoots.append(QDir::cleanPath(dataHome) + u'/');

    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FILE, FC_INDEX, FC_FOUNDRY,
        static_cast<char*>(nullptr));
    FcFontSet* set = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
    QList<FontFileRecord> records;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FontFileRecord record;
        const QStringList files = fcStrings(font, FC_FILE);
        if (files.isEmpty())
            continue;
        record.path = files.first();
        record.families = fcStrings(font, FC_FAMILY);
        record.styles = fcStrings(font, FC_STYLE);
        record.fullNames = fcStrings(font, FC_FULLNAME);
        record.foundry = fcStrings(font, FC_FOUNDRY).value(0);
        int index = 0;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
            record.faceIndex = index & kFaceIndexMask;
        record.user = isUserFontPath(record.path, userRoots);
        records.append(record);
    }
    if (set)
        FcFontSetDestroy(set);
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return records;
}

/// Lower-case names a font file is found under.
QStringList faceNames(const FontFileRecord& record)
{
    QStringList names;
    const auto add = [&names](const QString& name) {
        const QString key = name.trimmed().toLower();
        if (!key.isEmpty() && !names.contains(key))
            names.append(key);
    };
    const QString foundry = record.foundry.trimmed();
    for (qsizetype i = 0; i < record.families.size(); ++i) {
        const QString style = record.styles.value(i, record.styles.value(0));
        QStringList spellings { record.families.at(i) };
        if (!foundry.isEmpty())
            spellings.append(record.families.at(i) + u" [" + foundry + u']');
        for (const QString& family : std::as_const(spellings)) {
            if (!style.trimmed().isEmpty())
                add(family + u' ' + style.trimmed());
            if (isRegularStyleName(style))
                add(family);
        }
    }
    for (const QString& fullName : record.fullNames)
        add(fullName);
    return names;
}

} // namespace

FaceMetrics FontSource::measure(const FaceKey& face) const
{
    return faceMetrics(face);
}

QString FontSource::matchFamily(const QString&) const
{
    return {};
}

std::unique_ptr<FontSource> systemFontSource()
{
    return std::make_unique<SystemFontSource>();
}

bool isRegularStyleName(const QString& style)
{
    const QString lower = style.trimmed().toLower();
    for (QLatin1StringView name : kRegularStyleNames) {
        if (lower == name)
            return true;
    }
    return false;
}

StyleTraits parseStyleName(const QString& style)
{
    QString compact = style.toLower();
    compact.remove(u' ');
    compact.remove(u'-');
    StyleTraits traits;
    traits.italic
        = compact.contains(QLatin1StringView("italic")) || compact.contains(QLatin1StringView("oblique"));
    for (const StyleWeightWord& row : kStyleWeightWords) {
        if (compact.contains(row.word)) {
            traits.weight = row.weight;
            break;
        }
    }
    return traits;
}

QString familyWithoutFoundry(const QString& family)
{
    const QString trimmed = family.trimmed();
    const qsizetype open = trimmed.lastIndexOf(u" [");
    if (!trimmed.endsWith(u']') || open <= 0)
        return trimmed;
    return trimmed.left(open).trimmed();
}

FontFileTable scanFontFiles(const QList<FontFileRecord>& records)
{
    FontFileTable table;
    // User files first, so that they win over system files of the same name.
    for (const bool userPass : {true, false}) {
        for (const FontFileRecord& record : records) {
            if (record.user != userPass || record.path.isEmpty())
                continue;
            const FontFileEntry entry{record.path, record.faceIndex};
            for (const QString& name : faceNames(record)) {
                QList<FontFileEntry>& entries = table[name];
                if (!entries.contains(entry))
                    entries.append(entry);
            }
        }
    }
    return table;
}

// --- Private ---

void FontRegistry::Private::load()
{
    if (loaded)
        return;
    families.clear();
    familyIndex.clear();
    for (const QString& name : source->families()) {
        if (name.isEmpty() || name.startsWith(u'.') || source->isPrivateFamily(name))
            continue;
        const QString key = name.toLower();
        if (familyIndex.contains(key))
            continue;
        familyIndex.insert(key, name);
        // A family that two foundries install comes once per foundry, each with the foundry in
        // brackets: its own name finds the first of them, and is the one listed.
        const QString own = familyWithoutFoundry(name);
        if (own == name) {
            families.append(name);
        } else if (const QString ownKey = own.toLower(); !familyIndex.contains(ownKey)) {
            familyIndex.insert(ownKey, name);
            families.append(own);
        }
    }
    std::sort(families.begin(), families.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });

    fallback.clear();
    for (QLatin1StringView candidate : kFallbackChain) {
        fallback = canonicalFamily(candidate);
        if (!fallback.isEmpty())
            break;
    }
    for (qsizetype i = 0; fallback.isEmpty() && i < families.size(); ++i) {
        const QString& family = families.at(i);
        if (!isSymbolFamilyName(family) && !source->isSymbolFamily(family))
            fallback = family;
    }
    loaded = true;
}

QString FontRegistry::Private::canonicalFamily(const QString& family) const
{
    return familyIndex.value(family.trimmed().toLower());
}

const QStringList& FontRegistry::Private::stylesFor(const QString& family)
{
    auto it = styleLists.find(family);
    if (it == styleLists.end())
        it = styleLists.insert(family, source->styles(family));
    return it.value();
}

StyleMatch FontRegistry::Private::matchStyle(const QString& family, const QString& style)
{
    const QStringList styles = stylesFor(family);
    if (styles.isEmpty())
        return {style, false};
    const QString request = style.trimmed();
    for (const QString& candidate : styles) {
        if (QString::compare(candidate, request, Qt::CaseInsensitive) == 0)
            return {candidate, true};
    }
    const bool regularRequest = isRegularStyleName(request);
    StyleTraits target;
    if (regularRequest) {
        for (const QString& candidate : styles) {
            if (isRegularStyleName(candidate))
                return {candidate, true};
        }
        target = {kRegularWeight, false};
    } else {
        target = parseStyleName(request);
    }
    int bestScore = INT_MAX;
    QString best;
    for (const QString& candidate : styles) {
        int score = std::abs(target.weight - source->weight(family, candidate));
        if (source->italic(family, candidate) != target.italic)
            score += kSlantMismatchScore;
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return {best, regularRequest && bestScore == 0};
}

void FontRegistry::Private::loadFontFiles()
{
    if (fontFilesLoaded)
        return;
    fontFiles = scanFontFiles(source->fontFiles());
    fontFilesLoaded = true;
}

// --- FontRegistry ---

FontRegistry& FontRegistry::instance()
{
    static FontRegistry registry(systemFontSource());
    return registry;
}

FontRegistry::FontRegistry(std::unique_ptr<FontSource> source)
    : d(std::make_unique<Private>(std::move(source)))
{
}

FontRegistry::~FontRegistry() = default;

QStringList FontRegistry::families() const
{
    QMutexLocker locker(&d->mutex);
    d->load();
    return d->families;
}

bool FontRegistry::hasFamily(const QString& family) const
{
    QMutexLocker locker(&d->mutex);
    d->load();
    return !d->canonicalFamily(family).isEmpty();
}

bool FontRegistry::hasStyle(const QString& family, const QString& style) const
{
    QMutexLocker locker(&d->mutex);
    d->load();
    const QString installed = d->canonicalFamily(family);
    return !installed.isEmpty() && d->matchStyle(installed, style).exact;
}

QStringList FontRegistry::stylesOf(const QString& family) const
{
    QMutexLocker locker(&d->mutex);
    d->load();
    const QString installed = d->canonicalFamily(family);
    return installed.isEmpty() ? QStringList() : d->stylesFor(installed);
}

ResolvedFace FontRegistry::resolveFace(const QString& family, const QString& style) const
{
    QMutexLocker locker(&d->mutex);
    const FaceKey request{family, style};
    if (const auto it = d->resolved.constFind(request); it != d->resolved.cend())
        return it.value();
    d->load();
    ResolvedFace result;
    QString installed = d->canonicalFamily(family);
    if (installed.isEmpty()) {
        result.familyMissing = true;
        result.substituted = true;
        installed = d->fallback;
    }
    if (installed.isEmpty()) {
        result.family = family;
        result.style = style;
    } else {
        const StyleMatch match = d->matchStyle(installed, style);
        result.family = installed;
        result.style = match.style;
        result.substituted = result.substituted || !match.exact;
    }
    d->resolved.insert(request, result);
    return result;
}

FaceKey FontRegistry::installedFace(const FaceKey& face) const
{
    QMutexLocker locker(&d->mutex);
    d->load();
    const QString installed = d->canonicalFamily(face.family);
    if (installed.isEmpty())
        return face;
    return {installed, d->matchStyle(installed, face.style).style};
}

QString FontRegistry::fallbackFamily() const
{
    QMutexLocker locker(&d->mutex);
    d->load();
    return d->fallback.isEmpty() ? QString(kFallbackChain.front()) : d->fallback;
}

QString FontRegistry::systemMatch(const QString& family) const
{
    QMutexLocker locker(&d->mutex);
    d->load();
    // Named as families() lists it: a family of two foundries by its own name.
    const auto listed = [this](const QString& name) {
        const QString installed = d->canonicalFamily(name);
        if (installed.isEmpty())
            return installed;
        const QString own = familyWithoutFoundry(installed);
        return d->canonicalFamily(own) == installed ? own : installed;
    };
    if (const QString installed = listed(family); !installed.isEmpty())
        return installed;
    if (const QString matched = listed(d->source->matchFamily(family)); !matched.isEmpty())
        return matched;
    return d->fallback.isEmpty() ? QString(kFallbackChain.front()) : d->fallback;
}

QString FontRegistry::fontFile(const QString& family, const QString& style) const
{
    return fontFileEntry(family, style).path;
}

FontFileEntry FontRegistry::fontFileEntry(const QString& family, const QString& style) const
{
    // A family named with its foundry finds that foundry's files first, then any of the family.
    QStringList familyKeys { family.trimmed().toLower() };
    if (const QString own = familyWithoutFoundry(family).toLower(); own != familyKeys.constFirst())
        familyKeys.append(own);
    const QString styleKey = style.trimmed().toLower();
    QList<FontFileEntry> candidates;
    {
        QMutexLocker locker(&d->mutex);
        d->loadFontFiles();
        for (const QString& familyKey : std::as_const(familyKeys)) {
            if (!styleKey.isEmpty())
                candidates += d->fontFiles.value(familyKey + u' ' + styleKey);
            if (isRegularStyleName(styleKey))
                candidates += d->fontFiles.value(familyKey);
        }
    }
    // Files are checked outside the lock: loading one takes a while.
    for (const FontFileEntry& entry : candidates) {
        if (isLoadableFontFile(entry.path))
            return entry;
    }
    return {};
}

FaceMetrics FontRegistry::faceRecord(const FaceKey& face) const
{
    {
        QMutexLocker locker(&d->mutex);
        if (const auto it = d->metricsCache.constFind(face); it != d->metricsCache.cend())
            return it.value();
    }
    // Measuring loads the raw font, which resolves the face under the lock.
    const FaceMetrics measured = d->source->measure(face);
    QMutexLocker locker(&d->mutex);
    d->metricsCache.insert(face, measured);
    return measured;
}

FaceMetrics FontRegistry::metrics(const FaceKey& face) const
{
    return faceRecord(face);
}

bool FontRegistry::hasFeature(const FaceKey& face, const QString& tag) const
{
    const quint32 value = featureTag(tag);
    return value != 0 && faceRecord(face).features.contains(value);
}

EmbeddingInfo FontRegistry::embeddingInfo(const FaceKey& face) const
{
    return faceRecord(face).embedding();
}

} // namespace qv::text
