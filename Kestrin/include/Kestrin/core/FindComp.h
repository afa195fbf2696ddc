#pragma once

#include <Kestrin/core/Component.h>

#include <initializer_list>
#include <memory>

namespace Kestrin
{

/// The live component of an id. Empty while there is none, as before the boot and after the shutdown. Any thread.
std::shared_ptr<IComp> FindComp(CompId id);

template <class T>
std::shared_ptr<T> FindComp()
{
    return std::dynamic_pointer_cast<T>(FindComp(T::ID));
}

/// Whether all of these components have started: the usual answer to `IsReadyToStart`.
bool AreStartedUp(std::initializer_list<CompId> ids);

} // namespace Kestrin
