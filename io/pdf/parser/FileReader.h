#pragma once

// Reading a whole PDF file: the one way in for the finisher, the self-check and the tests.

#include "io/pdf/objects/Document.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace qv::io::pdf {

/// Replaces the document's content with the file's objects and trailer. The cross-reference table
/// and the tables of earlier revisions it chains to are read, newest entry first; with `repair`, an
/// unreadable table, or one with a wrong offset, is rebuilt by scanning for objects, and streams of
/// unusable length end before "endstream". On failure `error` (when not null) gets the reason. A read
/// with repair that had to repair something puts into `damage` (when not null) the reason a read
/// without repair would have failed with, and clears it otherwise.
bool readPdfFile(
    const QByteArray& data, Document& document, QString* error, bool repair, QString* damage = nullptr);
/// As readPdfFile, but the streams, and the numbers, keywords and escape-free names of the objects,
/// point into `data` instead of copying it, so a file that is only looked at or rewritten is not held
/// twice: `data` must outlive the document unchanged. `partRead`, when given, is called after every
/// few thousand objects read, for bytes mapped from a file to leave memory as the read goes on.
bool readPdfFileInPlace(const QByteArray& data, Document& document, QString* error, bool repair,
    QString* damage = nullptr, const std::function<void()>& partRead = {});
bool readPdfFileInPlace(QByteArray&&, Document&, QString*, bool, QString* = nullptr,
    const std::function<void()>& = {}) = delete;
/// As readPdfFileInPlace, reading every object once to check it (with the same repairs and failures)
/// but keeping only where it stands: the document's source reads an object again from `data` when it
/// is first asked for and keeps it until told to forget, so that a file that is only looked through
/// is never held whole as objects. `data` must outlive the document unchanged.
bool readPdfFileOnDemand(const QByteArray& data, Document& document, QString* error, bool repair,
    QString* damage = nullptr, const std::function<void()>& partRead = {});
bool readPdfFileOnDemand(QByteArray&&, Document&, QString*, bool, QString* = nullptr,
    const std::function<void()>& = {}) = delete;

} // namespace qv::io::pdf
