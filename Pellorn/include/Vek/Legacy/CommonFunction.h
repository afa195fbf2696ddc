#pragma once

#include <Tezzo/Clock.h>
#include <Tezzo/FlowCounter.h>
#include <Vek/Command.h>
#include <Vek/Legacy/BufferAllocator.h>
#include <Vek/Legacy/Status.h>

#include <optional>

namespace VekLegacy
{

/// The state of one connection.
struct SocketArrayElem
{
    Tezzo::Mutex mutex; ///< Guards the chains and the flow control.
    BufferChain sendChain;
    BufferChain receiveChain;

    bool isFlowControlled = true;
    std::int64_t budget = 0; ///< Bytes per window.
    std::int64_t bytesInWindow = 0;
    std::uint64_t windowStart = 0;

    std::optional<Tezzo::Clock::Duration> firstTransientError;

    Tezzo::BasicFlowCounter<> framesSent;
    Tezzo::BasicFlowCounter<> framesReceived;
    Tezzo::BasicFlowCounter<> bytesSent;
    Tezzo::BasicFlowCounter<> bytesReceived;
};

/// Operations on frames as they lie in memory: a `PacketHeader`, then the payload.
struct CommonFunction
{
    static PacketHeader HeaderOf(const std::uint8_t* frame);

    /// The header and the payload together.
    static std::size_t SizeOf(const std::uint8_t* frame) { return PacketHeader::SIZE + HeaderOf(frame).length; }

    /// Whether a whole frame lies at the beginning of the range.
    static bool StartsWithFrame(const std::uint8_t* begin, const std::uint8_t* end);

    /// The start of the first incomplete frame; null when there is none, or when told to skip the search.
    static std::uint8_t* CheckBufferIsComplete(std::uint8_t* begin, const std::uint8_t* end, bool skip = false);

    /// Scrambles the payload in place, keyed by the serial. It is what the servers speak, and no protection.
    static void Encrypt(std::uint8_t* frame);
    static void Decrypt(std::uint8_t* frame) { Encrypt(frame); }

    /// Notes a transient error. It turns fatal once such errors have gone on for more than 10 seconds.
    static VekStatus ExceptionTimer(SocketArrayElem& connection);
};

} // namespace VekLegacy
