#pragma once

// Characters and names that several text readers and the conversion share.

#include <QString>

namespace qv::io {

/// Forced line break inside a paragraph.
inline constexpr char16_t kLineSeparator = 0x2028;
/// Stands for a character that could not be decoded or may not stand in a story.
inline constexpr char16_t kReplacementCharacter = 0xFFFD;

/// Name of the paragraph and character styles of code; typographer's quotes leave it alone.
inline const QString& codeStyleName()
{
    static const QString name = QStringLiteral("Code");
    return name;
}

} // namespace qv::io
