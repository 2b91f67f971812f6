#pragma once

#include "tests/e2e/direct/HostObject.h"

#include <limits>
#include <vector>

namespace qel::test::direct
{
    /** The host's IBStream over bytes in memory, for getState and setState. It can behave as the
        interface allows and careless code does not expect: hand out at most so many bytes per read
        (fewer than asked), or fail a read once the position has reached a given point. */
    class HostStream : public HostObject<Steinberg::IBStream, Steinberg::ISizeableStream>
    {
    public:
        /** An empty stream, to be written by getState. */
        static Steinberg::IPtr<HostStream> create();

        /** A stream holding bytes, positioned at their start, to be read by setState. */
        static Steinberg::IPtr<HostStream> holding (std::vector<char> bytes);

        /** From now on a read hands out at most this many bytes. */
        void limitBytesPerRead (Steinberg::int32 largestRead) noexcept { bytesPerRead = largestRead; }

        /** A read that starts at or after this position fails, handing out nothing. */
        void failReadsFrom (Steinberg::int64 start) noexcept { failingPosition = start; }

        const std::vector<char>& getBytes() const noexcept { return bytes; }
        Steinberg::int64 getPosition() const noexcept { return position; }

        Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
        Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
        Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
        Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;
        Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
        Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;

    private:
        explicit HostStream (std::vector<char> bytesToHold);

        std::vector<char> bytes;
        Steinberg::int64 position = 0;
        Steinberg::int32 bytesPerRead = std::numeric_limits<Steinberg::int32>::max();
        Steinberg::int64 failingPosition = std::numeric_limits<Steinberg::int64>::max();
    };
} // namespace qel::test::direct
