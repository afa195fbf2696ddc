#pragma once

namespace Host
{

/// Runs the desktop Java side in this process while it lives. That side loads libKestrin.so, as an activity would.
class DesktopJava
{
public:
    /// The engine's writable path must be set. Throws when the machine or the Java side does not start.
    DesktopJava();
    /// No Java thread calls the core afterwards.
    ~DesktopJava();

    DesktopJava(const DesktopJava&) = delete;
    DesktopJava& operator=(const DesktopJava&) = delete;
};

} // namespace Host
