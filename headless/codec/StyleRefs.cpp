/*
 * Resolves a JSON style reference to a style id, and a style id back to a name for answers. The
 * three public readers supply the word for their kind and the words that mean no style, then share
 * readStyleRef, which takes the id from styleRefId or builds the error with noSuchStyle. The
 * templates reach the right list or lookup of the snapshot through stylesOf and styleById. The way
 * back runs through styleNameJson, which gives null where no style is found.
 */
#include "headless/codec/StyleRefs.h"

#include "headless/codec/JsonNumbers.h"
#include "model/snapshot/DocumentData.h"
#include "vocabulary/KeyVocabulary.h"

namespace qv::headless {

using qv::core::Id;
using qv::model::CharacterStyle;
using qv::model::DocumentData;
using qv::model::ObjectStyle;
using qv::model::ParagraphStyle;

namespace {

// Picks the list at compile time. Any type other than the two tested falls to the object styles,
// so a further style kind needs a branch of its own here and in styleById. The result is a
// reference because styleByName returns pointers into the list, which would dangle if the list
// were a temporary copy.
template<typename Style> const QList<Style>& stylesOf(const DocumentData& snapshot)
{
    if constexpr (std::is_same_v<Style, CharacterStyle>)
        return snapshot.characterStyles;
    else if constexpr (std::is_same_v<Style, ParagraphStyle>)
        return snapshot.paragraphStyles;
    else
        return snapshot.objectStyles;
}

template<typename Style> const Style* styleById(const DocumentData& snapshot, Id id)
{
    if constexpr (std::is_same_v<Style, CharacterStyle>)
        return snapshot.characterStyle(id);
    else if constexpr (std::is_same_v<Style, ParagraphStyle>)
        return snapshot.paragraphStyle(id);
    else
        return snapshot.objectStyle(id);
}

/// The first style of the kind, in document order, with exactly that name.
template<typename Style> const Style* styleByName(const DocumentData& snapshot, const QString& name)
{
    for (const Style& style : stylesOf<Style>(snapshot)) {
        // The comparison is case-sensitive: "heading" does not find a style named "Heading".
        if (style.name == name)
            return &style;
    }
    return nullptr;
}

template<typename Style> QJsonValue styleNameJson(const DocumentData& snapshot, Id id)
{
    // No lookup is made for kNoId. An id whose style is not in the snapshot also ends as null, so
    // an answer doesn't tell the two cases apart.
    const Style* style = id == qv::core::kNoId ? nullptr : styleById<Style>(snapshot, id);
    return style ? QJsonValue(style->name) : QJsonValue(QJsonValue::Null);
}

template<typename Style>
QString noSuchStyle(
    const DocumentData& snapshot, const QJsonValue& value, const QString& key, const QString& kindWord)
{
    const QString given
        = value.isString() ? u'"' + value.toString() + u'"' : QString::number(value.toDouble(), 'g', 6);
    QStringList names;
    for (const Style& style : stylesOf<Style>(snapshot))
        names.append(style.name);
    const QString list = names.isEmpty() ? QStringLiteral("none yet (create one with the styles tool)")
                                         : vocabulary::joinWithCommas(names);
    // The arguments are filled in by one call, so a "%1" or "%4" inside a style name or the given
    // text stays as it is. Chained calls would take it for a place to fill.
    return QStringLiteral("\"%1\": there is no %2 style %3. Styles: %4.").arg(key, kindWord, given, list);
}

/// The id a style reference names, or nothing when it names no style of the kind.
template<typename Style>
std::optional<Id> styleRefId(
    const DocumentData& snapshot, const QJsonValue& value, const QStringList& noStyleWords)
{
    if (value.isNull())
        return qv::core::kNoId;
    if (value.isDouble()) {
        // kNoId is accepted without a lookup, since it stands for no style. Any other id must
        // belong to a style of this kind; an id of another kind's style is not searched for in
        // that kind's list.
        const std::optional<Id> id = idFromJson(value.toDouble());
        if (id && (*id == qv::core::kNoId || styleById<Style>(snapshot, *id)))
            return id;
        return std::nullopt;
    }
    if (!value.isString())
        return std::nullopt;
    // Names come before the words, so a style actually named "None" is found by its name.
    const QString text = value.toString();
    if (const Style* named = styleByName<Style>(snapshot, text))
        return named->id;
    // Only the given text is lowered, so the entries of noStyleWords must be in lower case
    // themselves. With no style named "NONE", that text becomes "none", matches the word and gives
    // kNoId.
    if (text.isEmpty() || noStyleWords.contains(text.toLower()))
        return qv::core::kNoId;
    return std::nullopt;
}

} // namespace

template<typename Style>
bool readStyleRef(const DocumentData& snapshot, const QJsonValue& value, Id& out, const QString& key,
    const QString& kindWord, const QStringList& noStyleWords, QString& error)
{
    // An empty optional means failure, while an optional holding kNoId is a successful "no style".
    // Test for the presence of a value, not for a nonzero id. On failure `out` keeps its earlier
    // value and only `error` is written.
    const std::optional<Id> id = styleRefId<Style>(snapshot, value, noStyleWords);
    if (!id) {
        error = noSuchStyle<Style>(snapshot, value, key, kindWord);
        return false;
    }
    out = *id;
    return true;
}

// The template's body is in this source file and the header only declares it, so other sources
// link against these instantiations. A new style type needs its own line here.
template bool readStyleRef<CharacterStyle>(const DocumentData&, const QJsonValue&, Id&, const QString&,
    const QString&, const QStringList&, QString&);
template bool readStyleRef<ParagraphStyle>(const DocumentData&, const QJsonValue&, Id&, const QString&,
    const QString&, const QStringList&, QString&);
template bool readStyleRef<ObjectStyle>(const DocumentData&, const QJsonValue&, Id&, const QString&,
    const QString&, const QStringList&, QString&);

bool readCharacterStyleRef(
    const DocumentData& snapshot, const QJsonValue& value, Id& out, const QString& key, QString& error)
{
    static const QStringList words { QStringLiteral("none"), QStringLiteral("[none]") };
    return readStyleRef<CharacterStyle>(snapshot, value, out, key, QStringLiteral("character"), words, error);
}

bool readParagraphStyleRef(
    const DocumentData& snapshot, const QJsonValue& value, Id& out, const QString& key, QString& error)
{
    static const QStringList words { QStringLiteral("none"), QStringLiteral("[no paragraph style]") };
    return readStyleRef<ParagraphStyle>(snapshot, value, out, key, QStringLiteral("paragraph"), words, error);
}

bool readObjectStyleRef(
    const DocumentData& snapshot, const QJsonValue& value, Id& out, const QString& key, QString& error)
{
    static const QStringList words { QStringLiteral("none"), QStringLiteral("[none]") };
    return readStyleRef<ObjectStyle>(snapshot, value, out, key, QStringLiteral("object"), words, error);
}

QJsonValue characterStyleNameJson(const DocumentData& snapshot, Id style)
{
    return styleNameJson<CharacterStyle>(snapshot, style);
}

QJsonValue paragraphStyleNameJson(const DocumentData& snapshot, Id style)
{
    return styleNameJson<ParagraphStyle>(snapshot, style);
}

QJsonValue objectStyleNameJson(const DocumentData& snapshot, Id style)
{
    return styleNameJson<ObjectStyle>(snapshot, style);
}

} // namespace qv::headless
