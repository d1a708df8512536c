#pragma once

#include <QString>

#include "foundation/GenericClassList.h"
#include "foundation/MsgRouter.h"

using TRouter = TMsgRouter<QString>;

// The process-wide router and the two registries: the view models and the services.
// ServicesCreate makes whichever does not exist yet, in this order; ServicesDestroy frees them
// in the same order, after every view model and service is gone.
void ServicesCreate();
void ServicesDestroy();

TRouter& Router();
TGenericClassList& GenericClassList();
TGenericClassList& ServiceClassList();
