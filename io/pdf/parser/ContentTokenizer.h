#pragma once

#include "io/pdf/objects/Value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <vector>

namespace qv::io::pdf {

class PdfParser;

/// One operator of a content stream with its operands.
struct ContentOperation
{
    qint64 start = 0; ///< offset of the first operand, or of the operator when it has none
    qint64 end = 0; ///< offset just past the operator
    QByteArray op; ///< the operator, for example cm, Do, scn or '
    std::vector<Value> operands;
};

/// Splits decoded content streams into operations.
class ContentTokenizer
{
public:
    /// Appends the content's operations in order; operands after the last operator are dropped. Fails
    /// on a malformed value and on an inline image, with the reason in `error` when it is not null.
    static bool tokenize(const QByteArray& content, std::vector<ContentOperation>& out, QString* error);
    /// As tokenize, but operators, numbers and escape-free names point into the content instead of
    /// copying it: the content must outlive the operations unchanged.
    static bool tokenizeInPlace(
        const QByteArray& content, std::vector<ContentOperation>& out, QString* error);
    static bool tokenizeInPlace(QByteArray&&, std::vector<ContentOperation>&, QString*) = delete;
    /// Reads the operations as tokenizeInPlace does and hands each to `visit` in order instead of
    /// keeping them: the operation is reused for the next one. Stops with false, and no error text,
    /// as soon as `visit` returns false.
    static bool visitInPlace(
        const QByteArray& content, const std::function<bool(const ContentOperation&)>& visit, QString* error);
    static bool visitInPlace(QByteArray&&, const std::function<bool(const ContentOperation&)>&, QString*)
        = delete;

    /// As visitInPlace, but only the operators `withOperands` accepts come with their operands; the
    /// others come with none. Content in the plain syntax Qt's writer uses (numbers, names, hexadecimal
    /// strings, flat arrays of those, operators) is split without reading its values; any other is
    /// read by visitInPlace, so `visit` sees the same operations and the same failures either way.
    static bool visitOperators(const QByteArray& content, bool (*withOperands)(QByteArrayView op),
        const std::function<bool(const ContentOperation&)>& visit, QString* error);
    static bool visitOperators(QByteArray&&, bool (*)(QByteArrayView),
        const std::function<bool(const ContentOperation&)>&, QString*)
        = delete;

private:
    static bool tokenizeWith(
        PdfParser& parser, const std::function<bool(const ContentOperation&)>& visit, QString* error);
};

} // namespace qv::io::pdf
