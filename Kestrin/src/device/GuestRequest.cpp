#include <Kestrin/device/GuestRequest.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/device/DeviceUtility.h>

namespace Kestrin
{

void GuestRequest::RequestUserLC(bool web) const
{
    if (const auto device = FindComp<DeviceUtility>())
        device->RequestUserLC(web);
}

bool GuestRequest::GetUserLC(std::string& code) const
{
    if (const auto device = FindComp<DeviceUtility>())
        return device->GetUserLC(code);
    code.clear();
    return true;
}

} // namespace Kestrin
