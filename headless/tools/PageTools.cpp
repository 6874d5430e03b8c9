// The pages tool: the document's pages listed, and added, deleted, moved, duplicated, resized and
// given margins, masters, numbering sections and spread breaks, each change one undo step "Pages"
// that answers the pages as they are afterwards.

#include "headless/session/HeadlessSession.h"
#include "headless/tools/OperationCall_p.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Enums.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "vocabulary/KeyVocabulary.h"

#include <QSet>

#include <algorithm>

namespace qv::headless {

using qv::core::Id;
using qv::model::DocumentData;

namespace {

/// Most pages one add makes: as many as a new document may have.
constexpr int kPagesMaxAdded = qv::services::NewDocumentSpec::kMaxPages;
/// Column counts a page takes, as in the document settings.
constexpr int kPagesMaxColumns = 216;
/// Highest number a section may start at, as the document's start page number.
constexpr int kPagesMaxSectionStart = 999999;

/// The refreshed pages answer, with the keys that say what was done; the page list only when
/// the answer is kept (a step of a batch whose answers are full drops it).
QJsonObject pagesAnswer(const DocumentData& snapshot, bool listPages, const QJsonObject& extra = {})
{
    QJsonObject answer = extra;
    answer.insert(QStringLiteral("page_count"), int(snapshot.pages.size()));
    if (!listPages)
        return answer;
    QJsonArray pages;
    for (int i = 0; i < snapshot.pages.size(); ++i)
        pages.append(HeadlessSession::pageToJson(snapshot, i));
    answer.insert(QStringLiteral("pages"), pages);
    return answer;
}

/// The page numbers (1 = the first) of document pages, in list order.
QJsonArray pageNumbersOf(const DocumentData& snapshot, const QList<Id>& pages)
{
    QJsonArray numbers;
    for (const Id page : pages)
        numbers.append(snapshot.pageIndex(page) + 1);
    return numbers;
}

/// The numbering section a "section" object describes, built on the one that starts on `page`
/// (or the default one); false with the message.
bool sectionFromJson(const QJsonObject& object, const qv::model::Page& page, qv::model::Section& out, QString& error)
{
    error = vocabulary::unknownKeyErrorFor(object, QStringLiteral("section"), QStringLiteral("\"section\""));
    if (!error.isEmpty())
        return false;
    const qv::model::Section base = page.section.value_or(qv::model::Section {});
    out = base;
    ArgReader reader(object);
    out.startAt = reader.integer(QStringLiteral("start_at"), base.startAt, 1, kPagesMaxSectionStart);
    // A new start number ends a continuation, and a new prefix is meant to be seen.
    out.continueNumbering = reader.boolean(
        QStringLiteral("continue"), reader.has(QStringLiteral("start_at")) ? false : base.continueNumbering);
    out.prefix = reader.text(QStringLiteral("prefix"), base.prefix);
    out.includePrefix = reader.boolean(
        QStringLiteral("include_prefix"), reader.has(QStringLiteral("prefix")) ? true : base.includePrefix);
    out.marker = reader.text(QStringLiteral("marker"), base.marker);
    if (!reader.ok()) {
        error = reader.error;
        return false;
    }
    return !object.contains(u"style")
        || readEnumValue(object.value(u"style"), out.style, QStringLiteral("section.style"), error);
}

/// One editing call of the pages tool, run inside the session's edit.
class PagesCall : public OperationCall
{
public:
    PagesCall(HeadlessSession& session, const QJsonObject& args)
        : OperationCall(session, args)
    { }

    /// Runs the operation named as the tool's list writes it.
    Result run(const QString& operation)
    {
        if (operation == QLatin1String("add") || operation == QLatin1String("insert"))
            return add();
        if (!m_reader.has(QStringLiteral("pages")))
            return Result::failure(
                QStringLiteral("pages op %1 needs \"pages\": the page(s) it applies to.").arg(operation));
        QString error;
        m_pages = m_session.resolvePages(m_args.value(u"pages"), error);
        if (m_pages.isEmpty())
            return Result::failure(error);
        static const QList<QPair<QString, Result (PagesCall::*)()>> operations {
            { QStringLiteral("delete"), &PagesCall::remove },
            { QStringLiteral("move"), &PagesCall::move },
            { QStringLiteral("duplicate"), &PagesCall::duplicate },
            { QStringLiteral("resize"), &PagesCall::resize },
            { QStringLiteral("margins"), &PagesCall::margins },
            { QStringLiteral("apply_master"), &PagesCall::applyMaster },
            { QStringLiteral("section"), &PagesCall::section },
            { QStringLiteral("keep_with_previous"), &PagesCall::keepWithPrevious },
        };
        for (const auto& [name, method] : operations) {
            if (name == operation)
                return (this->*method)();
        }
        return Result::failure({});
    }

private:
    Result answer(const QJsonObject& extra = {}) const
    {
        return Result::success(pagesAnswer(*m_document.data(), m_session.answerKept(), extra));
    }

    Result add()
    {
        const int count = m_reader.integer(QStringLiteral("count"), 1, 1, kPagesMaxAdded);
        if (!m_reader.ok())
            return readerFailure();
        const std::shared_ptr<const DocumentData> snapshot = m_document.data();
        int at = -1;
        // New pages take the master of the page they follow; in front of the first page, its master.
        Id master = snapshot->pages.constLast().master;
        QString error;
        if (m_reader.has(QStringLiteral("before"))) {
            const Id before = m_session.resolvePage(m_args.value(u"before"), error);
            if (before == qv::core::kNoId)
                return Result::failure(error);
            at = snapshot->pageIndex(before);
            master = snapshot->pages.at(std::max(0, at - 1)).master;
        }
        if (!readMasterRef(QStringLiteral("master"), master, master, error))
            return Result::failure(error);
        const QList<Id> added = m_document.insertPages(at, count, master);
        if (added.isEmpty())
            return refusal();
        return answer({ { QStringLiteral("added"), pageNumbersOf(*m_document.data(), added) } });
    }

    Result remove()
    {
        if (!m_document.deletePages(m_pages))
            return refusal();
        return answer({ { QStringLiteral("deleted"), int(m_pages.size()) } });
    }

    Result move()
    {
        const std::shared_ptr<const DocumentData> snapshot = m_document.data();
        const QSet<Id> moving(m_pages.cbegin(), m_pages.cend());
        QList<Id> remaining;
        for (const qv::model::Page& page : snapshot->pages) {
            if (!moving.contains(page.id))
                remaining.append(page.id);
        }
        int target = int(remaining.size());
        if (m_reader.has(QStringLiteral("before"))) {
            QString error;
            const Id before = m_session.resolvePage(m_args.value(u"before"), error);
            if (before == qv::core::kNoId)
                return Result::failure(error);
            if (moving.contains(before))
                return Result::failure(QStringLiteral("\"before\" must be a page that is not being moved."));
            target = int(remaining.indexOf(before));
        }
        if (!m_document.movePages(m_pages, target))
            return refusal();
        return answer({ { QStringLiteral("moved"), pageNumbersOf(*m_document.data(), m_pages) } });
    }

    Result duplicate()
    {
        const QList<Id> added = m_document.duplicatePages(m_pages);
        if (added.isEmpty())
            return refusal();
        return answer({ { QStringLiteral("added"), pageNumbersOf(*m_document.data(), added) } });
    }

    Result resize()
    {
        const bool hasWidth = m_reader.has(QStringLiteral("width"));
        const bool hasHeight = m_reader.has(QStringLiteral("height"));
        if (hasWidth != hasHeight)
            return Result::failure(
                QStringLiteral("resize needs both \"width\" and \"height\" (or neither: back to the document size)."));
        std::optional<QSizeF> size;
        if (hasWidth) {
            const double height = m_reader.length(QStringLiteral("height"), 0);
            const double width = m_reader.length(QStringLiteral("width"), 0);
            if (!m_reader.ok())
                return readerFailure();
            // Written as "not at least" so that a side that is no number fails too.
            constexpr double minSide = qv::services::NewDocumentSpec::kMinPageSide;
            if (!(width >= minSide) || !(height >= minSide))
                return Result::failure(QStringLiteral("A page must be at least 12 pt wide and high."));
            // The document settings and new documents stop at 216 in; so does a page of its own.
            constexpr double maxSide = qv::services::NewDocumentSpec::kMaxPageSide;
            if (width > maxSide || height > maxSide)
                return Result::failure(QStringLiteral("The page must be between 12 pt and 216 in wide and high."));
            size = QSizeF(width, height);
        }
        if (!m_document.setPageSize(m_pages, size))
            return refusal();
        return answer();
    }

    Result margins()
    {
        const qv::model::Page& first = *m_document.data()->page(m_pages.constFirst());
        const qv::core::Sides margins = m_reader.sides(QStringLiteral("margins"), first.margins);
        qv::model::Columns columns;
        columns.count = m_reader.integer(QStringLiteral("columns"), first.columns.count, 1, kPagesMaxColumns);
        columns.gutter = m_reader.length(QStringLiteral("column_gutter"), first.columns.gutter);
        if (!m_reader.ok())
            return readerFailure();
        // The rules of a new document's margins and gutter; a page has no bleed or slug of its own.
        const QString spacing = qv::services::NewDocumentSpec::validateSpacing(columns.gutter, margins, {}, {});
        if (!spacing.isEmpty())
            return Result::failure(spacing);
        if (!m_document.setMarginsAndColumns(m_pages, margins, columns))
            return refusal();
        return answer();
    }

    Result applyMaster()
    {
        if (!m_reader.has(QStringLiteral("master")))
            return Result::failure(QStringLiteral("apply_master needs \"master\" (null = no master)."));
        Id master = qv::core::kNoId;
        QString error;
        if (!readMasterRef(QStringLiteral("master"), qv::core::kNoId, master, error))
            return Result::failure(error);
        if (!m_document.applyMaster(m_pages, master))
            return refusal();
        return answer();
    }

    Result keepWithPrevious()
    {
        const bool keep = m_reader.boolean(QStringLiteral("keep"), true);
        if (!m_reader.ok())
            return readerFailure();
        if (m_document.data()->settings.allowShuffle)
            return Result::failure(QStringLiteral(
                "keep_with_previous works when shuffling is off: document_settings { \"allow_shuffle\": false } first."));
        // A refusal without a message is a page that already is as asked.
        if (!m_document.setSpreadBreak(m_pages, keep) && !m_document.lastError().isEmpty())
            return refusal();
        return answer();
    }

    Result section()
    {
        if (!m_reader.has(QStringLiteral("section")))
            return Result::failure(QStringLiteral(
                "section needs \"section\": { style , start_at , continue , prefix , include_prefix , marker } or null."));
        const QJsonValue value = m_args.value(u"section");
        if (!value.isNull() && !value.isObject())
            return Result::failure(QStringLiteral("\"section\" must be an object or null."));
        for (const Id page : m_pages) {
            std::optional<qv::model::Section> options;
            if (value.isObject()) {
                qv::model::Section built;
                QString error;
                if (!sectionFromJson(value.toObject(), *m_document.data()->page(page), built, error))
                    return Result::failure(error);
                options = built;
            }
            if (!m_document.setSectionOptions(page, options))
                return refusal();
        }
        return answer();
    }

    QList<Id> m_pages;
};

} // namespace

HeadlessSession::Result HeadlessSession::pages(const QJsonObject& args)
{
    static const QStringList operations { QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("insert"),
        QStringLiteral("delete"), QStringLiteral("move"), QStringLiteral("duplicate"), QStringLiteral("resize"),
        QStringLiteral("margins"), QStringLiteral("apply_master"), QStringLiteral("section"),
        QStringLiteral("keep_with_previous") };
    QString error;
    const QString operation = readOperation(args, operations, error);
    if (operation.isEmpty())
        return Result::failure(error);
    if (operation == QLatin1String("list"))
        return Result::success(pagesAnswer(*document()->data(), true));
    return edit(QStringLiteral("Pages"), [&] { return PagesCall(*this, args).run(operation); });
}

} // namespace qv::headless
