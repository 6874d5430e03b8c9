// The guides tool: the ruler guides of a page, a master page or the whole document listed, and
// added, changed and deleted, each change one undo step "Guides".

#include "headless/session/HeadlessSession.h"
#include "headless/tools/OperationCall_p.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Readers.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"

#include <QSet>

namespace qv::headless {

using qv::core::Id;
using qv::model::DocumentData;

namespace {

/// Most guides one call adds or changes: each is a step of its own inside the call's one.
constexpr int kGuidesMaxPerCall = 10000;

/// The refusal of a list longer than kGuidesMaxPerCall.
QString tooManyGuidesMessage()
{
    return QStringLiteral("One call adds or changes at most %1 guides.").arg(kGuidesMaxPerCall);
}

/// The guides answer: the guides of `page`, or of the whole document for 0, with the keys that
/// say what was done.
QJsonObject guidesAnswer(const DocumentData& snapshot, Id page, const QJsonObject& extra = {})
{
    QJsonArray guides;
    for (const qv::model::Guide& guide : snapshot.guides) {
        if (page != qv::core::kNoId && guide.page != page)
            continue;
        QJsonObject json {
            { QStringLiteral("id"), idToJson(guide.id) },
            { QStringLiteral("orientation"),
                guide.orientation == qv::model::Orientation::vertical ? QStringLiteral("vertical")
                                                                      : QStringLiteral("horizontal") },
            { QStringLiteral("position"), roundForJson(guide.position) },
            { QStringLiteral("spread"), guide.spread },
            { QStringLiteral("locked"), guide.locked },
            { QStringLiteral("color"), guide.color.isValid() ? QJsonValue(guide.color.name()) : QJsonValue() },
        };
        if (const qv::model::Layer* layer = snapshot.layer(guide.layer))
            json.insert(QStringLiteral("layer"), layer->name);
        if (const int index = snapshot.pageIndex(guide.page); index >= 0)
            json.insert(QStringLiteral("page"), index + 1);
        else
            json.insert(QStringLiteral("master_page_id"), idToJson(guide.page));
        guides.append(json);
    }
    QJsonObject answer = extra;
    answer.insert(QStringLiteral("guides"), guides);
    return answer;
}

/// The options of add and modify read onto `guide`; false with the message in `error`.
bool readGuideOptions(const HeadlessSession& session, ArgReader& reader, QString& error, qv::model::Guide& guide)
{
    if (reader.has(QStringLiteral("color"))) {
        const QJsonValue color = reader.args->value(u"color");
        // An invalid colour is the document's guide colour.
        if (color.isNull())
            guide.color = QColor();
        else if (!readRgbColor(color, guide.color, QStringLiteral("color"), error))
            return false;
    }
    guide.locked = reader.boolean(QStringLiteral("locked"), guide.locked);
    if (reader.has(QStringLiteral("layer"))) {
        const Id layer = session.resolveLayer(reader.args->value(u"layer"), error);
        if (layer == qv::core::kNoId)
            return false;
        guide.layer = layer;
    }
    if (!reader.ok()) {
        error = reader.error;
        return false;
    }
    return true;
}

/// The refusal of a list entry that names no guide.
QString noGuideMessage(const QJsonValue& entry)
{
    return QStringLiteral("There is no guide %1.").arg(valueText(entry));
}

/// The guide a list entry names: a JSON number that is a guide's id; null with the message.
const qv::model::Guide* guideOf(const DocumentData& snapshot, const QJsonValue& entry, QString& error)
{
    const std::optional<Id> id = idFromJson(entry);
    const qv::model::Guide* guide = id ? snapshot.guide(*id) : nullptr;
    if (!guide)
        error = noGuideMessage(entry);
    return guide;
}

/// One editing call of the guides tool on the call's page (0: none named), run inside the
/// session's edit.
class GuidesCall : public OperationCall
{
public:
    GuidesCall(HeadlessSession& session, const QJsonObject& args, Id page)
        : OperationCall(session, args)
        , m_page(page)
    { }

    /// Runs the operation named as the tool's list writes it.
    Result run(const QString& operation)
    {
        if (operation == QLatin1String("add"))
            return add();
        return operation == QLatin1String("modify") ? modify() : remove();
    }

private:
    Result answer(const QJsonObject& extra) const
    {
        return Result::success(guidesAnswer(*m_document.data(), m_page, extra));
    }

    Result add()
    {
        const QString orientation = m_reader.choice(
            QStringLiteral("orientation"), { QStringLiteral("vertical"), QStringLiteral("horizontal") }, QStringLiteral("vertical"));
        const bool spread = m_reader.boolean(QStringLiteral("spread"), false);
        if (!m_reader.ok())
            return readerFailure();
        QJsonArray positions = toArray(m_args.value(u"positions"));
        if (m_reader.has(QStringLiteral("position")))
            positions.prepend(m_args.value(u"position"));
        if (positions.isEmpty())
            return Result::failure(QStringLiteral("add needs \"position\" or \"positions\"."));
        if (positions.size() > kGuidesMaxPerCall)
            return Result::failure(tooManyGuidesMessage());
        const Id page = m_page != qv::core::kNoId ? m_page : m_document.data()->pages.constFirst().id;
        QList<Id> created;
        QString error;
        for (const QJsonValue position : std::as_const(positions)) {
            qv::model::Guide guide;
            guide.page = page;
            guide.spread = spread;
            guide.orientation = orientation == QLatin1String("vertical") ? qv::model::Orientation::vertical
                                                                         : qv::model::Orientation::horizontal;
            if (!readLength(position, guide.position, QStringLiteral("position"), error)
                || !readGuideOptions(m_session, m_reader, error, guide))
                return Result::failure(error);
            const Id id = m_document.addGuide(guide);
            if (id == qv::core::kNoId)
                return refusal();
            created.append(id);
        }
        return answer({ { QStringLiteral("created"), idsToJson(created) } });
    }

    Result modify()
    {
        const QJsonArray entries = toArray(m_args.value(u"guides"));
        if (entries.isEmpty())
            return Result::failure(QStringLiteral("modify needs \"guides\": the guide ids."));
        if (entries.size() > kGuidesMaxPerCall)
            return Result::failure(tooManyGuidesMessage());
        QList<Id> modified;
        QString error;
        for (const QJsonValue entry : entries) {
            const qv::model::Guide* stored = guideOf(*m_document.data(), entry, error);
            if (!stored)
                return Result::failure(error);
            qv::model::Guide guide = *stored;
            if (m_reader.has(QStringLiteral("position"))
                && !readLength(m_args.value(u"position"), guide.position, QStringLiteral("position"), error))
                return Result::failure(error);
            if (!readGuideOptions(m_session, m_reader, error, guide))
                return Result::failure(error);
            // A refusal without a message is a guide that already is as asked.
            if (!m_document.moveGuide(guide) && !m_document.lastError().isEmpty())
                return refusal();
            modified.append(guide.id);
        }
        return answer({ { QStringLiteral("modified"), idsToJson(modified) } });
    }

    Result remove()
    {
        const std::shared_ptr<const DocumentData> snapshot = m_document.data();
        QList<Id> doomed;
        if (!m_reader.has(QStringLiteral("guides"))) {
            for (const qv::model::Guide& guide : snapshot->guides) {
                if (m_page == qv::core::kNoId || guide.page == m_page)
                    doomed.append(guide.id);
            }
        } else {
            // Looked up in a set, and repeats dropped: the document looks each listed id up in
            // its whole guide list.
            QSet<Id> known;
            for (const qv::model::Guide& guide : snapshot->guides)
                known.insert(guide.id);
            QSet<Id> listed;
            for (const QJsonValue entry : toArray(m_args.value(u"guides"))) {
                const std::optional<Id> id = idFromJson(entry);
                if (!id || !known.contains(*id))
                    return Result::failure(noGuideMessage(entry));
                if (!listed.contains(*id)) {
                    listed.insert(*id);
                    doomed.append(*id);
                }
            }
        }
        if (!doomed.isEmpty() && !m_document.deleteGuides(doomed))
            return refusal();
        return answer({ { QStringLiteral("deleted"), int(doomed.size()) } });
    }

    Id m_page;
};

} // namespace

HeadlessSession::Result HeadlessSession::guides(const QJsonObject& args)
{
    static const QStringList operations { QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("modify"),
        QStringLiteral("delete") };
    QString error;
    const QString operation = readOperation(args, operations, error);
    if (operation.isEmpty())
        return Result::failure(error);
    // "page" or "master" names the guides' page for every operation; neither names none.
    Id page = qv::core::kNoId;
    if (args.contains(u"page") || args.contains(u"master")) {
        page = resolvePageOrMaster(args, qv::core::kNoId, error);
        if (page == qv::core::kNoId)
            return Result::failure(error);
    }
    if (operation == QLatin1String("list"))
        return Result::success(guidesAnswer(*document()->data(), page));
    return edit(QStringLiteral("Guides"), [&] { return GuidesCall(*this, args, page).run(operation); });
}

} // namespace qv::headless
