#include "services/fonts/FontListService.h"

#include "io/pdf/paint/FontEmbedding.h"
#include "model/snapshot/DocumentData.h"
#include "services/fonts/DocumentFaces_p.h"
#include "services/settings/Preferences.h"
#include "text/fonts/FontRegistry.h"

#include <QMap>

#include <utility>

namespace qv::services {

namespace {

/// The style a family falls back to when nothing closer is installed.
const QString kRegularStyle = QStringLiteral("Regular");
/// The preference of new documents' base family, whose own default stands in without preferences.
const QString kDefaultFamilyKey = QStringLiteral("type/defaultFamily");

const qv::text::FontRegistry& registryOr(const qv::text::FontRegistry* registry)
{
    return registry ? *registry : qv::text::FontRegistry::instance();
}

/// The fonts of a document as they are gathered: one record per face, keyed by its lower-cased
/// names (compared by UTF-16 code units, family first), spelled as first met.
class FontTally
{
public:
    DocumentFont& recordOf(const FontFace& face)
    {
        // Runs of one face follow each other; the last record serves them without a lookup.
        if (m_last && face.family == m_lastFace.family && face.style == m_lastFace.style)
            return *m_last;
        DocumentFont& record = m_records[{ face.family.toLower(), face.style.toLower() }];
        if (record.family.isEmpty()) {
            record.family = face.family;
            record.style = face.style;
        }
        m_lastFace = face;
        m_last = &record;
        return record;
    }

    /// The records in key order, each with what the registry shows in its place.
    QList<DocumentFont> resolved(const qv::text::FontRegistry& registry) const
    {
        QList<DocumentFont> fonts;
        fonts.reserve(m_records.size());
        for (DocumentFont record : m_records) {
            const qv::text::ResolvedFace face = registry.resolveFace(record.family, record.style);
            record.missing = face.substituted;
            record.familyMissing = face.familyMissing;
            if (record.missing) {
                // Named as the font lists name it, without the foundry the face was drawn from.
                record.substituteFamily = qv::text::familyWithoutFoundry(face.family);
                record.substituteStyle = face.style;
            }
            record.embeddable = faceEmbeddable(registry, record.family, record.style);
            fonts.append(std::move(record));
        }
        return fonts;
    }

private:
    QMap<std::pair<QString, QString>, DocumentFont> m_records; ///< nodes stay where they are
    FontFace m_lastFace;
    DocumentFont* m_last = nullptr;
};

} // namespace

bool faceEmbeddable(const qv::text::FontRegistry& registry, const QString& family, const QString& style)
{
    const qv::text::ResolvedFace face = registry.resolveFace(family, style);
    return !qv::io::pdf::embeddingForbidden(registry.embeddingInfo(face.face()));
}

FontListService::FontListService(
    Preferences* preferences, QObject* parent, const qv::text::FontRegistry* registry)
    : QObject(parent)
    , m_preferences(preferences)
    , m_registry(&registryOr(registry))
{
    if (m_preferences)
        connect(m_preferences, &Preferences::recentFontsChanged, this, &FontListService::recentFontsChanged);
}

QStringList FontListService::families() const
{
    return m_registry->families();
}

QStringList FontListService::stylesOf(const QString& family) const
{
    return m_registry->stylesOf(family);
}

QString FontListService::matchStyle(const QString& family, const QString& style) const
{
    const QStringList styles = m_registry->stylesOf(family);
    for (const QString& installed : styles) {
        if (QString::compare(installed, style, Qt::CaseInsensitive) == 0)
            return installed;
    }
    if (styles.isEmpty())
        return style;
    // The face may come from another foundry of the family, named with it in brackets.
    const qv::text::ResolvedFace face = m_registry->resolveFace(family, style);
    if (!face.familyMissing && !face.style.isEmpty())
        return face.style;
    return styles.contains(kRegularStyle) ? kRegularStyle : styles.constFirst();
}

QString FontListService::installedDefault(const QString& family) const
{
    if (m_registry->hasFamily(family) || m_registry->families().isEmpty())
        return family;
    return m_registry->systemMatch(family);
}

QString FontListService::defaultFamily() const
{
    const QString preferred = m_preferences ? m_preferences->defaultFontFamily()
                                            : Preferences::defaultValue(kDefaultFamilyKey).toString();
    return installedDefault(preferred);
}

QList<DocumentFont> FontListService::fontsInDocument(
    const qv::model::DocumentData& data, const qv::text::FontRegistry* registry)
{
    FontTally tally;
    forEachFaceRun(data, [&](const FaceRun& run) {
        DocumentFont& record = tally.recordOf(run.face);
        record.characters += run.length;
        if (record.stories.isEmpty() || record.stories.constLast() != run.story)
            record.stories.append(run.story);
    });
    for (const qv::model::ParagraphStyle& style : data.paragraphStyles) {
        if (style.chars.fontFamily || style.chars.fontStyle)
            tally.recordOf(paragraphStyleFace(data, style)).inStyles = true;
    }
    for (const qv::model::CharacterStyle& style : data.characterStyles) {
        if (style.props.fontFamily)
            tally.recordOf(characterStyleFace(data, style)).inStyles = true;
    }
    return tally.resolved(registryOr(registry));
}

QList<DocumentFont> FontListService::missingFonts(
    const qv::model::DocumentData& data, const qv::text::FontRegistry* registry)
{
    QList<DocumentFont> missing = fontsInDocument(data, registry);
    missing.removeIf([](const DocumentFont& font) { return !font.missing; });
    return missing;
}

void FontListService::addRecentFont(const QString& family)
{
    if (m_preferences)
        m_preferences->addRecentFont(family);
}

QStringList FontListService::recentFonts() const
{
    if (!m_preferences)
        return {};
    QStringList installed = m_preferences->recentFonts();
    installed.removeIf([this](const QString& family) { return !m_registry->hasFamily(family); });
    return installed;
}

} // namespace qv::services
