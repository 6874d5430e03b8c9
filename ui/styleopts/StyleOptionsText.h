#pragma once

// The translation context of the property forms, the option pages and the compound editors.

#include <QCoreApplication>
#include <QString>

namespace qv::ui::styleopts {

/// The context every text of the forms, pages and editors is translated in.
inline constexpr char kStyleOptionsContext[] = "qv::ui::StyleOptions";

/// `text` translated in the forms' context.
inline QString trOptions(const char* text)
{
    return QCoreApplication::translate(kStyleOptionsContext, text);
}

} // namespace qv::ui::styleopts
