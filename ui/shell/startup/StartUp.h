#pragma once

// The steps of the program's start that run once the window exists.

#include <QStringList>

namespace qv::ui {

class MainWindow;

/// True when the stored look ("appearance/theme") is the light one: "light" exactly; every other
/// value, "Light" included, and a missing one mean dark.
bool storedLookIsLight();
/// What start-up does once the window has painted: the offer to recover autosaves, then each of
/// `documents` opened in order, whatever became of the ones before.
void openStartupDocuments(MainWindow& window, const QStringList& documents);

} // namespace qv::ui
