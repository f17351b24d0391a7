/*
 * Holds the state shared by the steps; resetting assigns a fresh record.
 */
#include "command/plugin_state.h"

namespace {

PluginState pluginState;

}  // namespace

PluginState& ThePluginState() { return pluginState; }

void ResetPluginState() { pluginState = PluginState{}; }
