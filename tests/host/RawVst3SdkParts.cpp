// The interface IDs of the editor's and the Linux run loop's interfaces, which
// the SDK's own ID files leave to whoever hosts a view. Defined here once for
// the raw host (the framework's hosting defines its own in another program).
#include <pluginterfaces/gui/iplugview.h>

namespace Steinberg
{
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)
namespace Linux
{
DEF_CLASS_IID (IRunLoop)
DEF_CLASS_IID (IEventHandler)
DEF_CLASS_IID (ITimerHandler)
} // namespace Linux
} // namespace Steinberg
