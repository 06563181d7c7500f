// Checks on the lifetime of objects and pointers: unprotected calls of Free, objects created in a try
// block, unbalanced creation and freeing, objects created twice, used before creation or after freeing,
// pointers used badly, interfaces mixed with objects, and variables whose class could be an interface.
// Each predicate judges Call.E (its class and gate are the element pass's).
//
// The bodies are placeholders that report nothing until the flow checks of objects are built on top of
// the usage analysis (usage_in_sub.h).
#pragma once

#include "engine/checks/check_call.h"

namespace rux {

// STWA5: possible bad pointer usage; the places go to Call.Locs.
bool STWA5_BadPointerUsage(TCheckCall& Call);
// WARN53: interface variables and objects mixed; the places go to Call.Locs.
bool WARN53_MixesInterfaceAndObject(TCheckCall& Call);
// MEMO1 (a local object, Local) and MEMO2 (a non-local one) freed outside any try/finally.
bool MEMO1_MEMO2_UnprotectedFree(TCheckCall& Call, bool Local);
// MEMO3: an object created inside the try block that frees it.
bool MEMO3_CreatedInTry(TCheckCall& Call);
// MEMO4: creations and frees that do not pair up.
bool MEMO4_UnbalancedCreateFree(TCheckCall& Call);
// MEMO5: a local object created twice without a free between.
bool MEMO5_CreatedTwice(TCheckCall& Call);
// MEMO6: a local object referenced before it is created.
bool MEMO6_ReadBeforeCreated(TCheckCall& Call);
// MEMO7: a local object referenced after it is freed.
bool MEMO7_ReadAfterFree(TCheckCall& Call);
// REDU18: a variable whose class type could be an interface type.
bool REDU18_UseInterfaceType(TCheckCall& Call);

} // namespace rux
