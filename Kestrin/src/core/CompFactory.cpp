#include <Kestrin/core/CompFactory.h>

#include <Kestrin/core/Counter.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/GlobalFuncComp.h>
#include <Kestrin/core/TaskQueue.h>
#include <Kestrin/device/DeviceUtility.h>
#include <Kestrin/files/FileManager.h>
#include <Kestrin/files/FilePackManager.h>
#include <Kestrin/files/PatchMgr.h>
#include <Kestrin/files/ResourceManager.h>
#include <Kestrin/files/SqliteComp.h>
#include <Kestrin/finance/DepositComp.h>
#include <Kestrin/finance/FinanceComp.h>
#include <Kestrin/media/AvatarLoader.h>
#include <Kestrin/media/LocaleMgr.h>
#include <Kestrin/media/SoundMgr.h>
#include <Kestrin/media/WebComp.h>
#include <Kestrin/net/GameComp.h>
#include <Kestrin/net/NetComp.h>
#include <Kestrin/net/ServiceComp.h>

namespace Kestrin
{
namespace
{

struct BuiltIn
{
    CompId id;
    CompKind kind;
    std::shared_ptr<IComp> (*create)();
};

template <class T>
constexpr BuiltIn Row(CompKind kind)
{
    return {T::ID, kind, []() -> std::shared_ptr<IComp> { return std::make_shared<T>(); }};
}

// clang-format off
constexpr BuiltIn BUILT_INS[] = {
    Row<TaskQueue>(CompKind::PERMANENT),
    Row<DeviceUtility>(CompKind::PERMANENT),
    Row<ResourceManager>(CompKind::PERMANENT),
    Row<Environment>(CompKind::PERMANENT),
    Row<NetComp>(CompKind::SCENE),
    Row<FileManager>(CompKind::PERMANENT),
    Row<LocaleMgr>(CompKind::PERMANENT),
    Row<SoundMgr>(CompKind::PERMANENT),
    Row<Counter>(CompKind::SCENE),
    Row<PatchMgr>(CompKind::SCENE),
    Row<AvatarLoader>(CompKind::SCENE),
    Row<GlobalFuncComp>(CompKind::SCENE),
    Row<GameComp>(CompKind::OTHER),
    Row<DepositComp>(CompKind::SCENE),
    Row<FinanceComp>(CompKind::SCENE),
    Row<ServiceComp>(CompKind::SCENE),
    Row<SqliteComp>(CompKind::PERMANENT),
    Row<WebComp>(CompKind::PERMANENT),
    Row<FilePackManager>(CompKind::SCENE),
};
// clang-format on

} // namespace

CompResult CompFactory::GetCompById(CompId id)
{
    if (CompResult own = CreateCompById(id); own.comp)
        return own;

    for (const BuiltIn& builtIn : BUILT_INS)
        if (builtIn.id == id)
            return {builtIn.create(), builtIn.kind};
    return {};
}

} // namespace Kestrin
