#pragma once

namespace Kestrin
{

/// The state of the network, as shared with the Java side. Any thread.
class NetCross
{
public:
    // Notices about the platform session.
    static void OnConnected();
    static void OnDisconnected();

    /// True when the Java side does not tell.
    static bool IsNetworkConnected();
};

} // namespace Kestrin
