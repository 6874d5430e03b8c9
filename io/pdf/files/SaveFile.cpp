#include "io/pdf/files/SaveFile.h"

#include <QSaveFile>

namespace qv::io {

bool saveBytes(const QString& path, const QByteArray& bytes, QString* reason)
{
    QSaveFile file(path);
    const auto fail = [&] {
        if (reason)
            *reason = file.errorString();
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so that every write reaches the system here and a short one is asked again: the
    // system names its reason (a full disk) only for the write that takes nothing, not for the one
    // that took what still fitted.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return fail();
        written += n;
    }
    return file.commit() || fail();
}

} // namespace qv::io
