#include "recorder/quiz/ProjectClasses.h"

#include "recorder/model/Action.h"
#include "recorder/model/AudioStream.h"
#include "recorder/model/CursorStream.h"
#include "recorder/model/EditStream.h"
#include "recorder/model/LayeredStream.h"
#include "recorder/model/PersistentSet.h"
#include "recorder/model/SilenceStream.h"
#include "recorder/model/SolidBackgroundStream.h"
#include "recorder/model/VideoStream.h"
#include "recorder/overlays/BitmapOverlay.h"
#include "recorder/overlays/GraphicsOverlay.h"
#include "recorder/overlays/OverlayStream.h"
#include "recorder/overlays/VideoClipOverlay.h"
#include "recorder/quiz/QuizOverlay.h"

// The order is fixed: the first registration of a name wins, and every
// factory of the program lists the classes alike. A seek action is never
// recreated, so a stored one is dropped on load.
void RegisterAllProjectClasses(CFactory& factory)
{
    factory.RegisterType<CVideoStream>("");
    factory.RegisterType<CAudioStream>("");
    factory.RegisterType<CCursorStream>("");
    factory.RegisterType<CEditStream>("");
    factory.RegisterType<CStillStream>("");
    factory.RegisterType<CSolidBackgroundStream>("");
    factory.RegisterType<CSilenceStream>("");
    factory.RegisterType<COverlayStream>("");
    factory.RegisterType<CLayeredStream>("");
    RegisterOverlayClasses(factory);
    factory.RegisterType<CActionGotoMarker>("");
    factory.RegisterType<CActionOpenURL>("");
    factory.RegisterType<CActionPause>("");
    factory.RegisterType<CActionPlay>("");
    factory.RegisterType<CActionEmail>("");
    factory.RegisterType<CPersistentSet>("");
}

void RegisterOverlayClasses(CFactory& factory)
{
    factory.RegisterType<CVideoClipOverlay>("");
    factory.RegisterType<CBitmapOverlay>("");
    factory.RegisterType<CGraphicsOverlay>("");
    factory.RegisterType<CQuizOverlay>("");
}
