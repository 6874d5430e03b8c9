#include "ui/shell/startup/ProgramIdentity.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace qv::ui {

void setProgramIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(QV_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("Sellevon"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QV_VERSION));
    // Without it Qt makes one of the reversed domain and the executable's name, which no
    // installed entry bears.
    QGuiApplication::setDesktopFileName(QStringLiteral(QV_APPLICATION_ID));
}

} // namespace qv::ui
