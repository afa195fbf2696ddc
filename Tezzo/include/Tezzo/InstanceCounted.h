#pragma once

#include <atomic>
#include <cstdint>

namespace Tezzo
{

/// Base that counts the live objects of type `T`, whatever threads create and destroy them.
template <class T>
class InstanceCounted
{
public:
    static std::uint32_t GetNumInstances() { return s_count; }

protected:
    InstanceCounted() { ++s_count; }
    InstanceCounted(const InstanceCounted&) : InstanceCounted() {}
    InstanceCounted& operator=(const InstanceCounted&) = default;
    ~InstanceCounted() { --s_count; }

private:
    static inline std::atomic<std::uint32_t> s_count = 0;
};

} // namespace Tezzo
