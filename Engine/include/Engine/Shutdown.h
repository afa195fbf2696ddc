#pragma once

namespace Engine
{

/// Ends the scene and the shared HTTP client's transfers, closes the Lua state, drops every scheduled function,
/// waiting task and deferred release, and tells the repeats of warnings not yet told, on the GL thread and outside a
/// frame. Afterwards the engine can be used as if it
/// were new. The folders stay as they are. A process may also exit without it.
void Shutdown();

} // namespace Engine
