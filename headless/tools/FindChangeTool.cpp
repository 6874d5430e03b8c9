// The find_change tool: the core's find and change service run on the open document, over the
// whole document or one story. Without "change_to" or a change format it lists the matches with
// the page that shows each; with one it replaces every match as one undo step "Change All".
// Patterns come from agents, so every search runs under the service's work and time limits and a
// search the limits stopped answers the service's message.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Readers.h"
#include "headless/codec/StyleRefs.h"
#include "headless/codec/TextMarkers.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/find/FindChange.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "vocabulary/KeyVocabulary.h"

namespace qv::headless {

using qv::core::Id;
using qv::services::FindChange;

namespace findtool {

/// Bounds of "limit": how many matches an answer lists.
constexpr int kDefaultLimit = 100;
constexpr int kMaxLimit = 10000;

/// The needs-find refusal.
constexpr char kNeedsFind[] = "find_change needs \"find\" (text) and / or \"find_format\".";

/// Reads "find_format" or "change_format" into `out`; an absent key is no format. False with the
/// message in `error`.
bool readFindFormat(const qv::model::DocumentData& snapshot, const QJsonObject& args, const QString& key,
    FindChange::Format& out, QString& error)
{
    if (!args.contains(key))
        return true;
    const QJsonValue value = args.value(key);
    if (!value.isObject()) {
        error = QStringLiteral(
            "\"%1\" must be { paragraph_style , character_style , font_family , font_style , size }.")
                    .arg(key);
        return false;
    }
    const QJsonObject format = value.toObject();
    if (const QString unknown
        = vocabulary::unknownKeyErrorFor(format, QStringLiteral("find.format"), u'"' + key + u'"');
        !unknown.isEmpty()) {
        error = unknown;
        return false;
    }
    const QString paragraphKey = QStringLiteral("paragraph_style");
    if (format.contains(paragraphKey)) {
        Id style = qv::core::kNoId;
        if (!readParagraphStyleRef(snapshot, format.value(paragraphKey), style, paragraphKey, error))
            return false;
        const qv::model::ParagraphStyle* found = snapshot.paragraphStyle(style);
        out.paragraphStyle = found ? found->name : QString();
    }
    const QString characterKey = QStringLiteral("character_style");
    if (format.contains(characterKey)) {
        Id style = qv::core::kNoId;
        if (!readCharacterStyleRef(snapshot, format.value(characterKey), style, characterKey, error))
            return false;
        const qv::model::CharacterStyle* found = snapshot.characterStyle(style);
        out.characterStyle = found ? found->name : QString();
    }
    // The font names are taken as they are: a face the document does not know simply matches nothing.
    if (format.contains(QLatin1String("font_family")))
        out.fontFamily = format.value(QLatin1String("font_family")).toString();
    if (format.contains(QLatin1String("font_style")))
        out.fontStyle = format.value(QLatin1String("font_style")).toString();
    const QString sizeKey = QStringLiteral("size");
    if (format.contains(sizeKey)) {
        double size = 0;
        if (!readLength(format.value(sizeKey), size, sizeKey, error))
            return false;
        out.size = size;
    }
    return true;
}

/// The page that shows a laid-out character of the document pages, counted from 1; 0 when the
/// character is not laid out or lies on a master page.
int pageNumberOf(const qv::model::DocumentData& snapshot, const qv::services::TextLocation& location)
{
    if (!location.found || location.overset)
        return 0;
    Id page = location.page;
    if (page == qv::core::kNoId) {
        const qv::model::PageObject* frame = snapshot.object(location.frame.frame);
        page = frame ? frame->page : qv::core::kNoId;
    }
    const int index = page != qv::core::kNoId ? snapshot.pageIndex(page) : -1;
    return index < 0 ? 0 : index + 1;
}

} // namespace findtool

namespace {

/// The JSON of the first `limit` matches, after the layout has settled: story, offsets, text with
/// markers, and the page showing the first character or "overset".
QJsonArray matchesToJson(HeadlessSession& session, int limit, const QList<qv::services::FindMatch>& matches)
{
    session.waitForLayout();
    const qv::services::OpenDocument* open = session.current();
    const std::shared_ptr<const qv::model::DocumentData> snapshot = open->document()->data();
    const std::shared_ptr<const qv::services::LayoutView> view = open->layoutService()->view();
    QJsonArray list;
    for (qsizetype i = 0; i < matches.size() && list.size() < limit; ++i) {
        const qv::services::FindMatch& match = matches.at(i);
        const qv::model::Story* story = snapshot->story(match.story);
        if (!story)
            continue;
        QJsonObject entry {
            { QStringLiteral("story"), idToJson(match.story) },
            { QStringLiteral("start"), match.start },
            { QStringLiteral("length"), match.length },
            { QStringLiteral("text"), textWithMarkers(story->text(match.start, match.length)) },
        };
        if (view) {
            const qv::services::TextLocation location
                = view->locate(match.story, match.start, qv::core::kNoId);
            if (const int page = findtool::pageNumberOf(*snapshot, location); page > 0)
                entry.insert(QStringLiteral("page"), page);
            else if (location.overset)
                entry.insert(QStringLiteral("overset"), true);
        }
        list.append(entry);
    }
    return list;
}

} // namespace

HeadlessSession::Result HeadlessSession::findChange(const QJsonObject& args)
{
    qv::services::OpenDocument* const open = current();
    qv::model::Document& document = *open->document();
    const std::shared_ptr<const qv::model::DocumentData> snapshot = document.data();

    FindChange::Query query;
    ArgReader reader(args);
    query.findText = reader.text(QStringLiteral("find"), QString());
    query.changeText = reader.text(QStringLiteral("change_to"), QString());
    const QString mode = reader.choice(
        QStringLiteral("mode"), { QStringLiteral("text"), QStringLiteral("grep") }, QStringLiteral("text"));
    query.matchCase = reader.boolean(QStringLiteral("match_case"), false);
    query.wholeWord = reader.boolean(QStringLiteral("whole_word"), false);
    query.includeMasterPages = reader.boolean(QStringLiteral("include_master_pages"), false);
    query.includeFootnotes = reader.boolean(QStringLiteral("include_footnotes"), true);
    query.includeLocked = reader.boolean(QStringLiteral("include_locked"), false);
    const int limit
        = reader.integer(QStringLiteral("limit"), findtool::kDefaultLimit, 1, findtool::kMaxLimit);
    if (!reader.ok())
        return Result::failure(reader.error);
    QString error;
    if (!findtool::readFindFormat(*snapshot, args, QStringLiteral("find_format"), query.findFormat, error)
        || !findtool::readFindFormat(
            *snapshot, args, QStringLiteral("change_format"), query.changeFormat, error))
        return Result::failure(error);
    if (!query.hasFindCriteria())
        return Result::failure(QLatin1String(findtool::kNeedsFind));
    const bool replace = args.contains(QLatin1String("change_to")) || !query.changeFormat.isEmpty();
    query.mode = mode == u"grep" ? FindChange::Mode::Grep : FindChange::Mode::Text;
    query.scope = FindChange::Scope::Document;

    qv::model::Selection& selection = *open->selection();
    if (hasArgument(args, QStringLiteral("story")) || hasArgument(args, QStringLiteral("object"))) {
        TextTarget target;
        if (!resolveTextTarget(storyOrObjectArgs(args), target, error))
            return Result::failure(error);
        // The service searches the story of the selection; a caret at its start names it.
        selection.setText(target.story, 0, 0);
        query.scope = FindChange::Scope::Story;
    }

    qv::services::FindContext context = coreSession().findContext();
    context.active = &document;
    FindChange search(context);
    if (!search.setQuery(query)) {
        selection.clear();
        return Result::failure(QStringLiteral("The search cannot be run: %1").arg(search.lastError()));
    }

    if (replace) {
        int changed = 0;
        const Result result = edit(QStringLiteral("Change All"), [&] {
            changed = search.changeAll();
            // A search stopped by its limits, or a change too large to take, changes nothing and
            // says why; it is no "changed": 0.
            if (changed == 0 && !search.lastError().isEmpty())
                return Result::failure(search.lastError());
            return Result::success({ { QStringLiteral("changed"), changed } });
        });
        selection.clear();
        return result;
    }

    const QList<qv::services::FindMatch> matches = search.findAll();
    selection.clear();
    if (!search.lastError().isEmpty())
        return Result::failure(search.lastError());
    return Result::success({
        { QStringLiteral("found"), int(matches.size()) },
        { QStringLiteral("matches"), matchesToJson(*this, limit, matches) },
    });
}

} // namespace qv::headless
