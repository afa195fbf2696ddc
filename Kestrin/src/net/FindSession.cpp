#include <Kestrin/net/FindSession.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/net/NetComp.h>
#include <Tezzo/Report.h>

#include <utility>

namespace Kestrin
{

std::shared_ptr<Vek::IUserClient> FindSession()
{
    const auto net = FindComp<NetComp>();
    return net ? net->GetUserClient() : nullptr;
}

bool IsSessionReadyFor(CompId waiting, bool& isWaitReported)
{
    if (!AreStartedUp({CompId::NET}))
        return false;
    if (FindSession())
        return true;
    if (!std::exchange(isWaitReported, true))
        Tezzo::Report::Warning("IsReadyToStart", "Component waits for a session, which only a log-in makes")
            .Detail("  compId: %d", static_cast<int>(waiting));
    return false;
}

} // namespace Kestrin
