/*
 * Tells the Java activity about the connection and asks it about the network.
 */
#include <Kestrin/bridge/NetCross.h>

#include "JavaSide.h"

namespace Kestrin
{

void NetCross::OnConnected()
{
    Java::Call(APP_ACTIVITY, "OnConnected");
}

void NetCross::OnDisconnected()
{
    Java::Call(APP_ACTIVITY, "OnDisconnected");
}

bool NetCross::IsNetworkConnected()
{
    // A failed call counts as connected, not as offline.
    return Java::Call<bool>(APP_ACTIVITY, "IsNetworkConnected").value_or(true);
}

} // namespace Kestrin
