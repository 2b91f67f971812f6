/*
 * Brushes grain into part of an image in place: every row gets a random offset plus a slow and a
 * fast smooth drift along x, added equally to red, green and blue while alpha is kept. All draws
 * come from one Random seeded by the settings. The same seed and area give the same output, but a
 * wider area draws more values per row and so changes every later row.
 */
#include "BrushedMetal.h"

#include <vector>

namespace artwork
{
    namespace
    {
        // Smoothly interpolated random values, one control point every `spacing` pixels.
        class ValueNoise1D
        {
        public:
            // Holds ceil(length / step) + 2 values in [-1, 1), enough that at() can read index + 1
            // at the last pixel; length 100 with step 60 gives 4 values. The step is clamped to at
            // least one pixel.
            ValueNoise1D (juce::Random& random, int length, float spacing)
                : step (juce::jmax (1.0f, spacing))
            {
                const auto points = (int) std::ceil ((float) length / step) + 2;
                values.reserve ((size_t) points);

                for (int i = 0; i < points; ++i)
                    values.push_back (random.nextFloat() * 2.0f - 1.0f);
            }

            float at (float x) const
            {
                const auto position = x / step;
                const auto index = (size_t) position;
                const auto t = position - (float) index;
                // Smoothstep easing has zero slope at each control point, so the drift has no
                // kinks that would show as vertical seams.
                const auto eased = t * t * (3.0f - 2.0f * t);
                return values[index] + (values[index + 1] - values[index]) * eased;
            }

        private:
            float step;
            std::vector<float> values;
        };

        // Three draws give a result in [-3, 3) with a standard deviation of 1, so rowStrength is
        // the spread in 8-bit levels.
        float gaussianish (juce::Random& random)
        {
            // Sum of uniforms: close enough to a normal spread, and cheap to reproduce exactly.
            return (random.nextFloat() + random.nextFloat() + random.nextFloat() - 1.5f) * 2.0f;
        }
    } // namespace

    void brushArea (juce::Image& image, juce::Rectangle<int> area, const BrushSettings& settings)
    {
        area = area.getIntersection (image.getBounds());

        if (area.isEmpty())
            return;

        juce::Random random (settings.seed);
        juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::readWrite);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            const auto rowOffset = gaussianish (random) * settings.rowStrength;
            const auto streakLength = settings.minStreakLength + random.nextFloat() * (settings.maxStreakLength - settings.minStreakLength);
            const ValueNoise1D streak (random, area.getWidth(), streakLength);
            const ValueNoise1D fine (random, area.getWidth(), 7.0f + random.nextFloat() * 9.0f);

            for (int x = 0; x < area.getWidth(); ++x)
            {
                // With the default settings |delta| stays below 2 * 3 + 2.5 + 0.8 = 9.3 levels,
                // because both noises stay within [-1, 1].
                const auto delta = rowOffset + streak.at ((float) x) * settings.streakStrength + fine.at ((float) x) * settings.fineStrength;
                const auto c = pixels.getPixelColour (x, y);
                const auto shift = [delta] (juce::uint8 v)
                {
                    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) v + delta));
                };
                pixels.setPixelColour (x, y, juce::Colour (shift (c.getRed()), shift (c.getGreen()), shift (c.getBlue()), c.getAlpha()));
            }
        }
    }
} // namespace artwork
