// The property codec over agents' arguments: any bytes read as character and paragraph keys must be
// refused with a message or read, and what is read must write, read back and write the same again;
// read as object appearance keys they must settle after one round (a flat paint's gradient angle,
// which is not written, is lost once); the same bytes as text go through the marker and
// colour-literal readers, and as image keys they must give a finite content transform whose written
// form reads back to itself.

#include "headless/codec/CharPropsJson.h"
#include "headless/codec/Colors.h"
#include "headless/codec/ImageKeysJson.h"
#include "headless/codec/ObjectPropsJson.h"
#include "headless/codec/ParaPropsJson.h"
#include "headless/codec/TextMarkers.h"
#include "model/document/Document.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

/// Equal members, numbers up to the last bits that rounding to four decimals may move.
bool sameJson(const QJsonValue& a, const QJsonValue& b)
{
    if (a.isDouble() && b.isDouble())
        return std::abs(a.toDouble() - b.toDouble()) <= 1e-9 * std::max(1.0, std::abs(a.toDouble()));
    if (a.isObject() && b.isObject()) {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it) {
            if (!sameJson(*it, y.value(it.key())))
                return false;
        }
        return true;
    }
    if (a.isArray() && b.isArray()) {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameJson(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    return a == b;
}

/// The written object without its null members (a style id of 0 is written as null, which only a
/// clear set takes back).
QJsonObject withoutNulls(QJsonObject json)
{
    for (auto it = json.begin(); it != json.end();)
        it = it->isNull() ? json.erase(it) : it + 1;
    return json;
}

template<typename Props, typename Read, typename Write>
void checkRoundTrip(qv::model::Document& document, const QJsonObject& json, Read read, Write write)
{
    for (const bool withClear : { false, true }) {
        Props set;
        Props clear;
        QString error;
        if (!read(document, json, set, withClear ? &clear : nullptr, error)) {
            if (error.isEmpty())
                std::abort();
            continue;
        }
        const QJsonObject written = write(*document.data(), set);
        Props back;
        Props backClear;
        if (!read(document, written, back, &backClear, error))
            std::abort();
        if (!sameJson(write(*document.data(), back), withoutNulls(written)))
            std::abort();
    }
}

/// Object properties read, written and read again: the second writing must read back to itself.
void checkObjectRoundTrip(qv::model::Document& document, const QJsonObject& json)
{
    qv::model::ObjectProps set;
    QString error;
    if (!qv::headless::readObjectProps(document, json, set, error)) {
        if (error.isEmpty())
            std::abort();
        return;
    }
    QJsonObject written = qv::headless::objectPropsToJson(*document.data(), set);
    for (int round = 0; round < 2; ++round) {
        qv::model::ObjectProps back;
        if (!qv::headless::readObjectProps(document, written, back, error))
            std::abort();
        const QJsonObject again = qv::headless::objectPropsToJson(*document.data(), back);
        if (round == 1 && !sameJson(again, written))
            std::abort();
        written = again;
    }
}

/// The image keys read onto a frame: refused with a message or applied, and what is applied
/// writes, reads back over a fresh frame and writes the same again.
bool applyImageKeys(const QJsonObject& json, qv::model::PageObject& frame)
{
    QString error;
    qv::headless::FittingChange fitting;
    if (!qv::headless::readFittingKeys(json, frame.image.fitting, fitting, error)) {
        if (error.isEmpty())
            std::abort();
        return false;
    }
    frame.image.fitting = fitting.options;
    if (!json.contains(QLatin1StringView("image")))
        return true;
    qv::headless::ContentTransform transform;
    if (!qv::headless::readContentTransform(
            json.value(QLatin1StringView("image")), frame, transform, QStringLiteral("fuzz"), error)) {
        if (error.isEmpty())
            std::abort();
        return false;
    }
    if (!std::isfinite(transform.offset.x()) || !std::isfinite(transform.offset.y())
        || !(transform.scaleX > 0) || !(transform.scaleY > 0))
        std::abort();
    frame.image.offset = transform.offset;
    frame.image.scaleX = transform.scaleX;
    frame.image.scaleY = transform.scaleY;
    frame.image.rotation = transform.rotation;
    return true;
}

void checkImageKeysRoundTrip(const QJsonObject& json)
{
    qv::model::PageObject frame;
    frame.kind = qv::model::ObjectKind::graphicFrame;
    frame.rect = QRectF(10, 20, 100, 80);
    const qv::model::PageObject fresh = frame;
    if (!applyImageKeys(json, frame))
        return;
    const QJsonObject written = qv::headless::imageKeysToJson(frame);
    qv::model::PageObject back = fresh;
    if (!applyImageKeys(written, back) || !sameJson(qv::headless::imageKeysToJson(back), written))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    QString story;
    QString error;
    const bool converted = qv::headless::textFromMarkers(text, story, error);
    if (converted != error.isEmpty() || story.size() > text.size() || (converted && story.contains(u'\r')))
        std::abort();
    qv::core::ColorValue color;
    if (qv::headless::parseColorLiteral(text, color)) {
        qv::core::ColorValue back;
        if (!qv::headless::parseColorLiteral(qv::headless::colorLiteral(color), back)
            || back.space != color.space)
            std::abort();
    }

    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    if (json.isEmpty())
        return 0;
    qv::model::Document document;
    checkRoundTrip<qv::model::CharProps>(
        document, json, qv::headless::readCharProps, qv::headless::charPropsToJson);
    checkRoundTrip<qv::model::ParaProps>(
        document, json, qv::headless::readParaProps, qv::headless::paraPropsToJson);
    checkObjectRoundTrip(document, json);
    checkImageKeysRoundTrip(json);
    return 0;
}
