#pragma once

#include <Vek/IUserClient.h>

namespace Kestrin
{

/// The network component's session. Null when there is none. Any thread.
std::shared_ptr<Vek::IUserClient> FindSession();

} // namespace Kestrin
