#include "text/fonts/FontRegistry.h"

#include "text/fonts/FontRegistry_p.h"

#include "core/HandOver.h"
#include "text/fonts/FaceMetrics.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMutexLocker>
#include <QRawFont>
#include <QSet>
#include <QThreadPool>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <future>
#include <memory>
#include <numeric>
#include <optional>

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

/// A word of a style name and the width it spells, on fontconfig's width scale.
struct StyleWidthWord
{
    QLatin1StringView word;
    int width;
};

/// Searched in this order, the first word contained in the name deciding: compound words stand
/// before the words they contain ("semicondensed" before "condensed").
constexpr std::array<StyleWidthWord, 10> kStyleWidthWords{{
    {QLatin1StringView("ultracondensed"), 50},
    {QLatin1StringView("extracondensed"), 63},
    {QLatin1StringView("semicondensed"), 87},
    {QLatin1StringView("condensed"), 75},
    {QLatin1StringView("narrow"), 75},
    {QLatin1StringView("ultraexpanded"), 200},
    {QLatin1StringView("extraexpanded"), 150},
    {QLatin1StringView("semiexpanded"), 113},
    {QLatin1StringView("expanded"), 125},
    {QLatin1StringView("extended"), 125},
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
/// Pixel size a font file is test-loaded at; any size proves it is a font.
constexpr qreal kProbePixelSize = 12;
/// Point size Qt's database is asked for a face in to read its slant; any size gives the same.
constexpr int kProbePointSize = 12;

/// How far an installed face lies from a requested one, compared as fontconfig ranks its
/// properties: slant first, then weight, then width.
struct StyleDistance
{
    int slant = 0;
    int weight = 0;
    int width = 0;

    friend auto operator<=>(const StyleDistance&, const StyleDistance&) = default;
};

StyleDistance styleDistance(const StyleTraits& wanted, const StyleTraits& installed)
{
    return {std::abs(int(wanted.slant) - int(installed.slant)), std::abs(wanted.weight - installed.weight),
        std::abs(wanted.width - installed.width)};
}

/// A family name as its own name and the foundry the system adds in brackets when two foundries
/// install it ("Nimbus Sans" and "URW " of "Nimbus Sans [URW ]", the foundry as the system spells
/// it); the trimmed name and a null foundry for a name without one.
struct FoundryName
{
    QString family;
    QString foundry;
};

FoundryName splitFoundry(const QString& name)
{
    const QString trimmed = name.trimmed();
    const qsizetype open = trimmed.lastIndexOf(u" [");
    if (!trimmed.endsWith(u']') || open <= 0)
        return { trimmed, {} };
    return { trimmed.left(open).trimmed(), trimmed.mid(open + 2, trimmed.size() - open - 3) };
}

/// The foundry of a family name with one in brackets; a null string for a name without one.
QString foundryOf(const QString& family)
{
    return splitFoundry(family).foundry;
}

/// fontconfig's name of the Type 1 formats.
bool isType1Format(const QString& format)
{
    return format == QLatin1StringView("Type 1") || format == QLatin1StringView("CID Type 1");
}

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
    /// What fontconfig alone says of one style of a family from one foundry.
    struct ConfiguredStyle
    {
        QString foundry;
        int width = kNormalWidth;
        bool type1 = false;
    };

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
    StyleTraits traits(const QString& family, const QString& style) const override;
    bool isType1(const QString& family, const QString& style) const override;
    QList<FontFileRecord> fontFiles() const override;
    QString matchFamily(const QString& family) const override;

private:
    /// fontconfig's record of a style of a family as Qt names it (with the foundry in brackets
    /// where it lists the family once per foundry); the defaults when fontconfig lists none, as
    /// for a font the program added itself.
    ConfiguredStyle configured(const QString& family, const QString& style) const;
    /// What fontconfig lists of every installed font file (fontconfig initialised).
    static QList<FontFileRecord> listFontFiles();

    /// The installed font files, listed once: the styles' widths and formats and the registry's
    /// file table read the same list.
    mutable std::optional<QList<FontFileRecord>> m_records;
    /// Lower-case family without foundry, a line feed and the lower-case style -> what fontconfig
    /// lists for it, one entry a foundry; read once, on first need.
    mutable std::optional<QHash<QString, QList<ConfiguredStyle>>> m_configured;
};

StyleTraits SystemFontSource::traits(const QString& family, const QString& style) const
{
    StyleTraits traits;
    traits.weight = QFontDatabase::weight(family, style);
    // Qt reads the slant from fontconfig; its italic flag is false for an oblique face.
    const QFont::Style slant = QFontDatabase::font(family, style, kProbePointSize).style();
    traits.slant = slant == QFont::StyleItalic ? FaceSlant::italic
        : slant == QFont::StyleOblique        ? FaceSlant::oblique
                                              : FaceSlant::upright;
    traits.width = configured(family, style).width;
    return traits;
}

bool SystemFontSource::isType1(const QString& family, const QString& style) const
{
    return configured(family, style).type1;
}

SystemFontSource::ConfiguredStyle SystemFontSource::configured(const QString& family, const QString& style) const
{
    if (!m_configured) {
        QHash<QString, QList<ConfiguredStyle>> table;
        for (const FontFileRecord& record : fontFiles()) {
            for (qsizetype i = 0; i < record.families.size(); ++i) {
                const QString key = record.families.at(i).toLower() + u'\n'
                    + record.styles.value(i, record.styles.value(0)).toLower();
                table[key].append({record.foundry, record.width, record.type1});
            }
        }
        m_configured = std::move(table);
    }
    const auto [own, foundry] = splitFoundry(family);
    const QList<ConfiguredStyle> entries = m_configured->value(own.toLower() + u'\n' + style.toLower());
    for (const ConfiguredStyle& entry : entries) {
        if (foundry.isNull() || entry.foundry == foundry)
            return entry;
    }
    return {};
}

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
    if (!m_records && FcInit())
        m_records = listFontFiles();
    return m_records.value_or(QList<FontFileRecord>());
}

QList<FontFileRecord> SystemFontSource::listFontFiles()
{
    QStringList userRoots{QDir::homePath() + u'/'};
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.isEmpty())
        userRoots.append(QDir::cleanPath(dataHome) + u'/');

    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_FILE, FC_INDEX, FC_FOUNDRY,
        FC_WIDTH, FC_FONTFORMAT, static_cast<char*>(nullptr));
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
        record.type1 = isType1Format(fcStrings(font, FC_FONTFORMAT).value(0));
        int index = 0;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
            record.faceIndex = index & kFaceIndexMask;
        int width = kNormalWidth;
        if (FcPatternGetInteger(font, FC_WIDTH, 0, &width) == FcResultMatch)
            record.width = width;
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
    // Spelled as the system names a family of two foundries: the foundry untrimmed ("URW ").
    const QString& foundry = record.foundry;
    for (qsizetype i = 0; i < record.families.size(); ++i) {
        const QString style = record.styles.value(i, record.styles.value(0));
        QStringList spellings { record.families.at(i) };
        if (!foundry.trimmed().isEmpty())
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

bool FontSource::isType1(const QString&, const QString&) const
{
    return false;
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
    if (compact.contains(QLatin1StringView("oblique")))
        traits.slant = FaceSlant::oblique;
    else if (compact.contains(QLatin1StringView("italic")))
        traits.slant = FaceSlant::italic;
    for (const StyleWeightWord& row : kStyleWeightWords) {
        if (compact.contains(row.word)) {
            traits.weight = row.weight;
            break;
        }
    }
    for (const StyleWidthWord& row : kStyleWidthWords) {
        if (compact.contains(row.word)) {
            traits.width = row.width;
            break;
        }
    }
    return traits;
}

QString familyWithoutFoundry(const QString& family)
{
    return splitFoundry(family).family;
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
    familyFaces.clear();
    QSet<QString> seen;
    for (const QString& name : source->families()) {
        if (name.isEmpty() || name.startsWith(u'.') || source->isPrivateFamily(name))
            continue;
        // Of several names that differ only in case the first one listed is kept.
        const QString key = name.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // A family that two foundries install comes once per foundry, each with the foundry in
        // brackets: all of them are the one family, listed and found by its own name.
        const QString own = familyWithoutFoundry(name);
        QString listed = familyIndex.value(own.toLower());
        if (listed.isEmpty()) {
            listed = own;
            familyIndex.insert(own.toLower(), own);
            families.append(own);
        }
        familyIndex.insert(key, listed);
        familyFaces[listed].members.append(name);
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
        if (!isSymbolFamilyName(family) && !source->isSymbolFamily(familyFaces.value(family).members.value(0)))
            fallback = family;
    }
    loaded = true;
}

QString FontRegistry::Private::canonicalFamily(const QString& family) const
{
    return familyIndex.value(family.trimmed().toLower());
}

const FamilyFaces& FontRegistry::Private::facesOf(const QString& family)
{
    FamilyFaces& faces = familyFaces[family];
    if (faces.stylesRead)
        return faces;
    faces.stylesRead = true;
    QHash<QString, qsizetype> positions;
    for (const QString& member : std::as_const(faces.members)) {
        for (const QString& style : source->styles(member)) {
            const QString key = style.toLower();
            if (const auto it = positions.constFind(key); it != positions.cend()) {
                faces.providers[it.value()].append(member);
                continue;
            }
            positions.insert(key, faces.styles.size());
            faces.styles.append(style);
            faces.providers.append({member});
        }
    }
    for (qsizetype i = 0; i < faces.styles.size(); ++i) {
        const QString& style = faces.styles.at(i);
        QStringList& providers = faces.providers[i];
        // A foundry only tells apart two faces of one style: the TrueType or OpenType one is drawn.
        std::stable_partition(providers.begin(), providers.end(),
            [this, &style](const QString& member) { return !source->isType1(member, style); });
        faces.traits.append(source->traits(providers.constFirst(), style));
    }
    QList<qsizetype> order(faces.styles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&faces](qsizetype a, qsizetype b) {
        const StyleTraits& x = faces.traits.at(a);
        const StyleTraits& y = faces.traits.at(b);
        return x.weight != y.weight ? x.weight < y.weight : !x.slanted() && y.slanted();
    });
    for (const qsizetype i : std::as_const(order))
        faces.listed.append(faces.styles.at(i));
    return faces;
}

StyleMatch FontRegistry::Private::matchStyle(const QString& family, const QString& style)
{
    const FamilyFaces& faces = facesOf(family);
    const QStringList& styles = faces.styles;
    if (styles.isEmpty())
        return {style, false, -1};
    const QString request = style.trimmed();
    for (qsizetype i = 0; i < styles.size(); ++i) {
        if (QString::compare(styles.at(i), request, Qt::CaseInsensitive) == 0)
            return {styles.at(i), true, i};
    }
    const bool regularRequest = isRegularStyleName(request);
    StyleTraits target;
    if (regularRequest) {
        for (qsizetype i = 0; i < styles.size(); ++i) {
            if (isRegularStyleName(styles.at(i)))
                return {styles.at(i), true, i};
        }
        target = {kRegularWeight, FaceSlant::upright, kNormalWidth};
    } else {
        target = parseStyleName(request);
    }
    qsizetype best = 0;
    StyleDistance bestDistance = styleDistance(target, faces.traits.constFirst());
    for (qsizetype i = 1; i < styles.size(); ++i) {
        // Strictly nearer only: of equally near styles the first listed wins.
        if (const StyleDistance distance = styleDistance(target, faces.traits.at(i)); distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return {styles.at(best), regularRequest && bestDistance == StyleDistance(), best};
}

QString FontRegistry::Private::memberFor(const QString& family, const StyleMatch& match, const QString& request)
{
    const FamilyFaces& faces = facesOf(family);
    const QStringList& candidates = match.index >= 0 ? faces.providers.at(match.index) : faces.members;
    const QString wanted = request.trimmed();
    for (const QString& member : candidates) {
        if (QString::compare(member.trimmed(), wanted, Qt::CaseInsensitive) == 0)
            return member;
    }
    return candidates.value(0, family);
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

FontRegistry::~FontRegistry()
{
    // A load ahead reads the registry on a pool thread until it is done.
    if (d->loadedAhead.valid())
        d->loadedAhead.wait();
}

void FontRegistry::loadAhead()
{
    if (!fontsAvailable() || d->loadingAhead.exchange(true))
        return;
    // The future is ready however the load ends, dropped unrun included, so the destructor never
    // waits for ever.
    auto load = std::make_shared<std::packaged_task<void()>>([this] {
        QMutexLocker locker(&d->mutex);
        d->load();
        d->loadFontFiles();
    });
    d->loadedAhead = load->get_future();
    // The load reads Qt's font list, which goes with the application: its end waits for the load.
    endWithApplicationFonts(QThreadPool::globalInstance());
    core::startOnPool(*QThreadPool::globalInstance(), [load] { (*load)(); });
}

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
    return installed.isEmpty() ? QStringList() : d->facesOf(installed).listed;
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
        result.family = d->memberFor(installed, match, family);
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
    const StyleMatch match = d->matchStyle(installed, face.style);
    return {d->memberFor(installed, match, face.family), match.style};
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
    if (const QString installed = d->canonicalFamily(family); !installed.isEmpty())
        return installed;
    if (const QString matched = d->canonicalFamily(d->source->matchFamily(family)); !matched.isEmpty())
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
        d->load();
        // A family named without its foundry finds the files of the foundry the style is drawn
        // from before those of the others.
        if (const QString installed = d->canonicalFamily(family); !installed.isEmpty()) {
            const QString member = d->memberFor(installed, d->matchStyle(installed, style), family).toLower();
            if (!familyKeys.contains(member))
                familyKeys.insert(foundryOf(family).isNull() ? 0 : 1, member);
        }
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
