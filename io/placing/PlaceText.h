#pragma once

// The door through which text files enter documents: the file is read safely, its format
// recognised from its first bytes and its name, read by its reader and made a story fragment.

#include "io/textimport/model/ImportedText.h"
#include "model/fragments/Fragments.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv::io {

/// The format of a text file to place; callers treat anything below Markdown as plain text.
enum class TextFormat {
    PlainText = 1,
    Markdown = 2,
    Rtf = 3,
    Docx = 4,
};

/// Bytes of a file that decide its format; anything after them is not looked at.
inline constexpr qsizetype kTextFormatSniffBytes = 64;

/// The format from the first bytes of a file (at most 64 count) and, failing those, its suffix.
TextFormat sniffTextFormat(const QString& path, const QByteArray& firstBytes);

/// Reads and parses the file at `path`; on success the options are already applied.
ImportedText importTextFile(const QString& path, const TextImportOptions& options);

/// The whole import of a text file as a story fragment; an empty fragment on failure. `error`
/// receives the failure (cleared on success), `warnings` the reader's and the conversion's.
model::StoryFragment placeText(
    const QString& path, const TextImportOptions& options, QStringList* warnings, QString* error);

/// The file dialog patterns of placeable text files.
QStringList textFileNameFilters();

} // namespace qv::io
