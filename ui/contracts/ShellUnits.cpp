/*
 * Looks up the preferences anew on each call, keeping no copy here, and falls back to millimetres
 * when they cannot be reached.
 */
#include "ui/contracts/ShellUnits.h"

#include "services/settings/Preferences.h"
#include "ui/contracts/ShellServices.h"

namespace qv::ui {

namespace {

/// The preferences of the shell; null without services.
const services::Preferences* shellPreferences(const ShellContext& context)
{
    // The services pointer is tested first because a context that was never attached holds null.
    return context.services ? context.services->preferences() : nullptr;
}

} // namespace

core::Unit horizontalUnit(const ShellContext& context)
{
    const services::Preferences* prefs = shellPreferences(context);
    return prefs ? prefs->horizontalUnits() : core::Unit::mm;
}

core::Unit verticalUnit(const ShellContext& context)
{
    const services::Preferences* prefs = shellPreferences(context);
    return prefs ? prefs->verticalUnits() : core::Unit::mm;
}

} // namespace qv::ui
