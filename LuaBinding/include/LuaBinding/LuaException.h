#pragma once

#include <stdexcept>

namespace luabridge
{

/// A script failed, or a script value is not of the kind asked for. `what()` is the script's message.
class LuaException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace luabridge
