#pragma once

// What can still be shown of a document file whose JSON text is broken: the newest autosave copy
// of that file, else a front part of the file cut at a comma and closed off into valid JSON.

#include "services/session/RecoveryFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::model {
class DocumentData;
struct LoadReport;
} // namespace qv::model

namespace qv::services {

/// Most cut points tried, whatever the size of the file.
inline constexpr int kMaxSalvageTries = 60;
/// Deepest nesting of arrays and objects Qt's JSON parser reads; a cut point deeper than this
/// cannot give a readable candidate, so the scan stops there.
inline constexpr int kJsonNestingLimit = 1024;

/// A place to cut a damaged file: a comma outside strings inside an array or object, and the
/// closing brackets that end every array and object open there, innermost first.
struct SalvageCutPoint
{
    qsizetype position = 0; ///< byte offset of the comma
    QByteArray closers; ///< e.g. "]}" inside the "pages" array of the top-level object
};

/// The cut points the salvage tries, in the order it tries them: from the comma nearest
/// `scanEnd` (the error position; at most the whole file, below 0 nothing) backwards, one by one
/// for 21 tries, then max(1, n / 40) of the n cut points at a time, at most kMaxSalvageTries and
/// never before the first. Commas and brackets inside strings do not count. The file is scanned
/// twice, once to count the cut points and once to rebuild the closers of the tried ones, so
/// memory stays within the tried points whatever the file holds.
QList<SalvageCutPoint> salvageCutPoints(const QByteArray& bytes, qsizetype scanEnd);

/// Reads into `out` what can be had of the damaged file at `path` (its `bytes`, the `failed`
/// report of reading them): the newest of the `recoverable` autosave copies of that same file,
/// else the first cut point that reads as a document of this format with pages. Appends the
/// notes that say what happened; false, `out` untouched, when neither way gives a document. Runs
/// on any thread: it touches nothing but its arguments and the files.
bool salvageDocument(qv::model::DocumentData& out, const QString& path, const QByteArray& bytes,
    const qv::model::LoadReport& failed, const QList<RecoveryEntry>& recoverable, QStringList* notes);

} // namespace qv::services
