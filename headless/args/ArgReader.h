#pragma once

// How a tool reads its arguments: one reader per JSON object, every argument read through it, the
// first failure kept. A tool reads all its arguments, then looks at `error` once, so the message
// names the first bad argument in the order the tool reads them.

#include "core/Sides.h"
#include "headless/codec/Readers.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace qv::headless {

/// Reads optional arguments of one JSON object with defaults and keeps the first error. An absent
/// key gives the default and records nothing; a key present with any value, null included, goes to
/// the value reader, and a failure keeps its message unless an earlier one is kept and gives the
/// default.
class ArgReader
{
public:
    /// A reader over `arguments`, which must outlive it.
    explicit ArgReader(const QJsonObject& arguments)
        : args(&arguments)
    { }

    /// The object being read; not owned.
    const QJsonObject* args;
    /// Empty, or the message of the first failed read.
    QString error;

    /// True while no read has failed.
    bool ok() const { return error.isEmpty(); }
    /// Whether the object holds the key, whatever its value (null included).
    bool has(const QString& key) const { return args->contains(key); }
    /// Keeps `message` as the error unless one is kept already: for the tool's own checks, so that
    /// they follow the same first-message rule.
    void fail(const QString& message);

    /// JSON true or false.
    bool boolean(const QString& key, bool defaultValue);
    /// A whole number within [min, max].
    int integer(const QString& key, int defaultValue, int min = kWholeNumberMin, int max = kWholeNumberMax);
    /// A number within [min, max].
    double number(const QString& key, double defaultValue, double min = -kNumberUnbounded,
        double max = kNumberUnbounded);
    /// A length in points: a number, or a text with a unit.
    double length(const QString& key, double defaultValue);
    /// One length for all four sides or an object of sides; sides the object leaves out keep the
    /// default. After a failure the sides read before it stay in the result.
    qv::core::Sides sides(const QString& key, const qv::core::Sides& defaultValue);
    /// A JSON text as it is.
    QString text(const QString& key, const QString& defaultValue);
    /// A text matching one of `names` loosely (enumKey); the name as listed.
    QString choice(const QString& key, const QStringList& names, const QString& defaultValue);

private:
    /// Reads a present key with `read`, keeping its message on failure; the default when absent.
    template<typename T, typename Read> T readWith(const QString& key, const T& defaultValue, Read read);
};

} // namespace qv::headless
