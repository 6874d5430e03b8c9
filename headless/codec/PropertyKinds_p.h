#pragma once

// How each kind of property value is read from and written to tool JSON, for the field tables of
// PropertyFields_p.h. Private to codec/.

#include "headless/codec/CharPropsJson.h"
#include "headless/codec/Colors.h"
#include "headless/codec/Enums.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/Readers.h"
#include "headless/codec/StyleRefs.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"

namespace qv::headless::codec_detail {

/// Bounds of a count property (lines, letters, list numbers): whole numbers up to 100000.
inline constexpr int kCountMin = 0;
inline constexpr int kCountMax = 100000;

/// A JSON text, taken as it is.
struct TextKind
{
    static bool read(
        qv::model::Document&, const QJsonValue& value, const QString& key, QString& out, QString& error)
    {
        return readText(value, out, key, error);
    }
    static QJsonValue write(const qv::model::DocumentData&, const QString& text) { return text; }
};

/// A number or a length, as readPropertyNumber decides by the key.
struct PropertyNumberKind
{
    static bool read(
        qv::model::Document&, const QJsonValue& value, const QString& key, double& out, QString& error)
    {
        return readPropertyNumber(value, key, out, error);
    }
    static QJsonValue write(const qv::model::DocumentData&, double number) { return roundForJson(number); }
};

/// A whole count from kCountMin to kCountMax.
struct CountKind
{
    static bool read(
        qv::model::Document&, const QJsonValue& value, const QString& key, int& out, QString& error)
    {
        return readWholeNumber(value, out, key, error, kCountMin, kCountMax);
    }
    static QJsonValue write(const qv::model::DocumentData&, int count) { return count; }
};

/// JSON true or false.
struct BoolKind
{
    static bool read(
        qv::model::Document&, const QJsonValue& value, const QString& key, bool& out, QString& error)
    {
        return readBool(value, out, key, error);
    }
    static QJsonValue write(const qv::model::DocumentData&, bool flag) { return flag; }
};

/// A word of a document enum, written with the table's name.
struct EnumKind
{
    template<typename E>
    static bool read(
        qv::model::Document&, const QJsonValue& value, const QString& key, E& out, QString& error)
    {
        return readEnumValue(value, out, key, error);
    }
    template<typename E> static QJsonValue write(const qv::model::DocumentData&, E value)
    {
        return enumValueName(value);
    }
};

/// A colour argument, kept as the swatch id; written as the swatch's label.
struct ColorKind
{
    static bool read(qv::model::Document& document, const QJsonValue& value, const QString& key,
        qv::core::Id& out, QString& error)
    {
        const qv::core::Id swatch = readColor(document, value, key, error);
        if (swatch == qv::core::kNoId)
            return false;
        out = swatch;
        return true;
    }
    static QJsonValue write(const qv::model::DocumentData& snapshot, qv::core::Id swatch)
    {
        return swatchLabel(snapshot, swatch);
    }
};

/// A tint in percent.
struct TintKind
{
    static bool read(
        qv::model::Document&, const QJsonValue& value, const QString& key, double& out, QString& error)
    {
        return readNumber(value, out, key, error, kTintMin, kTintMax);
    }
    static QJsonValue write(const qv::model::DocumentData&, double tint) { return roundForJson(tint); }
};

/// A character style reference over the document's current snapshot; written as the name or null.
struct CharacterStyleKind
{
    static bool read(qv::model::Document& document, const QJsonValue& value, const QString& key,
        qv::core::Id& out, QString& error)
    {
        return readCharacterStyleRef(*document.data(), value, out, key, error);
    }
    static QJsonValue write(const qv::model::DocumentData& snapshot, qv::core::Id style)
    {
        return characterStyleNameJson(snapshot, style);
    }
};

} // namespace qv::headless::codec_detail
