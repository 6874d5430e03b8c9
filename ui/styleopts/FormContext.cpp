#include "ui/styleopts/FormContext.h"

#include "model/document/Document.h"
#include "services/fonts/FontListService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellUnits.h"

#include <QPointer>

namespace qv::ui {

styleopts::FormContext makeFormContext(const ShellContext& shell)
{
    styleopts::FormContext context;
    services::Session* session = shell.session;
    if (!session)
        return context;
    if (services::OpenDocument* open = session->activeDocument())
        context.data = open->document()->data();
    services::FontListService* fonts = session->fontListService();
    context.fontFamilies = fonts->families();
    // The service lives as long as the Session; a context kept past it answers nothing.
    context.fontStyles = [service = QPointer<services::FontListService>(fonts)](const QString& family) {
        return service ? service->stylesOf(family) : QStringList();
    };
    context.unit = horizontalUnit(shell);
    // The family text is set in where no style names one, as it is installed here.
    context.defaultFamily = fonts->defaultFamily();
    return context;
}

} // namespace qv::ui
