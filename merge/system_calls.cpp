#include "merge/system_calls.h"

#include <unistd.h>

EngineSystemCalls& SystemCalls()
{
    static EngineSystemCalls calls = {::read, ::write, ::close};
    return calls;
}
