#pragma once

namespace Kestrin
{

/// The numbers by which scripts name components. Components start, enter, stop and tick in this order.
enum class CompId : int
{
    TASK_QUEUE = 1,
    DEVICE_UTILITY = 2,
    RESOURCE_MANAGER = 3,
    ENVIRONMENT = 4,
    NET = 5,
    FILE_MANAGER = 6,
    LOCALE = 7,
    SOUND = 8,
    COUNTER = 9,
    PATCH = 10,
    AVATAR_LOADER = 11,
    GLOBAL_FUNC = 12,
    GAME = 13,
    DEPOSIT = 14,
    FINANCE = 15,
    SERVICE = 16,
    SQLITE = 17,
    WEB = 18,
    FILE_PACK_MANAGER = 19,
};

enum class CompKind : int
{
    PERMANENT = 1, ///< Once added it lives until shutdown.
    SCENE = 2,     ///< Stops when a scene that lists it is left for one that does not.
    OTHER = 3,     ///< The game component, which stops likewise, and ids that name nothing.
};

} // namespace Kestrin
