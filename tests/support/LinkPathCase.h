#pragma once

// A case of the rule by which a link read from a document or a clipboard keeps its paths.

#include <QString>

namespace qv::test {

/// The paths a link was stored with and the paths the reader keeps of them.
struct LinkPathCase
{
    const char* what;
    QString absolutePath;
    QString relativePath;
    QString keptAbsolute;
    QString keptRelative;
};

} // namespace qv::test
