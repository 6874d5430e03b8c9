/*
 * Builds the form for one preflight profile and turns what the user does in it back into profile
 * fields. `display` fills the controls and then reads them back into `m_shown`, the baseline.
 * `edited` reads the controls again and merges only the differences from that baseline into the
 * profile it is given. `rebase` moves the baseline once the caller has stored the result, so the
 * expected order is `display`, then `edited` and `rebase` as often as needed. The rules live in
 * tree rows reached through `m_ruleRows`, whose index is the rule number.
 */
#include "ui/dialogs/settings/PreflightProfileEditor_p.h"

#include "ui/dialogs/base/FormHelpers.h"
#include "ui/widgets/controls/LengthEdit.h"
#include "ui/widgets/theme/Theme.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace qv::ui {

namespace {

using services::PreflightProfile;

/// Height of the description field: two lines of text.
constexpr int kDescriptionHeight = 48;
/// Least height of the rules tree, so that most rules show without scrolling.
constexpr int kRulesMinimumHeight = 220;
/// The resolutions a ppi limit may take: a limit of 0 would let every image pass.
constexpr double kMinPpiLimit = 1;
constexpr double kMaxPpiLimit = 9600;
/// The most spot colours a limit may allow.
constexpr int kMaxSpotColorLimit = 64;
/// Upper bounds of the length limits, in points.
constexpr double kMaxStrokeLimit = 100;
// A stored size above the bound, say 1200, shows as 1000. `edited` still returns 1200 until the
// user changes the field, because the baseline holds 1000 as well.
constexpr double kMaxTextSizeLimit = 1000;
constexpr double kMaxBleedLimit = 1000;
/// Width of every limit field: room for "9600 ppi" and a length with its unit.
constexpr int kLimitFieldWidth = 110;
/// Space between the rows of limits: tight, so that the rules keep their height.
constexpr int kLimitRowSpacing = 4;
/// The severity a rule takes when its selector holds none.
constexpr int kFallbackSeverity = int(services::PreflightSeverity::Error);

QDoubleSpinBox* makePpiField(const char* name, QWidget* parent)
{
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(QLatin1String(name));
    field->setRange(kMinPpiLimit, kMaxPpiLimit);
    // Whole numbers only: a stored 299.6 shows as 300. The rounding does not count as an edit,
    // since the baseline is read from the field after it has rounded.
    field->setDecimals(0);
    // A free function has no `tr` of its own, so the suffix borrows the editor's translation
    // context.
    field->setSuffix(PreflightProfileEditor::tr(" ppi"));
    field->setFixedWidth(kLimitFieldWidth);
    return field;
}

// The unit goes to the field alone. `display` and `controlValues` pass the profile's lengths to
// and from it unconverted.
LengthEdit* makeLimitField(const char* name, core::Unit unit, double maximum, QWidget* parent)
{
    auto* field = new LengthEdit(unit, parent);
    field->setObjectName(QLatin1String(name));
    field->setRange(0, maximum);
    field->setFixedWidth(kLimitFieldWidth);
    return field;
}

} // namespace

// Creates the controls with empty contents and nothing locked; `display` must run before `edited`
// has a meaningful baseline to compare with.
PreflightProfileEditor::PreflightProfileEditor(core::Unit bleedUnit, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* texts = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("preflightName"));
    texts->addRow(tr("Name:"), m_name);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("preflightDescription"));
    m_description->setFixedHeight(kDescriptionHeight);
    texts->addRow(tr("Description:"), m_description);
    column->addLayout(texts);
    m_builtInNote = makeNoteLabel(
        tr("Built-in profiles cannot be changed. Duplicate one to make a copy you can edit."), this);
    m_builtInNote->setObjectName(QStringLiteral("preflightBuiltInNote"));
    column->addWidget(m_builtInNote);

    m_rules = new QTreeWidget(this);
    m_rules->setObjectName(QStringLiteral("preflightRules"));
    m_rules->setHeaderLabels({ tr("Check"), tr("A finding is") });
    m_rules->setRootIsDecorated(true);
    m_rules->setMinimumHeight(kRulesMinimumHeight);
    // Qt stretches a tree's last column by default, which would override the fit-to-contents mode
    // given to the severity column below.
    m_rules->header()->setStretchLastSection(false);
    m_rules->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_rules->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Needs `m_rules` to exist, because the rows and the severity selectors are created as its
    // children.
    buildRules();
    column->addWidget(m_rules, 1);

    // The fields keep one width, so that the numbers line up under one another.
    auto* limits = new QFormLayout;
    limits->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    limits->setVerticalSpacing(kLimitRowSpacing);
    m_colorPpi = makePpiField("preflightColorPpi", this);
    limits->addRow(tr("Color image minimum:"), m_colorPpi);
    m_grayPpi = makePpiField("preflightGrayPpi", this);
    limits->addRow(tr("Grayscale image minimum:"), m_grayPpi);
    m_bitmapPpi = makePpiField("preflightBitmapPpi", this);
    limits->addRow(tr("1-bit image minimum:"), m_bitmapPpi);
    m_maxSpots = new QSpinBox(this);
    m_maxSpots->setObjectName(QStringLiteral("preflightMaxSpots"));
    m_maxSpots->setRange(0, kMaxSpotColorLimit);
    m_maxSpots->setFixedWidth(kLimitFieldWidth);
    limits->addRow(tr("Spot colors allowed:"), m_maxSpots);
    m_minStroke = makeLimitField("preflightMinStroke", core::Unit::pt, kMaxStrokeLimit, this);
    limits->addRow(tr("Minimum stroke weight:"), m_minStroke);
    m_minText = makeLimitField("preflightMinText", core::Unit::pt, kMaxTextSizeLimit, this);
    limits->addRow(tr("Minimum text size:"), m_minText);
    m_minBleed = makeLimitField("preflightMinBleed", bleedUnit, kMaxBleedLimit, this);
    limits->addRow(tr("Required bleed (0 = the document's):"), m_minBleed);
    column->addLayout(limits);
}

// Walks the rule numbers once, adding a category row when a category first turns up and a rule row
// beneath it. The map only finds the category row again; its key order has no effect on the
// display.
void PreflightProfileEditor::buildRules()
{
    // Categories appear in the order their first rule has in the rule table.
    std::map<int, QTreeWidgetItem*> categories;
    for (int rule = 0; rule < services::kPreflightRuleCount; ++rule) {
        const int category = services::preflightRuleCategory(rule);
        // A reference into the map: a category not met before starts as null, and the assignment
        // below stores the new row for the rules that follow.
        QTreeWidgetItem*& categoryRow = categories[category];
        if (!categoryRow) {
            categoryRow = new QTreeWidgetItem(m_rules, { services::preflightCategoryName(category) });
            // Enabled only, so a category heading can be neither selected nor checked.
            categoryRow->setFlags(Qt::ItemIsEnabled);
            categoryRow->setFont(0, Theme::boldFont());
            categoryRow->setExpanded(true);
        }
        auto* row = new QTreeWidgetItem(categoryRow, { services::preflightRuleLabel(rule) });
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        row->setCheckState(0, Qt::Unchecked);
        row->setData(0, Qt::UserRole, rule);
        auto* severity = new QComboBox(m_rules);
        severity->setObjectName(QStringLiteral("preflightSeverity.") + services::preflightRuleKey(rule));
        addComboItem(severity, tr("Error"), int(services::PreflightSeverity::Error));
        addComboItem(severity, tr("Warning"), int(services::PreflightSeverity::Warning));
        addComboItem(severity, tr("Info"), int(services::PreflightSeverity::Info));
        m_rules->setItemWidget(row, 1, severity);
        // The index is the rule number, the same one used on `PreflightProfile::rules`; `display`,
        // `controlValues` and `edited` rely on the two arrays matching.
        m_ruleRows[size_t(rule)] = { row, severity };
    }
}

void PreflightProfileEditor::display(const PreflightProfile& profile)
{
    m_name->setText(profile.name);
    m_description->setPlainText(profile.description);
    // Without the user-checkable flag a built-in profile's boxes still show their state, but a
    // click no longer toggles them.
    const Qt::ItemFlags ruleFlags = profile.builtIn ? Qt::ItemIsSelectable | Qt::ItemIsEnabled
                                                    : Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    for (size_t rule = 0; rule < m_ruleRows.size(); ++rule) {
        const RuleRow& row = m_ruleRows[rule];
        row.item->setCheckState(0, profile.rules[rule].on ? Qt::Checked : Qt::Unchecked);
        row.item->setFlags(ruleFlags);
        setComboValue(row.severity, int(profile.rules[rule].severity));
        row.severity->setEnabled(!profile.builtIn);
    }
    // Each control holds the value within its range; `m_shown` records what it holds.
    m_colorPpi->setValue(profile.minColorPpi);
    m_grayPpi->setValue(profile.minGrayPpi);
    m_bitmapPpi->setValue(profile.minBitmapPpi);
    m_maxSpots->setValue(profile.maxSpotColors);
    m_minStroke->setValue(profile.minStrokeWeight);
    m_minText->setValue(profile.minTextSize);
    m_minBleed->setValue(profile.minBleed);
    setLocked(profile.builtIn);
    // Must come after all the controls are set, and reads them rather than copying `profile`. A
    // stored ppi limit of 0 shows as 1; with 0 as the baseline, the untouched 1 would look like an
    // edit and replace the stored value.
    m_shown = controlValues(profile);
}

// Covers the note, the texts and the limits. The rule rows are locked in `display`, which sets
// their flags and selectors one by one.
void PreflightProfileEditor::setLocked(bool locked)
{
    m_builtInNote->setVisible(locked);
    // Read-only rather than disabled, so the text of a built-in profile can still be selected and
    // copied.
    m_name->setReadOnly(locked);
    m_description->setReadOnly(locked);
    for (QWidget* limit : std::initializer_list<QWidget*> {
             m_colorPpi, m_grayPpi, m_bitmapPpi, m_maxSpots, m_minStroke, m_minText, m_minBleed })
        limit->setEnabled(!locked);
}

// Fields without a control, such as `builtIn`, pass through from `base`. The same reading serves
// as baseline and as current state, so trimming, rounding and clamping affect both sides alike and
// cancel out when compared.
PreflightProfile PreflightProfileEditor::controlValues(const PreflightProfile& base) const
{
    PreflightProfile shown = base;
    // A blank field keeps the name of `base`, so clearing it never yields a profile without its
    // former name.
    const QString name = m_name->text().trimmed();
    if (!name.isEmpty())
        shown.name = name;
    shown.description = m_description->toPlainText();
    for (size_t rule = 0; rule < m_ruleRows.size(); ++rule) {
        const RuleRow& row = m_ruleRows[rule];
        shown.rules[rule].on = row.item->checkState(0) == Qt::Checked;
        shown.rules[rule].severity = services::PreflightSeverity(comboValue(row.severity, kFallbackSeverity));
    }
    shown.minColorPpi = m_colorPpi->value();
    shown.minGrayPpi = m_grayPpi->value();
    shown.minBitmapPpi = m_bitmapPpi->value();
    shown.maxSpotColors = m_maxSpots->value();
    shown.minStrokeWeight = m_minStroke->value();
    shown.minTextSize = m_minText->value();
    shown.minBleed = m_minBleed->value();
    return shown;
}

// A three-way merge of `stored`, the baseline and the controls. With a stored stroke limit of 150
// the field shows 100: left alone, baseline and field are both 100 and 150 stays; set to 2, they
// differ and 2 is returned.
PreflightProfile PreflightProfileEditor::edited(const PreflightProfile& stored) const
{
    const PreflightProfile now = controlValues(stored);
    // Only the members listed here can take an edit. A new limit needs an entry here as well as in
    // `display`, `setLocked` and `controlValues`, or what the user types in it is lost.
    PreflightProfile result = withUserEdits(stored, m_shown, now, &PreflightProfile::name,
        &PreflightProfile::description, &PreflightProfile::minColorPpi, &PreflightProfile::minGrayPpi,
        &PreflightProfile::minBitmapPpi, &PreflightProfile::maxSpotColors, &PreflightProfile::minStrokeWeight,
        &PreflightProfile::minTextSize, &PreflightProfile::minBleed);
    // Rules are merged one setting at a time, so clearing a rule's box leaves its stored severity
    // as it was.
    for (size_t rule = 0; rule < m_ruleRows.size(); ++rule) {
        result.rules[rule] = withUserEdits(result.rules[rule], m_shown.rules[rule], now.rules[rule],
            &services::PreflightRuleSetting::on, &services::PreflightRuleSetting::severity);
    }
    return result;
}

// Without this step an edit could not be undone by hand: change 300 ppi to 200, store it, then
// type 300 again. Against the old baseline of 300 the field would seem untouched and 200 would
// stay; against 200 the change is seen.
void PreflightProfileEditor::rebase()
{
    m_shown = controlValues(m_shown);
}

} // namespace qv::ui
