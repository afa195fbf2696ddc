#pragma once

#include <string>

namespace Kestrin
{

/// A guest log-in's way to its code, which the `DeviceUtility` fetches. GL thread only.
class GuestRequest
{
public:
    void RequestUserLC(bool web) const;

    /// False while the code is on its way. It is empty after a failure, and without the device utility.
    bool GetUserLC(std::string& code) const;
};

} // namespace Kestrin
