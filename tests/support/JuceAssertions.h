#pragma once

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <iostream>

namespace qel::test
{
    /** Makes every JUCE assertion a failure of the test that tripped it. JUCE reports an assertion
        through juce::Logger only in a build that logs them (a Debug build of this project);
        elsewhere this logger only passes messages on. Safe on any thread. */
    class JuceAssertionsFailTests : public juce::Logger
    {
    public:
        JuceAssertionsFailTests() { juce::Logger::setCurrentLogger (this); }
        ~JuceAssertionsFailTests() override { juce::Logger::setCurrentLogger (nullptr); }

    private:
        void logMessage (const juce::String& message) override
        {
            std::cerr << message << std::endl;

            if (message.startsWith ("JUCE Assertion failure"))
                ADD_FAILURE() << message;
        }
    };
} // namespace qel::test
