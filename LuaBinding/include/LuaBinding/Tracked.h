#pragma once

#include <memory>

namespace luabridge
{

/// Base of a class that scripts are given by plain pointer: a singleton, a member, a reference-counted object.
/// Its handles go dead when the object does.
///
/// A call cannot keep such an object alive. A class whose methods run scripts that may end its life belongs in a
/// `std::shared_ptr` instead.
class Tracked
{
public:
    /// Expires with this object.
    std::weak_ptr<void> GetLife() const { return m_life; }

protected:
    Tracked() = default;
    Tracked(const Tracked&) {}
    Tracked& operator=(const Tracked&) { return *this; }
    ~Tracked() = default;

private:
    std::shared_ptr<void> m_life = std::make_shared<char>();
};

} // namespace luabridge
