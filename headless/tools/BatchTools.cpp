// The batch, undo and redo tools: several editing calls as one undo step, all or nothing, and
// whole steps taken back and restored.

#include "headless/session/HeadlessSession.h"

#include "core/MemoryReserve.h"
#include "headless/args/ArgReader.h"
#include "model/document/Document.h"
#include "services/UndoMacro.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "vocabulary/KeyVocabulary.h"
#include "vocabulary/ToolDefinitions.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qv::headless {

namespace {

constexpr char kBatchTool[] = "batch";
constexpr char kDefaultBatchName[] = "Batch";
/// Most steps one undo or redo call takes: far more than an agent means, and a bound on the work.
constexpr int kMaxUndoSteps = 1000;
/// The most the answers of a batch's steps keep, as compact JSON: what one answer may hold. A
/// batch of a few thousand steps that each answer the whole page list would otherwise hold steps
/// times pages.
constexpr qsizetype kMaxKeptStepAnswerBytes = vocabulary::kMaxAnswerDataBytes;

/// The results of a batch's steps, each answer kept while they all stay within the bound; the
/// steps after the first one past it are listed without their answers, which are dropped at once.
class StepResults
{
public:
    /// Adds the `number`-th step (from 1) of `tool` with its answer.
    void add(int number, const QString& tool, const QJsonObject& answer)
    {
        QJsonObject entry { { QStringLiteral("step"), number }, { QStringLiteral("tool"), tool } };
        if (!m_full) {
            m_keptBytes += QJsonDocument(answer).toJson(QJsonDocument::Compact).size();
            m_full = m_keptBytes > kMaxKeptStepAnswerBytes;
        }
        if (m_full) {
            ++m_leftOut;
            m_firstLeftOut = m_firstLeftOut ? m_firstLeftOut : number;
        } else {
            entry.insert(QStringLiteral("result"), answer);
        }
        m_steps.append(entry);
    }

    /// True once the answers kept are full: the answers of the steps after are dropped.
    bool full() const { return m_full; }

    /// The batch's answer.
    QJsonObject answer() const
    {
        QJsonObject answer {
            { QStringLiteral("batch"), QStringLiteral("done as one undo step") },
            { QStringLiteral("steps"), m_steps },
        };
        if (m_leftOut > 0) {
            answer.insert(QStringLiteral("results_left_out"), m_leftOut);
            answer.insert(QStringLiteral("note"),
                QStringLiteral("The answers from step %1 on are left out: with them the answer would not fit "
                               "one message. Ask the reading tools for what the steps made.")
                    .arg(m_firstLeftOut));
        }
        return answer;
    }

private:
    QJsonArray m_steps;
    qsizetype m_keptBytes = 0;
    bool m_full = false;
    int m_leftOut = 0;
    int m_firstLeftOut = 0;
};

/// The tools a batch may run as steps: the editing tools of the tool table in table order, the
/// batch itself left out. Built once.
const QStringList& batchStepTools()
{
    static const QStringList tools = [] {
        QStringList names;
        for (const vocabulary::ToolDefinition& tool : vocabulary::toolDefinitions()) {
            if (tool.editing && tool.name != QLatin1String(kBatchTool))
                names.append(tool.name);
        }
        return names;
    }();
    return tools;
}

/// Puts the batch depth and the flag of dropped answers back however the batch ends, a thrown
/// exception included.
class BatchDepth
{
public:
    BatchDepth(int& depth, bool& answersFull)
        : m_depth(depth)
        , m_answersFull(answersFull)
    {
        ++m_depth;
    }
    ~BatchDepth()
    {
        --m_depth;
        m_answersFull = false;
    }
    BatchDepth(const BatchDepth&) = delete;
    BatchDepth& operator=(const BatchDepth&) = delete;

private:
    int& m_depth;
    bool& m_answersFull;
};

} // namespace

bool HeadlessSession::checkBatchSteps(
    const QJsonArray& operations, QList<QPair<QString, QJsonObject>>& steps, Result& refusal) const
{
    for (qsizetype i = 0; i < operations.size(); ++i) {
        const QString n = QString::number(i + 1);
        const QJsonValue element = operations.at(i);
        if (!element.isObject()) {
            refusal = Result::failure(
                QStringLiteral("Step %1 must be { \"tool\": name, \"arguments\": {...} }.").arg(n));
            return false;
        }
        const QJsonObject step = element.toObject();
        if (const QString unknown = vocabulary::unknownKeyErrorFor(
                step, QStringLiteral("batch.operation"), QStringLiteral("step %1").arg(n));
            !unknown.isEmpty()) {
            refusal = Result::failure(unknown);
            return false;
        }
        const QString tool = step.value(QLatin1String("tool")).toString();
        if (!batchStepTools().contains(tool)) {
            refusal = Result::failure(
                QStringLiteral("Step %1: \"%2\" cannot be part of a batch. Batch steps: %3.")
                    .arg(n, tool, vocabulary::joinWithCommas(batchStepTools())));
            return false;
        }
        const QJsonValue arguments = step.value(QLatin1String("arguments"));
        if (!arguments.isUndefined() && !arguments.isObject()) {
            refusal = Result::failure(QStringLiteral("Step %1: \"arguments\" must be an object.").arg(n));
            return false;
        }
        if (const QString invalid = validateArguments(tool, arguments.toObject()); !invalid.isEmpty()) {
            refusal = Result::failure(QStringLiteral("Step %1 (%2): %3").arg(n, tool, invalid));
            return false;
        }
        steps.append({ tool, arguments.toObject() });
    }
    return true;
}

HeadlessSession::Result HeadlessSession::batch(const QJsonObject& args)
{
    if (inBatch())
        return Result::failure(QStringLiteral("A batch cannot be part of a batch."));
    qv::services::OpenDocument* const open = current();
    if (open->document()->isReadOnly())
        return readOnlyResult(*open);

    ArgReader reader(args);
    const QString name = reader.text(QStringLiteral("name"), QLatin1String(kDefaultBatchName)).trimmed();
    if (!reader.ok())
        return Result::failure(reader.error);
    const QString undoName = name.isEmpty() ? QLatin1String(kDefaultBatchName) : name;
    const QJsonValue operations = args.value(QLatin1String("operations"));
    if (!operations.isArray() || operations.toArray().isEmpty())
        return Result::failure(
            QStringLiteral("\"operations\" is a list of { \"tool\": name, \"arguments\": {...} }."));

    QList<QPair<QString, QJsonObject>> steps;
    Result refusal;
    if (!checkBatchSteps(operations.toArray(), steps, refusal))
        return refusal;

    // Immediate mode: each step sees its own signals delivered (links, the layout when a step
    // reads it) before the next.
    qv::services::UndoMacro macro(*open->document(), undoName, qv::services::UndoMacro::kImmediate);
    StepResults results;
    {
        // The layout is composed when a step reads it and once at the end, not after every
        // step: a layout a step's change made and no one read would be work and memory that
        // grow with the steps times the document's size.
        qv::services::LayoutHold layoutHold(*open->layoutService());
        const BatchDepth depth(m_batchDepth, m_batchAnswersFull);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            m_batchAnswersFull = results.full();
            Result step = call(steps.at(i).first, steps.at(i).second);
            // A step that got its memory from the reserve stands, but the batch stops there: the
            // next step would run out where nothing can take it back.
            if (step.ok() && qv::core::MemoryReserve::isSpent())
                step = Result::failure(QLatin1String(kOutOfMemoryMessage));
            if (!step.ok()) {
                macro.cancel();
                return Result::failure(QStringLiteral("Step %1 (%2) failed, so nothing was changed: %3")
                        .arg(QString::number(i + 1), steps.at(i).first, step.error));
            }
            results.add(int(i + 1), steps.at(i).first, step.data);
        }
        // What the steps changed is laid out, and frames auto-sized, inside the batch's step.
        if (!layoutHold.release()) {
            macro.cancel();
            return Result::failure(QLatin1String(kOutOfMemoryMessage));
        }
    }
    macro.commit();
    return Result::success(results.answer());
}

HeadlessSession::Result HeadlessSession::undoRedo(const QJsonObject& args, bool redo)
{
    ArgReader reader(args);
    const int steps = reader.integer(QStringLiteral("steps"), 1, 1, kMaxUndoSteps);
    if (!reader.ok())
        return Result::failure(reader.error);

    qv::services::OpenDocument& open = *current();
    QJsonArray labels;
    for (int i = 0; i < steps; ++i) {
        if (!(redo ? open.canRedo() : open.canUndo()))
            break;
        const QString label = redo ? open.redoText() : open.undoText();
        if (!(redo ? open.redo() : open.undo()))
            break;
        labels.append(label);
    }
    if (labels.isEmpty())
        return Result::failure(redo ? QStringLiteral("There is nothing to redo.")
                                    : QStringLiteral("There is nothing to undo."));
    return Result::success({
        { redo ? QStringLiteral("redone") : QStringLiteral("undone"), labels },
        { QStringLiteral("can_undo"), open.canUndo() },
        { QStringLiteral("can_redo"), open.canRedo() },
        { QStringLiteral("modified"), open.isModified() },
    });
}

} // namespace qv::headless
