#include "ui/styleopts/editors/DashEditor.h"

#include "ui/styleopts/ChangeHandlerAside.h"
#include "ui/styleopts/StyleOptionsText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qv::ui::styleopts {

namespace {

/// Significant digits a dash length is shown with.
constexpr int kDashDigits = 6;

} // namespace

DashEditor::DashEditor(QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(trOptions("dash gap dash gap... (points); empty = automatic"));
    connect(this, &QLineEdit::textChanged, this, [this] { announce(onChanged); });
}

QList<double> DashEditor::value() const
{
    QList<double> dashes;
    const QStringList tokens = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        if (dashes.size() == kMaxDashEntries)
            break;
        bool ok = false;
        const double length = token.toDouble(&ok);
        // "inf" and "nan" convert; a pattern has no use for them.
        if (ok && std::isfinite(length) && length >= 0 && length <= kMaxDash)
            dashes.append(length);
    }
    // Zeros alone draw nothing a stroke could show: the automatic pattern instead.
    if (std::all_of(dashes.cbegin(), dashes.cend(), [](double length) { return length == 0; }))
        dashes.clear();
    return dashes;
}

void DashEditor::setValue(const QList<double>& dashes)
{
    QStringList numbers;
    numbers.reserve(dashes.size());
    for (double length : dashes)
        numbers.append(QString::number(length, 'g', kDashDigits));
    setText(numbers.join(QLatin1Char(' ')));
}

} // namespace qv::ui::styleopts
