#pragma once

namespace Engine
{

/// Base of the engine's process-wide services. They are made on first use and never destroyed, so that the
/// destructors of singletons, and threads that are still running at exit, can use them.
template <typename Service>
class Immortal
{
public:
    static Service& Instance()
    {
        static Service* const instance = new Service;
        return *instance;
    }

    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;

protected:
    Immortal() = default;
    ~Immortal() = default;
};

} // namespace Engine
