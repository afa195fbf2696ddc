#pragma once

#include <Kestrin/core/Component.h>

#include <cstdint>
#include <string>

namespace Kestrin
{

/// The tick, in milliseconds.
std::uint64_t GetTickClock();
/// The tick in seconds, at single precision: after some hours its steps exceed a millisecond.
double GetTickSecond();
bool IsBuildDebug();

/// Publishes the functions that scripts use outside any component. They stay when it is removed. GL thread only.
class GlobalFuncComp : public Component<CompId::GLOBAL_FUNC>, public ILuaBridge
{
public:
    void RegisterLua() override;

    /// Saves a picture in the writable folder, without its alpha channel. Returns the full path, or the empty text when
    /// the Base64 text is no picture or the file cannot be written.
    std::string SaveToPng(const std::string& base64, const std::string& fileName) const;
};

} // namespace Kestrin
