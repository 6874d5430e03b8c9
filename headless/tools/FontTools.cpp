// The list_fonts tool: the installed families (optionally with their styles), filtered by a
// search text, and the fonts the open document uses.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/fonts/FontListService.h"
#include "services/session/Session.h"

namespace qv::headless {

// Reads both options before it touches the font list, then goes once through the installed
// families and keeps those that contain the search text, whatever the case. The shape of an entry
// depends on "styles": a plain string without it, an object of family and styles with it.
// "installed_count" therefore counts the matches, not all the installed families. An open document
// is not required: without one the answer simply has no "document" key, and the search text does
// not narrow the fonts listed there.
HeadlessSession::Result HeadlessSession::listFonts(const QJsonObject& args)
{
    ArgReader reader(args);
    const QString search = reader.text(QStringLiteral("search"), QString());
    const bool withStyles = reader.boolean(QStringLiteral("styles"), false);
    if (!reader.ok())
        return Result::failure(reader.error);

    const qv::services::FontListService& fonts = *coreSession().fontListService();
    QJsonArray installed;
    for (const QString& family : fonts.families()) {
        // A call without "search" keeps every family, since a string always contains the empty
        // string.
        if (!family.contains(search, Qt::CaseInsensitive))
            continue;
        if (withStyles)
            installed.append(QJsonObject { { QStringLiteral("family"), family },
                { QStringLiteral("styles"), QJsonArray::fromStringList(fonts.stylesOf(family)) } });
        else
            installed.append(family);
    }
    QJsonObject answer { { QStringLiteral("installed"), installed },
        { QStringLiteral("installed_count"), installed.size() } };
    if (const qv::model::Document* const open = document()) {
        QJsonArray used;
        for (const qv::services::DocumentFont& font : qv::services::FontListService::fontsInDocument(*open->data()))
            used.append(QJsonObject { { QStringLiteral("family"), font.family },
                { QStringLiteral("style"), font.style }, { QStringLiteral("missing"), font.missing },
                { QStringLiteral("characters"), font.characters } });
        answer.insert(QStringLiteral("document"), used);
    }
    return Result::success(answer);
}

} // namespace qv::headless
