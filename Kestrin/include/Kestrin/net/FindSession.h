#pragma once

#include <Kestrin/core/CompId.h>
#include <Vek/IUserClient.h>

namespace Kestrin
{

/// The network component's session. Null when there is none. Any thread.
std::shared_ptr<Vek::IUserClient> FindSession();

/// The `IsReadyToStart` of a component that needs a session: whether the network component has started and holds one.
/// The first time that the lack of a session keeps the component waiting, a warning names it. GL thread only.
bool IsSessionReadyFor(CompId waiting, bool& isWaitReported);

} // namespace Kestrin
