#include "cli/vocabulary/VocabularyHelpers.h"

namespace qv::headless {

namespace {

/// The top-level members of a saved PDF preset file in ascending order; the members inside "marks",
/// "bleed" and "view" are not keys of the options object. The vocabulary stays below the PDF
/// library, so the list is kept here; a test compares it with what the preset writer writes.
constexpr const char* kPdfPresetMembers[] = {
    "author",
    "bleed",
    "bookmarks",
    "colorImages",
    "conversion",
    "cropImagesToFrames",
    "destinationProfile",
    "flattenResolution",
    "format",
    "grayImages",
    "hyperlinks",
    "includeSlug",
    "keywords",
    "marks",
    "monoImages",
    "name",
    "outputCondition",
    "outputConditionIdentifier",
    "pageRange",
    "pdfVersion",
    "profiles",
    "registryName",
    "shadowResolution",
    "spotsToProcess",
    "spreads",
    "standard",
    "subject",
    "subsetFontsBelow",
    "title",
    "useDocumentBleed",
    "version",
    "view",
};

/// The preflight rule identifiers in rule order.
constexpr const char* kPreflightRuleIds[] = {
    "missingLink",
    "modifiedLink",
    "oversetText",
    "missingFont",
    "fontNotEmbeddable",
    "imageResolution",
    "rgbImage",
    "rgbColor",
    "spotColorCount",
    "hairline",
    "smallText",
    "missingBleed",
    "offPage",
    "transparency",
    "hyperlinkDropped",
    "verticalJustifyFallback",
};

template<std::size_t N> KeyList undescribedKeys(const char* const (&keys)[N])
{
    KeyList list;
    list.reserve(qsizetype(N));
    for (const char* key : keys)
        list.append({ QString::fromLatin1(key), QString() });
    return list;
}

} // namespace

QString snakeCase(const QString& propertyName)
{
    QString key;
    key.reserve(propertyName.size() + 4);
    for (const QChar c : propertyName) {
        if (c.isUpper()) {
            if (!key.isEmpty())
                key += u'_';
            key += c.toLower();
        } else {
            key += c;
        }
    }
    return key;
}

KeyList pdfOptionKeys()
{
    return undescribedKeys(kPdfPresetMembers);
}

KeyList preflightRuleKeys()
{
    return undescribedKeys(kPreflightRuleIds);
}

} // namespace qv::headless
