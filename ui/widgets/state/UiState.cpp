#include "ui/widgets/state/UiState.h"

#include <algorithm>
#include <cmath>

namespace qv::ui {

UiState::UiState(QObject* parent)
    : QObject(parent)
{
}

void UiState::setTool(const QString& toolId)
{
    if (toolId.isEmpty() || toolId == tool)
        return;
    tool = toolId;
    Q_EMIT toolChanged(tool);
}

void UiState::setFillColor(const QColor& colour)
{
    if (colour == fill)
        return;
    fill = colour;
    Q_EMIT colorsChanged();
}

void UiState::setStrokeColor(const QColor& colour)
{
    if (colour == stroke)
        return;
    stroke = colour;
    Q_EMIT colorsChanged();
}

void UiState::setTint(double value)
{
    // A NaN never compares equal, so it would be announced as new on every call; nothing reads
    // an infinite tint either.
    if (!std::isfinite(value) || qFuzzyCompare(value, currentTint))
        return;
    currentTint = value;
    Q_EMIT colorsChanged();
}

void UiState::setStrokeWeight(double points)
{
    if (!std::isfinite(points) || std::abs(points - weight) <= 1e-12 * std::max(std::abs(points), std::abs(weight)))
        return;
    weight = points;
    Q_EMIT colorsChanged();
}

void UiState::setTextEditing(core::Id editedStoryId, int selectionLower, int selectionUpper)
{
    if (editedStoryId == story && selectionLower == start && selectionUpper == end)
        return;
    story = editedStoryId;
    start = selectionLower;
    end = selectionUpper;
    Q_EMIT textEditingChanged();
}

void UiState::setScreenMode(int screenModeValue)
{
    if (screenModeValue == mode)
        return;
    mode = screenModeValue;
    Q_EMIT screenModeChanged();
}

} // namespace qv::ui
