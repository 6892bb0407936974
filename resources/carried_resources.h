// Registers what a program carries (the editor launcher, its settings, the plug-in) with the
// foundation's resource table. Call once at start, before any window runs.
#pragma once

void RegisterVarsiftResources();
void RegisterTextswapResources();
