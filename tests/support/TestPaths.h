#pragma once

#include <QString>

namespace qv::test {

/// A path inside the source tree (fixtures, corpora), wherever the test runs from.
inline QString sourcePath(const QString& relative)
{
    return QStringLiteral(QV_SOURCE_DIR) + u'/' + relative;
}

} // namespace qv::test
