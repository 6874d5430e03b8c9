#include "io/files/FileNames.h"

#include <QCoreApplication>

namespace qv::io {

QString nulInNameReason()
{
    return QCoreApplication::translate("qv::io::FileNames", "The file name holds a NUL character.");
}

} // namespace qv::io
