/*
 * Compares stackBlurARGB, stackBlurRGB and stackBlurSingleChannel with a slow reference,
 * blurredByDefinition, on seeded noise images. planeOf copies any image's bytes into a Plane of
 * ints, so the routine's result and the reference compare as plain vectors. The tests also derive
 * every entry of the multiplier and shift tables from their rule, and check that flat colours and
 * premultiplied ARGB values survive blurring. They also check that the routines leave the image
 * unchanged for radii of zero or less, for pixel formats they are not made for and for empty
 * images, and that radii above the largest act like the largest.
 */
#include "ui/toolkit/StackBlur.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
    // Straightforward Stack Blur: every output is the triangle-weighted sum of the 2r + 1 pixels
    // around it (edge pixels repeated), scaled by the same published tables. Rows first, then columns.
    struct Plane
    {
        // Pixel values stored as ints in the byte order of the image's memory, channels innermost.
        int width, height, channels;
        std::vector<int> values;

        // Index is (y × width + x) × channels + c. There is no bounds check, so callers must stay
        // inside the plane.
        int& at (int x, int y, int c) { return values[(size_t) ((y * width + x) * channels + c)]; }
    };

    Plane blurredByDefinition (Plane in, int radius)
    {
        // The sum of the weights is (r + 1)², and multiplying then shifting replaces the division
        // by it. For radius 2 the weights 1 2 3 2 1 sum to 9, and 456 / 4096 is close to 1 / 9.
        const auto multiplier = (long long) StackBlurTables::multipliers[radius];
        const auto shift = StackBlurTables::shifts[radius];

        // Each pass reads only from source and writes to out, so every output uses unblurred
        // neighbours from that pass.
        auto pass = [&] (Plane& source, bool horizontal)
        {
            Plane out = source;

            for (int y = 0; y < source.height; ++y)
            {
                for (int x = 0; x < source.width; ++x)
                {
                    for (int c = 0; c < source.channels; ++c)
                    {
                        long long sum = 0;

                        for (int k = -radius; k <= radius; ++k)
                        {
                            // Clamps to the edge, so neighbours beyond the image repeat the border
                            // pixel. With radius 254 on 13 pixels most weights fall on the two
                            // edges.
                            const auto sx = horizontal ? juce::jlimit (0, source.width - 1, x + k) : x;
                            const auto sy = horizontal ? y : juce::jlimit (0, source.height - 1, y + k);
                            sum += (long long) (radius + 1 - std::abs (k)) * source.at (sx, sy, c);
                        }

                        // Truncates like the integer routines: a flat 255 at radius 2 gives (9 ×
                        // 255 × 456) >> 12 = 255.
                        out.at (x, y, c) = (int) ((sum * multiplier) >> shift);
                    }
                }
            }

            return out;
        };

        // Horizontal first, then vertical on its result. The routines must use the same order,
        // since rounding after each pass makes the two orders differ.
        auto rows = pass (in, true);
        return pass (rows, false);
    }

    int channelsOf (juce::Image::PixelFormat format)
    {
        // Any format other than ARGB and RGB is counted as one channel.
        return format == juce::Image::ARGB ? 4 : (format == juce::Image::RGB ? 3 : 1);
    }

    Plane planeOf (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        Plane plane { data.width, data.height, channelsOf (image.getFormat()), {} };
        plane.values.resize ((size_t) (plane.width * plane.height * plane.channels));

        // Byte c of a pixel is its c-th byte in memory, not a named colour, so the comparison
        // holds whatever the byte order.
        for (int y = 0; y < plane.height; ++y)
            for (int x = 0; x < plane.width; ++x)
                for (int c = 0; c < plane.channels; ++c)
                    plane.at (x, y, c) = data.getPixelPointer (x, y)[c];

        return plane;
    }

    // A small image of noise; ARGB pixels are valid premultiplied values (no channel above alpha).
    juce::Image noiseImage (juce::Image::PixelFormat format, int width, int height, int seed)
    {
        // The image starts cleared and the seed makes the noise repeat from run to run. Tests pass
        // the radius as the seed, so each radius gets different noise.
        juce::Image image (format, width, height, true, juce::SoftwareImageType());
        juce::Random random (seed);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                if (format == juce::Image::ARGB)
                {
                    const auto alpha = (juce::uint8) random.nextInt (256);
                    auto* pixel = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                    // Each colour is drawn from 0 to alpha inclusive, which keeps every pixel a
                    // valid premultiplied value.
                    pixel->setARGB (alpha, (juce::uint8) random.nextInt (alpha + 1), (juce::uint8) random.nextInt (alpha + 1), (juce::uint8) random.nextInt (alpha + 1));
                }
                else
                {
                    for (int c = 0; c < channelsOf (format); ++c)
                        data.getPixelPointer (x, y)[c] = (juce::uint8) random.nextInt (256);
                }
            }
        }

        return image;
    }

    using BlurRoutine = void (*) (juce::Image&, int);

    struct FormatCase
    {
        juce::Image::PixelFormat format;
        BlurRoutine blur;
        const char* name;
    };

    // Pairs each format with the routine for it, so every check runs once per format.
    const FormatCase formats[] {
        { juce::Image::ARGB, stackBlurARGB, "ARGB" },
        { juce::Image::RGB, stackBlurRGB, "RGB" },
        { juce::Image::SingleChannel, stackBlurSingleChannel, "single channel" },
    };
} // namespace

TEST (StackBlur, PublishedTablesScaleByTheStackWeightOfEachRadius)
{
    // Each entry pair approximates division by (r + 1)^2 with the smallest shift whose multiplier
    // exceeds 256, rounded up; a mistyped entry breaks the rule.
    for (int r = 0; r <= StackBlurTables::maxRadius; ++r)
    {
        // For r = 2: 2¹¹ / 9 ≈ 227.6 is not above 256 but 2¹² / 9 ≈ 455.1 is, so the shift is 12
        // and the multiplier is ceil(455.1) = 456. For r = 0 the shift is 9 and the multiplier
        // 512.
        const auto divisor = (double) ((r + 1) * (r + 1));
        int shift = 0;

        while (std::ldexp (1.0, shift) / divisor <= 256.0)
            ++shift;

        EXPECT_EQ (StackBlurTables::shifts[r], shift) << "radius " << r;
        EXPECT_EQ (StackBlurTables::multipliers[r], (int) std::ceil (std::ldexp (1.0, shift) / divisor)) << "radius " << r;
    }

    EXPECT_EQ (StackBlurTables::multipliers[2], 456);
    EXPECT_EQ (StackBlurTables::shifts[2], 12);
    // For r = 254 the divisor is 255² = 65025. 2²⁴ / 65025 ≈ 258.01 gives shift 24 and multiplier
    // 259.
    EXPECT_EQ (StackBlurTables::multipliers[254], 259);
    EXPECT_EQ (StackBlurTables::shifts[254], 24);
}

TEST (StackBlur, MatchesTheWeightedSumOfItsDefinition)
{
    for (const auto& format : formats)
    {
        // Radii below, at and well beyond the image's size, where edges repeat many times.
        for (const auto radius : { 1, 2, 3, 5, 8, 13, 40, 254 })
        {
            SCOPED_TRACE (juce::String (format.name) + " radius " + juce::String (radius));
            auto image = noiseImage (format.format, 13, 9, radius);
            const auto expected = blurredByDefinition (planeOf (image), radius);

            format.blur (image, radius);
            // The comparison is exact: every byte must equal the reference, with no tolerance.
            EXPECT_EQ (planeOf (image).values, expected.values);
        }
    }
}

TEST (StackBlur, KeepsFlatAreasAndPremultipliedPixelsExact)
{
    juce::Image flat (juce::Image::ARGB, 40, 30, false, juce::SoftwareImageType());
    // juce::Colour is 0xAARRGGBB, so this is a half-transparent colour that the image stores
    // premultiplied.
    flat.clear (flat.getBounds(), juce::Colour (0x7a3b2a19));
    const auto before = planeOf (flat);
    // Radius 52 is larger than both sides of the 40 × 30 image, so nearly every sum includes
    // repeated edges.
    stackBlurARGB (flat, 52);
    EXPECT_EQ (planeOf (flat).values, before.values);

    auto noise = noiseImage (juce::Image::ARGB, 31, 17, 7);
    stackBlurARGB (noise, 6);
    const juce::Image::BitmapData data (noise, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < noise.getHeight(); ++y)
    {
        for (int x = 0; x < noise.getWidth(); ++x)
        {
            const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
            // Each output is the same weighted sum of values that are each at most the alpha, so
            // every colour must stay at or below its alpha.
            ASSERT_LE (pixel->getRed(), pixel->getAlpha());
            ASSERT_LE (pixel->getGreen(), pixel->getAlpha());
            ASSERT_LE (pixel->getBlue(), pixel->getAlpha());
        }
    }
}

TEST (StackBlur, RadiusLimitsAndForeignFormatsLeaveTheImageAlone)
{
    auto image = noiseImage (juce::Image::ARGB, 9, 7, 3);
    const auto original = planeOf (image);

    stackBlurARGB (image, 0);
    EXPECT_EQ (planeOf (image).values, original.values);
    stackBlurARGB (image, -5);
    EXPECT_EQ (planeOf (image).values, original.values);

    // Routines for another pixel format do nothing.
    stackBlurRGB (image, 4);
    stackBlurSingleChannel (image, 4);
    EXPECT_EQ (planeOf (image).values, original.values);

    auto huge = image.createCopy();
    auto largest = image.createCopy();
    // 1000 is above the largest radius and must give exactly the result of 254.
    stackBlurARGB (huge, 1000);
    stackBlurARGB (largest, 254);
    EXPECT_EQ (planeOf (huge).values, planeOf (largest).values);

    juce::Image empty;
    stackBlurARGB (empty, 5);
    // The blur must neither create an image nor fail when given an invalid one.
    EXPECT_FALSE (empty.isValid());
}
