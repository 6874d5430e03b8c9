#include "services/spelling/SpellingResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerSpellingResourceBundle()
{
    Q_INIT_RESOURCE(spelling);
}

namespace qv::services {

int initSpellingResources()
{
    registerSpellingResourceBundle();
    return 1;
}

QString wordListResourcePath(const QString& name)
{
    return QStringLiteral(":/services/spelling/%1.wl").arg(name);
}

} // namespace qv::services
