#pragma once

// Story text as tools exchange it: paragraphs separated by line feeds and the characters a caller
// cannot type or see written as markers, a name in double braces ("{{page}}", "{{tab}}"). The
// anchor of a table, footnote or inline object is written "{{anchor}}" and never taken in.

#include <QChar>
#include <QList>
#include <QString>

namespace qv::headless {

/// One marker: its name and the story character it stands for.
struct TextMarker
{
    /// The name between the braces, lower case.
    QString name;
    /// The story character (one UTF-16 unit).
    QChar character;
};

/// The 19 markers in their fixed order; built once.
const QList<TextMarker>& markerTable();

/// Story text to tool text: U+2029 becomes a line feed, U+FFFC "{{anchor}}", every marker character
/// its "{{name}}"; everything else, "{{" and "}}" included, is copied as it is (no escape form).
QString textWithMarkers(const QString& storyText);

/// Tool text to story text: markers (any case, blanks inside the braces allowed) become their
/// characters, then "\r\n" and "\r" become "\n". False with the message for "{{anchor}}" or an
/// unknown marker; `storyText` then holds what was converted before it.
bool textFromMarkers(const QString& toolText, QString& storyText, QString& error);

} // namespace qv::headless
