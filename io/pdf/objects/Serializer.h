#pragma once

#include "io/pdf/objects/Document.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace qv::io::pdf {

/// Appends the text form of a value. Names are written with #xx escapes for '#' and for every byte
/// that is not regular, so any name bytes make a valid file.
void writeValue(QByteArray& out, const Value& value);

/// The numbers of the objects a value (a stream's dictionary where `isStream`) refers to once
/// written, appended to `out`: a stream's Length is written as a direct number, so an object it
/// refers to is not reached through it.
void appendWrittenReferences(const Value& value, bool isStream, std::vector<int>& out);

/// A PDF date: "D:yyyyMMddHHmmss" and the offset from UTC as +HH'mm'.
QString pdfDate(const QDateTime& time);
/// An XMP date: "yyyy-MM-ddTHH:mm:ss" and the offset from UTC as +HH:mm.
QString xmpDate(const QDateTime& time);

} // namespace qv::io::pdf
