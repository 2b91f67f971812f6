/*
 * Blurs an image in place with blurLine, first along every row and then along every column, both
 * passes sharing one stack buffer of 2 x radius + 1 pixels. stackBlur rejects an invalid image or
 * another pixel format, clamps the radius and locks the bitmap read-write; the three public
 * routines only choose the channel count and format. blurLine keeps running sums per channel, so
 * each pixel costs the same number of steps whatever the radius. The multiplier and shift for a
 * radius are looked up in two tables indexed by radius, which must stay paired entry for entry.
 */
#include "ui/toolkit/StackBlur.h"

#include <array>
#include <vector>

namespace StackBlurTables
{
    // clang-format off
    const juce::uint16 multipliers[maxRadius + 1] {
        // Indexed by radius from 0 to maxRadius; entry r goes with shifts[r].
        512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512,
        454, 405, 364, 328, 298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512,
        482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271, 259, 496, 475, 456,
        437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512,
        497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
        320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456,
        446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335,
        329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512,
        505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405,
        399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
        324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
        268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456,
        451, 446, 442, 437, 433, 428, 424, 420, 416, 412, 408, 404, 400, 396, 392, 388,
        385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347, 344, 341, 338, 335,
        332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
        289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259
    };

    const juce::uint8 shifts[maxRadius + 1] {
         9, 11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17,
        17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 18, 18, 18, 19,
        19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20,
        20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21,
        21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
        21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22,
        22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
        22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
        23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24
    };
    // clang-format on
} // namespace StackBlurTables

namespace
{
    // One pass along a line of `count` pixels that lie `step` bytes apart, each of `Channels` bytes.
    // The line is blurred in place: the running sums only ever read pixels ahead of the one written.
    template <int Channels>
    void blurLine (juce::uint8* line, int count, int step, int radius, std::vector<juce::uint8>& stack)
    {
        // div is the number of stack slots; last is the index reads are clamped to, so pixels past
        // the end repeat the edge.
        const auto div = 2 * radius + 1;
        const auto last = count - 1;
        const auto multiplier = (juce::uint64) StackBlurTables::multipliers[radius];
        const auto shift = StackBlurTables::shifts[radius];

        // sum holds the triangle-weighted total, sumOut the slots from the left edge of the window
        // to the centre, sumIn the slots right of the centre. At radius 254 sum reaches 255 *
        // 255^2 = 16,581,375, which fits in 32 bits, but times 512 it does not, hence the 64-bit
        // multiplier.
        std::array<juce::uint32, (size_t) Channels> sum {}, sumIn {}, sumOut {};

        auto pixel = [&] (int index)
        { return line + (size_t) index * (size_t) step; };
        auto slot = [&] (int index)
        { return stack.data() + (size_t) index * Channels; };

        // The stack starts as radius + 1 copies of the first pixel and the radius pixels after it.
        for (int i = 0; i <= radius; ++i)
        {
            std::copy (pixel (0), pixel (0) + Channels, slot (i));

            for (int c = 0; c < Channels; ++c)
            {
                sum[(size_t) c] += pixel (0)[c] * (juce::uint32) (i + 1);
                sumOut[(size_t) c] += pixel (0)[c];
            }
        }

        // Right half: weights radius down to 1, from pixels clamped to last for lines shorter than
        // the radius. With radius 2 the weights are 1, 2, 3, 2, 1, adding to 9 = (radius + 1)^2.
        for (int i = 1; i <= radius; ++i)
        {
            const auto* p = pixel (juce::jmin (i, last));
            std::copy (p, p + Channels, slot (i + radius));

            for (int c = 0; c < Channels; ++c)
            {
                sum[(size_t) c] += p[c] * (juce::uint32) (radius + 1 - i);
                sumIn[(size_t) c] += p[c];
            }
        }

        // stackPointer marks the centre slot; readIndex is the last pixel read into the stack.
        auto stackPointer = radius;
        auto readIndex = juce::jmin (radius, last);

        for (int x = 0; x < count; ++x)
        {
            auto* out = pixel (x);

            for (int c = 0; c < Channels; ++c)
                out[c] = (juce::uint8) ((sum[(size_t) c] * multiplier) >> shift);

            for (int c = 0; c < Channels; ++c)
                sum[(size_t) c] -= sumOut[(size_t) c];

            // The oldest slot, radius places before the centre in the ring: with radius 2 and the
            // centre at slot 0 this is slot 3.
            auto stackStart = stackPointer + div - radius;

            if (stackStart >= div)
                stackStart -= div;

            auto* leaving = slot (stackStart);

            for (int c = 0; c < Channels; ++c)
                sumOut[(size_t) c] -= leaving[c];

            // Once readIndex reaches the last pixel it stays there, so the edge pixel keeps
            // entering.
            if (readIndex < last)
                ++readIndex;

            const auto* entering = pixel (readIndex);
            // The entering pixel takes the leaving pixel's slot, keeping the ring at div entries.
            std::copy (entering, entering + Channels, leaving);

            for (int c = 0; c < Channels; ++c)
            {
                sumIn[(size_t) c] += entering[c];
                sum[(size_t) c] += sumIn[(size_t) c];
            }

            // The slot that becomes the centre moves from the right half's sum to the left half's.
            if (++stackPointer >= div)
                stackPointer = 0;

            const auto* centre = slot (stackPointer);

            for (int c = 0; c < Channels; ++c)
            {
                sumOut[(size_t) c] += centre[c];
                sumIn[(size_t) c] -= centre[c];
            }
        }
    }

    template <int Channels>
    void stackBlur (juce::Image& image, juce::Image::PixelFormat format, int radius)
    {
        // An invalid image or one of another format is left untouched.
        if (! image.isValid() || image.getFormat() != format)
            return;

        radius = juce::jlimit (0, StackBlurTables::maxRadius, radius);

        if (radius == 0)
            return;

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        // Sized once per call and reused for every row and column, since each blurLine fills it
        // anew.
        std::vector<juce::uint8> stack ((size_t) (2 * radius + 1) * Channels);

        for (int y = 0; y < data.height; ++y)
            blurLine<Channels> (data.getLinePointer (y), data.width, data.pixelStride, radius, stack);

        // Columns are walked from the top pixel in steps of lineStride, the same routine as rows
        // with a different step.
        for (int x = 0; x < data.width; ++x)
            blurLine<Channels> (data.getPixelPointer (x, 0), data.height, data.lineStride, radius, stack);
    }
} // namespace

void stackBlurARGB (juce::Image& image, int radius)
{
    stackBlur<4> (image, juce::Image::ARGB, radius);
}

void stackBlurRGB (juce::Image& image, int radius)
{
    stackBlur<3> (image, juce::Image::RGB, radius);
}

void stackBlurSingleChannel (juce::Image& image, int radius)
{
    stackBlur<1> (image, juce::Image::SingleChannel, radius);
}
