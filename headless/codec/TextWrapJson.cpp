/*
 * Turns a text wrap into tool JSON and merges tool JSON back onto an existing wrap. A bare string
 * can change only the mode, while an object passes a key check and then has its members read one
 * after another into the caller's wrap. Reading stops at the first failure and nothing is rolled
 * back, so a caller that needs all or nothing must read into a copy.
 */
#include "headless/codec/TextWrapJson.h"

#include "headless/codec/Enums.h"
#include "headless/codec/MemberReader_p.h"
#include "headless/codec/Readers.h"
#include "headless/codec/Sides.h"

namespace qv::headless {

using qv::model::TextWrap;

namespace {

/// The key of the wrap, which its messages name.
QString textWrapKey()
{
    return QStringLiteral("text_wrap");
}

/// The offsets given side by side, gathered for the sides reader.
QJsonObject wrapSideMembers(const QJsonObject& object)
{
    QJsonObject sides;
    // Only keys that are present are copied, so an empty result tells the caller that no side was
    // given.
    for (const char* side : { "top", "bottom", "left", "right" }) {
        const QString key = QString::fromLatin1(side);
        if (object.contains(key))
            sides.insert(key, object.value(key));
    }
    return sides;
}

bool readTextWrapObject(const QJsonObject& object, TextWrap& wrap, QString& error)
{
    const QString key = textWrapKey();
    // The check comes before the first write, so a failure here leaves the wrap as it was.
    if (!codec_detail::checkEntryKeys(object, key, key, error))
        return false;
    codec_detail::MemberReader read(object, key, error);
    if (!read.word("mode", wrap.mode))
        return false;
    if (read.present("offset")) {
        double offset = 0;
        if (!read.length("offset", offset))
            return false;
        // The common offset goes in before the single sides so that they can override it: offset 6
        // with top 12 gives 12 at the top and 6 on the other three.
        wrap.offsets = { offset, offset, offset, offset };
    }
    const QJsonObject sides = wrapSideMembers(object);
    if (!sides.isEmpty() && !readSides(sides, wrap.offsets, key, error))
        return false;
    return read.word("side", wrap.side) && read.flag("invert", wrap.invert);
}

} // namespace

bool readTextWrap(const QJsonValue& value, TextWrap& wrap, QString& error)
{
    if (value.isString())
        return readEnumValue(value, wrap.mode, textWrapKey(), error);
    if (value.isObject())
        return readTextWrapObject(value.toObject(), wrap, error);
    error = QStringLiteral("\"text_wrap\" must be a mode name or { mode , offset , top , bottom , left , "
                           "right , side , invert }.");
    return false;
}

QJsonObject textWrapToJson(const TextWrap& wrap)
{
    QJsonObject json = sidesToJson(wrap.offsets);
    json.insert(QStringLiteral("mode"), enumValueName(wrap.mode));
    json.insert(QStringLiteral("side"), enumValueName(wrap.side));
    json.insert(QStringLiteral("invert"), wrap.invert);
    return json;
}

} // namespace qv::headless
