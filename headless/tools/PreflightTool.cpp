// The preflight tool: the open document checked at once against a profile, with this call's
// rule and threshold changes, and the findings answered as a tree.

#include "headless/session/HeadlessSession.h"

#include "headless/additions/ServiceChecks.h"
#include "headless/args/ArgReader.h"
#include "headless/tools/PreflightReport.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/links/LinkService.h"
#include "services/preflight/PreflightService.h"
#include "services/session/OpenDocument.h"
#include "vocabulary/KeyVocabulary.h"

namespace qv::headless {

HeadlessSession::Result HeadlessSession::preflight(const QJsonObject& args)
{
    qv::services::OpenDocument& open = *current();
    qv::services::PreflightProfile profile = open.preflightService()->profile();
    qv::services::PreflightService::findProfile(open.document()->data()->settings.preflight.profile, &profile);

    ArgReader reader(args);
    if (reader.has(QStringLiteral("profile"))) {
        const QString name = reader.text(QStringLiteral("profile"), QString());
        if (!reader.ok())
            return Result::failure(reader.error);
        QStringList names;
        if (!findPreflightProfile(name, &profile, &names))
            return Result::failure(QStringLiteral("There is no preflight profile \"%1\". Profiles: %2.")
                                       .arg(name, vocabulary::joinWithCommas(names)));
    }
    bool adjusted = false;
    QString error;
    if (!applyPreflightOverrides(args, profile, &adjusted, &error))
        return Result::failure(error);
    if (adjusted)
        profile.name += QStringLiteral(" (adjusted)");

    // The check reports the layout state itself, so a late layout does not fail the call.
    waitForLayout();
    open.linkService()->refresh();
    waitForLinks();
    return Result::success(preflightReportJson(runPreflightNow(open, profile)));
}

} // namespace qv::headless
