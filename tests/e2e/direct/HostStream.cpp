/*
 * An in-memory IBStream. A read copies bytes from the current position and advances it, a write
 * overwrites or grows the vector from the position, and seek and tell move and report that one
 * shared position. A read is further capped by bytesPerRead and stopped at failingPosition, so a
 * test can hand setState short reads or a read that fails partway.
 */
#include "tests/e2e/direct/HostStream.h"

#include <algorithm>
#include <cstring>

namespace qel::test::direct
{
    using namespace Steinberg;

    // Starts empty, for getState to write; owned adopts the one reference new gives.
    IPtr<HostStream> HostStream::create() { return owned (new HostStream ({})); }

    IPtr<HostStream> HostStream::holding (std::vector<char> bytes) { return owned (new HostStream (std::move (bytes))); }

    HostStream::HostStream (std::vector<char> bytesToHold)
        : bytes (std::move (bytesToHold))
    {
    }

    tresult PLUGIN_API HostStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
    {
        // Zeroed before any check, so a caller that reads the count after a failure sees that
        // nothing was read.
        if (numBytesRead != nullptr)
            *numBytesRead = 0;

        if (buffer == nullptr || numBytes < 0)
            return kInvalidArgument;

        if (position >= failingPosition)
            return kResultFalse;

        // Clamped at zero because seek may leave the position past the end: with 10 bytes at
        // position 12, a read returns kResultOk with a count of 0.
        const auto available = std::max<int64> (0, (int64) bytes.size() - position);
        // The smallest of four limits. For example, with 100 asked, bytesPerRead 16, 40 bytes left
        // and failingPosition 10 ahead, the count is 10, and the next read starts at
        // failingPosition and fails.
        const auto count = (int32) std::min<int64> ({ (int64) numBytes, (int64) bytesPerRead, available, failingPosition - position });

        if (count > 0)
            std::memcpy (buffer, bytes.data() + position, (size_t) count);

        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = count;

        return kResultOk;
    }

    tresult PLUGIN_API HostStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
    {
        if (numBytesWritten != nullptr)
            *numBytesWritten = 0;

        if (buffer == nullptr || numBytes < 0)
            return kInvalidArgument;

        const auto end = (size_t) position + (size_t) numBytes;

        // Growing fills any gap left by a seek past the end with zero bytes.
        if (end > bytes.size())
            bytes.resize (end);

        std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
        position = (int64) end;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API HostStream::seek (int64 pos, int32 mode, int64* result)
    {
        // An unknown mode falls through to the end as its base, but the next check rejects it.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position
                                                                      : (int64) bytes.size();

        // Only a negative target is refused; a position past the end is allowed.
        if ((mode != kIBSeekSet && mode != kIBSeekCur && mode != kIBSeekEnd) || base + pos < 0)
            return kInvalidArgument;

        position = base + pos;

        if (result != nullptr)
            *result = position;

        return kResultOk;
    }

    tresult PLUGIN_API HostStream::tell (int64* pos)
    {
        if (pos == nullptr)
            return kInvalidArgument;

        *pos = position;
        return kResultOk;
    }

    tresult PLUGIN_API HostStream::getStreamSize (int64& size)
    {
        size = (int64) bytes.size();
        return kResultOk;
    }

    tresult PLUGIN_API HostStream::setStreamSize (int64 size)
    {
        if (size < 0)
            return kInvalidArgument;

        // The position is left where it was, so a shrink can put it past the end, where a read
        // finds nothing.
        bytes.resize ((size_t) size);
        return kResultOk;
    }
} // namespace qel::test::direct
