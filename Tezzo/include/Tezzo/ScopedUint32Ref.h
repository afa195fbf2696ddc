#pragma once

#include <cstdint>

namespace Tezzo
{

/// Changes a variable when a scope ends, however it ends. The change is not atomic.
class ScopedUint32Ref
{
public:
    enum Mode
    {
        ASSIGN = 0,
        INCREMENT = 1,
        DECREMENT = 2,
    };

    ScopedUint32Ref(std::uint32_t& variable, Mode mode, std::uint32_t value = 0)
        : m_mode(mode), m_variable(variable), m_value(value)
    {}

    ScopedUint32Ref(const ScopedUint32Ref&) = delete;
    ScopedUint32Ref& operator=(const ScopedUint32Ref&) = delete;

    ~ScopedUint32Ref()
    {
        if (m_mode == ASSIGN)
            m_variable = m_value;
        else if (m_mode == INCREMENT)
            ++m_variable;
        else if (m_mode == DECREMENT)
            --m_variable;
    }

private:
    Mode m_mode;
    std::uint32_t& m_variable;
    std::uint32_t m_value;
};

} // namespace Tezzo
