#include "vocabulary/PathArguments.h"

#include <algorithm>

namespace qv::vocabulary {

namespace {

/// The characters a path from outside must not hold: NUL and the line breaks of Unicode.
constexpr char16_t kForbiddenPathCharacters[]
    = { u'\0', u'\n', u'\v', u'\f', u'\r', u'\u0085', u'\u2028', u'\u2029' };

/// The tool arguments that name a file or a folder.
constexpr const char* kPathArguments[] = { "path", "folder", "src", "output_path" };

} // namespace

bool holdsForbiddenPathCharacter(const QString& path)
{
    return std::any_of(path.cbegin(), path.cend(), [](QChar c) {
        return std::find(
                   std::cbegin(kForbiddenPathCharacters), std::cend(kForbiddenPathCharacters), c.unicode())
            != std::cend(kForbiddenPathCharacters);
    });
}

QString pathRefusal(const QString& label, const QString& path)
{
    if (!holdsForbiddenPathCharacter(path))
        return {};
    return QStringLiteral("%1 must not hold a NUL character or a line break.").arg(label);
}

bool isPathArgument(const QString& name)
{
    return std::any_of(std::cbegin(kPathArguments), std::cend(kPathArguments),
        [&](const char* argument) { return name == QLatin1StringView(argument); });
}

QString pathArgumentsRefusal(const QJsonObject& args)
{
    for (auto it = args.constBegin(); it != args.constEnd(); ++it) {
        if (!isPathArgument(it.key()) || !it.value().isString())
            continue;
        if (QString refusal = pathRefusal(u'"' + it.key() + u'"', it.value().toString()); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

} // namespace qv::vocabulary
