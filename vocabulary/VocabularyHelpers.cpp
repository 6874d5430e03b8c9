#include "vocabulary/VocabularyHelpers.h"

#include "io/pdf/options/PdfPresetFiles.h"
#include "services/preflight/PreflightProfile.h"

namespace qv::vocabulary {

QString snakeCase(const QString& propertyName)
{
    QString key;
    key.reserve(propertyName.size() + 4);
    for (const QChar c : propertyName) {
        if (c.isUpper()) {
            if (!key.isEmpty())
                key += u'_';
            key += c.toLower();
        } else {
            key += c;
        }
    }
    return key;
}

KeyList pdfOptionKeys()
{
    // The preset writer is the owner of the members: a member it adds or drops is a key the
    // options object accepts or refuses with it.
    const QJsonObject members = qv::io::writePdfPreset(qv::io::PdfExportOptions {});
    KeyList list;
    list.reserve(members.size());
    for (auto it = members.constBegin(); it != members.constEnd(); ++it)
        list.append({ it.key(), QString() });
    return list;
}

KeyList preflightRuleKeys()
{
    KeyList list;
    list.reserve(qv::services::kPreflightRuleCount);
    for (int rule = 0; rule < qv::services::kPreflightRuleCount; ++rule)
        list.append({ qv::services::preflightRuleKey(rule), QString() });
    return list;
}

} // namespace qv::vocabulary
