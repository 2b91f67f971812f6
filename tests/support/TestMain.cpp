// Entry point of every test binary: runs the tests with the JUCE message thread on the main thread
// and with HOME pointing at a fresh temporary folder, so that no test can reach the real user's
// files (JUCE finds the per-user application-data folder through HOME on Linux).
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    std::string homeTemplate = (std::filesystem::temp_directory_path() / "qel-test-home-XXXXXX").string();

    if (mkdtemp (homeTemplate.data()) == nullptr)
    {
        std::perror ("mkdtemp");
        return 2;
    }

    const std::filesystem::path home (homeTemplate);
    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
