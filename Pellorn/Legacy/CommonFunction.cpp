/*
 * Finds frame boundaries in a byte range, scrambles payloads and decides when repeated transient
 * errors become fatal. Boundaries come from the lengths in the packet headers, which stay
 * unscrambled.
 */
#include <Vek/Legacy/CommonFunction.h>

#include <BuildSettings.h>

#include <algorithm>

namespace VekLegacy
{

static_assert(BuildSettings::SCRAMBLE_KEY != 0);

PacketHeader CommonFunction::HeaderOf(const std::uint8_t* frame)
{
    return Tezzo::MemoryReader(frame, PacketHeader::SIZE).ReadObject<PacketHeader>();
}

bool CommonFunction::StartsWithFrame(const std::uint8_t* begin, const std::uint8_t* end)
{
    const auto size = static_cast<std::size_t>(end - begin);
    // The first test must come first, because SizeOf reads the header.
    return size >= PacketHeader::SIZE && size >= SizeOf(begin);
}

// Returns the start of a trailing incomplete frame, or null if there is none. With frames of 10
// and 12 bytes and 5 bytes of a third, it returns begin + 22.
std::uint8_t* CommonFunction::CheckBufferIsComplete(std::uint8_t* begin, const std::uint8_t* end, bool skip)
{
    if (skip)
        return nullptr;

    while (StartsWithFrame(begin, end))
        begin += SizeOf(begin);
    return begin == end ? nullptr : begin;
}

void CommonFunction::Encrypt(std::uint8_t* frame)
{
    const PacketHeader header = HeaderOf(frame);
    const std::uint8_t key = header.serial != 0 ? header.serial : BuildSettings::SCRAMBLE_KEY;
    const auto scramble = [key](std::uint8_t* bytes, std::size_t count) {
        // Applying this twice with the same key restores the byte: key 5 turns 0x41 into 0xC3, and
        // 0xC3 back into 0x41.
        std::transform(bytes, bytes + count, bytes, [key](std::uint8_t byte) { return key + ~byte; });
    };

    // The compiler turns a block of a fixed size into a few vector instructions.
    constexpr std::size_t BLOCK_SIZE = 16;
    std::uint8_t* bytes = frame + PacketHeader::SIZE;
    for (std::size_t blocks = header.length / BLOCK_SIZE; blocks > 0; --blocks, bytes += BLOCK_SIZE)
        scramble(bytes, BLOCK_SIZE);
    scramble(bytes, header.length % BLOCK_SIZE);
}

VekStatus CommonFunction::ExceptionTimer(SocketArrayElem& connection)
{
    constexpr std::chrono::seconds TOLERANCE(10);

    const auto now = Tezzo::Clock::Steady();
    // Only the first error of a series starts the clock; a successful flush or a new connection
    // clears it. At exactly 10 seconds the error still counts as transient.
    if (!connection.firstTransientError)
        connection.firstTransientError = now;
    return now - *connection.firstTransientError > TOLERANCE ? VEK_FATAL_ERROR : VEK_TRANSIENT_ERROR;
}

} // namespace VekLegacy
