/*
 * Owns the program-wide factory and the manager built on it, and lists the classes a factory can
 * recreate. Static initialisation here makes the two objects but does not call
 * RegisterProjectClasses.
 */
#include "recorder/model/Registration.h"

#include "recorder/model/Action.h"
#include "recorder/model/AudioStream.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/PersistentSet.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/model/VideoStream.h"

namespace {

// One translation unit holds both, so the factory is made first and
// destroyed last.
CFactory g_factory;
CPOM g_pom(&g_factory);

} // namespace

// A project class without a line here is not registered by this call.
void RegisterProjectClasses(CFactory& factory)
{
    factory.RegisterType<CVideoStream>("");
    factory.RegisterType<CAudioStream>("");
    factory.RegisterType<CCursorStream>("");
    factory.RegisterType<CEditStream>("");
    factory.RegisterType<CStillStream>("");
    factory.RegisterType<CSolidBackgroundStream>("");
    factory.RegisterType<CSilenceStream>("");
    factory.RegisterType<CLayeredStream>("");
    factory.RegisterType<CActionGotoMarker>("");
    factory.RegisterType<CActionOpenURL>("");
    factory.RegisterType<CActionPause>("");
    factory.RegisterType<CActionPlay>("");
    factory.RegisterType<CActionEmail>("");
    factory.RegisterType<CPersistentSet>("");
}

// Static initialisers of other translation units may run before g_factory and g_pom exist, so they
// must not use these two accessors.
CFactory& GetGlobalFactory()
{
    return g_factory;
}

CPOM& GetGlobalPOM()
{
    return g_pom;
}
