// Entry point of every test binary: runs the tests with the JUCE message thread on the main thread
// and with HOME pointing at a fresh temporary folder, so that no test can reach the real user's
// files. In a Debug build a JUCE assertion fails the test that tripped it.
#include "tests/support/JuceAssertions.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    const qel::test::TemporaryHome home ("qel-test-home-");

    if (! home.isValid())
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    const qel::test::JuceAssertionsFailTests assertionsFailTests;
    return RUN_ALL_TESTS();
}
