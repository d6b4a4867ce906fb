// The registration of every project class that a project file can hold:
// the streams and the model's other classes, the overlay track and the four
// overlays, in their fixed order. The main program's global factory and
// every place that reads project data into a manager of its own (export,
// clipboard) register all of them; the image list of saved overlays
// registers only the overlays.
#pragma once

#include "persist/Ormet.h"

// All nineteen classes, each under its class name, in their fixed order.
void RegisterAllProjectClasses(CFactory& factory);
// The four overlay classes, in the same relative order.
void RegisterOverlayClasses(CFactory& factory);
