// The whole interface of Ormet, the persistent object library.
#pragma once

#include "persist/BinStorage.h"
#include "persist/Factory.h"
#include "persist/FileHandler.h"
#include "persist/OwnerChild.h"
#include "persist/POM.h"
#include "persist/PersistentObject.h"
#include "persist/Storage.h"
#include "persist/UndoManager.h"
#include "persist/XMLStorage.h"
