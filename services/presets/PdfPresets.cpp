#include "services/presets/PdfPresets.h"

#include "io/pdf/options/PdfPresetFiles.h"
#include "services/settings/AppPaths.h"


namespace qv::services {

QString pdfPresetFolder()
{
    return AppPaths::pdfPresetsDir();
}

QString presetNameKey(const QString& name)
{
    QString key;
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            key.append(c.toLower());
    }
    return key;
}

QList<qv::io::PdfPreset> pdfPresetList()
{
    QList<qv::io::PdfPreset> list = qv::io::builtinPdfPresets();
    list.append(qv::io::loadPdfPresets(pdfPresetFolder(), nullptr));
    return list;
}

bool findPdfPreset(const QString& name, qv::io::PdfPreset* out, QStringList* names)
{
    const QList<qv::io::PdfPreset> list = pdfPresetList();
    const QString key = presetNameKey(name);
    if (names) {
        for (const qv::io::PdfPreset& preset : list)
            names->append(preset.name);
    }
    // Exact names first over the whole list, then keys: a user preset saved as "High Quality Print"
    // is found by that name although the built-in "[High Quality Print]" has the same key.
    const qv::io::PdfPreset* found = nullptr;
    for (const qv::io::PdfPreset& preset : list) {
        if (preset.name == name) {
            found = &preset;
            break;
        }
    }
    for (qsizetype i = 0; !found && !key.isEmpty() && i < list.size(); ++i) {
        if (presetNameKey(list.at(i).name) == key)
            found = &list.at(i);
    }
    if (!found && !key.isEmpty()) {
        int candidates = 0;
        for (const qv::io::PdfPreset& preset : list) {
            if (presetNameKey(preset.name).startsWith(key)) {
                ++candidates;
                found = &preset;
            }
        }
        if (candidates != 1)
            found = nullptr;
    }
    if (found && out)
        *out = *found;
    return found != nullptr;
}

} // namespace qv::services
