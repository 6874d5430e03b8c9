#pragma once

// Dialogs opened by id: panels, the canvas, actions and other dialogs never construct each other's
// dialogs, they ask for them by name.

#include <QString>

#include <functional>

namespace qv::ui {

struct ShellContext;

/// The table from dialog id (lowerCamelCase, case-sensitive: "newDocument") to the function that
/// opens the dialog. The main window implements it and fills it once while it is built.
class DialogRegistry
{
public:
    virtual ~DialogRegistry() = default;

    /// Registers the opener of `id`, replacing an earlier one; an empty id or opener is ignored.
    virtual void registerDialog(const QString& id, std::function<void()> opener) = 0;
    /// Opens the dialog of `id`; "preferences/" + a page key opens Preferences at that page. An id
    /// without an opener only logs a warning.
    virtual void openDialog(const QString& id) = 0;
};

/// A dialog family's registration: registers its ids with the registry, their openers using the
/// context's services. The shell calls each once, in a fixed order, while the main window is built.
using DialogRegistration = void (*)(DialogRegistry& registry, const ShellContext& context);

} // namespace qv::ui
