/*
 * Loads a document's colour settings into widgets, explains profile problems in a warning line and
 * writes the user's changes back. The intent and the check boxes load at once, while the profile
 * lists fill either in the constructor or when the session reports its catalogue. Two copies of
 * the settings steer this: m_stored supplies the profiles until the lists are filled, and m_shown
 * is the baseline that tells user edits from loaded values. Edits pass through updateWarning and
 * inputChanged; apply then compares the widgets with m_shown.
 */
#include "ui/dialogs/document/ColorSettingsDialog.h"

#include "color/ProfileCatalog.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/dialogs/base/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The built-in RGB working space, always available.
const QString kBuiltInRgb = QStringLiteral("sRGB IEC61966-2.1");

/// The descriptions of the catalogue's working-space profiles of `space` after `start`, in
/// catalogue order, each once whatever its letter case.
QStringList workingSpaceNames(const color::ProfileCatalog& catalog, color::Profile::Space space, QStringList start)
{
    // Names already in start keep their place and spelling: with "sRGB IEC61966-2.1" in start, a
    // catalogue entry "SRGB iec61966-2.1" adds nothing.
    for (const color::ProfileCatalog::Entry& entry : catalog.profilesOf(space)) {
        if (!start.contains(entry.description, Qt::CaseInsensitive))
            start.append(entry.description);
    }
    return start;
}

/// Fills `combo` with `names` and shows `current`: the listed profile of that name (in any letter
/// case), else an entry "NAME (not installed)" at the end; an empty name shows none.
void fillProfileCombo(QComboBox* combo, const QStringList& names, const QString& current)
{
    // Filling must not count as an edit, so the combo's signals are held back; fillProfileLists
    // therefore refreshes the warning itself.
    const QSignalBlocker blocker(combo);
    combo->clear();
    int found = -1;
    for (const QString& name : names) {
        // The count before addItem is the index the new row will get. The found < 0 test keeps the
        // first match.
        if (found < 0 && name.compare(current, Qt::CaseInsensitive) == 0)
            found = combo->count();
        combo->addItem(name, name);
    }
    if (found < 0 && !current.isEmpty()) {
        found = combo->count();
        // Only the visible text gets the suffix; the item data stays the bare name. settings() can
        // thus return the stored profile unchanged, and showsMissingProfile recognises the row by
        // the difference between text and data.
        combo->addItem(QCoreApplication::translate("QObject", "%1 (not installed)").arg(current), current);
    }
    // With nothing found and an empty current name this sets -1, which shownProfile reads as an
    // empty name.
    combo->setCurrentIndex(found);
}

/// The profile a combo shows; empty with none current.
QString shownProfile(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

/// True when the combo shows the entry of a profile that is not installed.
bool showsMissingProfile(const QComboBox* combo)
{
    return combo->currentIndex() >= 0 && combo->currentText() != combo->currentData().toString();
}

QComboBox* makeProfileCombo(const QString& name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // The width follows the minimum character count instead of the longest entry, so filling the
    // list later does not resize the combo.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(ColorSettingsDialog::kProfileComboChars);
    return combo;
}

} // namespace

ColorSettingsDialog::ColorSettingsDialog(const ShellContext& shell)
    : DocumentDialog(shell, QStringLiteral("colorSettingsDialog"), tr("Color Settings"), tr("Color Settings"), true)
{
    // Without a document m_stored keeps its default values, and the dialog shows those.
    if (const model::Document* edited = document())
        m_stored = edited->data()->settings.color;
    if (const services::OpenDocument* open = openDocument())
        m_documentWarnings = open->colorWarnings();
    buildWorkingSpaces();
    buildConversion();
    // Has to follow both build calls, because it works on the group boxes that exist by now.
    alignGroupLabels(findChildren<QGroupBox*>());
    m_warning = makeNoteLabel(QString(), this);
    m_warning->setObjectName(QStringLiteral("colorWarning"));
    m_warning->setWordWrap(true);
    body->addWidget(m_warning);
    QLabel* note = makeNoteLabel(tr("The numbers of the document's colors do not change: these settings say what "
                                    "they mean on screen and in exported files."),
        this);
    note->setWordWrap(true);
    body->addWidget(note);
    body->addStretch(1);

    setComboValue(m_intent, static_cast<int>(m_stored.intent));
    m_blackPoint->setChecked(m_stored.blackPointCompensation);
    m_blackOverprints->setChecked(m_stored.blackOverprints);
    // The lists are not filled yet, so settings() takes both profile names from m_stored here.
    // fillProfileLists replaces them in m_shown once the combos have rows.
    m_shown = settings();
    if (context.session && context.session->isProfileCatalogReady()) {
        fillProfileLists(context.session->profileCatalog());
    } else if (context.session) {
        // The scan runs in the background: the dialog opens now and the lists follow.
        connect(context.session, &services::Session::profileCatalogReady, this, [this] {
            // A repeated signal must not refill the lists, since that would put the stored
            // profiles back over the user's choice.
            if (!m_listsFilled && context.session)
                fillProfileLists(context.session->profileCatalog());
        });
    }
    updateWarning();
    inputChanged();

    // Connected only after loading, so setting the initial values does not run this handler; the
    // two calls above do its work once instead.
    const auto edited = [this] {
        updateWarning();
        inputChanged();
    };
    connect(m_rgb, &QComboBox::currentIndexChanged, this, edited);
    connect(m_cmyk, &QComboBox::currentIndexChanged, this, edited);
    connect(m_intent, &QComboBox::currentIndexChanged, this, edited);
    connect(m_blackPoint, &QCheckBox::toggled, this, edited);
    connect(m_blackOverprints, &QCheckBox::toggled, this, edited);
}

ColorSettingsDialog::~ColorSettingsDialog() = default;

void ColorSettingsDialog::buildWorkingSpaces()
{
    QFormLayout* form = addFormGroup(body, tr("Working Spaces"));
    m_rgb = makeProfileCombo(QStringLiteral("colorRgbProfile"), this);
    form->addRow(tr("RGB:"), m_rgb);
    m_cmyk = makeProfileCombo(QStringLiteral("colorCmykProfile"), this);
    form->addRow(tr("CMYK:"), m_cmyk);
    // Both lists stay disabled until fillProfileLists has rows for them, so no profile can be
    // chosen before the catalogue is there.
    for (QComboBox* combo : { m_rgb, m_cmyk }) {
        combo->setPlaceholderText(tr("Looking for installed profiles…"));
        combo->setEnabled(false);
    }
}

void ColorSettingsDialog::buildConversion()
{
    QFormLayout* form = addFormGroup(body, tr("Conversion"));
    m_intent = new QComboBox(this);
    m_intent->setObjectName(QStringLiteral("colorIntent"));
    addComboItem(m_intent, tr("Perceptual"), static_cast<int>(model::RenderingIntent::perceptual));
    addComboItem(m_intent, tr("Relative Colorimetric"), static_cast<int>(model::RenderingIntent::relativeColorimetric));
    addComboItem(m_intent, tr("Saturation"), static_cast<int>(model::RenderingIntent::saturation));
    addComboItem(m_intent, tr("Absolute Colorimetric"), static_cast<int>(model::RenderingIntent::absoluteColorimetric));
    form->addRow(tr("Intent:"), m_intent);
    m_blackPoint = new QCheckBox(tr("Use black point compensation"), this);
    m_blackPoint->setObjectName(QStringLiteral("colorBlackPoint"));
    form->addRow(QString(), m_blackPoint);
    m_blackOverprints = new QCheckBox(tr("Overprint [Black] at 100%"), this);
    m_blackOverprints->setObjectName(QStringLiteral("colorBlackOverprints"));
    form->addRow(QString(), m_blackOverprints);
}

void ColorSettingsDialog::fillProfileLists(const color::ProfileCatalog& catalog)
{
    // Asks the catalogue, not the combo: a missing stored profile gives the combo a row even when
    // no CMYK profile is installed.
    m_hasCmykProfiles = !catalog.profilesOf(color::Profile::Space::cmyk).isEmpty();
    fillProfileCombo(
        m_rgb, workingSpaceNames(catalog, color::Profile::Space::rgb, { kBuiltInRgb }), m_stored.rgbProfile);
    fillProfileCombo(m_cmyk, workingSpaceNames(catalog, color::Profile::Space::cmyk, {}), m_stored.cmykProfile);
    m_rgb->setEnabled(true);
    m_cmyk->setEnabled(true);
    // Set before updateWarning, because warningText and settings() both read this flag and would
    // otherwise still treat the lists as pending.
    m_listsFilled = true;
    // What the lists show now counts as loaded; a change the user made meanwhile stays one.
    m_shown.rgbProfile = shownProfile(m_rgb);
    // The listed spelling can differ from the stored one. A stored "srgb iec61966-2.1" is shown as
    // "sRGB IEC61966-2.1"; with that name in m_shown too, the difference is not mistaken for an
    // edit. The other fields of m_shown stay as loaded, so an intent changed during the scan still
    // counts as changed.
    m_shown.cmykProfile = shownProfile(m_cmyk);
    updateWarning();
}

model::ColorSettings ColorSettingsDialog::settings() const
{
    model::ColorSettings shown;
    // Before the lists arrive the combos have no current row. Reading them then would give empty
    // names, which would look as if the user had removed the profiles.
    shown.rgbProfile = m_listsFilled ? shownProfile(m_rgb) : m_stored.rgbProfile;
    shown.cmykProfile = m_listsFilled ? shownProfile(m_cmyk) : m_stored.cmykProfile;
    shown.intent = static_cast<model::RenderingIntent>(
        comboValue(m_intent, static_cast<int>(model::RenderingIntent::relativeColorimetric)));
    shown.blackPointCompensation = m_blackPoint->isChecked();
    shown.blackOverprints = m_blackOverprints->isChecked();
    return shown;
}

QString ColorSettingsDialog::warningText() const
{
    QStringList lines;
    // The general message takes precedence over the one naming a missing CMYK profile, so at most
    // one CMYK line appears. The RGB check below is independent and can add a second line.
    if (m_listsFilled && !m_hasCmykProfiles) {
        lines.append(tr("No CMYK profile is installed on this computer: CMYK colors are shown approximately, and "
                        "files that need a CMYK output profile (PDF/X) cannot be exported."));
    } else if (m_listsFilled && showsMissingProfile(m_cmyk)) {
        lines.append(tr("The CMYK profile \"%1\" is not installed on this computer: another one is used until it "
                        "is, or until you choose one from the list.")
                         .arg(shownProfile(m_cmyk)));
    }
    if (m_listsFilled && showsMissingProfile(m_rgb)) {
        lines.append(tr("The RGB profile \"%1\" is not installed on this computer: sRGB is used instead.")
                         .arg(shownProfile(m_rgb)));
    }
    // The document's own warnings were read when the dialog opened and describe the loaded
    // settings. They give way to the lines above, and disappear as soon as a widget differs from
    // m_shown.
    if (lines.isEmpty() && !m_documentWarnings.isEmpty() && openDocument() && settings() == m_shown)
        lines.append(m_documentWarnings);
    return lines.join(QLatin1Char('\n'));
}

void ColorSettingsDialog::updateWarning()
{
    const QString text = warningText();
    m_warning->setText(text);
    m_warning->setVisible(!text.isEmpty());
}

bool ColorSettingsDialog::apply(model::Document& edited)
{
    model::DocumentSettings settings = edited.data()->settings;
    using Color = model::ColorSettings;
    // The base is what the document holds now, not m_stored. If the user changed only the intent,
    // m_shown and the current widgets differ in that field alone, and the other four keep the
    // document's values.
    const model::ColorSettings wanted = withUserEdits(settings.color, m_shown, this->settings(),
        &Color::rgbProfile, &Color::cmykProfile, &Color::intent, &Color::blackPointCompensation,
        &Color::blackOverprints);
    // Nothing to write is a success: the document is left untouched and no change is recorded.
    if (wanted == settings.color)
        return true;
    settings.color = wanted;
    return edited.setDocumentSettings(settings);
}

} // namespace qv::ui
