// The project classes a factory can recreate by type name, and the global
// factory and object manager of the main program.
#pragma once

#include "persist/Ormet.h"

// Registers the project classes of this library, each under its class name,
// in their fixed order, into factory. Every place that reads project data
// into an object manager of its own registers them into its own factory the
// same way. The overlay track and the overlays come from the libraries above
// this one; a seek action is never recreated, so a stored one is dropped.
void RegisterProjectClasses(CFactory& factory);

// The main program's factory and the object manager built on it, made by
// static initialisation in that order and destroyed in the reverse order.
// The manager holds the open project.
CFactory& GetGlobalFactory();
CPOM& GetGlobalPOM();
