#include <Kestrin/core/GlobalFuncComp.h>

#include <Engine/FileSystem.h>
#include <Engine/Image.h>
#include <Tezzo/Base64.h>
#include <Tezzo/TickCountManager.h>

#include <boost/archive/iterators/dataflow_exception.hpp>

namespace Kestrin
{
namespace
{

std::optional<Engine::Image> DecodePicture(const std::string& base64)
{
    try
    {
        return Engine::Image::Decode(Engine::AsBytes(Tezzo::Base64Decode(base64)));
    }
    catch (const boost::archive::iterators::dataflow_exception&)
    {
        return std::nullopt;
    }
}

} // namespace

std::uint64_t GetTickClock()
{
    return Tezzo::TickCountManager::GetTickCount();
}

double GetTickSecond()
{
    constexpr float TICKS_PER_SECOND = 1000;
    return static_cast<double>(static_cast<float>(GetTickClock()) / TICKS_PER_SECOND);
}

bool IsBuildDebug()
{
    return false;
}

std::string GlobalFuncComp::SaveToPng(const std::string& base64, const std::string& fileName) const
{
    const auto picture = DecodePicture(base64);
    const std::string path = Engine::FileSystem::Instance().GetWritablePath() + fileName;
    return picture && picture->Save(path, Engine::Image::Alpha::DROP) ? path : std::string();
}

} // namespace Kestrin
