#pragma once

namespace Kestrin
{

/// Something that works once per frame, on the GL thread.
class IProcess
{
public:
    virtual ~IProcess() = default;

    virtual void Process(float seconds) = 0;
};

} // namespace Kestrin
