#include "services/session/Salvage.h"

#include "core/CheckedLists.h"
#include "io/files/RegularFile.h"
#include "model/LoadReport.h"
#include "model/format/DocumentEnvelope.h"
#include "model/snapshot/DocumentData.h"
#include "services/files/DocumentFiles.h"
#include "services/session/SessionLimits.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>

namespace qv::services {

namespace {

/// Tries that step back one cut point at a time before the steps grow.
constexpr int kSingleStepTries = 21;
/// The later steps move back this fraction of the cut points at once.
constexpr qsizetype kStepDivisor = 40;

QString trSalvage(const char* text)
{
    return QCoreApplication::translate("qv::services::Session", text);
}

/// Walks the bytes before `end` as JSON text, calling `onCut(index, position, closers)` for each
/// comma outside strings inside an array or object (`closers` read from the top of the stack
/// down, innermost first, built only when `wanted(index)` says so). Stops where the nesting
/// would pass what the parser reads. Returns the number of cut points.
template<typename Wanted, typename OnCut>
qsizetype scanCutPoints(const QByteArray& bytes, qsizetype end, Wanted&& wanted, OnCut&& onCut)
{
    QByteArray stack; // closers, innermost last
    bool inString = false;
    bool escaped = false;
    qsizetype count = 0;
    const char* const data = bytes.constData();
    for (qsizetype i = 0; i < end; ++i) {
        const char c = data[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            if (stack.size() >= kJsonNestingLimit)
                return count;
            stack.append(c == '{' ? '}' : ']');
            break;
        case '}':
        case ']':
            if (!stack.isEmpty())
                stack.chop(1);
            break;
        case ',':
            if (stack.isEmpty())
                break;
            if (wanted(count)) {
                QByteArray closers(stack.size(), Qt::Uninitialized);
                std::reverse_copy(stack.cbegin(), stack.cend(), closers.begin());
                onCut(count, i, std::move(closers));
            }
            ++count;
            break;
        default:
            break;
        }
    }
    return count;
}

/// The indices of the cut points to try among `count`, in the order they are tried.
QList<qsizetype> triedIndices(qsizetype count)
{
    QList<qsizetype> indices;
    qsizetype index = count - 1;
    for (int tried = 1; index >= 0 && tried <= kMaxSalvageTries; ++tried) {
        indices.append(index);
        if (index == 0)
            break;
        const qsizetype step = tried < kSingleStepTries ? 1 : std::max<qsizetype>(1, count / kStepDivisor);
        index = std::max<qsizetype>(0, index - step);
    }
    return indices;
}

/// Where the read failed, for the first note.
QString locationText(const qv::model::LoadReport& report)
{
    if (report.errorLine < 1)
        return trSalvage("byte %1").arg(report.errorOffset);
    return trSalvage("line %1, column %2").arg(report.errorLine).arg(report.errorColumn);
}

QString damageNote(const qv::model::LoadReport& failed)
{
    return trSalvage("The file is damaged at %1 (%2).").arg(locationText(failed), failed.message);
}

/// Step one: the newest autosave copy of the same file, when one reads.
bool loadAutosaveCopy(qv::model::DocumentData& out, const QString& path, const QString& folder,
    const qv::model::LoadReport& failed, const QList<RecoveryEntry>& recoverable, QStringList* notes)
{
    const RecoveryEntry* newest = nullptr;
    for (const RecoveryEntry& entry : recoverable) {
        if (entry.originalPath.isEmpty() || !sameFile(entry.originalPath, path))
            continue;
        if (!newest || entry.autosavedAt > newest->autosavedAt)
            newest = &entry;
    }
    QByteArray copy;
    if (!newest
        || io::readRegularFile(newest->recoveryFile, kMaxDocumentFileBytes, &copy, nullptr)
            != io::FileReadStatus::ok)
        return false;
    qv::model::LoadReport report;
    if (!qv::model::readDocument(copy, out, &report, folder))
        return false;
    notes->append(damageNote(failed));
    notes->append(trSalvage("Shown instead: the autosave of %1.")
                      .arg(QLocale().toString(newest->autosavedAt, QLocale::ShortFormat)));
    notes->append(report.warnings);
    return true;
}

/// One cut-back candidate: the object it parses to, checked for the format and pages, with a
/// lost version put back; false when it is not a document of this format.
bool candidateObject(
    const QByteArray& bytes, const SalvageCutPoint& cut, QJsonObject* object, bool* versionLost)
{
    const QByteArray candidate = bytes.left(cut.position) + '\n' + cut.closers;
    const QJsonDocument json = QJsonDocument::fromJson(candidate);
    if (!json.isObject())
        return false;
    *object = json.object();
    const QJsonValue pages = object->value(QStringLiteral("pages"));
    const QJsonValue format = object->value(QStringLiteral("format"));
    if (!pages.isArray() || pages.toArray().isEmpty() || !format.isString()
        || format.toString() != QLatin1String(qv::model::kDocumentFormatName))
        return false;
    *versionLost = !object->contains(QStringLiteral("version"));
    if (*versionLost)
        object->insert(QStringLiteral("version"), 1);
    return true;
}

/// Step two: the front part of the file before a cut point.
bool loadCutBack(qv::model::DocumentData& out, const QByteArray& bytes, const QString& folder,
    const qv::model::LoadReport& failed, QStringList* notes)
{
    const qsizetype scanEnd = std::min<qsizetype>(failed.errorOffset, bytes.size());
    for (const SalvageCutPoint& cut : salvageCutPoints(bytes, scanEnd)) {
        QJsonObject object;
        bool versionLost = false;
        if (!candidateObject(bytes, cut, &object, &versionLost))
            continue;
        qv::model::LoadReport report;
        qv::model::DocumentData candidate;
        if (!qv::model::readDocument(QJsonDocument(object).toJson(QJsonDocument::Compact), candidate, &report, folder)
            || candidate.pages.isEmpty())
            continue;
        out = std::move(candidate);
        if (versionLost)
            report.warnings.prepend(
                trSalvage("The file's version number was lost; the current format is assumed."));
        const int share = bytes.isEmpty() ? 0 : int(double(cut.position) * 100.0 / double(bytes.size()));
        notes->append(damageNote(failed));
        notes->append(trSalvage(
            "Recovered: the first %1 % of the file (%2 of %3 bytes). Everything after that point is lost.")
                          .arg(share)
                          .arg(cut.position)
                          .arg(bytes.size()));
        notes->append(report.warnings);
        return true;
    }
    return false;
}

} // namespace

QList<SalvageCutPoint> salvageCutPoints(const QByteArray& bytes, qsizetype scanEnd)
{
    const qsizetype end = std::clamp<qsizetype>(scanEnd, 0, bytes.size());
    const qsizetype count = scanCutPoints(
        bytes, end, [](qsizetype) { return false; }, [](qsizetype, qsizetype, QByteArray&&) {});
    const QList<qsizetype> indices = triedIndices(count);
    if (indices.isEmpty())
        return {};
    // The tried indices run downwards: the cut point of index i lands at slot of its rank.
    const qsizetype lowest = indices.constLast();
    QList<SalvageCutPoint> cuts = qv::core::sizedList<SalvageCutPoint>(indices.size());
    scanCutPoints(
        bytes, end,
        [&](qsizetype index) {
            return index >= lowest && std::binary_search(indices.crbegin(), indices.crend(), index);
        },
        [&](qsizetype index, qsizetype position, QByteArray&& closers) {
            const auto slot = std::lower_bound(indices.crbegin(), indices.crend(), index);
            SalvageCutPoint& cut = cuts[indices.size() - 1 - (slot - indices.crbegin())];
            cut.position = position;
            cut.closers = std::move(closers);
        });
    return cuts;
}

bool salvageDocument(qv::model::DocumentData& out, const QString& path, const QByteArray& bytes,
    const qv::model::LoadReport& failed, const QList<RecoveryEntry>& recoverable, QStringList* notes)
{
    const QString folder = QFileInfo(path).absolutePath();
    return loadAutosaveCopy(out, path, folder, failed, recoverable, notes)
        || loadCutBack(out, bytes, folder, failed, notes);
}

} // namespace qv::services
