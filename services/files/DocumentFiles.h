#pragma once

// Document file names: the suffixes, the filter of the open and save dialogs, and whether two
// paths name one file.

#include <QString>

namespace qv::services {

/// "qvlay", the suffix of document files; compare suffixes without regard to case.
QString documentSuffix();
/// "qvlayt", the suffix of template files.
QString templateSuffix();
/// The translated filter of the open and save dialogs, documents first, then templates.
QString fileDialogFilter();
/// True when both paths name the same file: their canonical paths when they exist (links
/// followed), else their cleaned absolute paths, compared exactly (case counts; "\" is a file-name
/// character). An empty path names no file.
bool sameFile(const QString& a, const QString& b);

} // namespace qv::services
