#include "vocabulary/ToolDefinitions.h"

#include "vocabulary/KeyVocabulary.h"
#include "vocabulary/ToolTable_p.h"

#include <QJsonArray>

namespace qv::vocabulary {

using namespace tooltable;

QStringList ToolDefinition::argumentNames() const
{
    QStringList names;
    names.reserve(arguments.size());
    for (const ToolArgument& argument : arguments)
        names.append(argument.name);
    return names;
}

QStringList ToolDefinition::requiredArguments() const
{
    QStringList names;
    for (const ToolArgument& argument : arguments) {
        if (argument.required)
            names.append(argument.name);
    }
    return names;
}

const QList<ToolDefinition>& toolDefinitions()
{
    static const QList<ToolDefinition> table = [] {
        QList<ToolDefinition> rows;
        appendDocumentTools(rows);
        appendTextTools(rows);
        appendOutputTools(rows);
        return rows;
    }();
    return table;
}

const ToolDefinition* findToolDefinition(const QString& name)
{
    for (const ToolDefinition& definition : toolDefinitions()) {
        if (definition.name == name)
            return &definition;
    }
    return nullptr;
}

ArgumentList textTargetArguments()
{
    return {
        { "story", "integer", kOptional,
            "Which text: the story id (document_info, list_objects, get_object give it)." },
        { "object", "integer|string", kOptional,
            "Which text: a text frame (id or name) - its whole story, through all threaded frames." },
        { "table", "integer", kOptional,
            "Which text: a table cell - the table id, with row and column (0-based)." },
        { "row", "integer", kOptional, "Row of the table cell (0-based)." },
        { "column", "integer", kOptional, "Column of the table cell (0-based)." },
    };
}

ArgumentList textArguments()
{
    return {
        { "text", "string", kOptional,
            "Plain text; \"\\n\" starts a new paragraph; {{markers}} as in the help." },
        { "runs", "array", kOptional,
            "[{ text , style (character style), ...character keys }]: one stream of formatted pieces." },
        { "paragraphs", "array", kOptional,
            "[{ text | runs , style (paragraph style), ...paragraph keys, ...character keys for the whole "
            "paragraph }]." },
    };
}

QJsonObject buildInputSchema(const ToolDefinition& definition)
{
    QJsonObject properties;
    QJsonArray required;
    for (const ToolArgument& argument : definition.arguments) {
        const QStringList types = argument.type.split(u'|', Qt::SkipEmptyParts);
        QJsonObject property;
        if (types.size() == 1)
            property.insert(QLatin1String("type"), types.first());
        else if (types.size() > 1)
            property.insert(QLatin1String("type"), QJsonArray::fromStringList(types));
        if (!argument.description.isEmpty())
            property.insert(QLatin1String("description"), argument.description);
        properties.insert(argument.name, property);
        if (argument.required)
            required.append(argument.name);
    }
    QJsonObject schema {
        { "type", "object" },
        { "properties", properties },
        { "additionalProperties", false },
    };
    if (!required.isEmpty())
        schema.insert(QLatin1String("required"), required);
    return schema;
}

QString unknownKeyError(const QJsonObject& object, const QStringList& accepted, const QString& context)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!accepted.contains(it.key()))
            return QStringLiteral("Unknown key \"%1\" in %2. Accepted keys: %3.")
                .arg(it.key(), context, joinWithCommas(accepted));
    }
    return {};
}

} // namespace qv::vocabulary
